#include "algorithms/AlgorithmLibrary.h"
#include "geometry/FractalGenerators.h"
#include "geometry/MeshGenerator.h"
#include "support/MeshChecks.h"
#include "support/Parameters.h"
#include "literal/LiteralSponge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace testparams;
using namespace meshchecks;

using T = AlgorithmLibrary::AlgorithmType;

// Branch cylinders have 6 sides (30 vertices, 24 triangles), plant segments 8 (38, 32);
// fern spheres are 4 x 4 (25, 32); cubes 24 and 12.
TEST(FractalGenerators, CountsAtTheSlidersDefaults)
{
    // The sliders truncate: Branch Count 3 shows as 2.99, Size 8 as 7.96,
    // Resolution 64 as 63.68, fern Iterations 10000 as 9820.
    expectCountsAtSliders({
        {T::BranchingTree, {}, 15 * 30, 15 * 24},           // depth 4, two children each
        {T::LSystemPlant, {}, 4 * 38, 4 * 32},
        {T::FracMountain, {}, 33 * 33, 2 * 32 * 32},
        {T::FracFern, {}, 9719 * 25, 9719 * 32},            // 9820 points less the first 101
        {T::FracMandelbrot2D, {}, 63 * 63, 2 * 62 * 62},
        {T::FracMengerSponge, {}, 8000 * 24, 8000 * 12},
        {T::FracJulia2D, {}, 63 * 63, 2 * 62 * 62},
        {T::FracSierpinski, {}, 81 * 3, 81},
        {T::FracKochSnowflake, {}, 768 * 4, 768 * 2},
        {T::FracDragonCurve, {}, 1024 * 6, 1023 * 12},
    });
}

TEST(FractalGenerators, CountsAtChosenValues)
{
    expectCountsAtValues({
        {T::BranchingTree, {0.3f, 2, 1, 30, 3}, 30, 24},          // the trunk alone
        {T::BranchingTree, {0.01f, 2, 3, 30, 3}, 30, 24},         // children of 0.007 are too thin
        {T::BranchingTree, {0.1f, 2, 7, 30, 2}, 127 * 30, 127 * 24}, // 0.1·0.7^6 still above 0.01
        {T::BranchingTree, {0.3f, 2, 3, 30, 3}, 13 * 30, 13 * 24},
        {T::BranchingTree, {0.3f, 2, 0, 30, 3}, 0, 0},
        {T::BranchingTree, {0.3f, 2, 3, 30, 0}, 30, 24},           // no children
        {T::LSystemPlant, {1}, 38, 32},
        {T::LSystemPlant, {0}, 38, 32},
        {T::LSystemPlant, {7.9f}, 7 * 38, 7 * 32},
        {T::FracMountain, {8, 3, 0.5f, 0}, 4, 2},                  // one cell, nothing drawn
        {T::FracMountain, {8, 3, 0.5f, 1}, 9, 8},
        {T::FracMountain, {8, 3, 0.5f, 8}, 257 * 257, 2 * 256 * 256},
        {T::FracFern, {1, 101, 0.05f}, 0, 0},
        {T::FracFern, {1, 102, 0.05f}, 25, 32},
        {T::FracFern, {1, 0, 0.05f}, 0, 0},
        {T::FracMandelbrot2D, {0}, 0, 0},
        {T::FracMandelbrot2D, {1}, 1, 0},
        {T::FracMandelbrot2D, {2.9f}, 4, 2},
        {T::FracJulia2D, {-0.4f, 0.6f, -3}, 0, 0},
        {T::FracJulia2D, {-0.4f, 0.6f, 5}, 25, 32},
        {T::FracMengerSponge, {3, 1}, 480, 240},
        {T::FracMengerSponge, {3, 0}, 24, 12},
        {T::FracMengerSponge, {3, 2.5f}, 400 * 24, 400 * 12},
        {T::FracSierpinski, {0, 2, 0}, 3, 1},
        {T::FracSierpinski, {2, 2, 0.5f}, 27, 9},                  // exactly 0.5 is still flat
        {T::FracSierpinski, {2, 2, 0.6f}, 108, 36},                // the tetrahedron
        {T::FracSierpinski, {6, 2, 0}, 729 * 3, 729},
        {T::FracKochSnowflake, {1, 2, 0.1f}, 48, 24},
        {T::FracDragonCurve, {0, 1}, 6, 0},                        // one segment, one ring
        {T::FracDragonCurve, {1, 1}, 12, 12},
        {T::FracDragonCurve, {15, 1}, 32768 * 6, 32767 * 12},
    });
}

