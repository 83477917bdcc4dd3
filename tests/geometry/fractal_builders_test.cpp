/*
 * Checks the fractal and gear mesh builders against vertex and triangle counts, areas and
 * positions worked out by hand, and pins which builders currently return another generator's mesh.
 * Areas are summed as half the length of each triangle's edge cross product, and blockCentre
 * averages one run of vertices to locate a single cube in a mesh made of separate cubes. sameMesh
 * compares positions, normals and triangles by value.
 */
#include "geometry/FractalGenerators.h"
#include "geometry/GearGenerator.h"
#include "geometry/MeshGenerator.h"
#include "support/MeshChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace {

using namespace meshchecks;

// Half the length of the edge cross product; a right triangle with unit legs gives 0.5.
float triangleArea(const Mesh& m, const Triangle& t)
{
    const Vec3& a = m.vertices[t.i0].position;
    const Vec3& b = m.vertices[t.i1].position;
    const Vec3& c = m.vertices[t.i2].position;
    return (b - a).cross(c - a).length() * 0.5f;
}

float totalArea(const Mesh& m)
{
    float sum = 0.0f;
    for (const Triangle& t : m.triangles)
        sum += triangleArea(m, t);
    return sum;
}

// Centre of the k-th block of `size` vertices (one cube of a cube list).
Vec3 blockCentre(const Mesh& m, size_t k, size_t size)
{
    Vec3 sum;
    for (size_t i = 0; i < size; ++i)
        sum += m.vertices[k * size + i].position;
    return sum * (1.0f / static_cast<float>(size));
}

// Depth 0 or below must give the plain tetrahedron; depth k gives 4·3^k unshared triangles with
// zero normals and (3/4)^k of the base area, e.g. k = 2 gives 36 triangles, 108 vertices and
// 0.5625 of the area.
TEST(FractalBuilders, SierpinskiTetrahedronKeepsThreeCornersOfEveryFace)
{
    EXPECT_TRUE(sameMesh(FractalGenerators::sierpinskiTetrahedron(0, 1.5f), MeshGenerator::createTetrahedron(1.5f),
                         Positions | Normals | Triangles, FloatMatch::Values));
    EXPECT_TRUE(sameMesh(FractalGenerators::sierpinskiTetrahedron(-2, 1.5f), MeshGenerator::createTetrahedron(1.5f),
                         Positions | Normals | Triangles, FloatMatch::Values));

    const Mesh base = MeshGenerator::createTetrahedron(1.5f);
    const float baseArea = totalArea(base);
    for (int k : {1, 2, 3}) {
        SCOPED_TRACE(k);
        const Mesh m = FractalGenerators::sierpinskiTetrahedron(k, 1.5f);
        const size_t triangles = 4 * static_cast<size_t>(std::pow(3, k));
        ASSERT_EQ(m.triangles.size(), triangles);
        EXPECT_EQ(m.vertices.size(), 3 * triangles);
        EXPECT_TRUE(meshchecks::wellFormed(m));
        // No vertex is shared: triangle t uses exactly vertices 3t, 3t+1 and 3t+2.
        for (size_t t = 0; t < m.triangles.size(); ++t)
            EXPECT_EQ(m.triangles[t], (Triangle{uint32_t(3 * t), uint32_t(3 * t + 1), uint32_t(3 * t + 2)}));
        for (const Vertex& v : m.vertices)
            EXPECT_EQ(v.normal, Vec3(0.0f, 0.0f, 0.0f));
        // The middle quarter of every face is dropped.
        EXPECT_NEAR(totalArea(m), baseArea * std::pow(0.75f, static_cast<float>(k)), 1e-4f);
    }

    // Corner triangles of the first face, in order, with its winding.
    const Mesh one = FractalGenerators::sierpinskiTetrahedron(1, 1.5f);
    const Vec3 p0 = base.vertices[base.triangles[0].i0].position;
    const Vec3 p1 = base.vertices[base.triangles[0].i1].position;
    const Vec3 p2 = base.vertices[base.triangles[0].i2].position;
    const Vec3 m01 = (p0 + p1) * 0.5f, m12 = (p1 + p2) * 0.5f, m20 = (p2 + p0) * 0.5f;
    // Corner triangles come in the order p0, p1, p2, and each keeps the face's winding with the
    // two neighbouring edge midpoints.
    const Vec3 expected[] = {p0, m01, m20, m01, p1, m12, m20, m12, p2};
    for (size_t i = 0; i < 9; ++i)
        EXPECT_VEC3_NEAR(one.vertices[i].position, expected[i], 1e-6f);
}

