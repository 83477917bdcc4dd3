#include "algorithms/AlgorithmLibrary.h"
#include "geometry/MeshGenerator.h"
#include "support/MeshChecks.h"
#include "support/Parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace testparams;
using namespace meshchecks;

using T = AlgorithmLibrary::AlgorithmType;

Mesh withComputedNormals(Mesh m)
{
    m.computeNormals();
    return m;
}

// Sphere sizes: (s + 1)(r + 1) vertices, 2 s r triangles.
constexpr size_t sphereV(size_t s, size_t r) { return (s + 1) * (r + 1); }
constexpr size_t sphereT(size_t s, size_t r) { return 2 * s * r; }

TEST(ModifierGenerators, CountsAtTheSlidersDefaults)
{
    // The sliders truncate: Resolution 32 of Perlin Noise shows as 31.52,
    // each Repeat 3 as 2.98, Smooth's Iterations 3 as 2.98, Decimate's Ratio
    // 0.5 as 0.496 (step 2), Array's Count 5 as 4.99, Laplacian Relax's
    // Iterations 5 as 4.99.
    expectCountsAtSliders({
        {T::ModScale, {}, 24, 12},
        {T::ModTranslate, {}, sphereV(16, 16), sphereT(16, 16)},
        {T::ModRotate, {}, 24, 12},
        {T::ModNoise, {}, sphereV(32, 16), sphereT(32, 16)},
        {T::ModPerlinNoise, {}, 32 * 32, 2 * 31 * 31},
        {T::ModPulse, {}, sphereV(32, 16), sphereT(32, 16)},
        {T::ModRepeatDomain, {}, 8 * sphereV(16, 8), 8 * sphereT(16, 8)},
        {T::ModSmooth, {}, sphereV(16, 8), sphereT(16, 8)},
        {T::ModInflate, {}, sphereV(16, 16), sphereT(16, 16)},
        {T::ModSolidify, {}, 2 * 121, 2 * 200},
        {T::ModSubdivide, {}, 24 + 6 * 5, 48},                       // five edges per face
        {T::ModDecimate, {}, (sphereV(32, 32) + 1) / 2, 0},
        {T::ModTwistDeform, {}, 4 * 16 + 6, 4 * 16},
        {T::ModBendDeform, {}, 4 * 16 + 6, 4 * 16},
        {T::ModTaperDeform, {}, 4 * 16 + 6, 4 * 16},
        {T::ModWaveDeform, {}, 33 * 33, 2 * 32 * 32},
        {T::ModSpherify, {}, 24, 12},
        {T::ModLatticeDeform, {}, sphereV(16, 16), sphereT(16, 16)},
        {T::ModMirror, {}, 48, 24},
        {T::ModArray, {}, 4 * sphereV(8, 8), 4 * sphereT(8, 8)},
        {T::ModShell, {}, 2 * sphereV(16, 16), 2 * sphereT(16, 16)},
        {T::ModDisplace, {}, 33 * 33, 2 * 32 * 32},
        {T::ModRemesh, {}, sphereV(16, 8), sphereT(16, 8)},
        {T::ModExtrude, {}, 8, 2},
        {T::ModLaplacianRelax, {}, sphereV(8, 8), sphereT(8, 8)},
        {T::ModCMAESOptimize, {}, sphereV(16, 16), sphereT(16, 16)},
        {T::ModNSGAIIOptimize, {}, sphereV(16, 16), sphereT(16, 16)},
        {T::ModRBFOptimize, {}, sphereV(16, 16), sphereT(16, 16)},
    });
}