TEST(FractalGenerators, BranchingTreeGrowsAlongZ)
{
    AlgorithmLibrary library;
    const Mesh trunk = library.generate(T::BranchingTree, withValues(library, T::BranchingTree, {0.3f, 2, 1, 30, 3}));
    Vec3 lo, hi;
    trunk.getBounds(lo, hi);
    EXPECT_NEAR(lo.z, 0.0f, 1e-6f);
    EXPECT_NEAR(hi.z, 2.0f, 1e-6f);
    EXPECT_VEC3_NEAR(trunk.vertices[0].position, Vec3(0, 0, 0), 1e-6f);
    EXPECT_VEC3_NEAR(trunk.vertices[8].position, Vec3(0, 0, 2), 1e-6f);
    for (const Vertex& v : trunk.vertices)
        EXPECT_LE(std::hypot(v.position.x, v.position.y), 0.3f + 1e-6f);

    // Two levels, four children at 45°: each child starts at the trunk's top
    // and ends 0.7·L further along (cos φ·sin α, sin φ·sin α, cos α).
    const Mesh two = library.generate(T::BranchingTree, withValues(library, T::BranchingTree, {0.2f, 1, 2, 45, 4}));
    ASSERT_EQ(two.vertices.size(), 5u * 30u);
    const float s = std::sqrt(0.5f);
    const Vec3 tips[] = {{s, 0, s}, {0, s, s}, {-s, 0, s}, {0, -s, s}};
    for (size_t c = 0; c < 4; ++c) {
        // A cylinder's cap centres are its vertices 0 and 8.
        const size_t base = 30 * (c + 1);
        EXPECT_VEC3_NEAR(two.vertices[base].position, Vec3(0, 0, 1), 1e-5f);
        EXPECT_VEC3_NEAR(two.vertices[base + 8].position, Vec3(0, 0, 1) + tips[c] * 0.7f, 1e-5f);
    }
}

TEST(FractalGenerators, LSystemPlantStacksTiltedSegments)
{
    AlgorithmLibrary library;
    // One iteration is the base cylinder, builder normals and all.
    EXPECT_TRUE(sameMesh(library.generate(T::LSystemPlant, withValues(library, T::LSystemPlant, {1, 25, 0.7f, 0.1f})),
                         MeshGenerator::createCylinder(0.1f, 1.0f, 8),
                         Positions | Normals | Triangles, FloatMatch::Values));

    // Segment k is 0.7^k tall, turned by k·α about X and raised by k.
    const Mesh plant = library.generate(T::LSystemPlant, withValues(library, T::LSystemPlant, {3, 30, 0.5f, 0.2f}));
    ASSERT_EQ(plant.vertices.size(), 3u * 38u);
    const Vec3 top0 = plant.vertices[38 + 8 + 2].position - Vec3(0, 1, 0);   // segment 1's top-cap centre, lowered
    const float a = 30.0f * 3.14159265f / 180.0f;
    EXPECT_VEC3_NEAR(top0, Vec3(0, 0.25f * std::cos(a), 0.25f * std::sin(a)), 1e-5f);
    // The base keeps its analytic normals, the tilted segments get computed ones.
    EXPECT_EQ(plant.vertices[0].normal, Vec3(0, -1, 0));
    EXPECT_TRUE(meshchecks::normalsUnitOrZero(plant));
}

TEST(FractalGenerators, MountainCornersStayAtZero)
{
    AlgorithmLibrary library;
    for (float iterations : {0.0f, 3.0f, 5.0f}) {
        SCOPED_TRACE(iterations);
        const Mesh m = library.generate(T::FracMountain, withValues(library, T::FracMountain, {8, 3, 0.5f, iterations}));
        const auto N = static_cast<size_t>(1) << static_cast<int>(iterations);
        const size_t W = N + 1;
        ASSERT_EQ(m.vertices.size(), W * W);
        for (size_t corner : {size_t{0}, N, N * W, W * W - 1})
            EXPECT_EQ(m.vertices[corner].position.y, 0.0f);
        // Half a cell off centre: from -W/2 to (N-1)/2 cells of 8/N.
        const float cell = 8.0f / static_cast<float>(N);
        Vec3 lo, hi;
        m.getBounds(lo, hi);
        EXPECT_FLOAT_EQ(lo.x, -static_cast<float>(W) * 0.5f * cell);
        EXPECT_FLOAT_EQ(hi.z, (static_cast<float>(N) - 1.0f) * 0.5f * cell);
        // Jitter shrinks by the roughness each level: |h| < 3·(1 + 0.5 + ...) < 6.
        EXPECT_LT(hi.y, 6.0f);
        EXPECT_GT(lo.y, -6.0f);
    }
    const Mesh flat = library.generate(T::FracMountain, withValues(library, T::FracMountain, {8, 3, 0.5f, 0}));
    for (const Vertex& v : flat.vertices)
        EXPECT_EQ(v.position.y, 0.0f);
}

