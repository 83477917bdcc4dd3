/*
 * Tests the point-cloud generators of AlgorithmLibrary: their point counts at slider positions and
 * at chosen values, the exact layouts of the deterministic samplers, the distance rules of the
 * dart-throwing samplers, and the trailing meshing parameters. The helpers share one static
 * library; rawPoints sets the second-to-last parameter, the mesh method, to 0 so that a generated
 * mesh's vertices are the sampled points themselves, and sample reads those back. DartBoard is
 * checked against literal::dartScan, which tests each candidate against every kept point. Both
 * sides are fed identical mt19937 candidate streams, and their results are compared bit for bit.
 * Further tests cover truncation of the mesh method and how many rounds of pending Qt events
 * generate lets run.
 */
#include "algorithms/AlgorithmLibrary.h"
#include "algorithms/DartBoard.h"
#include "geometry/PointCloudMeshing.h"
#include "literal/LiteralDarts.h"
#include "support/MeshChecks.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using T = AlgorithmLibrary::AlgorithmType;
using Params = std::vector<AlgorithmParameter>;
using Points = std::vector<Vec3>;

// Function-local static, so one AlgorithmLibrary is built on first use and every test reuses it.
AlgorithmLibrary& library()
{
    static AlgorithmLibrary lib;
    return lib;
}

// The values the window's sliders hold once the algorithm is selected.
Params asSliders(Params params)
{
    // Round-trips each value through the position a slider would take and back, reproducing the
    // truncation a slider applies (a count of 1000 returns as 991).
    for (AlgorithmParameter& p : params)
        p.value = sliderValue(sliderPosition(p.value, p.min, p.max), p.min, p.max);
    return params;
}

// Leading values given, the rest at their defaults; method 0 so the mesh is the point list.
Params rawPoints(T type, const std::vector<float>& values)
{
    // Starts from the defaults; at() throws if more values are given than there are parameters, so
    // a bad row fails instead of writing past the list.
    Params params = library().getAlgorithm(type).parameters;
    for (size_t k = 0; k < values.size(); ++k)
        params.at(k).value = values[k];
    // The second-to-last entry is "Mesh Method" for every point-cloud type (checked at the end of
    // this file); 0 yields the bare points.
    params[params.size() - 2].value = 0.0f;
    return params;
}

Points pointsOf(const Mesh& m)
{
    Points points;
    for (const Vertex& v : m.vertices)
        points.push_back(v.position);
    return points;
}

Points sample(T type, const std::vector<float>& values)
{
    return pointsOf(library().generate(type, rawPoints(type, values)));
}

float minimumSpacing(const Points& points)
{
    // Checks all pairs, O(n^2). With fewer than two points it returns 1e30, so any lower bound on
    // spacing passes.
    float d = 1e30f;
    for (size_t i = 0; i < points.size(); ++i)
        for (size_t j = i + 1; j < points.size(); ++j)
            d = std::min(d, (points[i] - points[j]).length());
    return d;
}

bool inCube(const Vec3& p, float lo, float hi)
{
    // Half-open on every axis: lo is inside, hi is not.
    return p.x >= lo && p.x < hi && p.y >= lo && p.y < hi && p.z >= lo && p.z < hi;
}

