#include "algorithms/AlgorithmLibrary.h"
#include "support/MeshChecks.h"
#include "support/Parameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace testparams;

using T = AlgorithmLibrary::AlgorithmType;

constexpr float kTwoPi = 6.28318531f;

// Midpoint of the bounding box of vertices [first, first + n).
Vec3 boxCentre(const Mesh& m, size_t first, size_t n)
{
    Vec3 lo = m.vertices.at(first).position, hi = lo;
    for (size_t i = first; i < first + n; ++i) {
        const Vec3& p = m.vertices.at(i).position;
        lo = Vec3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = Vec3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    return (lo + hi) * 0.5f;
}

Vec3 onCircle(float rho, float a)
{
    return Vec3(rho * std::cos(a), 0.0f, rho * std::sin(a));
}

// Distance of p from the segment a..b.
float fromSegment(const Vec3& p, const Vec3& a, const Vec3& b)
{
    const Vec3 ab = b - a;
    const float t = std::clamp((p - a).dot(ab) / ab.dot(ab), 0.0f, 1.0f);
    return (p - (a + ab * t)).length();
}

// Cube 24/12, cylinder of n sides 4n+6/4n, sphere (8, 6) 63/96, plane (2, 2) 9/8,
// torus (16, 8) 153/256; a tube ring 6 vertices, a join 12 triangles.
TEST(TessellationGenerators, CountsAtTheSlidersDefaults)
{
    // The sliders truncate: Grid Size 10 shows as 9.92, Base Count 12 as 11.94,
    // Iterations 5000 as 4960, Rho 28 as 27.95 and Beta 2.667 as 2.64.
    expectCountsAtSliders({
        {T::PenroseTiling, {}, 24 * 40, 12 * 40}, // 5 * 2^3 boxes
        // corners 8 + 16 + 24 + 32, spokes on all but the first layer's
        {T::IslamicPattern, {}, 80 * 38 + 72 * 30 + 80 * 63, 80 * 32 + 72 * 24 + 80 * 96},
        {T::TruchetTiles, {}, 9 * 81, 8 * 81}, // 9 x 9 plates
        {T::ModularCircles, {}, 153 * 11, 256 * 11},
        // 4960 points; 25 steps spiralling out of the left eye near
        // (-8.4, -8.4, 26.9) are shorter than 0.001 once scaled, and skipped.
        {T::LorenzAttractor, {}, 6 * 4934, 12 * 4933},
    });
}

TEST(TessellationGenerators, CountsAtChosenValues)
{
    const Counts rows[] = {
        {T::PenroseTiling, {0, 2, 0.1f}, 24 * 5, 12 * 5},
        {T::PenroseTiling, {1, 2, 0.1f}, 24 * 10, 12 * 10},
        {T::PenroseTiling, {6.9f, 2, 0.1f}, 24 * 320, 12 * 320},
        {T::PenroseTiling, {-1, 2, 0.1f}, 0, 0},
        {T::PenroseTiling, {29, 2, 0.1f}, 0, 0},                 // 5 * 2^29 does not fit an int
        {T::IslamicPattern, {8, 5, 0, 0.1f}, 8 * 38 + 8 * 63, 8 * 32 + 8 * 96}, // one polygon, no spokes
        {T::IslamicPattern, {5, 2, 1, 0.1f}, 15 * 38 + 10 * 30 + 15 * 63, 15 * 32 + 10 * 24 + 15 * 96},
        {T::IslamicPattern, {0, 5, 3, 0.1f}, 0, 0},
        {T::IslamicPattern, {-4, 5, 3, 0.1f}, 0, 0},
        {T::IslamicPattern, {8, 5, -1, 0.1f}, 0, 0},
        {T::TruchetTiles, {0, 1}, 0, 0},
        {T::TruchetTiles, {-3, 1}, 0, 0},
        {T::TruchetTiles, {1, 1}, 9, 8},
        {T::TruchetTiles, {20, 1, 0, 0.5f}, 9 * 400, 8 * 400},   // randomness and extrusion unread
        {T::ModularCircles, {0, 2}, 0, 0},
        {T::ModularCircles, {-1, 2}, 0, 0},
        {T::ModularCircles, {24, 2, 6, 0.9f}, 153 * 24, 256 * 24},
        {T::LorenzAttractor, {10, 28, 2.667f, 1, 0.1f}, 0, 0},    // one point: no segment
        {T::LorenzAttractor, {10, 28, 2.667f, 0, 0.1f}, 0, 0},
        {T::LorenzAttractor, {10, 28, 2.667f, -5, 0.1f}, 0, 0},
        {T::LorenzAttractor, {10, 28, 2.667f, 2, 0.1f}, 6, 0},    // one ring, nothing to join
        {T::LorenzAttractor, {10, 28, 2.667f, 100, 0.1f}, 6 * 99, 12 * 98},
        {T::LorenzAttractor, {10, 28, 2.667f, 5000, 0}, 0, 0},    // every point at the origin
    };
    AlgorithmLibrary library;
    for (const Counts& c : rows) {
        SCOPED_TRACE(library.getAlgorithm(c.type).name + " " + std::to_string(c.values[0]) + " " +
                     std::to_string(c.values.back()));
        const Mesh m = library.generate(c.type, withValues(library, c.type, c.values));
        expectCounts(c, m);
        EXPECT_EQ(m.name, "Mesh");
    }
}

TEST(TessellationGenerators, PenroseBoxesSitOnAWavyRing)
{
    AlgorithmLibrary library;
    const float S = 2.0f, t = 0.25f;
    const Mesh m = library.generate(T::PenroseTiling, withValues(library, T::PenroseTiling, {2, S, t}));
    ASSERT_EQ(m.vertices.size(), 24u * 20);

    // Thickness is the boxes' Y size and nothing else.
    for (const Vertex& v : m.vertices)
        EXPECT_NEAR(std::fabs(v.position.y), 0.5f * t, 1e-6f);

    // Box 0 is unturned at radius S: 0.3S across X, 0.5S along Z.
    Vec3 lo = m.vertices[0].position, hi = lo;
    for (size_t i = 0; i < 24; ++i) {
        const Vec3& p = m.vertices[i].position;
        lo = Vec3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = Vec3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    EXPECT_VEC3_NEAR(lo, Vec3(S - 0.15f * S, -0.5f * t, -0.25f * S), 1e-6f);
    EXPECT_VEC3_NEAR(hi, Vec3(S + 0.15f * S, 0.5f * t, 0.25f * S), 1e-6f);

    // Box i at angle 2πi/20 and radius (sin(1.618034θ)/2 + 1)S.
    for (size_t i = 0; i < 20; ++i) {
        const float theta = kTwoPi * static_cast<float>(i) / 20.0f;
        const float r = (std::sin(1.618034f * theta) * 0.5f + 1.0f) * S;
        EXPECT_VEC3_NEAR(boxCentre(m, 24 * i, 24), onCircle(r, theta), 1e-5f);
    }
}

TEST(TessellationGenerators, IslamicChordsSpokesAndBalls)
{
    // Two layers of 4 and 8 corners at radii 2 and 1.7. Layer 0: 4 chords
    // (38 vertices each), 4 balls (63); layer 1: 8 chord-and-spoke pairs
    // (38 + 30), 8 balls.
    AlgorithmLibrary library;
    const float R = 2.0f, w = 0.1f;
    const Mesh m = library.generate(T::IslamicPattern, withValues(library, T::IslamicPattern, {4, R, 1, w}));
    ASSERT_EQ(m.vertices.size(), 12u * 38 + 8 * 30 + 12 * 63);

    auto expectAlong = [&](size_t first, size_t n, const Vec3& a, const Vec3& b, float radius) {
        for (size_t i = first; i < first + n; ++i)
            ASSERT_LE(fromSegment(m.vertices[i].position, a, b), radius + 1e-5f) << "vertex " << i;
        EXPECT_VEC3_NEAR(boxCentre(m, first, n), (a + b) * 0.5f, 1e-5f);
    };

    for (size_t k = 0; k < 4; ++k) {
        const float a0 = kTwoPi * static_cast<float>(k) / 4.0f, a1 = kTwoPi * static_cast<float>(k + 1) / 4.0f;
        SCOPED_TRACE("layer 0, corner " + std::to_string(k));
        expectAlong(38 * k, 38, onCircle(R, a0), onCircle(R, a1), w);
        EXPECT_VEC3_NEAR(boxCentre(m, 4 * 38 + 63 * k, 63), onCircle(R, a0), 1e-5f);
    }
    const size_t layer1 = 4 * 38 + 4 * 63;
    const float r1 = 0.85f * R;
    for (size_t k = 0; k < 8; ++k) {
        const float a0 = kTwoPi * static_cast<float>(k) / 8.0f, a1 = kTwoPi * static_cast<float>(k + 1) / 8.0f;
        SCOPED_TRACE("layer 1, corner " + std::to_string(k));
        const size_t pair = layer1 + 68 * k;
        expectAlong(pair, 38, onCircle(r1, a0), onCircle(r1, a1), w);
        expectAlong(pair + 38, 30, onCircle(r1, a0), onCircle(R, a0), 0.7f * w);
        EXPECT_VEC3_NEAR(boxCentre(m, layer1 + 8 * 68 + 63 * k, 63), onCircle(r1, a0), 1e-5f);
    }
}

TEST(TessellationGenerators, TruchetPlatesTurnByQuarters)
{
    // Each plate lies flat (facing +Y or -Y) or stands in the YZ plane (facing
    // -X or +X), its centre on the grid; the turns are drawn afresh per call.
    AlgorithmLibrary library;
    const int g = 20;
    const float tile = 1.5f;
    auto orientations = [&](float randomness, float extrusion) {
        const auto params = withValues(library, T::TruchetTiles, {static_cast<float>(g), tile, randomness, extrusion});
        const Mesh m = library.generate(T::TruchetTiles, params);
        EXPECT_EQ(m.vertices.size(), 9u * g * g);
        const Vec3 facings[] = {Vec3(0, 1, 0), Vec3(-1, 0, 0), Vec3(0, -1, 0), Vec3(1, 0, 0)};
        std::vector<int> kinds;
        for (int i = 0; i < g; ++i) {
            for (int j = 0; j < g; ++j) {
                const size_t first = 9 * static_cast<size_t>(i * g + j);
                const float half = 0.5f * static_cast<float>(g);
                const Vec3 centre((static_cast<float>(i) - half) * tile, (static_cast<float>(j) - half) * tile, 0);
                EXPECT_VEC3_NEAR(m.vertices[first + 4].position, centre, 1e-5f);
                int kind = -1;
                for (int k = 0; k < 4; ++k)
                    if ((m.vertices[first + 4].normal - facings[k]).length() < 1e-5f)
                        kind = k;
                EXPECT_NE(kind, -1) << "plate " << i << ", " << j;
                for (size_t v = first; v < first + 9; ++v) {
                    const float off = kind % 2 == 0 ? m.vertices[v].position.y - centre.y
                                                    : m.vertices[v].position.x - centre.x;
                    EXPECT_NEAR(off, 0.0f, 1e-5f);
                }
                kinds.push_back(kind);
            }
        }
        return kinds;
    };
    const std::vector<int> a = orientations(0.5f, 0.2f);
    const std::vector<int> b = orientations(0.0f, 0.5f);
    EXPECT_EQ(std::set<int>(a.begin(), a.end()).size(), 4u);
    EXPECT_NE(a, b); // 400 fresh draws: equal with chance 4^-400
}

TEST(TessellationGenerators, ModularRingsOnACircle)
{
    AlgorithmLibrary library;
    const float R = 3.0f;
    const Mesh m = library.generate(T::ModularCircles, withValues(library, T::ModularCircles, {6, R, 3, 0.7f}));
    ASSERT_EQ(m.vertices.size(), 6u * 153);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_VEC3_NEAR(boxCentre(m, 153 * i, 153), onCircle(R, kTwoPi * static_cast<float>(i) / 6.0f), 1e-5f);
        for (size_t v = 153 * i; v < 153 * (i + 1); ++v)
            ASSERT_LE(std::fabs(m.vertices[v].position.y), 0.1f + 1e-6f);
    }

    // Iterations and Scale Factor are not read.
    const Mesh other = library.generate(T::ModularCircles, withValues(library, T::ModularCircles, {6, R, 6, 0.5f}));
    ASSERT_EQ(other.vertices.size(), m.vertices.size());
    EXPECT_EQ(other.triangles, m.triangles);
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        ASSERT_EQ(other.vertices[i].position, m.vertices[i].position) << "vertex " << i;
        ASSERT_EQ(other.vertices[i].normal, m.vertices[i].normal) << "vertex " << i;
    }
}