TEST(ModifierGenerators, CountsAtChosenValuesAndMaximums)
{
    expectCountsAtValues({
        {T::ModPerlinNoise, {0.5f, 2, 8}, 81, 128},
        {T::ModRepeatDomain, {1, 1, 1, 2}, sphereV(16, 8), sphereT(16, 8)},
        {T::ModRepeatDomain, {3, 3, 3, 2}, 27 * sphereV(16, 8), 27 * sphereT(16, 8)},
        {T::ModRepeatDomain, {10, 10, 10, 5}, 1000 * sphereV(16, 8), 1000 * sphereT(16, 8)}, // the maximum
        {T::ModRepeatDomain, {0, 3, 3, 2}, 0, 0},
        {T::ModSubdivide, {0}, 24, 12},
        {T::ModSubdivide, {3}, 6 * 81, 768},                          // the maximum: 9 x 9 per face
        {T::ModArray, {1, 1}, sphereV(8, 8), sphereT(8, 8)},
        {T::ModArray, {20, 5}, 20 * sphereV(8, 8), 20 * sphereT(8, 8)},
        {T::ModDecimate, {1}, sphereV(32, 32), 0},
        {T::ModDecimate, {0.1f}, 109, 0},                             // every tenth of 1089
        {T::ModRemesh, {16}, sphereV(16, 8), sphereT(16, 8)},
        {T::ModRemesh, {15}, sphereV(15, 7), sphereT(15, 7)},
        {T::ModRemesh, {64}, sphereV(64, 32), sphereT(64, 32)},
        {T::ModSmooth, {0, 0.5f}, sphereV(16, 8), sphereT(16, 8)},
        {T::ModMirror, {2.9f}, 48, 24},
        {T::ModLaplacianRelax, {20, 1}, sphereV(8, 8), sphereT(8, 8)},
        {T::ModCMAESOptimize, {0, 10, 1}, sphereV(16, 16), sphereT(16, 16)},
        {T::ModNSGAIIOptimize, {10, 0, 5}, sphereV(16, 16), sphereT(16, 16)},
        {T::ModRBFOptimize, {0, 1}, sphereV(16, 16), sphereT(16, 16)},
    });
}

TEST(ModifierGenerators, ValuesOutsideTheRangesStayFinite)
{
    // A Ratio above 1 would give a step of 0 that never advances; every
    // vertex is kept. Ratio 0 keeps only the first. Negative optimiser
    // populations act as empty ones.
    expectCountsAtValues({
        {T::ModDecimate, {2}, sphereV(32, 32), 0},
        {T::ModDecimate, {-0.5f}, sphereV(32, 32), 0},
        {T::ModDecimate, {0}, 1, 0},
        {T::ModCMAESOptimize, {5, -3, 1}, sphereV(16, 16), sphereT(16, 16)},
        {T::ModNSGAIIOptimize, {5, -3, 5}, sphereV(16, 16), sphereT(16, 16)},
        {T::ModRBFOptimize, {20, 0}, sphereV(16, 16), sphereT(16, 16)}, // Smoothness 0: no displacement
        {T::ModShell, {1.5f}, 2 * sphereV(16, 16), 2 * sphereT(16, 16)},
        {T::ModVoxelize, {0, 1}, 0, 0},
        {T::ModVoxelize, {32, 0}, 0, 0},
    });
}

TEST(ModifierGenerators, NeutralValuesOnlyRecomputeNormals)
{
    struct Neutral {
        T type;
        std::vector<float> values;
        Mesh base;
    };
    const Neutral cases[] = {
        {T::ModScale, {1, 1, 1}, MeshGenerator::createCube(1)},
        {T::ModTranslate, {0, 0, 0}, MeshGenerator::createSphere(0.5f, 16, 16)},
        {T::ModRotate, {0, 0, 0}, MeshGenerator::createCube(1)},
        {T::ModSmooth, {3, 0}, MeshGenerator::createSphere(1, 16, 8)},
        {T::ModSmooth, {0, 0.5f}, MeshGenerator::createSphere(1, 16, 8)},
        {T::ModNoise, {0, 17}, MeshGenerator::createSphere(1, 32, 16)},
        {T::ModTwistDeform, {0}, MeshGenerator::createCylinder(0.5f, 2, 16)},
        {T::ModBendDeform, {0}, MeshGenerator::createCylinder(0.5f, 3, 16)},
        {T::ModTaperDeform, {0}, MeshGenerator::createCylinder(0.5f, 2, 16)},
        {T::ModWaveDeform, {0, 3}, MeshGenerator::createPlane(4, 4, 32, 32)},
        {T::ModSpherify, {0}, MeshGenerator::createCube(1)},
        {T::ModLatticeDeform, {0, 5}, MeshGenerator::createSphere(1, 16, 16)},
        {T::ModCMAESOptimize, {0, 10, 1}, MeshGenerator::createSphere(2, 16, 16)}, // the all-zero mean
    };
    AlgorithmLibrary library;
    for (const Neutral& c : cases) {
        SCOPED_TRACE(library.getAlgorithm(c.type).name);
        const Mesh m = library.generate(c.type, withValues(library, c.type, c.values));
        EXPECT_TRUE(sameMesh(m, c.base, Positions, FloatMatch::Values));
        EXPECT_EQ(m.triangles, c.base.triangles);
        const Mesh expected = withComputedNormals(c.base);
        for (size_t i = 0; i < m.vertices.size(); ++i)
            ASSERT_EQ(m.vertices[i].normal, expected.vertices[i].normal) << "vertex " << i;
    }
}