TEST(FractalGenerators, FernStandsInTheXYPlane)
{
    AlgorithmLibrary library;
    const Mesh fern = library.generate(T::FracFern, withValues(library, T::FracFern, {2, 3000, 0.05f}));
    ASSERT_EQ(fern.vertices.size(), (3000u - 101u) * 25u);
    Vec3 lo, hi;
    fern.getBounds(lo, hi);
    // The attractor spans about -2.2..2.7 across and 0..10 up, times Scale.
    EXPECT_GT(lo.x, -2.2f * 2 - 0.06f);
    EXPECT_LT(hi.x, 2.75f * 2 + 0.06f);
    EXPECT_GT(lo.y, -0.06f);
    EXPECT_LT(hi.y, 10.0f * 2 + 0.06f);
    EXPECT_GT(hi.y, 5.0f * 2); // 2899 points reach well up the fern
    EXPECT_NEAR(lo.z, -0.05f, 1e-6f);
    EXPECT_NEAR(hi.z, 0.05f, 1e-6f);
}

TEST(FractalGenerators, EscapeFieldsHeightsAndColours)
{
    AlgorithmLibrary library;
    // Mandelbrot, 4 x 4 over -2.5..1.25: vertex (0, 0) is c = (-2.5, -2.5),
    // out at once; vertex (2, 2) is c = 0, never out.
    const Mesh mb = library.generate(T::FracMandelbrot2D, withValues(library, T::FracMandelbrot2D, {4, 1, 0.5f}));
    ASSERT_EQ(mb.vertices.size(), 16u);
    EXPECT_VEC3_NEAR(mb.vertices[0].position, Vec3(-5.0f, 0.005f, -5.0f), 1e-6f);
    EXPECT_VEC3_NEAR(mb.vertices[0].color, Vec3(0.005f, 0.008f, 0.995f), 1e-6f);
    EXPECT_VEC3_NEAR(mb.vertices[2 * 4 + 2].position, Vec3(0.0f, 0.5f, 0.0f), 1e-6f);
    EXPECT_VEC3_NEAR(mb.vertices[2 * 4 + 2].color, Vec3(0.5f, 0.8f, 0.5f), 1e-6f);
    // Rows run along X, columns along Z.
    EXPECT_VEC3_NEAR(mb.vertices[1].position, Vec3(-5.0f, mb.vertices[1].position.y, -2.5f), 1e-6f);

    // Julia over -2..2: a start outside counts 0; with c = 0 the origin never leaves.
    const Mesh j = library.generate(T::FracJulia2D, withValues(library, T::FracJulia2D, {0, 0, 4, 0.5f}));
    ASSERT_EQ(j.vertices.size(), 16u);
    EXPECT_VEC3_NEAR(j.vertices[0].position, Vec3(-4.0f, 0.0f, -4.0f), 1e-6f);
    EXPECT_VEC3_NEAR(j.vertices[0].color, Vec3(0.0f, 0.5f, 1.0f), 1e-6f);
    EXPECT_VEC3_NEAR(j.vertices[2 * 4 + 2].position, Vec3(0.0f, 0.5f, 0.0f), 1e-6f);
    EXPECT_VEC3_NEAR(j.vertices[2 * 4 + 2].color, Vec3(1.0f, 0.5f, 0.0f), 1e-6f);
    // (1, 1): |z| = √2, then z² = 2i, out after one step.
    EXPECT_NEAR(j.vertices[3 * 4 + 3].position.y, 0.005f, 1e-6f);
}

