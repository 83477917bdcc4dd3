// Computational designs: counts at the window's starting values, the fixed
// seeds pinned, the automaton's rule checked cell by cell, the C-library
// points reproduced, and the edge cases of small or missing counts.
#include "algorithms/AlgorithmLibrary.h"
#include "algorithms/EvolutionaryShape.h"
#include "literal/LiteralEvolutionaryShape.h"
#include "support/MeshChecks.h"
#include "support/Parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace testparams;
using namespace meshchecks;

using T = AlgorithmLibrary::AlgorithmType;

TEST(ComputationalGenerators, CountsAtTheWindowsStartingValues)
{
    // Starting values: Grid Size 63 and 15, Generations 9, Birth 3, Point Count 20 and 29, Size 4.96,
    // Resolution 63, 31 and 15, Population 9, Complexity 4.96 (final resolution int(9.92) + 12 = 21).
    expectCountsAtSliders({
        {T::ReactionDiffusion, {}, 63 * 63, 2 * 62 * 62},
        {T::CellularAutomata, {}, 428 * 24, 428 * 12},
        {T::CompVoronoiSurface, {}, 20000, 30000},
        {T::CompVoronoiDiagram, {}, 40000 + 20 * 81, 20000 + 20 * 128},
        {T::CompDelaunayTriangulation, {}, 29 * 50, 29 * 72 + 47},
        {T::CompPerlinNoiseSurface, {}, 64 * 64, 2 * 63 * 63},
        {T::CompNeuralNetwork, {}, 31 * 31, 2 * 30 * 30},
        {T::CompCPPNHyperNEAT, {}, 15 * 15, 2 * 14 * 14},
        {T::CompEvolutionaryShape, {}, 21 * 21, 2 * 20 * 20},
    });
    // The Delaunay surface's triangles depend on the C library's sequence; its vertices do not.
    AlgorithmLibrary library;
    const Mesh delaunay = library.generate(T::CompDelaunaySurface, windowDefaults(library, T::CompDelaunaySurface));
    EXPECT_EQ(delaunay.vertices.size(), 20u);
    EXPECT_TRUE(meshchecks::wellFormed(delaunay));
}

TEST(ComputationalGenerators, ReactionDiffusionSmallGridsAndUnreadParameters)
{
    AlgorithmLibrary library;
    const Mesh one = library.generate(T::ReactionDiffusion, withValues(library, T::ReactionDiffusion, {1.9f}));
    ASSERT_EQ(one.vertices.size(), 1u);
    EXPECT_TRUE(one.triangles.empty());
    EXPECT_EQ(one.vertices[0].position.x, -0.5f);
    EXPECT_EQ(one.vertices[0].position.z, -0.5f);
    EXPECT_GE(one.vertices[0].position.y, 0.0f);
    EXPECT_LT(one.vertices[0].position.y, 2.0f);

    const Mesh two = library.generate(T::ReactionDiffusion, withValues(library, T::ReactionDiffusion, {2}));
    ASSERT_EQ(two.vertices.size(), 4u);
    ASSERT_EQ(two.triangles.size(), 2u);
    EXPECT_EQ(two.triangles[0], (Triangle{0, 2, 1}));
    EXPECT_EQ(two.triangles[1], (Triangle{1, 2, 3}));
    EXPECT_EQ(two.vertices[3].position.x, 0.0f);
    EXPECT_EQ(two.vertices[3].position.z, 0.0f);

    EXPECT_TRUE(library.generate(T::ReactionDiffusion, withValues(library, T::ReactionDiffusion, {0})).vertices.empty());
    EXPECT_TRUE(library.generate(T::ReactionDiffusion, withValues(library, T::ReactionDiffusion, {-4})).vertices.empty());

    // Feed, kill, iterations and threshold change nothing; smoothing keeps heights in [0, 2).
    for (const auto& values : {std::vector<float>{20, 0.01f, 0.04f, 100, 0.1f}, {20, 0.1f, 0.08f, 5000, 0.9f}}) {
        const Mesh m = library.generate(T::ReactionDiffusion, withValues(library, T::ReactionDiffusion, values));
        ASSERT_EQ(m.vertices.size(), 400u);
        EXPECT_EQ(m.triangles.size(), 2u * 19u * 19u);
        EXPECT_EQ(m.vertices[21].position.x, -9.0f);
        EXPECT_EQ(m.vertices[21].position.z, -9.0f);
        for (const Vertex& v : m.vertices) {
            EXPECT_GE(v.position.y, 0.0f);
            EXPECT_LT(v.position.y, 2.0f);
        }
    }
}