// The default method (1.08, the convex hull) keeps every point as a vertex and
// joins six extremes. Poisson Disk and Sphere Packing reach their counts long
// before running out of attempts at these sizes; 5000 points in voxels of
// 0.1925 fill far more than 2000 voxels, thinned to 2000.
TEST(PointCloudGenerators, CountsAtTheSlidersStartValues)
{
    // Count 1000 shows as 991, 500 as 495, 100 as 98, Grid 10 and Strata 10 as 9.
    struct Row {
        T type;
        // 729 is 9^3 for the grid and strata axes whose sliders show 9. NormalEstimate,
        // OutlierRemoval and ICPAlign keep fixed counts because their sliders do not set how many
        // points there are.
        size_t vertices;
    };
    for (const Row& r : {Row{T::PCRandomScatter, 991}, Row{T::PCGridSample, 729}, Row{T::PCPoissonDisk, 495},
                         Row{T::PCBlueNoise, 991}, Row{T::PCSurfaceSample, 991}, Row{T::PCVolumeSample, 991},
                         Row{T::PCFibonacciSphere, 495}, Row{T::PCHaltonSequence, 991},
                         Row{T::PCSobolSequence, 991}, Row{T::PCStratifiedSample, 729},
                         Row{T::PCSpherePacking, 98}, Row{T::PCVoxelDownsample, 2000},
                         Row{T::PCNormalEstimate, 500}, Row{T::PCOutlierRemoval, 1000}, Row{T::PCICPAlign, 200}}) {
        const Params params = asSliders(library().getAlgorithm(r.type).parameters);
        const Mesh m = library().generate(r.type, params);
        EXPECT_EQ(m.vertices.size(), r.vertices) << r.type;
        // The default convex-hull method gives six triangles whatever the point count.
        EXPECT_EQ(m.triangles.size(), 6u) << r.type;
        EXPECT_TRUE(meshchecks::wellFormed(m)) << r.type;
        EXPECT_TRUE(meshchecks::normalsUnitOrZero(m)) << r.type;
    }
}

TEST(PointCloudGenerators, CountsBelowOneGiveNoPointsButPoissonKeepsItsFirst)
{
    struct Row {
        T type;
        std::vector<float> values;
        size_t points;
    };
    // Counts truncate, so 0.9 behaves like 0; a negative Y resolution empties the grid as well.
    // Poisson Disk is the exception and always keeps its first point.
    for (const Row& r : {Row{T::PCRandomScatter, {0.0f}, 0}, Row{T::PCGridSample, {0.0f}, 0},
                         Row{T::PCGridSample, {5.0f, -3.0f}, 0}, Row{T::PCBlueNoise, {0.9f}, 0},
                         Row{T::PCBlueNoise, {-50.0f}, 0}, Row{T::PCSurfaceSample, {0.0f}, 0},
                         Row{T::PCVolumeSample, {-1.0f}, 0}, Row{T::PCFibonacciSphere, {0.0f}, 0},
                         Row{T::PCHaltonSequence, {0.0f}, 0}, Row{T::PCSobolSequence, {0.0f}, 0},
                         Row{T::PCStratifiedSample, {3.0f, 0.0f}, 0}, Row{T::PCSpherePacking, {0.0f}, 0},
                         Row{T::PCPoissonDisk, {0.0f}, 1}, Row{T::PCPoissonDisk, {-10.0f}, 1},
                         Row{T::PCPoissonDisk, {1.0f}, 1}})
        EXPECT_EQ(sample(r.type, r.values).size(), r.points) << r.type << " count " << r.values[0];
}

TEST(PointCloudGenerators, GridSampleIsCentredWithTheExtraStepBelow)
{
    // Five points per axis at spacing 1 centre exactly on the origin, from -2 to 2.
    const Points five = sample(T::PCGridSample, {5, 5, 5, 1});
    ASSERT_EQ(five.size(), 125u);
    size_t n = 0;
    for (int i = -2; i <= 2; ++i)
        for (int j = -2; j <= 2; ++j)
            for (int k = -2; k <= 2; ++k)
                EXPECT_EQ(five[n++], Vec3(static_cast<float>(i), static_cast<float>(j), static_cast<float>(k)));

    const float s = 0.3f;
    // With an even count of 10 there is no middle point; the grid runs from -5s to 4s, so the
    // extra step lies below the origin.
    const Points ten = sample(T::PCGridSample, {10, 10, 10, s});
    ASSERT_EQ(ten.size(), 1000u);
    EXPECT_EQ(ten.front(), Vec3(-5.0f * s, -5.0f * s, -5.0f * s));
    EXPECT_EQ(ten.back(), Vec3(4.0f * s, 4.0f * s, 4.0f * s));
    // Consecutive points differ in z first, so the order is x outermost, then y, then z.
    EXPECT_EQ(ten[1], Vec3(-5.0f * s, -5.0f * s, -4.0f * s)); // z innermost
}