TEST(ModifierGenerators, TransformsMoveEveryVertex)
{
    struct Mapping {
        T type;
        std::vector<float> values;
        Vec3 (*expected)(const Vec3&);
    };
    const Mapping cases[] = {
        {T::ModScale, {2, 1, 0.5f}, [](const Vec3& p) { return Vec3(2 * p.x, p.y, 0.5f * p.z); }},
        {T::ModRotate, {90, 0, 0}, [](const Vec3& p) { return Vec3(p.x, -p.z, p.y); }},  // Y goes to Z
        {T::ModRotate, {0, 90, 0}, [](const Vec3& p) { return Vec3(p.z, p.y, -p.x); }},  // X goes to -Z
        {T::ModRotate, {0, 0, 90}, [](const Vec3& p) { return Vec3(-p.y, p.x, p.z); }},  // X goes to Y
        // Z first, then Y: X goes to Y and stays there.
        {T::ModRotate, {0, 90, 90}, [](const Vec3& p) { return Vec3(p.z, p.x, p.y); }},
        {T::ModSpherify, {1}, [](const Vec3& p) { return p * (1.0f / p.length()); }},
    };
    AlgorithmLibrary library;
    const Mesh cube = MeshGenerator::createCube(1);
    for (const Mapping& c : cases) {
        std::string trace = library.getAlgorithm(c.type).name;
        for (float v : c.values)
            trace += " " + std::to_string(v);
        SCOPED_TRACE(trace);
        const Mesh m = library.generate(c.type, withValues(library, c.type, c.values));
        ASSERT_EQ(m.vertices.size(), cube.vertices.size());
        for (size_t i = 0; i < cube.vertices.size(); ++i)
            EXPECT_VEC3_NEAR(m.vertices[i].position, c.expected(cube.vertices[i].position), 1e-6f);
    }

    const Mesh moved = library.generate(T::ModTranslate, withValues(library, T::ModTranslate, {1, -2, 3}));
    const Mesh sphere = MeshGenerator::createSphere(0.5f, 16, 16);
    for (size_t i = 0; i < sphere.vertices.size(); ++i)
        ASSERT_EQ(moved.vertices[i].position, sphere.vertices[i].position + Vec3(1, -2, 3));
}

