/*
 * Tests for the Mesh value type and for MeshGenerator's subdivide, extrude, lathe and loft, run on
 * small meshes built by the helpers here. singleTriangle and sharedIcosahedron give fixed shapes
 * with known counts; varied, randomSoup and fan give seeded meshes with distinct attributes on
 * every vertex. Most tests change a copy of a fixture in place and check exact counts, indices or
 * values. The subdivide cases also run literal::subdivide on an identical copy and require every
 * float to match bit for bit.
 */
#include "geometry/Mesh.h"
#include "geometry/MeshGenerator.h"
#include "literal/LiteralSubdivide.h"
#include "support/MeshChecks.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

namespace {

Mesh singleTriangle()
{
    // Wound counter-clockwise in the z = 0 plane, so the right-handed face normal of
    // (1,0,0)x(0,1,0) is +z.
    Mesh m;
    m.vertices = {Vertex(Vec3(0, 0, 0)), Vertex(Vec3(1, 0, 0)), Vertex(Vec3(0, 1, 0))};
    m.triangles = {{0, 1, 2}};
    return m;
}

// A closed icosahedron with shared vertices.
Mesh sharedIcosahedron()
{
    // The golden ratio, so the twelve points (0, ±1, ±t) and their cyclic permutations form a
    // regular icosahedron.
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    Mesh m;
    const Vec3 p[12] = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                        {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    for (const Vec3& v : p)
        m.vertices.emplace_back(v);
    // Twenty faces over twelve shared vertices give 30 edges, each used by two faces. One
    // subdivision adds one midpoint per edge: 12 + 30 = 42 vertices and 4 x 20 = 80 triangles, as
    // SubdivideCounts expects.
    m.triangles = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                   {11, 10, 2}, {10, 7, 6}, {7, 1, 8}, {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                   {3, 8, 9},  {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    return m;
}

TEST(Mesh, NewMeshIsEmptyAndNamedMesh)
{
    Mesh m;
    EXPECT_TRUE(m.vertices.empty());
    EXPECT_TRUE(m.triangles.empty());
    EXPECT_EQ(m.name, "Mesh");

    const Vertex v(Vec3(1, 2, 3));
    EXPECT_EQ(v.normal, Vec3(0, 0, 0));
    EXPECT_EQ(v.color, Vec3(1, 1, 1));
    EXPECT_EQ(v.uv[0], 0.0f);
    EXPECT_EQ(v.uv[1], 0.0f);
    // Position, normal and colour (3 floats each) plus 2 uv floats, with no padding.
    // AllFiniteFindsAnyNumberThatIsNot relies on this when it treats the vertex array as plain
    // floats.
    static_assert(sizeof(Vertex) == 11 * sizeof(float));
}

TEST(Mesh, CrossIsRightHanded)
{
    // x cross y gives +z, so counter-clockwise triangles seen from +z have +z face normals
    // throughout these tests.
    EXPECT_EQ(Vec3(1, 0, 0).cross(Vec3(0, 1, 0)), Vec3(0, 0, 1));
    EXPECT_EQ(Vec3(0, 1, 0).cross(Vec3(0, 0, 1)), Vec3(1, 0, 0));
    EXPECT_FLOAT_EQ(Vec3(3, 4, 0).length(), 5.0f);
    EXPECT_FLOAT_EQ(Vec3(1, 2, 3).dot(Vec3(4, 5, 6)), 32.0f);
}

// Only a length above 0 divides; anything else comes back bit for bit, so a
// tiny or signed-zero direction is not turned into (0,0,0).
TEST(Mesh, NormalizingKeepsOrZeroesWhatItCannotDivide)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Vec3 in;
        Vec3 unlessZero, orZero;
    };
    const Case cases[] = {
        {Vec3(3, 0, 4), Vec3(0.6f, 0, 0.8f), Vec3(0.6f, 0, 0.8f)},
        {Vec3(0, -2, 0), Vec3(0, -1, 0), Vec3(0, -1, 0)},
        {Vec3(0, 0, 0), Vec3(0, 0, 0), Vec3(0, 0, 0)},
        {Vec3(-0.0f, 0, -0.0f), Vec3(-0.0f, 0, -0.0f), Vec3(0, 0, 0)},
        // squares underflow to a length of 0
        {Vec3(1e-30f, 0, -1e-30f), Vec3(1e-30f, 0, -1e-30f), Vec3(0, 0, 0)},
        {Vec3(nan, 1, 0), Vec3(nan, 1, 0), Vec3(0, 0, 0)},
    };
    // Comparing bit patterns tells -0.0f from 0.0f and lets two NaNs compare equal, which a float
    // EXPECT_EQ would not.
    auto expectBits = [](const Vec3& got, const Vec3& want, const char* what, float in) {
        EXPECT_EQ(std::bit_cast<uint32_t>(got.x), std::bit_cast<uint32_t>(want.x)) << what << " " << in;
        EXPECT_EQ(std::bit_cast<uint32_t>(got.y), std::bit_cast<uint32_t>(want.y)) << what << " " << in;
        EXPECT_EQ(std::bit_cast<uint32_t>(got.z), std::bit_cast<uint32_t>(want.z)) << what << " " << in;
    };
    for (const Case& c : cases) {
        expectBits(c.in.normalizedUnlessZero(), c.unlessZero, "unless zero", c.in.x);
        expectBits(c.in.normalizedOrZero(), c.orZero, "or zero", c.in.x);
    }
}

// One number of one vertex at a time, in every field, at the ends and across
// the blocks the check reads in: finite exactly where std::isfinite says so.
TEST(Mesh, AllFiniteFindsAnyNumberThatIsNot)
{
    using limits = std::numeric_limits<float>;
    EXPECT_TRUE(Mesh().allFinite());
    Mesh mesh;
    // Two thousand vertices, all finite, so that changing any one word can be checked against a
    // known finite baseline.
    for (int i = 0; i < 2000; ++i)
        mesh.vertices.emplace_back(Vec3(static_cast<float>(i), -1.5f, 2.0f), Vec3(0, 1, 0));
    ASSERT_TRUE(mesh.allFinite());
    // Infinities and NaNs of both signs must be reported. max, denorm_min and -0.0f are finite and
    // must pass.
    const float values[] = {limits::infinity(), -limits::infinity(), limits::quiet_NaN(), -limits::quiet_NaN(),
                            limits::max(),      -limits::max(),      limits::denorm_min(), -0.0f};
    constexpr size_t kFields = sizeof(Vertex) / sizeof(float);
    // Vertex 93 starts at word 93 x 11 = 1023, so its fields occupy words 1023 to 1033 and cross
    // index 1024.
    for (const size_t vertex : {size_t{0}, size_t{93}, size_t{1999}}) // 93: its words straddle 1024
        for (size_t field = 0; field < kFields; ++field)
            for (const float value : values) {
                // A fresh copy for each case, so exactly one word differs from the all-finite
                // mesh.
                Mesh m = mesh;
                float* words = reinterpret_cast<float*>(m.vertices.data());
                words[vertex * kFields + field] = value;
                EXPECT_EQ(m.allFinite(), std::isfinite(value)) << "vertex " << vertex << " field " << field << " " << value;
            }
}

TEST(Mesh, ComputeNormalsFollowsWindingAndWeighsByArea)
{
    Mesh m = singleTriangle();
    m.computeNormals();
    // The single triangle's normal is +z at all three corners, following its winding.
    for (const Vertex& v : m.vertices)
        EXPECT_EQ(v.normal, Vec3(0, 0, 1));

    // Two faces sharing vertex 0: the larger one dominates the sum.
    Mesh w;
    // The cross products are not normalised, so each face adds a vector whose length is twice its
    // area. That is how the larger face outweighs the smaller one.
    w.vertices = {Vertex(Vec3(0, 0, 0)), Vertex(Vec3(2, 0, 0)), Vertex(Vec3(0, 2, 0)), Vertex(Vec3(0, 0, 1))};
    w.triangles = {{0, 1, 2}, {0, 3, 1}};
    w.computeNormals();
    const Vec3 n = w.vertices[0].normal;
    EXPECT_NEAR(n.length(), 1.0f, 1e-6f);
    // (0,0,4) from the first face plus (0,2,0) from the second
    EXPECT_NEAR(n.z, 2.0f / std::sqrt(5.0f), 1e-6f);
    EXPECT_NEAR(n.y, 1.0f / std::sqrt(5.0f), 1e-6f);
}

TEST(Mesh, ComputeNormalsZeroesUnusedAndDegenerate)
{
    Mesh m = singleTriangle();
    // A vertex no triangle uses gets a zero normal, not the normal it had before the call.
    m.vertices.emplace_back(Vec3(5, 5, 5), Vec3(1, 0, 0)); // unused, had a normal
    m.computeNormals();
    EXPECT_EQ(m.vertices[3].normal, Vec3(0, 0, 0));

    Mesh collinear;
    // Collinear points give a zero cross product, so every corner ends with a zero normal, even
    // vertex 0 whose earlier normal was (0,1,0).
    collinear.vertices = {Vertex(Vec3(0, 0, 0), Vec3(0, 1, 0)), Vertex(Vec3(1, 1, 1)), Vertex(Vec3(2, 2, 2))};
    collinear.triangles = {{0, 1, 2}};
    collinear.computeNormals();
    for (const Vertex& v : collinear.vertices)
        EXPECT_EQ(v.normal, Vec3(0, 0, 0));
}

TEST(Mesh, EmptyMeshOperationsStayEmpty)
{
    Mesh m;
    m.computeNormals();
    m.transform(Vec3(1, 2, 3), Vec3(2, 2, 2), Vec3(1, 1, 1));
    MeshGenerator::subdivide(m, 3);
    MeshGenerator::extrude(m, Vec3(0, 1, 0), 2.0f);
    EXPECT_TRUE(m.vertices.empty());
    EXPECT_TRUE(m.triangles.empty());
    // The bounds start at 9 to show that getBounds on an empty mesh writes zeros into both
    // outputs, not just leaving them as they were.
    Vec3 lo(9, 9, 9), hi(9, 9, 9);
    m.getBounds(lo, hi);
    EXPECT_EQ(lo, Vec3(0, 0, 0));
    EXPECT_EQ(hi, Vec3(0, 0, 0));
}

struct RotationCase {
    Vec3 rotation;
    Vec3 from;
    Vec3 to;
};

TEST(Mesh, TransformRotatesZThenYThenX)
{
    // A quarter turn, pi/2. Each case below rotates about one axis only.
    const float h = static_cast<float>(3.141592653589793 / 2);
    const RotationCase cases[] = {
        {{0, h, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, h}, {1, 0, 0}, {0, 1, 0}},
        {{h, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    };
    for (const RotationCase& c : cases) {
        Mesh m;
        m.vertices.emplace_back(c.from);
        m.transform(Vec3(0, 0, 0), Vec3(1, 1, 1), c.rotation);
        EXPECT_VEC3_NEAR(m.vertices[0].position, c.to, 1e-6f);
        EXPECT_EQ(m.vertices[0].normal, Vec3(0, 0, 0)); // no triangles: normals cleared
    }

    // Scale before rotation, translation last; colours untouched.
    Mesh m;
    m.vertices.emplace_back(Vec3(1, 0, 0));
    m.vertices[0].color = Vec3(0.25f, 0.5f, 0.75f);
    // Scale, then rotate, then translate: (1,0,0) scaled to (2,0,0), turned to (0,2,0), moved to
    // (10,2,0). Rotating before scaling would give (10,1,0).
    m.transform(Vec3(10, 0, 0), Vec3(2, 1, 1), Vec3(0, 0, h));
    EXPECT_VEC3_NEAR(m.vertices[0].position, Vec3(10, 2, 0), 1e-6f);
    EXPECT_EQ(m.vertices[0].color, Vec3(0.25f, 0.5f, 0.75f));
}

TEST(Mesh, MergeReindexesAndKeepsName)
{
    Mesh five;
    for (int i = 0; i < 5; ++i)
        five.vertices.emplace_back(Vec3(static_cast<float>(i), 0, 0));
    five.triangles = {{0, 1, 2}, {2, 3, 4}};
    five.name = "five";

    Mesh empty;
    empty.name = "receiver";
    // Merging into an empty mesh adds an index offset of 0, so the triangles copy over unchanged.
    // The receiver keeps its own name.
    empty.merge(five);
    EXPECT_EQ(empty.name, "receiver");
    EXPECT_EQ(empty.triangles, five.triangles);

    Mesh eight;
    for (int i = 0; i < 8; ++i)
        eight.vertices.emplace_back(Vec3(0, static_cast<float>(i), 0));
    eight.triangles = {{0, 1, 2}};
    // Indices from five are shifted by eight's old vertex count: {0,1,2} becomes {8,9,10} and
    // {2,3,4} becomes {10,11,12}.
    eight.merge(five);
    ASSERT_EQ(eight.vertices.size(), 13u);
    ASSERT_EQ(eight.triangles.size(), 3u);
    EXPECT_EQ(eight.triangles[1], (Triangle{8, 9, 10}));
    EXPECT_EQ(eight.triangles[2], (Triangle{10, 11, 12}));
    EXPECT_TRUE(meshchecks::indicesValid(eight));
}

TEST(Mesh, MergeIntoItselfAppendsTheOriginal)
{
    Mesh m = singleTriangle();
    // Self-merge appends one copy of the original three vertices, shifted by 3. It does not keep
    // growing as it appends.
    m.merge(m);
    ASSERT_EQ(m.vertices.size(), 6u);
    ASSERT_EQ(m.triangles.size(), 2u);
    EXPECT_EQ(m.triangles[1], (Triangle{3, 4, 5}));
    EXPECT_EQ(m.vertices[4].position, Vec3(1, 0, 0));
}

TEST(Mesh, BoundsCoverEveryVertexUsedOrNot)
{
    Mesh m;
    // None of these vertices is used by a triangle, yet all three count toward the bounds.
    m.vertices = {Vertex(Vec3(1, -2, 3)), Vertex(Vec3(-4, 5, 0)), Vertex(Vec3(0, 0, -6))};
    Vec3 lo, hi;
    m.getBounds(lo, hi);
    EXPECT_EQ(lo, Vec3(-4, -2, -6));
    EXPECT_EQ(hi, Vec3(1, 5, 3));
}

TEST(Mesh, ClearReleasesStorageAndEmptiesName)
{
    Mesh m = singleTriangle();
    // clear empties the name instead of restoring the default "Mesh", and it releases capacity as
    // well as size.
    m.clear();
    EXPECT_EQ(m.vertices.capacity(), 0u);
    EXPECT_EQ(m.triangles.capacity(), 0u);
    EXPECT_EQ(m.name, "");
}

TEST(Mesh, CopiesAreDeep)
{
    Mesh a = singleTriangle();
    Mesh b = a;
    // Changing the copy's vertex and name must leave a untouched.
    b.vertices[0].position.x = 42;
    b.name = "b";
    EXPECT_EQ(a.vertices[0].position.x, 0.0f);
    EXPECT_EQ(a.name, "Mesh");
}

TEST(MeshOperations, SubdivideCounts)
{
    struct Case {
        Mesh mesh;
        int iterations;
        size_t vertices;
        size_t triangles;
    };
    Mesh pointsOnly;
    pointsOnly.vertices = {Vertex(Vec3(0, 0, 0)), Vertex(Vec3(1, 0, 0))};
    // Zero or negative iterations leave the mesh as it was. One pass on a triangle adds 3
    // midpoints and makes 4 triangles. The icosahedron's second pass gives 42 + 120 = 162 vertices
    // and 320 triangles. A mesh with no triangles gains nothing.
    const Case cases[] = {
        {singleTriangle(), 0, 3, 1},        {singleTriangle(), -2, 3, 1},        {singleTriangle(), 1, 6, 4},
        {sharedIcosahedron(), 1, 42, 80},   {sharedIcosahedron(), 2, 162, 320},  {pointsOnly, 3, 2, 0},
    };
    for (const Case& c : cases) {
        Mesh m = c.mesh;
        MeshGenerator::subdivide(m, c.iterations);
        EXPECT_EQ(m.vertices.size(), c.vertices) << c.iterations;
        EXPECT_EQ(m.triangles.size(), c.triangles) << c.iterations;
        EXPECT_TRUE(meshchecks::indicesValid(m));
    }
}

TEST(MeshOperations, SubdivideOrderAndMidpoints)
{
    Mesh m = singleTriangle();
    m.vertices[0].normal = Vec3(0, 0, 1);
    // The two normals sum to zero, and the midpoint keeps that zero rather than normalising it.
    m.vertices[1].normal = Vec3(0, 0, -1); // cancels: midpoint normal must be zero
    m.vertices[0].color = Vec3(0, 0, 0);
    m.vertices[1].uv[0] = 1.0f;
    MeshGenerator::subdivide(m, 1);
    // midpoints created in the order ab, bc, ca
    EXPECT_EQ(m.vertices[3].position, Vec3(0.5f, 0, 0));
    EXPECT_EQ(m.vertices[4].position, Vec3(0.5f, 0.5f, 0));
    EXPECT_EQ(m.vertices[5].position, Vec3(0, 0.5f, 0));
    EXPECT_EQ(m.vertices[3].normal, Vec3(0, 0, 0));
    // The average of the zeroed colour and vertex 1's default (1,1,1). The uv is likewise the
    // average of 0 and 1.
    EXPECT_EQ(m.vertices[3].color, Vec3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(m.vertices[3].uv[0], 0.5f);
    // Three corner triangles (a, ab, ca), (b, bc, ab), (c, ca, bc), then the centre (ab, bc, ca).
    // Each keeps the winding of the original triangle.
    const Triangle expected[] = {{0, 3, 5}, {1, 4, 3}, {2, 5, 4}, {3, 4, 5}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m.triangles[i], expected[i]);
}

// Vertices with every attribute set and no two alike, so a midpoint built
// from the wrong pair or in the wrong order shows.
Mesh varied(size_t count, uint32_t seed)
{
    // Fixed seeds, so each case builds the same mesh on every run.
    std::mt19937 g(seed);
    std::uniform_real_distribution<float> d(-2.0f, 2.0f);
    Mesh m;
    for (size_t i = 0; i < count; ++i) {
        Vertex v(Vec3(d(g), d(g), d(g)), Vec3(d(g), d(g), d(g)));
        v.color = Vec3(d(g), d(g), d(g));
        v.uv[0] = d(g);
        v.uv[1] = d(g);
        m.vertices.push_back(v);
    }
    return m;
}

Mesh randomSoup(size_t vertices, size_t triangles, uint32_t seed)
{
    Mesh m = varied(vertices, seed);
    std::mt19937 g(seed + 1);
    std::uniform_int_distribution<uint32_t> pick(0, static_cast<uint32_t>(vertices - 1));
    for (size_t t = 0; t < triangles; ++t)
        m.triangles.push_back({pick(g), pick(g), pick(g)});
    return m;
}

// A fan of `spokes` triangles round one hub: far more edges on one index
// than on any other.
Mesh fan(uint32_t spokes, bool hubLast)
{
    // spokes + 2 vertices: the hub and spokes + 1 rim points. The hub is index 0 or the last
    // index, and the rim takes the rest in order.
    Mesh m = varied(spokes + 2, 7);
    const uint32_t hub = hubLast ? spokes + 1 : 0;
    const uint32_t first = hubLast ? 0 : 1;
    for (uint32_t i = 0; i < spokes; ++i)
        m.triangles.push_back({hub, first + i, first + i + 1});
    return m;
}

TEST(MeshOperations, SubdivideMatchesThePlainMethodBitForBit)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // A second NaN bit pattern, so the bit-for-bit comparison can see whether NaN payloads are
    // carried through unchanged.
    const float otherNan = std::bit_cast<float>(0x7FC12345u);

    Mesh unshared = varied(6, 1);
    unshared.triangles = {{0, 1, 2}, {3, 4, 5}};
    // Same position, different index: subdivision has to treat the two triangles as not sharing an
    // edge.
    unshared.vertices[3].position = unshared.vertices[1].position; // coincident, not shared
    Mesh degenerate = varied(4, 2);
    // Triangles that repeat an index, including one that uses the same vertex three times.
    degenerate.triangles = {{0, 0, 1}, {2, 2, 2}, {1, 0, 0}, {3, 1, 3}};
    Mesh nonManifold = varied(6, 3); // one edge under four triangles, both ways round
    nonManifold.triangles = {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}, {5, 1, 0}};
    Mesh sparse = varied(12, 4); // unused vertices, indices falling
    sparse.triangles = {{11, 7, 3}, {7, 11, 9}, {3, 7, 1}};
    Mesh nonFinite = varied(5, 5);
    nonFinite.vertices[0].position = Vec3(nan, inf, -inf);
    nonFinite.vertices[1].position = Vec3(otherNan, -inf, -0.0f);
    nonFinite.vertices[2].normal = Vec3(inf, 0.0f, 0.0f);
    nonFinite.vertices[3].normal = Vec3(-inf, 0.0f, 0.0f);
    nonFinite.vertices[4].color = Vec3(nan, 1e38f, 3e38f);
    nonFinite.vertices[4].uv[0] = std::numeric_limits<float>::denorm_min();
    // Two triangles run over the same edges in opposite directions, so midpoints of non-finite
    // values are shared between them.
    nonFinite.triangles = {{0, 1, 2}, {2, 1, 0}, {3, 2, 4}, {1, 4, 3}};
    Mesh cube = MeshGenerator::createCube(2.0f);
    Mesh grid = MeshGenerator::createPlane(3.0f, 2.0f, 9, 13);

    struct Case {
        const char* name;
        Mesh mesh;
        int maxIterations;
    };
    const Case cases[] = {
        {"empty", Mesh{}, 2},
        {"points only", varied(3, 9), 2},
        {"one triangle", singleTriangle(), 4},
        {"shared icosahedron", sharedIcosahedron(), 3},
        {"unshared", unshared, 3},
        {"degenerate", degenerate, 3},
        {"non-manifold", nonManifold, 3},
        {"sparse", sparse, 3},
        {"non-finite", nonFinite, 2},
        {"cube", cube, 3},
        {"grid", grid, 2},
        {"fan, hub first", fan(200, false), 2},
        {"fan at the scan limit", fan(16, false), 2},
        {"fan just past the scan limit", fan(17, false), 2},
        {"fan, hub last", fan(200, true), 2},
        {"dense soup", randomSoup(40, 600, 11), 2},
        {"sparse soup", randomSoup(3000, 2000, 12), 2},
    };
    for (const Case& c : cases) {
        // Starting from -1 also covers the do-nothing counts, on every kind of mesh.
        for (int iterations = -1; iterations <= c.maxIterations; ++iterations) {
            // Names the case and iteration count in any failure message from the comparison below.
            SCOPED_TRACE(::testing::Message() << c.name << ", " << iterations << " iterations");
            Mesh fast = c.mesh;
            Mesh plain = c.mesh;
            MeshGenerator::subdivide(fast, iterations);
            literal::subdivide(plain, iterations);
            // Compares every vertex field and every index, with floats compared by bit pattern, so
            // NaN payloads and signed zeros must match too.
            EXPECT_TRUE(meshchecks::sameMesh(fast, plain, meshchecks::Everything, meshchecks::FloatMatch::Bits));
        }
    }
}

TEST(MeshOperations, ExtrudeCopiesVerticesOnly)
{
    Mesh m = singleTriangle();
    m.vertices[1].normal = Vec3(0, 1, 0);
    // Extrude here appends moved copies of the vertices and adds no triangles. Vertex 4 is vertex
    // 1 plus 2 x (0,0,1), which is (1,0,2), and keeps its normal.
    MeshGenerator::extrude(m, Vec3(0, 0, 1), 2.0f);
    ASSERT_EQ(m.vertices.size(), 6u);
    EXPECT_EQ(m.triangles.size(), 1u);
    EXPECT_EQ(m.vertices[4].position, Vec3(1, 0, 2));
    EXPECT_EQ(m.vertices[4].normal, Vec3(0, 1, 0));
}

TEST(MeshOperations, LatheBandAndEdgeCases)
{
    const std::vector<Vec3> upward = {{1, 0, 0}, {1, 1, 0}, {1, 2, 0}};
    Mesh m = MeshGenerator::lathe(upward, 8);
    // Three profile points on 8 rings give 24 vertices with no duplicated seam. Two bands of 8
    // quads give 32 triangles.
    EXPECT_EQ(m.vertices.size(), 24u);
    EXPECT_EQ(m.triangles.size(), 8u * 2u * 2u);
    EXPECT_TRUE(meshchecks::wellFormed(m));
    // Upward profile at +x: normals point toward the axis.
    EXPECT_LT(m.vertices[1].normal.x, -0.9f);
    // Downward profile: outward.
    Mesh down = MeshGenerator::lathe({{1, 2, 0}, {1, 1, 0}, {1, 0, 0}}, 8);
    EXPECT_GT(down.vertices[1].normal.x, 0.9f);

    // Zero or negative segment counts give an empty mesh.
    EXPECT_TRUE(MeshGenerator::lathe(upward, 0).vertices.empty());
    EXPECT_TRUE(MeshGenerator::lathe(upward, -3).vertices.empty());

    // One profile point gives a ring of vertices but no band to triangulate.
    Mesh point = MeshGenerator::lathe({{1, 0, 0}}, 6);
    EXPECT_EQ(point.vertices.size(), 6u);
    EXPECT_TRUE(point.triangles.empty());

    Mesh empty = MeshGenerator::lathe({}, 8);
    EXPECT_TRUE(empty.vertices.empty());
    EXPECT_TRUE(empty.triangles.empty());

    // With a single segment every normal is zero.
    Mesh one = MeshGenerator::lathe(upward, 1);
    for (const Vertex& v : one.vertices)
        EXPECT_EQ(v.normal, Vec3(0, 0, 0));
}

TEST(MeshOperations, LoftJoinsClosedProfiles)
{
    const std::vector<Vec3> square0 = {{1, 0, 1}, {-1, 0, 1}, {-1, 0, -1}, {1, 0, -1}};
    std::vector<Vec3> square1 = square0;
    for (Vec3& p : square1)
        p.y = 1;

    // One profile gives its points as vertices, no triangles and zero normals.
    Mesh single = MeshGenerator::loft({square0});
    EXPECT_EQ(single.vertices.size(), 4u);
    EXPECT_TRUE(single.triangles.empty());
    for (const Vertex& v : single.vertices)
        EXPECT_EQ(v.normal, Vec3(0, 0, 0));

    Mesh two = MeshGenerator::loft({square0, square1});
    EXPECT_EQ(two.vertices.size(), 8u);
    // Four quads, the last wrapping from point 3 back to point 0, give 8 triangles. Point i of the
    // second profile is vertex 4 + i.
    EXPECT_EQ(two.triangles.size(), 8u);
    EXPECT_EQ(two.triangles[0], (Triangle{0, 4, 1}));
    EXPECT_EQ(two.triangles[1], (Triangle{1, 4, 5}));
    EXPECT_TRUE(meshchecks::wellFormed(two));

    EXPECT_TRUE(MeshGenerator::loft({}).vertices.empty());
}

TEST(MeshOperations, LoftWithShorterProfileSkipsOnlyQuadsPastTheEnd)
{
    const std::vector<Vec3> tri = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    // second profile has one point: only the triangles whose corners all exist remain
    Mesh m = MeshGenerator::loft({tri, {{0, 1, 0}}});
    EXPECT_EQ(m.vertices.size(), 4u);
    EXPECT_TRUE(meshchecks::indicesValid(m));
    EXPECT_EQ(m.triangles.size(), 1u); // (0, 3, 1) is the only quad half within range
    EXPECT_EQ(m.triangles[0], (Triangle{0, 3, 1}));
}

} // namespace