TEST(PointCloudGenerators, LowDiscrepancySequencesStartWhereTheirDigitsSay)
{
    // The leading values are the count and the first two bases; the z base stays at its default,
    // 5. Each radical inverse u is mapped to 4u - 2 in [-2, 2), and halton[k] is index k + 1. For
    // example, index 1 gives (0.5, 1/3, 1/5), which maps to (0, -2/3, -1.2).
    const Points halton = sample(T::PCHaltonSequence, {100, 2, 3});
    ASSERT_EQ(halton.size(), 100u);
    EXPECT_VEC3_NEAR(halton[0], Vec3(0.0f, -2.0f / 3.0f, -1.2f), 1e-6f);
    // Index 2 gives (0.25, 2/3, 0.4), which maps to (-1, 2/3, -0.4).
    EXPECT_VEC3_NEAR(halton[1], Vec3(-1.0f, 2.0f / 3.0f, -0.4f), 1e-6f); // index 2
    // Index 5 is 101 in base 2, 12 in base 3 and 10 in base 5.
    EXPECT_VEC3_NEAR(halton[4], Vec3(0.5f, 10.0f / 9.0f, -1.84f), 1e-5f);
    for (const Vec3& p : halton)
        ASSERT_TRUE(inCube(p, -2.0f, 2.0f));
    // Bases below 2 would never finish (1) or divide by zero (0).
    EXPECT_TRUE(sample(T::PCHaltonSequence, {100, 1, 3}).empty());
    EXPECT_TRUE(sample(T::PCHaltonSequence, {100, 2, 0}).empty());

    // The first point lies at the corner (-1, -1, -1). x covers [-1, 1), while y and z stay in
    // [-1, 0), as the loop below checks.
    const Points sobol = sample(T::PCSobolSequence, {200, 1});
    ASSERT_EQ(sobol.size(), 200u);
    EXPECT_VEC3_NEAR(sobol[0], Vec3(-1.0f, -1.0f, -1.0f), 1e-6f);
    EXPECT_VEC3_NEAR(sobol[1], Vec3(0.0f, -1.0f / 3.0f, -1.0f), 1e-6f);
    EXPECT_VEC3_NEAR(sobol[2], Vec3(-0.5f, -1.0f, -1.0f / 3.0f), 1e-6f);
    for (const Vec3& p : sobol) {
        ASSERT_TRUE(p.x >= -1.0f && p.x < 1.0f);
        ASSERT_TRUE(p.y >= -1.0f && p.y < 0.0f && p.z >= -1.0f && p.z < 0.0f);
    }
}

TEST(PointCloudGenerators, FibonacciSpheresRunFromTopToBottom)
{
    const float R = 1.5f;
    // Values are the count and the radius. The spiral starts at the north pole, ends at the south
    // pole, and every point lies at distance R.
    const Points spiral = sample(T::PCFibonacciSphere, {50, R});
    ASSERT_EQ(spiral.size(), 50u);
    EXPECT_VEC3_NEAR(spiral.front(), Vec3(0.0f, R, 0.0f), 1e-6f);
    EXPECT_VEC3_NEAR(spiral.back(), Vec3(0.0f, -R, 0.0f), 1e-6f);
    for (const Vec3& p : spiral)
        ASSERT_NEAR(p.length(), R, 1e-5f);
    // A single point would divide 0 by 0; it sits at the top.
    const Points one = sample(T::PCFibonacciSphere, {1, R});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], Vec3(0.0f, R, 0.0f));

    // The fixed spheres ignore their leading parameters and are the unit spiral.
    const Points unit500 = sample(T::PCFibonacciSphere, {500, 1});
    EXPECT_EQ(sample(T::PCNormalEstimate, {3}), unit500);
    EXPECT_EQ(sample(T::PCNormalEstimate, {30}), unit500);
    const Points unit200 = sample(T::PCFibonacciSphere, {200, 1});
    EXPECT_EQ(sample(T::PCICPAlign, {5, 0.0001f}), unit200);
    EXPECT_EQ(sample(T::PCICPAlign, {100, 0.01f}), unit200);
}