TEST(FractalGenerators, ImplicitJuliaSurface)
{
    AlgorithmLibrary library;
    const Mesh a = library.generate(T::FracJulia3D, withValues(library, T::FracJulia3D, {0.285f, 0.01f, 24, 5}));
    ASSERT_FALSE(a.triangles.empty());
    EXPECT_TRUE(meshchecks::wellFormed(a));
    Vec3 lo, hi;
    a.getBounds(lo, hi);
    EXPECT_GE(lo.x, -2.0f);
    EXPECT_LE(hi.x, 2.0f);
    // Iterations is not read: the field always runs ten steps.
    EXPECT_TRUE(sameMesh(a,
                         library.generate(T::FracJulia3D, withValues(library, T::FracJulia3D, {0.285f, 0.01f, 24, 20})),
                         Positions | Normals | Triangles, FloatMatch::Values));
    EXPECT_NE(library.generate(T::FracJulia3D, withValues(library, T::FracJulia3D, {-0.6f, 0.3f, 24, 5})).vertices.size(),
              a.vertices.size());
}

TEST(FractalGenerators, CubeGridsSitWhereTheyShould)
{
    AlgorithmLibrary library;
    // Menger, one level: 20 cubes of edge 1 around the origin, none at a face or the centre.
    const Mesh m = library.generate(T::FracMengerSponge, withValues(library, T::FracMengerSponge, {3, 1}));
    ASSERT_EQ(m.vertices.size(), 480u);
    size_t k = 0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            for (int z = -1; z <= 1; ++z) {
                if ((x == 0) + (y == 0) + (z == 0) > 1)
                    continue;
                Vec3 sum, lo = m.vertices[24 * k].position, hi = lo;
                for (size_t i = 0; i < 24; ++i) {
                    const Vec3& p = m.vertices[24 * k + i].position;
                    sum += p;
                    lo = Vec3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
                    hi = Vec3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
                }
                EXPECT_VEC3_NEAR(sum * (1.0f / 24.0f), Vec3(float(x), float(y), float(z)), 1e-5f);
                EXPECT_VEC3_NEAR(hi - lo, Vec3(1, 1, 1), 1e-6f);
                ++k;
            }
    Vec3 lo, hi;
    library.generate(T::FracMengerSponge, withValues(library, T::FracMengerSponge, {3, 2})).getBounds(lo, hi);
    EXPECT_VEC3_NEAR(lo, Vec3(-1.5f, -1.5f, -1.5f), 1e-5f);
    EXPECT_VEC3_NEAR(hi, Vec3(1.5f, 1.5f, 1.5f), 1e-5f);

    // Mandelbrot 3D hands truncated counts to the builder.
    EXPECT_TRUE(sameMesh(library.generate(T::FracMandelbrot3D, withValues(library, T::FracMandelbrot3D, {6.9f, 1.5f, 4.9f})),
                         FractalGenerators::mandelbrot3D(6, 1.5f, 4),
                         Positions | Normals | Triangles, FloatMatch::Values));
    EXPECT_TRUE(sameMesh(library.generate(T::FracKochSnowflake, withValues(library, T::FracKochSnowflake, {2.7f, 1.5f, 0.2f})),
                         FractalGenerators::kochSnowflake3D(2, 1.5f, 0.2f),
                         Positions | Normals | Triangles, FloatMatch::Values));
}

// Every cube a translated copy: the generator reuses normals between copies
// and must still give exactly the mesh built cube by cube.
TEST(FractalGenerators, MengerSpongeMatchesCubeByCubeBitForBit)
{
    AlgorithmLibrary library;
    const float inf = std::numeric_limits<float>::infinity();
    // The two just above 1e-11: leaves so small that on some cubes the squared
    // face normals underflow, so copies differ in their normals.
    const float sizes[] = {1.0f, 3.0f, 5.0f, 2.7f, 0.0f, -2.0f, 1e-30f, 3.2746584e-11f, 9.8239752e-11f, 3e38f,
                           inf, -inf, std::numeric_limits<float>::quiet_NaN()};
    std::vector<std::pair<float, float>> cases; // size, iterations
    for (const float size : sizes)
        for (const float iterations : {-3.0f, 0.0f, 1.0f, 2.9f})
            cases.emplace_back(size, iterations);
    for (const float size : {3.0f, 5.0f, 9.8239752e-11f})
        cases.emplace_back(size, 3.0f);
    for (const auto& [size, iterations] : cases) {
        SCOPED_TRACE(::testing::Message() << "size " << size << ", iterations " << iterations);
        // A shape whose numbers are not all finite (the largest and non-finite
        // sizes) is the empty mesh: the generator checks its own numbers, and
        // the catalogue leaves that to it.
        const auto params = withValues(library, T::FracMengerSponge, {size, iterations});
        const Mesh plain = literal::mengerSponge(size, static_cast<int>(iterations));
        const Mesh expected = plain.allFinite() ? plain : Mesh();
        EXPECT_TRUE(sameMesh(AlgorithmLibrary::generateFracMengerSponge(params), expected, Everything, FloatMatch::Bits));
        EXPECT_TRUE(sameMesh(library.generate(T::FracMengerSponge, params), expected, Everything, FloatMatch::Bits));
    }
}