TEST(ModifierGenerators, DeformationsAlongTheAxis)
{
    AlgorithmLibrary library;

    // Twist turns each vertex about Y by Amount * y, keeping its distance from the axis.
    const Mesh cylinder = MeshGenerator::createCylinder(0.5f, 2, 16);
    const Mesh twisted = library.generate(T::ModTwistDeform, withValues(library, T::ModTwistDeform, {1.5f}));
    for (size_t i = 0; i < cylinder.vertices.size(); ++i) {
        const Vec3 p = cylinder.vertices[i].position, q = twisted.vertices[i].position;
        const float a = 1.5f * p.y;
        EXPECT_VEC3_NEAR(q, Vec3(p.x * std::cos(a) - p.z * std::sin(a), p.y, p.x * std::sin(a) + p.z * std::cos(a)),
                         1e-6f);
    }

    // Taper 1 draws the top (y = 1) onto the axis and keeps the bottom (y = -1).
    const Mesh tapered = library.generate(T::ModTaperDeform, withValues(library, T::ModTaperDeform, {1}));
    for (size_t i = 0; i < cylinder.vertices.size(); ++i) {
        const Vec3 p = cylinder.vertices[i].position, q = tapered.vertices[i].position;
        if (p.y > 0)
            EXPECT_VEC3_NEAR(q, Vec3(0, 1, 0), 1e-6f);
        else
            EXPECT_EQ(q, p);
    }

    // Bend 180 turns the cap centres (0, +-1.5, 0) by +-pi/2 about Z: both
    // ends meet at (-1.5, 0, 0).
    const Mesh bent = library.generate(T::ModBendDeform, withValues(library, T::ModBendDeform, {180}));
    EXPECT_VEC3_NEAR(bent.vertices[16 + 2].position, Vec3(-1.5f, 0, 0), 1e-6f);
    EXPECT_VEC3_NEAR(bent.vertices[0].position, Vec3(-1.5f, 0, 0), 1e-6f);

    // Wave: only heights change, within the amplitude.
    const Mesh wave = library.generate(T::ModWaveDeform, withValues(library, T::ModWaveDeform, {0.5f, 3}));
    const Mesh plane = MeshGenerator::createPlane(4, 4, 32, 32);
    for (size_t i = 0; i < plane.vertices.size(); ++i) {
        const Vec3 p = plane.vertices[i].position, q = wave.vertices[i].position;
        EXPECT_EQ(q.x, p.x);
        EXPECT_EQ(q.z, p.z);
        EXPECT_NEAR(q.y, std::sin(3 * p.x) * 0.5f * std::cos(3 * p.z), 1e-6f);
    }

    // Lattice moves each coordinate by at most Strength.
    const Mesh lattice = library.generate(T::ModLatticeDeform, withValues(library, T::ModLatticeDeform, {0.2f, 5}));
    const Mesh sphere = MeshGenerator::createSphere(1, 16, 16);
    for (size_t i = 0; i < sphere.vertices.size(); ++i) {
        const Vec3 d = lattice.vertices[i].position - sphere.vertices[i].position;
        EXPECT_LE(std::fabs(d.x), 0.2f + 1e-6f);
        EXPECT_LE(std::fabs(d.y), 0.2f + 1e-6f);
        EXPECT_LE(std::fabs(d.z), 0.2f + 1e-6f);
    }
}

TEST(ModifierGenerators, SmoothSweepsInPlaceAlongTheVertexOrder)
{
    // Factor 1: each vertex becomes the mean of its index neighbours, the
    // previous one already smoothed in this sweep.
    AlgorithmLibrary library;
    const Mesh base = MeshGenerator::createSphere(1, 16, 8);
    const Mesh m = library.generate(T::ModSmooth, withValues(library, T::ModSmooth, {1, 1}));
    const auto& b = base.vertices;
    const Vec3 first = b[1].position * 0.5f;
    const Vec3 second = first * 0.5f + b[2].position * 0.5f;
    const size_t last = b.size() - 1;
    EXPECT_VEC3_NEAR(m.vertices[0].position, first, 1e-6f);
    EXPECT_VEC3_NEAR(m.vertices[1].position, second, 1e-6f);
    EXPECT_VEC3_NEAR(m.vertices[last].position, m.vertices[last - 1].position * 0.5f, 1e-6f);
}

