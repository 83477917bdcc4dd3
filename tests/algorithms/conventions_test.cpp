/*
 * Tests of the conventions helpers, used here as the standard for conversions, random draws and
 * placement. They pin float-to-int truncation and saturation, angle steps rounded from double, two
 * grid triangulations and reserveFor's overflow behaviour. They also check that the hand-written
 * draws and shuffle match the standard library's, and that the fixed-seed permutation starts as
 * expected. The remaining tests cover placement of parts along arbitrary, zero or NaN directions
 * as proper rotations, and segments of zero length.
 */
#include "algorithms/conventions.h"

#include "support/MeshChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>
#include <random>

namespace {

using namespace conventions;

TEST(Conventions, CountsTruncateTowardZeroAndSaturate)
{
    // The cases cover truncation toward zero on both signs, saturation to the int limits, NaN to 0
    // and infinity to INT_MAX.
    const std::pair<float, int> cases[] = {
        {7.9f, 7}, {-0.5f, 0}, {-7.9f, -7}, {41.0f, 41}, {1e20f, 2147483647}, {-1e20f, -2147483647 - 1},
        {std::numeric_limits<float>::quiet_NaN(), 0}, {std::numeric_limits<float>::infinity(), 2147483647},
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(toInt(in), out) << in;
    // Plain integer division also truncates toward zero: 41 / 2 is 20.
    EXPECT_EQ(41 / 2, 20);
}

TEST(Conventions, AngleStepsRoundOnceFromDouble)
{
    // The expected values are computed in double and rounded to float once, so any float-only
    // arithmetic would show up as a mismatch.
    EXPECT_EQ(fullTurn(1, 4), static_cast<float>(6.283185307179586 / 4.0));
    EXPECT_EQ(halfTurn(3, 7), static_cast<float>(3.141592653589793 * 3.0 / 7.0));
    EXPECT_EQ(radians(180.0f), static_cast<float>(3.141592653589793));
}

TEST(Conventions, GridTriangulations)
{
    Mesh a;
    // With 2 x 3 cells and a vertex row stride of 4, there are 12 triangles. The last cell, over
    // vertices 6, 7, 10, 11, ends with {7, 10, 11}.
    appendGridTriangles(a, 2, 3);
    ASSERT_EQ(a.triangles.size(), 12u);
    EXPECT_EQ(a.triangles[0], (Triangle{0, 4, 1}));
    EXPECT_EQ(a.triangles[1], (Triangle{1, 4, 5}));
    EXPECT_EQ(a.triangles.back(), (Triangle{7, 10, 11}));

    Mesh b;
    // With 3 vertices per row and 2 x 2 cells, there are 8 triangles. The first cell is split
    // along 0 to 4, in the opposite winding order to appendGridTriangles.
    gridTrianglesB(b, 3);
    ASSERT_EQ(b.triangles.size(), 8u);
    EXPECT_EQ(b.triangles[0], (Triangle{0, 3, 4}));
    EXPECT_EQ(b.triangles[1], (Triangle{0, 4, 1}));
}

// Room on top of what the mesh holds; a count no vector can hold, whose
// product would wrap around, reserves nothing instead of throwing.
TEST(Conventions, ReserveForAddsRoomOrNothing)
{
    const Mesh cube = MeshGenerator::createCube(1.0f);
    Mesh mesh = cube;
    // Ten extra copies on top of the mesh already present need room for at least 11 times the
    // cube's counts.
    reserveFor(mesh, 10, cube);
    EXPECT_GE(mesh.vertices.capacity(), 11 * cube.vertices.size());
    EXPECT_GE(mesh.triangles.capacity(), 11 * cube.triangles.size());

    // SIZE_MAX, the smallest count whose product with the vertex count wraps, and max_size must
    // each leave the capacity untouched.
    for (size_t parts : {SIZE_MAX, SIZE_MAX / cube.vertices.size() + 1, mesh.vertices.max_size()}) {
        Mesh m = cube;
        const size_t before = m.vertices.capacity();
        EXPECT_NO_THROW(reserveFor(m, parts, cube)) << parts;
        EXPECT_EQ(m.vertices.capacity(), before) << parts;
    }
}

// Our hand-written draws must agree with the standard library's over MT19937.
TEST(Conventions, DrawsMatchTheStandardDistributions)
{
    // Both distributions are rebuilt every iteration with the same seeds, so each call must
    // consume exactly as many twister outputs as the standard one. The integer upper bound varies
    // from 1 to 97.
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

// Pins the first 16 entries of a 256-element permutation under the fixed twister, so any change to
// the seed or the shuffle shows up here.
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

// The segment's start maps to p and its end to p + 2d. The +Y normal becomes d, and the other
// normal stays unit length and perpendicular to d.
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

// A zero count gives 0 instead of dividing by zero; fullTurn(2, 4) is a half turn, pi.
TEST(Conventions, StepsOverAZeroCountAreZero)
{
    EXPECT_EQ(fullTurn(0, 0), 0.0f);
    EXPECT_EQ(fullTurn(3, 0), 0.0f);
    EXPECT_EQ(halfTurn(0, 0), 0.0f);
    EXPECT_EQ(fraction(0, 0), 0.0f);
    EXPECT_EQ(fraction(1, 4), 0.25f);
    EXPECT_EQ(fullTurn(2, 4), static_cast<float>(3.141592653589793));
}

// Images of the unit axes under a placement at the origin.
struct Basis {
    Vec3 x, y, z;
};

// The unit axes are placed as vertices so their images show the rotation orientAlong applies.
Basis placedBasis(const Vec3& d)
{
    Mesh part;
    part.vertices = {Vertex(Vec3(1, 0, 0), Vec3(1, 0, 0)), Vertex(Vec3(0, 1, 0), Vec3(0, 1, 0)),
                     Vertex(Vec3(0, 0, 1), Vec3(0, 0, 1))};
    orientAlong(part, d, Vec3(0, 0, 0));
    return {part.vertices[0].position, part.vertices[1].position, part.vertices[2].position};
}

// A mirrored placement would flip every winding and so every computed normal.
TEST(Conventions, PlacementIsAProperRotationForEveryDirection)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Vec3 d;
        Vec3 up; // where +Y must end up
    };
    // The cases cover exact and near -Y, which rotation constructions often treat specially,
    // non-unit lengths that must be normalised, and zero or NaN, which must fall back to +Y.
    const Case cases[] = {
        {{0, -1, 0}, {0, -1, 0}},
        {{0, -3, 0}, {0, -1, 0}},
        {{1e-7f, -1, 0}, {0, -1, 0}},
        {{0.001f, -1, 0.002f}, {0.000999997f, -0.999997f, 0.00199999f}},
        {{0, 1, 0}, {0, 1, 0}},
        {{2, 0, 0}, {1, 0, 0}},
        {{0.6f, 0.8f, 0}, {0.6f, 0.8f, 0}},
        {{-0.48f, -0.6f, 0.64f}, {-0.48f, -0.6f, 0.64f}},
        {{0, 0, 0}, {0, 1, 0}},
        {{nan, nan, nan}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        const Basis b = placedBasis(c.d);
        for (const Vec3& v : {b.x, b.y, b.z}) {
            ASSERT_TRUE(meshchecks::finite(v));
            EXPECT_NEAR(v.length(), 1.0f, 1e-5f);
        }
        EXPECT_NEAR(b.x.dot(b.y), 0.0f, 1e-5f);
        EXPECT_NEAR(b.y.dot(b.z), 0.0f, 1e-5f);
        // A triple product of +1 means the image basis is right-handed, so the placement has no
        // mirroring.
        EXPECT_NEAR(b.x.cross(b.y).dot(b.z), 1.0f, 1e-5f) << c.d.x << " " << c.d.y << " " << c.d.z;
        EXPECT_VEC3_NEAR(b.y, c.up, 1e-5f);
    }
}

TEST(Conventions, PlacedConeKeepsItsWindingAlongMinusY)
{
    Mesh cone;
    // The apex sits at (0, 2, 0); computeNormals sets normals from this winding before placement.
    cone.vertices = {Vertex(Vec3(0, 0, 0)), Vertex(Vec3(1, 0, 0)), Vertex(Vec3(0, 0, 1)), Vertex(Vec3(0, 2, 0))};
    cone.triangles = {{1, 3, 2}};
    cone.computeNormals();
    const Vec3 p(1, 2, 3);
    placeCone(cone, p, Vec3(0, -1, 0));
    EXPECT_VEC3_NEAR(cone.vertices[3].position, p + Vec3(0, -2, 0), 1e-6f);
    const Vec3 carried = cone.vertices[1].normal;
    cone.computeNormals();
    // Normals carried through placement must equal freshly recomputed ones, which holds only if
    // the winding still faces outward.
    EXPECT_VEC3_NEAR(cone.vertices[1].normal, carried, 1e-5f);
}

TEST(Conventions, ZeroLengthSegmentCollapsesAtItsStart)
{
    const Vec3 a(1, -2, 0.5f);
    // A zero-length segment keeps its start and defaults to the +Y direction.
    const Segment s = segmentBetween(a, a);
    EXPECT_EQ(s.length, 0.0f);
    EXPECT_EQ(s.start, a);
    EXPECT_EQ(s.direction, Vec3(0, 1, 0));

    // A part built with height 0: every vertex on the plane through the start point.
    Mesh flat;
    flat.vertices = {Vertex(Vec3(0, 0, 0)), Vertex(Vec3(0.3f, 0, 0), Vec3(0, 1, 0)), Vertex(Vec3(0, 0, -0.3f))};
    // With height 0 the part is flattened onto the start point. Vertices at radius 0.3 stay at
    // distance 0.3 from it.
    placeCylinder(flat, s);
    EXPECT_TRUE(meshchecks::allFinite(flat));
    EXPECT_EQ(flat.vertices[0].position, a);
    for (const Vertex& v : flat.vertices)
        EXPECT_NEAR((v.position - a).length(), v.position == a ? 0.0f : 0.3f, 1e-6f);

    // Even a direction computed as 0/0 by the caller stays finite.
    Mesh cone;
    cone.vertices = {Vertex(Vec3(0, 0, 0)), Vertex(Vec3(0.5f, 0, 0))};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN direction must still give finite positions and normals, which the default direction
    // allows.
    placeCone(cone, a, Vec3(nan, nan, nan));
    placeCylinder(flat, a, Vec3(nan, nan, nan), 0.0f);
    EXPECT_TRUE(meshchecks::allFinite(cone));
    EXPECT_TRUE(meshchecks::allFinite(flat));
    EXPECT_EQ(cone.vertices[0].position, a);

    // A 3-4-5 triangle: the length is exactly 5 and the direction is (0.6, 0, 0.8).
    const Segment diagonal = segmentBetween(Vec3(0, 0, 0), Vec3(3, 0, 4));
    EXPECT_EQ(diagonal.length, 5.0f);
    EXPECT_VEC3_NEAR(diagonal.direction, Vec3(0.6f, 0, 0.8f), 1e-6f);
}

} // namespace