TEST(TessellationGenerators, LorenzTubeFollowsTheEulerSteps)
{
    AlgorithmLibrary library;
    // The start (1,1,1) is not on the curve: the first ring sits on the first
    // step, scaled, across the segment to the second.
    const float s = 0.1f;
    const Mesh m =
        library.generate(T::LorenzAttractor, withValues(library, T::LorenzAttractor, {10, 28, 2.667f, 3, s}));
    ASSERT_EQ(m.vertices.size(), 12u);
    ASSERT_EQ(m.triangles.size(), 12u);
    const Vec3 p1 = Vec3(1.0f, 1.26f, 0.98333f) * s;
    const Vec3 p2 = Vec3(1.026f, 1.517567f, 0.969708f) * s;
    Vec3 mean;
    for (size_t j = 0; j < 6; ++j) {
        const Vec3 offset = m.vertices[j].position - p1;
        EXPECT_NEAR(offset.length(), 0.02f, 1e-5f);
        EXPECT_NEAR(offset.dot(p2 - p1) / (p2 - p1).length(), 0.0f, 1e-5f);
        mean += m.vertices[j].position * (1.0f / 6.0f);
    }
    EXPECT_VEC3_NEAR(mean, p1, 1e-6f);
    EXPECT_VEC3_NEAR(boxCentre(m, 6, 6), p2, 1e-5f);
}

TEST(TessellationGenerators, LorenzRunThatDivergesStaysFinite)
{
    // Far outside the sliders the Euler steps run away within a few steps;
    // the tube ends there instead of carrying overflowed points.
    AlgorithmLibrary library;
    for (const std::vector<float>& values : {std::vector<float>{1000, 28, 2.667f, 100, 0.1f},
                                             std::vector<float>{10, 28, -3, 1000, 0.1f}}) {
        const Mesh m = library.generate(T::LorenzAttractor, withValues(library, T::LorenzAttractor, values));
        EXPECT_FALSE(m.vertices.empty());
        EXPECT_LT(m.vertices.size(), 6u * static_cast<size_t>(values[3] - 1));
        EXPECT_TRUE(meshchecks::wellFormed(m));
        EXPECT_TRUE(meshchecks::normalsUnitOrZero(m));
    }
}

} // namespace