TEST(PointCloudGenerators, BlueNoiseFillsCellsInOrderUpToTheCount)
{
    // 1000 points: 11 cells per axis, 121 per x slab; slabs -5..2 full, slab 3 holds 32.
    const float R = 2.0f;
    // With R = 2 the cube [-2, 2] splits into 11 cells per axis of width 4/11. Rounding x / cell
    // gives a slab index from -5 to 5, and each slab holds 11 * 11 = 121 cells.
    const float cell = (R + R) / 11.0f;
    const Points points = sample(T::PCBlueNoise, {1000, R});
    ASSERT_EQ(points.size(), 1000u);
    std::vector<int> perSlab(11, 0);
    for (const Vec3& p : points) {
        const long slab = std::lround(p.x / cell);
        ASSERT_TRUE(slab >= -5 && slab <= 3) << p.x;
        ++perSlab[static_cast<size_t>(slab + 5)];
        for (float c : {p.x, p.y, p.z})
            ASSERT_LE(std::fabs(c - static_cast<float>(std::lround(c / cell)) * cell), 0.3f * cell + 1e-6f);
    }
    // Cells fill in x-major order. Eight full slabs hold 968 points, so slab 3 gets the remaining
    // 1000 - 968 = 32.
    EXPECT_EQ(perSlab, (std::vector<int>{121, 121, 121, 121, 121, 121, 121, 121, 32, 0, 0}));
}

TEST(PointCloudGenerators, DartThrowingKeepsItsDistances)
{
    // Values are the count, the minimum spacing and the cube's half-extent, so every point lies in
    // [-1, 1)^3.
    const Points disk = sample(T::PCPoissonDisk, {200, 0.3f, 1.0f});
    ASSERT_GE(disk.size(), 1u);
    EXPECT_LE(disk.size(), 200u);
    EXPECT_GE(minimumSpacing(disk), 0.3f);
    for (const Vec3& p : disk)
        ASSERT_TRUE(inCube(p, -1.0f, 1.0f));
    // A distance beyond the cube's diagonal (1.73) leaves only the first point.
    EXPECT_EQ(sample(T::PCPoissonDisk, {500, 2.0f, 0.5f}).size(), 1u);

    // The second value is the sphere radius, so kept centres are at least twice it, 0.2, apart.
    const Points packed = sample(T::PCSpherePacking, {100, 0.1f, 1.0f});
    EXPECT_EQ(packed.size(), 100u);
    EXPECT_GE(minimumSpacing(packed), 0.2f);
    for (const Vec3& p : packed)
        ASSERT_TRUE(inCube(p, -1.0f, 1.0f));
    // Spheres of diameter 0.6 in a cube of side 0.4: the attempts run out first.
    const Points crowded = sample(T::PCSpherePacking, {10, 0.3f, 0.2f});
    EXPECT_GE(crowded.size(), 1u);
    EXPECT_LT(crowded.size(), 10u);
}

Points boardDarts(const Points& candidates, float extent, float d, size_t n)
{
    // Candidates are offered in order until n points are kept. This mirrors dartScan's cut at n,
    // with the list length standing in for the attempt limit.
    DartBoard board(extent, d);
    for (const Vec3& c : candidates) {
        if (board.points().size() >= n)
            break;
        board.tryAdd(c);
    }
    return board.points();
}

// The samplers' candidate stream from one seed.
Points candidateStream(uint32_t seed, float a, size_t count)
{
    // A fixed seed makes the board and the scan see identical candidates.
    std::mt19937 g(seed);
    Points points;
    for (size_t i = 0; i < count; ++i)
        points.push_back(literal::candidateInCube(g, a));
    return points;
}

bool sameBits(const Points& a, const Points& b)
{
    // memcmp compares bit patterns, so a NaN coordinate matches itself and -0 differs from 0;
    // neither holds with ==. Empty lists skip memcmp entirely.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Vec3)) == 0);
}