// Each kept grid point becomes its own cube of 24 vertices and 12 triangles, so counts are
// multiples: resolution 3 keeps all 27 points for one step, no step or a negative count, and a
// resolution of 0 or below gives nothing.
TEST(FractalBuilders, MandelbrotGridCountsAndEscapes)
{
    struct Row {
        int resolution;
        float scale;
        int maxIterations;
        size_t cubes;
    };
    const Row rows[] = {
        {0, 1.0f, 8, 0},
        {-3, 1.0f, 8, 0},
        {3, 1.5f, 1, 27},  // one step never drops a point
        {3, 1.5f, 0, 27},  // nor does no step at all
        {4, 2.0f, -5, 64},
        {2, 1.0f, 2, 8},   // (-1,-1,-1) escapes at the last step: kept
        {2, 1.0f, 3, 6},
        {2, 1.0f, 4, 4},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.resolution << " " << r.scale << " " << r.maxIterations);
        const Mesh m = FractalGenerators::mandelbrot3D(r.resolution, r.scale, r.maxIterations);
        EXPECT_EQ(m.vertices.size(), 24 * r.cubes);
        EXPECT_EQ(m.triangles.size(), 12 * r.cubes);
        EXPECT_TRUE(meshchecks::wellFormed(m));
        EXPECT_TRUE(meshchecks::normalsUnitOrZero(m));
    }

    // Samples -1 and 0 on each axis, X outer; (-1,-1,-1) and (0,-1,-1) escape
    // at the second step.
    const Mesh m = FractalGenerators::mandelbrot3D(2, 1.0f, 3);
    ASSERT_EQ(m.vertices.size(), 24u * 6u);
    // Order is X outer, then Y, then Z innermost, over samples -1 and 0.
    const Vec3 centres[] = {{-1, -1, 0}, {-1, 0, -1}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {0, 0, 0}};
    for (size_t k = 0; k < 6; ++k)
        EXPECT_VEC3_NEAR(blockCentre(m, k, 24), centres[k], 1e-6f);
    // With scale 1 and resolution 2 the cube edge is 0.8, a half-edge 0.4, so the lowest sample -1
    // reaches -1.4 and the highest, 0, reaches 0.4.
    Vec3 lo, hi;
    m.getBounds(lo, hi);
    EXPECT_VEC3_NEAR(lo, Vec3(-1.4f, -1.4f, -1.4f), 1e-6f); // edge 2·scale/resolution·0.8
    EXPECT_VEC3_NEAR(hi, Vec3(0.4f, 0.4f, 0.4f), 1e-6f);
}