TEST(ModifierGenerators, DisplacementsAlongTheNormals)
{
    AlgorithmLibrary library;

    // Noise: a seed gives the same mesh every time, truncated like every count;
    // each vertex moves along the sphere's computed normal by at most Amplitude.
    const Mesh a = library.generate(T::ModNoise, withValues(library, T::ModNoise, {0.3f, 7}));
    const Mesh b = library.generate(T::ModNoise, withValues(library, T::ModNoise, {0.3f, 7.9f}));
    const Mesh c = library.generate(T::ModNoise, withValues(library, T::ModNoise, {0.3f, 8}));
    EXPECT_TRUE(sameMesh(a, b, Positions, FloatMatch::Values));
    EXPECT_FALSE(sameMesh(a, c, Positions, FloatMatch::Values));
    const Mesh sphere = withComputedNormals(MeshGenerator::createSphere(1, 32, 16));
    for (size_t i = 0; i < sphere.vertices.size(); ++i) {
        const Vertex& v = sphere.vertices[i];
        const Vec3 d = a.vertices[i].position - v.position;
        EXPECT_LE(d.length(), 0.3f + 1e-6f);
        EXPECT_LE((d - v.normal * v.normal.dot(d)).length(), 1e-6f) << "vertex " << i << " left its normal";
    }

    // Inflate keeps the normals it moved along (computed from the sphere's winding).
    const Mesh inflated = library.generate(T::ModInflate, withValues(library, T::ModInflate, {0.2f}));
    const Mesh unit = withComputedNormals(MeshGenerator::createSphere(1, 16, 16));
    for (size_t i = 0; i < unit.vertices.size(); ++i) {
        const Vertex& v = unit.vertices[i];
        ASSERT_EQ(inflated.vertices[i].normal, v.normal);
        ASSERT_EQ(inflated.vertices[i].position, v.normal * 0.2f + v.position);
    }

    // Perlin Noise and Displace draw afresh on every call and only change heights.
    for (T type : {T::ModPerlinNoise, T::ModDisplace}) {
        SCOPED_TRACE(library.getAlgorithm(type).name);
        const auto params = type == T::ModPerlinNoise ? withValues(library, type, {0.5f, 2, 8})
                                                      : withValues(library, type, {0.5f, 3});
        const Mesh first = library.generate(type, params);
        const Mesh second = library.generate(type, params);
        EXPECT_FALSE(sameMesh(first, second, Positions, FloatMatch::Values));
        const int n = type == T::ModPerlinNoise ? 8 : 32;
        const Mesh plane = MeshGenerator::createPlane(4, 4, n, n);
        for (size_t i = 0; i < plane.vertices.size(); ++i) {
            EXPECT_EQ(first.vertices[i].position.x, plane.vertices[i].position.x);
            EXPECT_EQ(first.vertices[i].position.z, plane.vertices[i].position.z);
            EXPECT_LE(std::fabs(first.vertices[i].position.y), 0.5f + 0.1f + 1e-6f);
        }
    }

    // Laplacian Relax continues the C library's sequence: two calls differ.
    const auto relax = withValues(library, T::ModLaplacianRelax, {5, 0.5f});
    EXPECT_FALSE(sameMesh(library.generate(T::ModLaplacianRelax, relax), library.generate(T::ModLaplacianRelax, relax),
                          Positions, FloatMatch::Values));
}