TEST(PointCloudGenerators, DartBoardKeepsWhatTestingEveryPointKeeps)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float extent, d;
        size_t n, attempts;
        // Number of seeds tried for each case, counting from 1.
        uint32_t seeds = 3; // the literal scan of the largest cases is slow: fewer seeds
    };
    const Case cases[] = {
        // Poisson Disk: Count x 30 attempts at the sliders' ends.
        {"poisson, widest spacing in the largest cube", 5.0f, 1.0f, 5000, 150000, 1},
        {"poisson, closest spacing in the largest cube", 5.0f, 0.05f, 5000, 150000, 1},
        {"poisson, widest spacing in the smallest cube", 0.5f, 1.0f, 5000, 150000, 1},
        {"poisson, defaults", 2.0f, 0.2f, 500, 15000},
        {"poisson, fewest", 0.5f, 0.05f, 50, 1500},
        // Sphere Packing: Count x 100 attempts, twice the sphere radius apart.
        {"packing, largest spheres in the smallest domain", 1.0f, 0.6f, 500, 50000},
        {"packing, smallest spheres in the largest domain", 5.0f, 0.1f, 500, 50000},
        {"spacing beyond the diagonal", 0.5f, 2.0f, 100, 3000},
        {"zero spacing keeps everything", 1.0f, 0.0f, 100, 300},
        {"negative spacing keeps everything", 1.0f, -0.5f, 100, 300},
        {"NaN spacing keeps everything", 1.0f, nan, 100, 300},
        {"negative extent", -2.0f, 0.3f, 500, 5000},
    };
    for (const Case& c : cases)
        for (uint32_t seed = 1; seed <= c.seeds; ++seed) {
            // Candidates are drawn over the same cube the board is given, one per attempt.
            const Points candidates = candidateStream(seed, c.extent, c.attempts);
            const Points scanned = literal::dartScan(candidates, c.d, c.n);
            EXPECT_TRUE(sameBits(boardDarts(candidates, c.extent, c.d, c.n), scanned)) << c.what << ", seed " << seed;
        }

    // Candidates on a lattice a hair inside and exactly at the spacing, over
    // many cell borders; points outside the cube the board is given, far
    // beyond it and not finite (NaN is never too near, so always kept).
    const float d = 0.25f;
    Points lattice;
    for (int i = 0; i < 400; ++i) {
        const float x = -1.0f + 0.005f * static_cast<float>(i);
        const float y = 0.37f * static_cast<float>(i % 7) - 1.0f;
        // Four candidates per step: the base point, one a float step closer than d along x, one
        // exactly d along x, and one offset by d in both y and z, about 1.41 d away.
        lattice.emplace_back(x, y, 0.0f);
        // Points just under and exactly at d probe the boundary comparison, which must agree with
        // the scan to the last bit.
        lattice.emplace_back(x + std::nextafter(d, 0.0f), y, 0.0f);
        lattice.emplace_back(x + d, y, 0.0f);
        lattice.emplace_back(x, y + d, d);
    }
    const float inf = std::numeric_limits<float>::infinity();
    // Points outside extent 1, huge and infinite values (infinity appears twice, as a duplicate),
    // and NaN in different axes test how the board places points outside its cube.
    for (const Vec3& far : {Vec3(3.0f, 0.0f, 0.0f), Vec3(3.0f - d, 0.0f, 0.0f), Vec3(3.0f, 0.1f, 0.0f),
                            Vec3(1e30f, 0.0f, 0.0f), Vec3(1e30f, 0.0f, 0.1f), Vec3(-1e30f, 1e30f, -1e30f),
                            Vec3(inf, 0.0f, 0.0f), Vec3(inf, 0.0f, 0.0f), Vec3(-inf, inf, 0.5f),
                            Vec3(nan, 0.0f, 0.0f), Vec3(0.0f, nan, 0.0f), Vec3(0.5f, 0.5f, 0.5f)})
        lattice.push_back(far);
    const Points scanned = literal::dartScan(lattice, d, lattice.size());
    EXPECT_TRUE(sameBits(boardDarts(lattice, 1.0f, d, lattice.size()), scanned));
    // Guards against a trivial pass in which both sides keep almost nothing.
    EXPECT_GT(scanned.size(), 2u);

    // A second point just beyond, or just within, the spacing of the first,
    // in many directions: kept exactly when testing the first would keep it.
    const Vec3 first(0.1f, -0.2f, 0.3f);
    for (float spacing : {0.05f, 0.3f, 1.0f})
        for (float factor : {0.99f, 0.999f, 0.9999f, 1.0000001f, 1.0005f, 1.002f, 1.01f})
            for (int i = 0; i < 64; ++i) {
                // 64 directions spread over the sphere: y is spaced evenly in (-1, 1), and the
                // azimuth advances by the golden angle, about 2.4 radians.
                const float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / 64.0f;
                const float r = std::sqrt(1.0f - y * y);
                const float a = 2.3999631f * static_cast<float>(i);
                // Factors straddle 1, so the probe lands just inside or just outside the spacing
                // in each direction; only agreement with the scan is asserted.
                const Vec3 probe = first + Vec3(r * std::cos(a), y, r * std::sin(a)) * (spacing * factor);
                const Points pair{first, probe};
                ASSERT_TRUE(sameBits(boardDarts(pair, 2.0f, spacing, 2), literal::dartScan(pair, spacing, 2)))
                    << "spacing " << spacing << " factor " << factor << " direction " << i;
            }
}