// Live cells of the automaton, recovered from the cube centres.
std::set<std::tuple<int, int, int>> liveCells(const Mesh& mesh, int h)
{
    std::set<std::tuple<int, int, int>> cells;
    for (size_t c = 0; c + 24 <= mesh.vertices.size(); c += 24) {
        Vec3 sum;
        for (size_t k = 0; k < 24; ++k)
            sum += mesh.vertices[c + k].position;
        cells.emplace(static_cast<int>(std::lround(sum.x / 24.0f)) + h, static_cast<int>(std::lround(sum.y / 24.0f)) + h,
                      static_cast<int>(std::lround(sum.z / 24.0f)) + h);
    }
    return cells;
}

TEST(ComputationalGenerators, CellularAutomataSeedBallAndRule)
{
    AlgorithmLibrary library;
    auto run = [&](std::vector<float> v) {
        return library.generate(T::CellularAutomata, withValues(library, T::CellularAutomata, v));
    };

    // Generation 0 is the seed ball: cells strictly inside radius N/4 around the centre offset N/2.
    const Mesh ball = run({15, 0, 3, 5});
    EXPECT_EQ(ball.vertices.size(), 41u * 24u);
    EXPECT_EQ(ball.triangles.size(), 41u * 12u);
    const auto seed = liveCells(ball, 7);
    EXPECT_EQ(seed.size(), 41u);
    for (const auto& [x, y, z] : seed)
        EXPECT_LT((x - 7) * (x - 7) + (y - 7) * (y - 7) + (z - 7) * (z - 7), 9);
    // Cubes of side 0.9 around each cell, normals computed over the whole.
    EXPECT_TRUE(meshchecks::normalsUnitOrZero(ball));
    Vec3 lo, hi;
    ball.getBounds(lo, hi);
    EXPECT_GT(lo.x, -3.5f);
    EXPECT_LT(hi.x, 3.5f);

    // One generation, checked cell by cell against the birth and survival rule.
    struct Rule {
        float birth, survival;
    };
    for (const Rule rule : {Rule{3, 5}, Rule{4, 2}, Rule{1, 8}}) {
        const auto before = liveCells(run({15, 0, rule.birth, rule.survival}), 7);
        const auto after = liveCells(run({15, 1, rule.birth, rule.survival}), 7);
        const int B = static_cast<int>(rule.birth), S = static_cast<int>(rule.survival);
        for (int x = 1; x < 14; ++x)
            for (int y = 1; y < 14; ++y)
                for (int z = 1; z < 14; ++z) {
                    int around = 0;
                    for (int dx = -1; dx <= 1; ++dx)
                        for (int dy = -1; dy <= 1; ++dy)
                            for (int dz = -1; dz <= 1; ++dz)
                                around += (dx || dy || dz) && before.count({x + dx, y + dy, z + dz});
                    const bool was = before.count({x, y, z}) != 0;
                    const bool expected = was ? (S <= around && around <= S + 3) : around == B;
                    ASSERT_EQ(after.count({x, y, z}) != 0, expected)
                        << "cell " << x << "," << y << "," << z << " birth " << B << " survival " << S;
                }
    }

    // Every cell dies when no count can satisfy the rule.
    EXPECT_TRUE(run({16, 3, 27, 27}).vertices.empty());

    // Grid Size is kept within 4..32; equal parameters give the same mesh every call.
    EXPECT_TRUE(sameMesh(run({40, 4, 4, 5}), run({32, 4, 4, 5}),
                         Positions | Triangles, FloatMatch::Values)) << "40 as 32";
    EXPECT_TRUE(sameMesh(run({2, 0, 4, 5}), run({4, 0, 4, 5}), Positions | Triangles, FloatMatch::Values)) << "2 as 4";
    EXPECT_TRUE(sameMesh(run({16, 10, 4, 5}), run({16, 10, 4, 5}),
                         Positions | Triangles, FloatMatch::Values)) << "repeat";
    EXPECT_EQ(run({16, 10, 4, 5}).vertices.size(), 464u * 24u);
}

