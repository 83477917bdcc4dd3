#include "algorithms/conventions.h"

#include "support/MeshChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace {

using namespace conventions;

TEST(Conventions, CountsTruncateTowardZeroAndSaturate)
{
    const std::pair<float, int> cases[] = {
        {7.9f, 7}, {-0.5f, 0}, {-7.9f, -7}, {41.0f, 41}, {1e20f, 2147483647}, {-1e20f, -2147483647 - 1},
        {std::numeric_limits<float>::quiet_NaN(), 0}, {std::numeric_limits<float>::infinity(), 2147483647},
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(toInt(in), out) << in;
    EXPECT_EQ(41 / 2, 20);
}

TEST(Conventions, AngleStepsRoundOnceFromDouble)
{
    EXPECT_EQ(fullTurn(1, 4), static_cast<float>(6.283185307179586 / 4.0));
    EXPECT_EQ(halfTurn(3, 7), static_cast<float>(3.141592653589793 * 3.0 / 7.0));
    EXPECT_EQ(radians(180.0f), static_cast<float>(3.141592653589793));
}

TEST(Conventions, GridTriangulations)
{
    Mesh a;
    gridTrianglesA(a, 2, 3);
    ASSERT_EQ(a.triangles.size(), 12u);
    EXPECT_EQ(a.triangles[0], (Triangle{0, 4, 1}));
    EXPECT_EQ(a.triangles[1], (Triangle{1, 4, 5}));
    EXPECT_EQ(a.triangles.back(), (Triangle{7, 10, 11}));

    Mesh b;
    gridTrianglesB(b, 3);
    ASSERT_EQ(b.triangles.size(), 8u);
    EXPECT_EQ(b.triangles[0], (Triangle{0, 3, 4}));
    EXPECT_EQ(b.triangles[1], (Triangle{0, 4, 1}));
}

// Our hand-written draws must agree with the standard library's over MT19937.
TEST(Conventions, DrawsMatchTheStandardDistributions)
{
    std::mt19937 ours(1234u), theirs(1234u);
    for (int i = 0; i < 2000; ++i) {
        std::uniform_real_distribution<float> f(-2.0f, 3.0f);
        EXPECT_EQ(uniformFloat(ours, -2.0f, 3.0f), f(theirs));
        std::uniform_real_distribution<double> d(0.0, 10.0);
        EXPECT_EQ(uniformDouble(ours, 0.0, 10.0), d(theirs));
        const int hi = 1 + i % 97;
        std::uniform_int_distribution<int> n(-3, hi);
        EXPECT_EQ(uniformInt(ours, -3, hi), n(theirs));
    }
    for (size_t n : {2u, 3u, 7u, 256u, 1000u, 70000u}) {
        std::vector<int> a(n), b(n);
        std::iota(a.begin(), a.end(), 0);
        b = a;
        std::mt19937 g1(99u), g2(99u);
        conventions::shuffle(a, g1);
        std::shuffle(b.begin(), b.end(), g2);
        EXPECT_EQ(a, b) << n;
    }
}

TEST(Conventions, FixedSeedPermutationStartsAsKnown)
{
    std::vector<int> p(256);
    std::iota(p.begin(), p.end(), 0);
    std::mt19937 g = fixedTwister();
    conventions::shuffle(p, g);
    const int expected[16] = {89, 130, 146, 29, 86, 168, 198, 37, 128, 19, 232, 84, 26, 53, 148, 111};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(p[i], expected[i]) << i;
}

TEST(Conventions, UnitDrawsStayBelowOne)
{
    std::mt19937 g(7u);
    for (int i = 0; i < 10000; ++i) {
        const float u = unitFloat(g);
        EXPECT_GE(u, 0.0f);
        EXPECT_LT(u, 1.0f);
        const float c = crandUnit();
        EXPECT_GE(c, 0.0f);
        EXPECT_LT(c, 1.0f);
    }
}

TEST(Conventions, OrientedPlacementSpansTheSegment)
{
    // A +Y segment part: points at y = -1 and y = +1 (a centred part of height 2).
    const Vec3 dirs[] = {{1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0.6f, 0.8f, 0}, {0, 0.6f, -0.8f}};
    for (const Vec3& d : dirs) {
        Mesh part;
        part.vertices = {Vertex(Vec3(0, -1, 0), Vec3(0, 1, 0)), Vertex(Vec3(0, 1, 0), Vec3(1, 0, 0))};
        const Vec3 p(1, 2, 3);
        placeCylinder(part, p, d, 2.0f);
        EXPECT_VEC3_NEAR(part.vertices[0].position, p, 1e-5f);
        EXPECT_VEC3_NEAR(part.vertices[1].position, p + d * 2.0f, 1e-5f);
        EXPECT_VEC3_NEAR(part.vertices[0].normal, d, 1e-5f);
        EXPECT_NEAR(part.vertices[1].normal.length(), 1.0f, 1e-5f);
        EXPECT_NEAR(part.vertices[1].normal.dot(d), 0.0f, 1e-5f);
    }
}

} // namespace