TEST(ModifierGenerators, CopiesArePlacedAsTold)
{
    AlgorithmLibrary library;
    auto boundsOf = [](const Mesh& m, size_t from, size_t count, Vec3& lo, Vec3& hi) {
        Mesh part;
        part.vertices.assign(m.vertices.begin() + static_cast<std::ptrdiff_t>(from),
                             m.vertices.begin() + static_cast<std::ptrdiff_t>(from + count));
        part.getBounds(lo, hi);
    };
    Vec3 lo, hi;

    // Repeat Domain 3 x 3 x 3, Spacing 2: the last sphere sits at (4, 4, 4).
    const size_t sphere = sphereV(16, 8);
    const Mesh grid = library.generate(T::ModRepeatDomain, withValues(library, T::ModRepeatDomain, {3, 3, 3, 2}));
    boundsOf(grid, 26 * sphere, sphere, lo, hi);
    EXPECT_VEC3_NEAR(lo, Vec3(3.7f, 3.7f, 3.7f), 1e-5f);
    EXPECT_VEC3_NEAR(hi, Vec3(4.3f, 4.3f, 4.3f), 1e-5f);
    boundsOf(grid, 1 * sphere, sphere, lo, hi); // k runs innermost
    EXPECT_VEC3_NEAR(lo, Vec3(-0.3f, -0.3f, 1.7f), 1e-5f);

    // Array: copies along +X only.
    const size_t small = sphereV(8, 8);
    const Mesh row = library.generate(T::ModArray, withValues(library, T::ModArray, {3, 1.5f}));
    for (size_t i = 0; i < 3; ++i) {
        boundsOf(row, i * small, small, lo, hi);
        EXPECT_VEC3_NEAR(lo, Vec3(1.5f * static_cast<float>(i) - 0.3f, -0.3f, -0.3f), 1e-5f);
        EXPECT_VEC3_NEAR(hi, Vec3(1.5f * static_cast<float>(i) + 0.3f, 0.3f, 0.3f), 1e-5f);
    }

    // Mirror: a copy with one axis negated (anything but 0 and 1 is Z), normals
    // and winding copied unchanged.
    struct Axis {
        float value;
        Vec3 flip;
    };
    const Axis axes[] = {{0, Vec3(-1, 1, 1)}, {1, Vec3(1, -1, 1)}, {2, Vec3(1, 1, -1)}, {2.9f, Vec3(1, 1, -1)}};
    const Mesh cube = MeshGenerator::createCube(1);
    for (const Axis& a : axes) {
        SCOPED_TRACE(a.value);
        const Mesh m = library.generate(T::ModMirror, withValues(library, T::ModMirror, {a.value}));
        ASSERT_EQ(m.vertices.size(), 48u);
        for (size_t i = 0; i < 24; ++i) {
            const Vec3 p = cube.vertices[i].position;
            EXPECT_EQ(m.vertices[i].position, p);
            EXPECT_EQ(m.vertices[24 + i].position, Vec3(p.x * a.flip.x, p.y * a.flip.y, p.z * a.flip.z));
            EXPECT_EQ(m.vertices[24 + i].normal, cube.vertices[i].normal);
        }
        for (size_t t = 0; t < 12; ++t) {
            const Triangle& s = cube.triangles[t];
            EXPECT_EQ(m.triangles[12 + t], (Triangle{s.i0 + 24, s.i1 + 24, s.i2 + 24}));
        }
    }

    // Shell: an inner sphere of radius 1 - Thickness, wound like the outer one.
    const Mesh shell = library.generate(T::ModShell, withValues(library, T::ModShell, {0.25f}));
    const size_t half = sphereV(16, 16);
    for (size_t i = 0; i < half; ++i) {
        EXPECT_NEAR(shell.vertices[i].position.length(), 1.0f, 1e-5f);
        EXPECT_NEAR(shell.vertices[half + i].position.length(), 0.75f, 1e-5f);
    }
    EXPECT_EQ(shell.triangles[0].i1 + static_cast<uint32_t>(half), shell.triangles[sphereT(16, 16)].i1);

    // Solidify: the copy lies Thickness below, no walls.
    const Mesh solid = library.generate(T::ModSolidify, withValues(library, T::ModSolidify, {0.3f}));
    for (size_t i = 0; i < 121; ++i) {
        EXPECT_EQ(solid.vertices[i].position.y, 0.0f);
        EXPECT_EQ(solid.vertices[121 + i].position, solid.vertices[i].position + Vec3(0, -0.3f, 0));
    }
}