// The samplers throw candidates drawn as they go, cut where the count or
// the attempts run out.
TEST(PointCloudGenerators, ThrowingKeepsWhatTheLiteralScanKeeps)
{
    struct Case {
        const char* what;
        float extent, d;
        int64_t n, attempts;
        // Candidates are drawn over spread times the extent; 1.6 sends many of them outside the
        // board's cube.
        float spread = 1.0f; // draws over this many times the board's cube
    };
    const Case cases[] = {
        {"poisson at the sliders' maximum", 5.0f, 1.0f, 5000, 150000},
        {"count reached early", 1.0f, 0.3f, 40, 1500},
        {"attempts run out early", 2.0f, 0.2f, 5000, 1000},
        {"packing, count reached on the last attempt", 1.0f, 0.5f, 30, 3000},
        {"no attempts", 1.0f, 0.3f, 10, 0},
        {"negative count", 1.0f, 0.3f, -5, 100},
        {"candidates beyond the board's cube", 1.0f, 0.3f, 2000, 20000, 1.6f},
    };
    for (const Case& c : cases)
        for (uint32_t seed : {5u, 0xfffffffeu}) {
            const float a = c.extent * c.spread;
            // Each side gets its own generator with the same seed. The lambdas draw as they go, so
            // a shared generator would hand the second caller different candidates.
            std::mt19937 g(seed), again(seed);
            const Points scanned =
                literal::dartScan([&] { return literal::candidateInCube(again, a); }, c.d, c.n, c.attempts);
            DartBoard board(c.extent, c.d);
            // Draws until n points are kept or the attempts are used up; zero attempts and a
            // negative count leave the board empty on both sides.
            board.throwDarts([&] { return literal::candidateInCube(g, a); }, c.n, c.attempts);
            EXPECT_TRUE(sameBits(board.points(), scanned)) << c.what << ", seed " << seed;
        }
}

TEST(PointCloudGenerators, RandomSamplersStayInTheirRegions)
{
    for (const Vec3& p : sample(T::PCRandomScatter, {500, 1.5f}))
        ASSERT_TRUE(inCube(p, -1.5f, 1.5f));
    // With all defaults, the Outlier Removal points stay inside [-2, 2)^3.
    for (const Vec3& p : sample(T::PCOutlierRemoval, {}))
        ASSERT_TRUE(inCube(p, -2.0f, 2.0f));
    for (const Vec3& p : sample(T::PCVolumeSample, {500, 2.0f}))
        ASSERT_LE(p.length(), 2.0f + 1e-5f);
    // On the flat triangles of a 32 x 16 unit sphere: inside it, but hardly.
    for (const Vec3& p : sample(T::PCSurfaceSample, {500})) {
        ASSERT_LE(p.length(), 1.0f + 1e-5f);
        ASSERT_GE(p.length(), 0.98f);
    }

    // One point per cell, cells in x, y, z order.
    const Points strata = sample(T::PCStratifiedSample, {3, 4, 5});
    ASSERT_EQ(strata.size(), 60u);
    for (size_t n = 0; n < strata.size(); ++n) {
        // Point n lies in x cell n / 20 (since 20 = 4 * 5), y cell n / 5 % 4 and z cell n % 5.
        const float cx = -1.0f + 2.0f / 3.0f * static_cast<float>(n / 20);
        const float cy = -1.0f + 0.5f * static_cast<float>(n / 5 % 4);
        const float cz = -1.0f + 0.4f * static_cast<float>(n % 5);
        const Vec3& p = strata[n];
        ASSERT_TRUE(p.x >= cx - 1e-6f && p.x < cx + 2.0f / 3.0f + 1e-6f) << n;
        ASSERT_TRUE(p.y >= cy - 1e-6f && p.y < cy + 0.5f + 1e-6f) << n;
        ASSERT_TRUE(p.z >= cz - 1e-6f && p.z < cz + 0.4f + 1e-6f) << n;
    }
}