TEST(ComputationalGenerators, VoronoiSurfaceColumns)
{
    AlgorithmLibrary library;
    auto run = [&](std::vector<float> v) {
        return library.generate(T::CompVoronoiSurface, withValues(library, T::CompVoronoiSurface, v));
    };
    const Mesh m = run({20, 5, 1});
    ASSERT_EQ(m.vertices.size(), 20000u);
    ASSERT_EQ(m.triangles.size(), 30000u);
    EXPECT_TRUE(meshchecks::normalsUnitOrZero(m));

    // Column (i, j) spans one cell from its corner, floor at 0 and top at its height.
    for (size_t c = 0; c < 2500; ++c) {
        const Vertex* v = &m.vertices[c * 8];
        const float x0 = static_cast<float>(c / 50) * 0.1f - 2.5f, z0 = static_cast<float>(c % 50) * 0.1f - 2.5f;
        ASSERT_EQ(v[0].position, Vec3(x0, 0.0f, z0)) << c;
        ASSERT_EQ(v[6].position.x, 0.1f + x0) << c;
        ASSERT_EQ(v[6].position.z, 0.1f + z0) << c;
        ASSERT_EQ(v[2].position.y, 0.0f);
        ASSERT_GE(v[4].position.y, 0.0f);
        ASSERT_LE(v[4].position.y, 1.0f);
        ASSERT_EQ(v[4].position.y, v[6].position.y);
    }
    // The first seed of 42 lies at (1.4827151, -0.6272994), in column (39, 18): the top is within
    // the corner's distance of it.
    const float d = std::hypot(1.4f - 1.4827151f, -0.7f + 0.6272994f);
    EXPECT_GE(m.vertices[(39 * 50 + 18) * 8 + 4].position.y, (1.0f - d / 2.5f) * 1.0f - 1e-6f);
    EXPECT_NEAR(m.vertices[(39 * 50 + 18) * 8 + 4].position.y, 0.955950677f, 1e-6f);
    // The first face is the floor, wound toward -Y; the second quad the lid.
    EXPECT_EQ(m.triangles[0], (Triangle{0, 2, 1}));
    EXPECT_EQ(m.triangles[2], (Triangle{4, 5, 6}));

    EXPECT_TRUE(sameMesh(run({1, 5, 1}), run({3, 5, 1}), Positions | Triangles, FloatMatch::Values)) << "1 as 3";
    EXPECT_TRUE(sameMesh(m, run({20, 5, 1}), Positions | Triangles, FloatMatch::Values)) << "repeat";
    // A zero size would divide zero by zero for every column.
    EXPECT_TRUE(meshchecks::wellFormed(run({20, 0, 1})));
}