// Segments number 3·4^n, with n of 0 or below giving the plain triangle's 3; each segment is a
// flat quad of 4 vertices and 2 triangles, so 4 steps give 768 segments.
TEST(FractalBuilders, KochRibbonCountsAndBumps)
{
    struct Row {
        int iterations;
        size_t segments;
    };
    for (const Row r : {Row{-1, 3}, Row{0, 3}, Row{1, 12}, Row{2, 48}, Row{4, 768}}) {
        SCOPED_TRACE(r.iterations);
        const Mesh m = FractalGenerators::kochSnowflake3D(r.iterations, 2.0f, 0.1f);
        EXPECT_EQ(m.vertices.size(), 4 * r.segments);
        EXPECT_EQ(m.triangles.size(), 2 * r.segments);
        EXPECT_TRUE(meshchecks::wellFormed(m));
        for (size_t s = 0; s < r.segments; ++s) {
            // 2·thickness wide across each segment's start, flat, facing +Y.
            const Vec3& a = m.vertices[4 * s].position;
            const Vec3& b = m.vertices[4 * s + 1].position;
            // Width 0.2 is twice the thickness of 0.1.
            EXPECT_NEAR((b - a).length(), 0.2f, 1e-5f);
            EXPECT_EQ(a.y, 0.0f);
            EXPECT_VEC3_NEAR(m.vertices[4 * s].normal, Vec3(0, 1, 0), 1e-5f);
        }
    }

    // The first corner is at 90°, where cos(π/2 as a float) is not 0. With no
    // thickness the ribbon's corners are the curve's points themselves.
    const Mesh tri = FractalGenerators::kochSnowflake3D(0, 1.0f, 0.0f);
    const Vec3 first = tri.vertices[0].position;
    // Exact float comparison pins the cosine-based placement at radius 1: x is the float cosine's
    // residue and z is exactly 1.
    EXPECT_FLOAT_EQ(first.x, -4.371139e-08f);
    EXPECT_FLOAT_EQ(first.z, 1.0f);

    // Every bump of the first step points inward and reaches the centre.
    const Mesh one = FractalGenerators::kochSnowflake3D(1, 2.0f, 0.1f);
    for (size_t side = 0; side < 3; ++side) {
        // After one step each side has four segments; the third starts at the bump's tip, and the
        // midpoint of its first two vertices is the curve point itself.
        const size_t peak = 4 * side + 2;
        const Vec3 p = (one.vertices[4 * peak].position + one.vertices[4 * peak + 1].position) * 0.5f;
        EXPECT_VEC3_NEAR(p, Vec3(0, 0, 0), 1e-5f);
    }
}

// Each call here is compared with the mesh of another generator, or with itself under other
// arguments, to show which inputs it ignores.
TEST(FractalBuilders, PlaceholdersStandInForTheirShapes)
{
    // The dragon stand-in is a plane whatever the iterations.
    EXPECT_TRUE(sameMesh(FractalGenerators::dragoncurve3D(9, 2.0f), MeshGenerator::createPlane(2.0f, 2.0f, 16, 16),
                         Positions | Normals | Triangles, FloatMatch::Values));
    EXPECT_TRUE(sameMesh(FractalGenerators::dragoncurve3D(0, 2.0f), FractalGenerators::dragoncurve3D(9, 2.0f),
                         Positions | Normals | Triangles, FloatMatch::Values));

    // The sponge stand-in subdivides a cube and removes nothing.
    struct Row {
        int iterations;
        size_t vertices, triangles;
    };
    // Triangles grow as 12·4^n while the total area stays 6·3² = 54, so faces are split but none
    // removed.
    for (const Row r : {Row{-1, 24, 12}, Row{0, 24, 12}, Row{1, 54, 48}, Row{2, 150, 192}}) {
        SCOPED_TRACE(r.iterations);
        const Mesh m = FractalGenerators::mengerSponge(r.iterations, 3.0f);
        EXPECT_EQ(m.vertices.size(), r.vertices);
        EXPECT_EQ(m.triangles.size(), r.triangles);
        EXPECT_NEAR(totalArea(m), 6.0f * 9.0f, 1e-3f);
    }

    // The Julia stand-in is the Mandelbrot grid over -2..2 and ignores c.
    const Mesh julia = FractalGenerators::julia3D({0.3f, -0.5f}, 6, 4);
    EXPECT_TRUE(sameMesh(julia, FractalGenerators::mandelbrot3D(6, 2.0f, 4),
                         Positions | Normals | Triangles, FloatMatch::Values));
    EXPECT_TRUE(sameMesh(julia, FractalGenerators::julia3D({-0.8f, 0.1f}, 6, 4),
                         Positions | Normals | Triangles, FloatMatch::Values));
}