TEST(ModifierGenerators, TopologyDemonstrations)
{
    AlgorithmLibrary library;

    // Extrude: the copies of the four corners lie Distance squared above.
    const Mesh extruded = library.generate(T::ModExtrude, withValues(library, T::ModExtrude, {2}));
    ASSERT_EQ(extruded.vertices.size(), 8u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(extruded.vertices[4 + i].position, extruded.vertices[i].position + Vec3(0, 4, 0));

    // Decimate 0.5: vertices 0, 2, 4, ... of the sphere, unchanged, no triangles.
    const Mesh base = MeshGenerator::createSphere(1, 32, 32);
    const Mesh points = library.generate(T::ModDecimate, withValues(library, T::ModDecimate, {0.5f}));
    ASSERT_EQ(points.vertices.size(), 545u);
    for (size_t i = 0; i < points.vertices.size(); ++i) {
        ASSERT_EQ(points.vertices[i].position, base.vertices[2 * i].position);
        ASSERT_EQ(points.vertices[i].normal, base.vertices[2 * i].normal);
    }

    // Subdivide keeps the cube's corners and puts the new vertices on its faces.
    const Mesh fine = library.generate(T::ModSubdivide, withValues(library, T::ModSubdivide, {2}));
    EXPECT_EQ(fine.triangles.size(), 12u * 16u);
    for (const Vertex& v : fine.vertices) {
        const Vec3 p = v.position;
        EXPECT_FLOAT_EQ(std::fmax(std::fabs(p.x), std::fmax(std::fabs(p.y), std::fabs(p.z))), 0.5f);
    }
}

TEST(ModifierGenerators, VoxelizeBuildsOneCubePerMarkedCell)
{
    struct Grid {
        float size;
        float voxel;
    };
    // The window's start values, the smallest voxels and the largest grid.
    const Grid grids[] = {{31.84f, 0.995f}, {16, 0.5f}, {64, 0.5f}, {64, 2}};
    AlgorithmLibrary library;
    for (const Grid& g : grids) {
        SCOPED_TRACE(std::to_string(g.size) + " " + std::to_string(g.voxel));
        const Mesh m = library.generate(T::ModVoxelize, withValues(library, T::ModVoxelize, {g.size, g.voxel}));
        ASSERT_GT(m.triangles.size(), 0u);
        EXPECT_EQ(m.vertices.size() % 24, 0u);
        EXPECT_EQ(m.triangles.size() * 2, m.vertices.size());
        EXPECT_TRUE(meshchecks::wellFormed(m));
        // The sphere of diameter 4 spans about 4 / voxel cells of edge voxel.
        Vec3 lo, hi;
        m.getBounds(lo, hi);
        const float span = hi.x - lo.x;
        EXPECT_NEAR(span / g.voxel, std::round(span / g.voxel), 1e-3f);
        EXPECT_GE(span, 4.0f);
        EXPECT_LE(span, 4.0f + 2.0f * g.voxel + 1e-4f);
    }
}

TEST(ModifierGenerators, OptimiserDemonstrations)
{
    AlgorithmLibrary library;
    const Mesh sphere = withComputedNormals(MeshGenerator::createSphere(2, 16, 16));

    // NSGA-II with no population ripples with six weights of 1 on every call
    // alike. At (2, 0, 0), θ = 0 and φ = π/2: d = sin(π/2) + sin(3π/2) + sin(5π/2)
    // = 1, so the vertex moves 0.4 along its (inward) normal.
    const auto none = withValues(library, T::ModNSGAIIOptimize, {30, 0, 5});
    const Mesh a = library.generate(T::ModNSGAIIOptimize, none);
    const Mesh b = library.generate(T::ModNSGAIIOptimize, none);
    EXPECT_TRUE(sameMesh(a, b, Positions, FloatMatch::Values));
    const size_t equator = 8 * 17;
    const Vertex& v = sphere.vertices[equator];
    ASSERT_NEAR(v.position.x, 2.0f, 1e-6f);
    EXPECT_VEC3_NEAR(a.vertices[equator].position, v.position + v.normal * 0.4f, 1e-4f);

    // Every optimiser's weights displace the sphere, finitely, and the RBF
    // displacement is bounded by the search box: |d| <= 6 * 2 * exp(-2) at r = 2.
    for (T type : {T::ModCMAESOptimize, T::ModNSGAIIOptimize, T::ModRBFOptimize}) {
        SCOPED_TRACE(library.getAlgorithm(type).name);
        const Mesh m = library.generate(type, asSliders(library.getAlgorithm(type).parameters));
        EXPECT_FALSE(sameMesh(m, sphere, Positions, FloatMatch::Values));
        EXPECT_TRUE(meshchecks::wellFormed(m));
    }
    const float smoothness = 2;
    const Mesh rbf = library.generate(T::ModRBFOptimize, withValues(library, T::ModRBFOptimize, {200, smoothness}));
    const float bound = smoothness * 0.5f * 12.0f * std::exp(-2.0f);
    for (size_t i = 0; i < sphere.vertices.size(); ++i)
        EXPECT_LE((rbf.vertices[i].position - sphere.vertices[i].position).length(), bound + 1e-4f);
}

} // namespace