TEST(PointCloudGenerators, VoxelDownsampleAveragesEachVoxelInKeyOrder)
{
    // Voxels of size 1 over [-2, 2)^3: 64 of them, all hit by 5000 points.
    const Points averages = sample(T::PCVoxelDownsample, {1.0f});
    ASSERT_EQ(averages.size(), 64u);
    for (size_t n = 0; n < averages.size(); ++n) {
        const Vec3& p = averages[n];
        // Flooring an average recovers its voxel. Averages come out in key order, x outermost; for
        // n = 21 the voxel is (1 - 2, 5 % 4 - 2, 1 - 2) = (-1, -1, -1).
        EXPECT_EQ(std::floor(p.x), static_cast<float>(static_cast<int>(n / 16) - 2)) << n;
        EXPECT_EQ(std::floor(p.y), static_cast<float>(static_cast<int>(n / 4 % 4) - 2)) << n;
        EXPECT_EQ(std::floor(p.z), static_cast<float>(static_cast<int>(n % 4) - 2)) << n;
    }
    // A zero voxel size puts every point in one of the saturated keys: few points, all finite.
    const Mesh zero = library().generate(T::PCVoxelDownsample, rawPoints(T::PCVoxelDownsample, {0.0f}));
    EXPECT_LE(zero.vertices.size(), 27u);
    EXPECT_TRUE(meshchecks::wellFormed(zero));
}

TEST(PointCloudGenerators, RandomSamplersDifferPerCallOthersRepeat)
{
    // These samplers draw fresh randomness on each call, so two calls with the same parameters
    // differ.
    for (T type : {T::PCRandomScatter, T::PCPoissonDisk, T::PCBlueNoise, T::PCSurfaceSample, T::PCVolumeSample,
                   T::PCStratifiedSample, T::PCSpherePacking, T::PCVoxelDownsample, T::PCOutlierRemoval})
        EXPECT_NE(sample(type, {}), sample(type, {})) << type;
    for (T type : {T::PCGridSample, T::PCFibonacciSphere, T::PCHaltonSequence, T::PCSobolSequence,
                   T::PCNormalEstimate, T::PCICPAlign}) {
        // These are deterministic, so both points and triangles must repeat exactly.
        const Params params = library().getAlgorithm(type).parameters;
        const Mesh a = library().generate(type, params);
        const Mesh b = library().generate(type, params);
        EXPECT_EQ(pointsOf(a), pointsOf(b)) << type;
        EXPECT_EQ(a.triangles, b.triangles) << type;
    }
}

TEST(PointCloudGenerators, MeshMethodIsTruncatedTowardZero)
{
    const Points points = sample(T::PCGridSample, {6, 6, 6, 0.2f});
    auto meshWith = [](float method, float param) {
        // Grid Sample has six parameters, so indices 4 and 5 are Mesh Method and Method Param.
        Params params = rawPoints(T::PCGridSample, {6, 6, 6, 0.2f});
        params[4].value = method;
        params[5].value = param;
        return library().generate(T::PCGridSample, params);
    };
    auto same = [](const Mesh& a, const Mesh& b) { return pointsOf(a) == pointsOf(b) && a.triangles == b.triangles; };

    // 1.08 truncates to 1, the convex hull; 8.99 to 8, splats; 9.5 to 9, metaballs.
    EXPECT_TRUE(same(meshWith(1.08f, 0.5f), PointCloudMeshing::convexHull(points)));
    EXPECT_TRUE(same(meshWith(8.99f, 0.3f), PointCloudMeshing::splats(points, 0.3f)));
    EXPECT_TRUE(same(meshWith(9.5f, 0.3f), PointCloudMeshing::metaballs(points, 0.3f)));
    // -0.5 truncates to 0, the bare points, not to -1.
    EXPECT_EQ(meshWith(-0.5f, 0.5f).vertices.size(), 216u);
    // 10 lies past the last method and yields an empty mesh.
    EXPECT_TRUE(meshWith(10.0f, 0.5f).vertices.empty());
}