TEST(ComputationalGenerators, DelaunaySurfaceFromTheCLibrarysSequence)
{
    AlgorithmLibrary library;
    const auto params = withValues(library, T::CompDelaunaySurface, {12.5f, 4});

    // Seed 1 is the library's own starting state; the points are drawn x, y, z in turn.
    std::srand(1);
    const Mesh m = library.generate(T::CompDelaunaySurface, params);
    std::srand(1);
    ASSERT_EQ(m.vertices.size(), 12u);
    for (const Vertex& v : m.vertices) {
        const float x = (static_cast<float>(std::rand()) * 4.656612873077393e-10f - 0.5f) * 4.0f;
        const float y = (static_cast<float>(std::rand()) * 4.656612873077393e-10f - 0.5f) * 4.0f;
        const float z = (static_cast<float>(std::rand()) * 4.656612873077393e-10f - 0.5f) * 4.0f * 0.3f;
        EXPECT_EQ(v.position, Vec3(x, y, z));
    }
    EXPECT_TRUE(meshchecks::wellFormed(m));
    ASSERT_FALSE(m.triangles.empty());

    // Counter-clockwise in XY, with no point inside any triangle's circumcircle.
    for (const Triangle& t : m.triangles) {
        const Vec3 a = m.vertices[t.i0].position, b = m.vertices[t.i1].position, c = m.vertices[t.i2].position;
        EXPECT_GT((b - a).cross(c - a).z, 0.0f);
        for (size_t i = 0; i < m.vertices.size(); ++i) {
            const Vec3 p = m.vertices[i].position;
            const double ax = a.x - p.x, ay = a.y - p.y, bx = b.x - p.x, by = b.y - p.y, cx = c.x - p.x, cy = c.y - p.y;
            const double det = (ax * ax + ay * ay) * (bx * cy - by * cx) - (bx * bx + by * by) * (ax * cy - ay * cx) +
                               (cx * cx + cy * cy) * (ax * by - ay * bx);
            EXPECT_LE(det, 1e-6);
        }
    }

    // The sequence runs on across calls; fewer than three points become three.
    const Mesh next = library.generate(T::CompDelaunaySurface, params);
    ASSERT_EQ(next.vertices.size(), 12u);
    EXPECT_NE(next.vertices[0].position, m.vertices[0].position);
    EXPECT_EQ(library.generate(T::CompDelaunaySurface, withValues(library, T::CompDelaunaySurface, {1, 4})).vertices.size(),
              3u);
}

TEST(ComputationalGenerators, PatternWrappersPassTruncatedCounts)
{
    AlgorithmLibrary library;
    expectCountsAtValues({
        {T::CompVoronoiDiagram, {1.7f, 5, 1}, 40000 + 81, 20000 + 128},
        {T::CompDelaunayTriangulation, {3.9f, 5}, 3 * 50, 3 * 72 + 1},
        {T::CompPerlinNoiseSurface, {4.9f, 0.1f, 5}, 25, 32},
    });
    // The seed-42 terrain's probe vertex, reached through the catalogue.
    const Mesh noise = library.generate(T::CompPerlinNoiseSurface, withValues(library, T::CompPerlinNoiseSurface, {64, 0.1f, 5}));
    EXPECT_VEC3_NEAR(noise.vertices[65 + 1].position, Vec3(-4.84375f, -0.8631002f, -4.84375f), 1e-6f);
}