TEST(FractalGenerators, SierpinskiTriangleLiesFlatInXZ)
{
    AlgorithmLibrary library;
    const float S = 2.0f;
    const float full = S * (S * 1.7320508f * 0.5f); // base 2S, height S·√3/2
    for (float n : {0.0f, 1.0f, 3.0f}) {
        SCOPED_TRACE(n);
        const Mesh m = library.generate(T::FracSierpinski, withValues(library, T::FracSierpinski, {n, S, 0}));
        float area = 0.0f;
        for (const Triangle& t : m.triangles) {
            const Vec3 e = (m.vertices[t.i1].position - m.vertices[t.i0].position)
                               .cross(m.vertices[t.i2].position - m.vertices[t.i0].position);
            area += e.length() * 0.5f;
            EXPECT_LT(e.y, 0.0f); // A, B, C wind toward -Y
        }
        EXPECT_NEAR(area, full * std::pow(0.75f, n), 1e-4f);
        for (const Vertex& v : m.vertices) {
            EXPECT_EQ(v.position.y, 0.0f);
            EXPECT_VEC3_NEAR(v.normal, Vec3(0, -1, 0), 1e-5f);
        }
    }
    // The first leaf keeps corner A, and the mode switch hands over to the tetrahedron builder.
    const Mesh two = library.generate(T::FracSierpinski, withValues(library, T::FracSierpinski, {2, S, 0}));
    EXPECT_EQ(two.vertices[0].position, Vec3(-S, 0, 0));
    EXPECT_EQ(two.vertices[1].position, Vec3(-S * 0.5f, 0, 0));
    EXPECT_TRUE(sameMesh(library.generate(T::FracSierpinski, withValues(library, T::FracSierpinski, {2, S, 0.6f})),
                         FractalGenerators::sierpinskiTetrahedron(2, S),
                         Positions | Normals | Triangles, FloatMatch::Values));
}

TEST(FractalGenerators, DragonCurveFoldsInTheXZPlane)
{
    AlgorithmLibrary library;
    // Two folds: (0,0,0) (1,0,0) (1,0,-1) (0,0,-1) (0,0,-2); the last point carries no ring.
    const float S = 1.5f;
    const Mesh m = library.generate(T::FracDragonCurve, withValues(library, T::FracDragonCurve, {2, S}));
    ASSERT_EQ(m.vertices.size(), 4u * 6u);
    const Vec3 points[] = {{0, 0, 0}, {1, 0, 0}, {1, 0, -1}, {0, 0, -1}};
    for (size_t k = 0; k < 4; ++k) {
        Vec3 sum;
        for (size_t j = 0; j < 6; ++j)
            sum += m.vertices[6 * k + j].position;
        EXPECT_VEC3_NEAR(sum * (1.0f / 6.0f), points[k] * S, 1e-5f);
        for (size_t j = 0; j < 6; ++j)
            EXPECT_NEAR((m.vertices[6 * k + j].position - points[k] * S).length(), 0.05f * S, 1e-5f);
    }

    // At ten folds every ring stays S from the last and on the plane.
    const Mesh big = library.generate(T::FracDragonCurve, withValues(library, T::FracDragonCurve, {10, 1}));
    ASSERT_EQ(big.vertices.size(), 1024u * 6u);
    Vec3 previous;
    for (size_t k = 0; k < 1024; ++k) {
        Vec3 sum;
        for (size_t j = 0; j < 6; ++j)
            sum += big.vertices[6 * k + j].position;
        const Vec3 centre = sum * (1.0f / 6.0f);
        EXPECT_NEAR(centre.y, 0.0f, 1e-5f);
        if (k > 0) {
            EXPECT_NEAR((centre - previous).length(), 1.0f, 1e-4f);
        }
        previous = centre;
    }
}

TEST(FractalGenerators, MandelbulbIsAFiniteSurfaceInItsBox)
{
    const Mesh m = AlgorithmLibrary_OLD_generateFracMandelbulb({});
    ASSERT_FALSE(m.triangles.empty());
    EXPECT_TRUE(meshchecks::wellFormed(m));
    Vec3 lo, hi;
    m.getBounds(lo, hi);
    EXPECT_GE(lo.x, -2.0f);
    EXPECT_LE(hi.z, 2.0f);
}

} // namespace