// Each delivery posts the next event; a round of delivery does not deliver
// what it posted itself, so the count is the number of rounds.
class RoundCounter : public QObject {
public:
    int rounds = 0;

    bool event(QEvent* e) override
    {
        // Events other than User go to QObject so its own handling keeps working.
        if (e->type() != QEvent::User)
            return QObject::event(e);
        ++rounds;
        // Re-posting from inside the handler keeps exactly one User event pending, so each
        // processing pass adds exactly one round.
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        return true;
    }
};

TEST(PointCloudGenerators, LetPendingEventsRunBeforeAndAfterSampling)
{
    int argc = 1;
    char name[] = "pointcloud_generators_test";
    char* argv[] = {name, nullptr};
    // An application object must exist for posted events to be queued and delivered; argc and argv
    // stay in scope for its lifetime.
    QCoreApplication app(argc, argv);

    // Walks every point-cloud type from PCRandomScatter to PCICPAlign by casting ints to
    // AlgorithmType.
    for (int t = T::PCRandomScatter; t <= T::PCICPAlign; ++t) {
        const T type = static_cast<T>(t);
        RoundCounter counter;
        // One event is posted before generate, so a count of 2 means generate processed pending
        // events twice during the call.
        QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
        library().generate(type, rawPoints(type, {}));
        // Voxel Downsample lets them run once more, between averaging and meshing.
        EXPECT_EQ(counter.rounds, type == T::PCVoxelDownsample ? 3 : 2) << type;
    }
}

TEST(PointCloudGenerators, EveryEntryEndsWithTheTwoMeshingParameters)
{
    // Parameter counts in enum order. Grid Sample's 6 are its X, Y and Z counts and spacing,
    // followed by the meshing pair.
    const std::vector<size_t> sizes{4, 6, 5, 4, 3, 4, 4, 5, 4, 5, 5, 3, 3, 4, 4};
    for (int t = T::PCRandomScatter; t <= T::PCICPAlign; ++t) {
        const Params& p = library().getAlgorithm(static_cast<T>(t)).parameters;
        ASSERT_EQ(p.size(), sizes[static_cast<size_t>(t - T::PCRandomScatter)]) << t;
        // rawPoints relies on these two always coming last.
        const AlgorithmParameter& method = p[p.size() - 2];
        const AlgorithmParameter& param = p[p.size() - 1];
        EXPECT_EQ(method.name, "Mesh Method");
        EXPECT_EQ(method.value, 1.08f);
        EXPECT_EQ(method.min, 0.0f);
        EXPECT_EQ(method.max, 9.0f);
        EXPECT_EQ(method.step, 1.0f);
        EXPECT_EQ(param.name, "Method Param");
        EXPECT_EQ(param.value, 0.5f);
        EXPECT_EQ(param.min, 0.1f);
        EXPECT_EQ(param.max, 2.0f);
        EXPECT_EQ(param.step, 0.1f);
    }
    const Params& icp = library().getAlgorithm(T::PCICPAlign).parameters;
    EXPECT_EQ(icp[0].name, "Iterations");
    EXPECT_EQ(icp[1].name, "Tolerance");
    EXPECT_EQ(icp[1].value, 0.001f);
    EXPECT_EQ(icp[1].min, 0.0001f);
    EXPECT_EQ(icp[1].max, 0.01f);
    EXPECT_EQ(icp[1].step, 0.001f);
}

} // namespace