TEST(ComputationalGenerators, NetworkSurfaces)
{
    AlgorithmLibrary library;

    const Mesh single = library.generate(T::CompNeuralNetwork, withValues(library, T::CompNeuralNetwork, {1, 3}));
    ASSERT_EQ(single.vertices.size(), 1u);
    EXPECT_TRUE(single.triangles.empty());
    EXPECT_EQ(single.vertices[0].uv[0], -1.0f);
    EXPECT_EQ(single.vertices[0].uv[1], -1.0f);
    // tanh outputs stay within [-1, 1]: the shift is at most scale * 0.3, the height at most scale.
    const Mesh grid = library.generate(T::CompNeuralNetwork, withValues(library, T::CompNeuralNetwork, {16, 3}));
    ASSERT_EQ(grid.vertices.size(), 256u);
    EXPECT_EQ(grid.triangles.size(), 2u * 15u * 15u);
    EXPECT_EQ(grid.triangles[0], (Triangle{0, 16, 17}));
    EXPECT_EQ(grid.triangles[1], (Triangle{0, 17, 1}));
    for (size_t k = 0; k < grid.vertices.size(); ++k) {
        const Vertex& v = grid.vertices[k];
        const float x = static_cast<float>(k / 16) / 16.0f * 2.0f - 1.0f;
        const float y = static_cast<float>(k % 16) / 16.0f * 2.0f - 1.0f;
        EXPECT_EQ(v.uv[0], x);
        EXPECT_EQ(v.uv[1], y);
        EXPECT_LE(std::fabs(v.position.x - x * 5.0f), 0.9f + 1e-5f);
        EXPECT_LE(std::fabs(v.position.z - y * 5.0f), 0.9f + 1e-5f);
        EXPECT_LE(std::fabs(v.position.y), 3.0f);
        EXPECT_GE(v.color.x, 0.0f);
        EXPECT_LE(v.color.x, 1.0f);
    }
    for (float n : {0.0f, -2.0f})
        EXPECT_TRUE(library.generate(T::CompNeuralNetwork, withValues(library, T::CompNeuralNetwork, {n, 3})).vertices.empty());

    const Mesh cppn = library.generate(T::CompCPPNHyperNEAT, withValues(library, T::CompCPPNHyperNEAT, {8.9f}));
    EXPECT_EQ(cppn.vertices.size(), 64u);
    EXPECT_EQ(cppn.triangles.size(), 98u);
}

TEST(ComputationalGenerators, EvolutionaryShape)
{
    AlgorithmLibrary library;
    // The result is drawn at int(2C) + 12 whatever the generations; no population leaves nothing to draw.
    expectCountsAtValues({
        {T::CompEvolutionaryShape, {0, 5, 1}, 14 * 14, 2 * 13 * 13},
        {T::CompEvolutionaryShape, {2, 3, 4.6f}, 21 * 21, 2 * 20 * 20},
        {T::CompEvolutionaryShape, {1, 1, 1}, 14 * 14, 2 * 13 * 13},
        {T::CompEvolutionaryShape, {3, 0, 5}, 0, 0},
        {T::CompEvolutionaryShape, {3, -2, 5}, 0, 0},
    });
}

TEST(ComputationalGenerators, EvolutionaryShapeGivesTheLiteralSearchsMeshForTheSameSeeds)
{
    const struct {
        int generations, population;
        float complexity;
    } rows[] = {
        {19, 9, 4.96f}, // the window's start values
        {0, 5, 1},      // no generation: the first network
        {1, 1, 1},      // a population of one keeps nothing
        {2, 2, 0.4f},
        {4, 7, 2.5f},   // odd: four replaced each generation
        {50, 5, 1},     // the most generations
        {3, 20, 10},    // the largest population and grid
        {-2, 4, 3},
        {3, 0, 5},      // no population, no mesh and no network
    };
    for (const auto& row : rows) {
        for (const std::uint32_t seed : {1u, 4099u}) {
            SCOPED_TRACE(std::to_string(row.generations) + " generations, " + std::to_string(row.population) +
                         " networks, complexity " + std::to_string(row.complexity) + ", seed " + std::to_string(seed));
            std::mt19937 fastSeeds(seed), literalSeeds(seed);
            int fastDraws = 0, literalDraws = 0;
            const Mesh fast = evolutionaryshape::evolve(row.generations, row.population, row.complexity, [&] {
                ++fastDraws;
                return static_cast<std::uint32_t>(fastSeeds());
            });
            const Mesh reference = literal::evolutionaryShape(row.generations, row.population, row.complexity, [&] {
                ++literalDraws;
                return static_cast<std::uint32_t>(literalSeeds());
            });
            EXPECT_TRUE(meshchecks::sameMesh(fast, reference, meshchecks::Everything));
            // Survivors are not scored again, but every replacement still draws its seed.
            const int P = std::max(row.population, 0);
            EXPECT_EQ(fastDraws, P == 0 ? 0 : P + std::max(row.generations, 0) * (P - P / 2));
            EXPECT_EQ(fastDraws, literalDraws);
        }
    }
}

} // namespace