// Ten teeth at module 1 give 80 rim points, eight per tooth: four at tip radius 6 and four at
// pitch radius 5, all at y = 0.25, with no triangles and zero normals.
TEST(GearBuilders, SpurGearIsARingOfRimPoints)
{
    const Mesh g = GearGenerator::createSpurGear(10, 1.0f, 0.25f, 20.0f);
    ASSERT_EQ(g.vertices.size(), 80u);
    EXPECT_TRUE(g.triangles.empty());
    for (size_t i = 0; i < g.vertices.size(); ++i) {
        const Vec3& p = g.vertices[i].position;
        const float radius = std::sqrt(p.x * p.x + p.z * p.z);
        EXPECT_NEAR(radius, i % 8 < 4 ? 6.0f : 5.0f, 1e-5f) << i; // tip m + R, pitch R = teeth·m/2
        EXPECT_EQ(p.y, 0.25f);
        EXPECT_EQ(g.vertices[i].normal, Vec3(0, 0, 0));
        // Eight even steps per tooth, counter-clockwise from +X.
        const float angle = std::atan2(p.z, p.x);
        const double expected = 2.0 * 3.141592653589793 * static_cast<double>(i) / 80.0;
        // remainder folds the angle error into [-π, π], so atan2's jump from π to -π does not read
        // as a miss.
        EXPECT_NEAR(std::remainder(static_cast<double>(angle) - expected, 2.0 * 3.141592653589793), 0.0, 1e-5);
    }

    // Zero or negative teeth give an empty mesh, and the pressure angle has no effect on the
    // result.
    EXPECT_TRUE(GearGenerator::createSpurGear(0, 1.0f, 0.0f, 20.0f).vertices.empty());
    EXPECT_TRUE(GearGenerator::createSpurGear(-4, 1.0f, 0.0f, 20.0f).vertices.empty());
    EXPECT_TRUE(sameMesh(GearGenerator::createSpurGear(12, 2.0f, 0.0f, 20.0f),
                         GearGenerator::createSpurGear(12, 2.0f, 0.0f, 5.0f),
                         Positions | Normals | Triangles, FloatMatch::Values));
}

// Bevel angle, planet sizes and the worm's first two arguments have no effect; a diameter of 3
// becomes cylinder radius 1.5.
TEST(GearBuilders, OtherGearsReuseSimpleShapes)
{
    // The bevel is the spur outline at the height of its last argument.
    EXPECT_TRUE(sameMesh(GearGenerator::createBevelGear(12, 0.5f, 45.0f, 0.8f),
                         GearGenerator::createSpurGear(12, 0.5f, 0.8f, 20.0f),
                         Positions | Normals | Triangles, FloatMatch::Values));
    EXPECT_TRUE(sameMesh(GearGenerator::createBevelGear(12, 0.5f, 10.0f, 0.8f),
                         GearGenerator::createBevelGear(12, 0.5f, 45.0f, 0.8f),
                         Positions | Normals | Triangles, FloatMatch::Values));
    // The planetary system is only its sun.
    EXPECT_TRUE(sameMesh(GearGenerator::createPlanetaryGearSystem(18, 9, 3),
                         GearGenerator::createSpurGear(18, 1.0f, 0.5f, 20.0f),
                         Positions | Normals | Triangles, FloatMatch::Values));
    EXPECT_TRUE(sameMesh(GearGenerator::createPlanetaryGearSystem(18, 30, 5),
                         GearGenerator::createPlanetaryGearSystem(18, 9, 3),
                         Positions | Normals | Triangles, FloatMatch::Values));
    // The worm is a cylinder of the given diameter.
    EXPECT_TRUE(sameMesh(GearGenerator::createWormGear(1.0f, 2, 3.0f, 4.0f),
                         MeshGenerator::createCylinder(1.5f, 4.0f, 32),
                         Positions | Normals | Triangles, FloatMatch::Values));
    EXPECT_TRUE(sameMesh(GearGenerator::createWormGear(7.0f, 9, 3.0f, 4.0f),
                         GearGenerator::createWormGear(1.0f, 2, 3.0f, 4.0f),
                         Positions | Normals | Triangles, FloatMatch::Values));
}

} // namespace
