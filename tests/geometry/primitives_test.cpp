/*
 * Checks the curved and procedural builders of MeshGenerator, along with lathe, loft,
 * marchingCubes and surfels over an SDFEngine. Table-driven tests run builders at ordinary, zero
 * and negative counts, checking vertex and triangle counts, meshchecks::wellFormed and
 * unit-or-zero normals. Layout tests pin particular vertex indices, positions, uvs and triangles.
 * The last test judges each builder's facing with meshfacing::facing, using an outward direction
 * chosen per builder and optionally a triangle range. faceNormal gives a winding's geometric
 * normal so it can be compared with stored normals.
 */
#include "geometry/MeshGenerator.h"
#include "geometry/SDFEngine.h"
#include "support/Facing.h"
#include "support/MeshChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using meshfacing::Facing;
using meshfacing::facingAlong;
using meshfacing::facingFrom;

// Returns the unnormalised geometric normal of t by the right-hand rule on the order i0, i1, i2.
// Its length is twice the triangle's area, so only its direction or the sign of a dot product with
// it means anything. Swapping two indices flips it.
Vec3 faceNormal(const Mesh& m, const Triangle& t)
{
    const Vec3& a = m.vertices[t.i0].position;
    return (m.vertices[t.i1].position - a).cross(m.vertices[t.i2].position - a);
}

// One table row: a label for failure messages, a builder that makes the mesh on demand, and the
// expected vertex and triangle counts.
struct CountCase {
    std::string name;
    std::function<Mesh()> build;
    size_t vertices;
    size_t triangles;
};

// Counts from the builders' formulas at positive counts (n/2 truncates).
TEST(Primitives, CountsFollowTheFormulas)
{
    using G = MeshGenerator;
    // A sphere of 12 segments and 7 rings has (7 + 1) × (12 + 1) = 104 vertices, counting a
    // duplicated seam column, and 2 × 7 × 12 = 168 triangles. A capsule at 9 is a 42-vertex
    // cylinder plus two spheres of 9/2 + 1 = 5 rows by 10 columns. Every builder here also leaves
    // the mesh's name as "Mesh".
    const CountCase cases[] = {
        {"sphere", [] { return G::createSphere(1, 12, 7); }, 8 * 13, 2 * 7 * 12},
        {"torus", [] { return G::createTorus(1, 0.3f, 10, 6); }, 11 * 7, 2 * 10 * 6},
        {"cylinder", [] { return G::createCylinder(1, 2, 9); }, 4 * 9 + 6, 4 * 9},
        {"plane", [] { return G::createPlane(2, 3, 5, 4); }, 6 * 5, 2 * 5 * 4},
        {"cone", [] { return G::createCone(1, 2, 9); }, 9 + 3, 2 * 9},
        {"prism", [] { return G::createPrism(1, 5, 2, 3); }, 4 * 5 + 2, 2 * 3 * 5 + 2 * 5},
        {"pyramid", [] { return G::createPyramid(1, 1, 7); }, 5, 6},
        {"gengon", [] { return G::createGengon(1, 7, 0.2f, 1); }, 2 * 8, 2 * 7},
        {"tube", [] { return G::createTube(1, 2, 0.2f, 9); }, 8 * 9 + 12, 8 * 9},
        {"spindle", [] { return G::createSpindle(1, 2, 9); }, 2 * 9 + 6, 4 * 9},
        {"capsule", [] { return G::createCapsule(0.5f, 2, 9); }, 4 * 9 + 6 + 2 * 5 * 10, 4 * 9 + 4 * 4 * 9},
        {"hose", [] { return G::createHose(0.3f, 3, 90, 9); }, 16 * 10, 32 * 9},
        {"ring wave", [] { return G::createRingWave(1.5f, 0.3f, 0.2f, 8, 9); }, 17 * 10, 32 * 9},
        {"torus knot", [] { return G::createTorusKnot(2, 3, 0.3f, 9); }, 16 * 9, 32 * 9},
        {"trefoil", [] { return G::createTrefoilKnot(1, 9); }, 12 * 10, 24 * 10},
        {"mobius", [] { return G::createMobiusStrip(2, 1, 9); }, 2 * 10, 2 * 9},
        {"klein", [] { return G::createKleinBottle(9); }, 10 * 10, 2 * 81},
        {"grid", [] { return G::createGrid(3, 4, 0.5f); }, 4 * 5, 2 * 3 * 4},
        {"hex grid", [] { return G::createHexGrid(3, 0.5f); }, 4 * 4, 2 * 3 * 3},
    };
    for (const CountCase& c : cases) {
        const Mesh m = c.build();
        EXPECT_EQ(m.vertices.size(), c.vertices) << c.name;
        EXPECT_EQ(m.triangles.size(), c.triangles) << c.name;
        EXPECT_TRUE(meshchecks::wellFormed(m)) << c.name;
        EXPECT_TRUE(meshchecks::normalsUnitOrZero(m)) << c.name;
        EXPECT_EQ(m.name, "Mesh") << c.name;
    }
}

// A count of 0 as the divisor of an angle or fraction step must not put NaN
// into the mesh; the counts stay those of the loops.
TEST(Primitives, ZeroCountsGiveFiniteMeshesWithTheLoopsCounts)
{
    using G = MeshGenerator;
    // Zero counts keep the loops' shapes. Rings 0 leaves one row of 8 + 1 sphere vertices. A prism
    // with 0 height segments keeps 8 vertices (6 ring vertices and 2 centres) and 12 cap
    // triangles, but no sides. A capsule with 1 segment keeps triangles, while 0 segments leaves
    // none.
    const CountCase cases[] = {
        {"sphere rings 0", [] { return G::createSphere(1, 8, 0); }, 9, 0},
        {"sphere segments 0", [] { return G::createSphere(1, 0, 4); }, 5, 0},
        {"torus 0 x 0", [] { return G::createTorus(1, 0.3f, 0, 0); }, 1, 0},
        {"torus minor 0", [] { return G::createTorus(1, 0.3f, 6, 0); }, 7, 0},
        {"cylinder", [] { return G::createCylinder(1, 2, 0); }, 6, 0},
        {"plane 0 x 0", [] { return G::createPlane(2, 2, 0, 0); }, 1, 0},
        {"plane 3 x 0", [] { return G::createPlane(2, 2, 3, 0); }, 4, 0},
        {"cone", [] { return G::createCone(1, 2, 0); }, 3, 0},
        {"prism height segments 0", [] { return G::createPrism(1, 6, 2, 0); }, 8, 12},
        {"prism sides 0", [] { return G::createPrism(1, 0, 2, 2); }, 2, 0},
        {"gengon", [] { return G::createGengon(1, 0, 0.2f, 1); }, 2, 0},
        {"tube", [] { return G::createTube(1, 2, 0.2f, 0); }, 12, 0},
        {"spindle", [] { return G::createSpindle(1, 2, 0); }, 6, 0},
        {"capsule", [] { return G::createCapsule(0.5f, 2, 0); }, 8, 0},
        {"capsule segments 1", [] { return G::createCapsule(0.5f, 2, 1); }, 14, 4},
        {"hose", [] { return G::createHose(0.3f, 3, 45, 0); }, 16, 0},
        {"ring wave", [] { return G::createRingWave(1.5f, 0.3f, 0.2f, 8, 0); }, 17, 0},
        {"trefoil", [] { return G::createTrefoilKnot(1, 0); }, 12, 24},
        {"mobius", [] { return G::createMobiusStrip(2, 1, 0); }, 2, 0},
        {"klein", [] { return G::createKleinBottle(0); }, 1, 0},
    };
    for (const CountCase& c : cases) {
        const Mesh m = c.build();
        EXPECT_EQ(m.vertices.size(), c.vertices) << c.name;
        EXPECT_EQ(m.triangles.size(), c.triangles) << c.name;
        EXPECT_TRUE(meshchecks::wellFormed(m)) << c.name;
    }

    // The collapsed steps land on the first step: the sphere's rings-0 row is the north pole.
    const Mesh pole = MeshGenerator::createSphere(2, 8, 0);
    // Every vertex of a rings-0 sphere of radius 2 sits at (0, 2, 0) with v = 0.
    for (const Vertex& v : pole.vertices) {
        EXPECT_VEC3_NEAR(v.position, Vec3(0, 2, 0), 1e-6f);
        EXPECT_EQ(v.uv[1], 0.0f);
    }
    // With no height segments, the prism's first six vertices, its ring, all lie at y = -1, the
    // bottom of a prism of height 2.
    const Mesh flatPrism = MeshGenerator::createPrism(1, 6, 2, 0);
    for (int j = 0; j < 6; ++j)
        EXPECT_EQ(flatPrism.vertices[j].position.y, -1.0f);
}

TEST(Primitives, NegativeCountsGiveSmallValidMeshes)
{
    using G = MeshGenerator;
    // Negative counts give empty meshes, except the cylinder and cone, which give two vertices and
    // no triangles. wellFormed must still hold in every case.
    const CountCase cases[] = {
        {"sphere rings < 0", [] { return G::createSphere(1, 8, -1); }, 0, 0},
        {"sphere segments < 0", [] { return G::createSphere(1, -1, 4); }, 0, 0},
        {"cylinder", [] { return G::createCylinder(1, 2, -3); }, 2, 0},
        {"plane", [] { return G::createPlane(2, 2, -1, 3); }, 0, 0},
        {"cone", [] { return G::createCone(1, 2, -2); }, 2, 0},
        // No rings: caps over ring vertices would index past the mesh.
        {"prism height segments < 0", [] { return G::createPrism(1, 6, 2, -1); }, 0, 0},
        {"prism height segments -3", [] { return G::createPrism(1, 6, 2, -3); }, 0, 0},
        {"hose", [] { return G::createHose(0.3f, 3, 45, -2); }, 0, 0},
        {"torus knot", [] { return G::createTorusKnot(2, 3, 0.3f, -4); }, 0, 0},
        {"trefoil", [] { return G::createTrefoilKnot(1, -1); }, 0, 0},
        {"mobius", [] { return G::createMobiusStrip(2, 1, -1); }, 0, 0},
    };
    for (const CountCase& c : cases) {
        const Mesh m = c.build();
        EXPECT_EQ(m.vertices.size(), c.vertices) << c.name;
        EXPECT_EQ(m.triangles.size(), c.triangles) << c.name;
        EXPECT_TRUE(meshchecks::wellFormed(m)) << c.name;
    }
}

TEST(Primitives, SphereLayoutPolesAndInwardWinding)
{
    // 4 segments and 2 rings give 3 rows of 5 vertices (15), stored row by row from the north
    // pole, and 2 × 2 × 4 = 16 triangles.
    const Mesh m = MeshGenerator::createSphere(1, 4, 2);
    ASSERT_EQ(m.vertices.size(), 15u);
    ASSERT_EQ(m.triangles.size(), 16u);
    EXPECT_EQ(m.vertices[0].position, Vec3(0, 1, 0));
    EXPECT_EQ(m.vertices[0].normal, Vec3(0, 1, 0));
    EXPECT_EQ(m.vertices[0].uv[0], 0.0f);
    EXPECT_EQ(m.vertices[0].uv[1], 0.0f);
    // Index 5 is row 1, column 0: the equator at +X, with uv (0, 0.5).
    const Vertex& equator = m.vertices[5];
    EXPECT_VEC3_NEAR(equator.position, Vec3(1, 0, 0), 1e-6f);
    EXPECT_EQ(equator.uv[0], 0.0f);
    EXPECT_EQ(equator.uv[1], 0.5f);
    // Seam duplicated: column 4 sits on column 0 as a vertex of its own.
    EXPECT_VEC3_NEAR(m.vertices[9].position, equator.position, 1e-6f);
    // The first two triangles, (0, 5, 1) and (1, 5, 6), split the quad between columns 0 and 1 and
    // rows 0 and 1.
    EXPECT_EQ(m.triangles[0], (Triangle{0, 5, 1}));
    EXPECT_EQ(m.triangles[1], (Triangle{1, 5, 6}));

    // Faces wind inward while the stored normals point outward.
    const Mesh fine = MeshGenerator::createSphere(2, 12, 8);
    // At radius 2 each normal equals position / 2, the unit outward direction, while facingFrom
    // reports inward winding.
    EXPECT_EQ(facingFrom(fine), Facing::In);
    for (const Vertex& v : fine.vertices)
        EXPECT_VEC3_NEAR(v.normal, v.position * 0.5f, 1e-5f);
}

TEST(Primitives, TorusRingAroundYWindingInwardNormalsOutward)
{
    const float R = 1.0f, r = 0.25f;
    const Mesh m = MeshGenerator::createTorus(R, r, 12, 8);
    // Vertex 0 is the outermost point on +X, at R + r = 1.25, with normal +X.
    EXPECT_VEC3_NEAR(m.vertices[0].position, Vec3(R + r, 0, 0), 1e-6f);
    EXPECT_VEC3_NEAR(m.vertices[0].normal, Vec3(1, 0, 0), 1e-6f);
    // Each triangle's winding normal must oppose the sum of its three stored normals: the faces
    // wind inward against outward normals.
    for (const Triangle& t : m.triangles) {
        const Vec3 n = faceNormal(m, t);
        const Vec3 stored = m.vertices[t.i0].normal + m.vertices[t.i1].normal + m.vertices[t.i2].normal;
        EXPECT_LT(n.dot(stored), 0.0f);
    }
}

TEST(Primitives, CylinderLayoutAndInwardWinding)
{
    // With 8 segments, the cylinder stores a bottom cap of a centre plus 9 ring vertices (0..9)
    // and a top cap likewise (10..19). Side vertices follow in bottom/top pairs from 20, for 4 × 8
    // + 6 = 38 in all.
    const Mesh m = MeshGenerator::createCylinder(1, 2, 8);
    ASSERT_EQ(m.vertices.size(), 38u);
    ASSERT_EQ(m.triangles.size(), 32u);
    EXPECT_EQ(m.vertices[0].position, Vec3(0, -1, 0));
    EXPECT_EQ(m.vertices[0].normal, Vec3(0, -1, 0));
    EXPECT_EQ(m.vertices[10].position, Vec3(0, 1, 0));
    EXPECT_EQ(m.vertices[10].normal, Vec3(0, 1, 0));
    EXPECT_VEC3_NEAR(m.vertices[20].position, Vec3(1, -1, 0), 1e-6f);
    EXPECT_VEC3_NEAR(m.vertices[20].normal, Vec3(1, 0, 0), 1e-6f);
    EXPECT_VEC3_NEAR(m.vertices[21].position, Vec3(1, 1, 0), 1e-6f);
    // Triangles 0..7 fan the bottom cap, 8..15 the top cap, and 16 onward split the side, two per
    // segment. The bottom fan's order is the reverse of the top's.
    EXPECT_EQ(m.triangles[0], (Triangle{0, 2, 1}));
    EXPECT_EQ(m.triangles[8], (Triangle{10, 11, 12}));
    EXPECT_EQ(m.triangles[16], (Triangle{20, 22, 21}));
    EXPECT_EQ(m.triangles[17], (Triangle{21, 22, 23}));
    EXPECT_EQ(facingFrom(m), Facing::In);
}

TEST(Primitives, PlaneSpansItsSizeFacingUp)
{
    // A 4 × 4 plane in 2 × 2 cells has 3 × 3 vertices from (-2, 0, -2) to (2, 0, 2). The centre is
    // index 4, with uv (0.5, 0.5).
    const Mesh m = MeshGenerator::createPlane(4, 4, 2, 2);
    ASSERT_EQ(m.vertices.size(), 9u);
    ASSERT_EQ(m.triangles.size(), 8u);
    EXPECT_EQ(m.vertices.front().position, Vec3(-2, 0, -2));
    EXPECT_EQ(m.vertices.back().position, Vec3(2, 0, 2));
    EXPECT_EQ(m.vertices[4].position, Vec3(0, 0, 0));
    EXPECT_EQ(m.vertices[4].uv[0], 0.5f);
    EXPECT_EQ(m.vertices[4].uv[1], 0.5f);
    EXPECT_EQ(facingAlong(m, Vec3(0, 1, 0)), Facing::Out);
    for (const Vertex& v : m.vertices)
        EXPECT_EQ(v.normal, Vec3(0, 1, 0));
}

TEST(Primitives, ConeSitsOnItsBaseAndWindsOutward)
{
    // 4 segments give 7 vertices: the base centre at the origin comes first and the apex (0, 2, 0)
    // last.
    const Mesh m = MeshGenerator::createCone(1, 2, 4);
    ASSERT_EQ(m.vertices.size(), 7u);
    ASSERT_EQ(m.triangles.size(), 8u);
    EXPECT_EQ(m.vertices[6].position, Vec3(0, 2, 0));
    EXPECT_EQ(m.vertices[0].position, Vec3(0, 0, 0));
    // Facing is judged from (0, 0.5, 0), inside the cone. The apex normal points straight up.
    EXPECT_EQ(facingFrom(m, Vec3(0, 0.5f, 0)), Facing::Out);
    EXPECT_VEC3_NEAR(m.vertices[6].normal, Vec3(0, 1, 0), 1e-5f);
}

TEST(Primitives, PrismPyramidAndGengon)
{
    // 6 sides and 1 height segment give two rings of 6 with no seam copy (12), then the top centre
    // at 12 and the bottom centre at 13. 2 × 6 side triangles plus 2 × 6 cap triangles make 24.
    const Mesh prism = MeshGenerator::createPrism(1, 6, 2, 1);
    ASSERT_EQ(prism.vertices.size(), 14u);
    ASSERT_EQ(prism.triangles.size(), 24u);
    EXPECT_EQ(prism.vertices[12].position, Vec3(0, 1, 0));
    EXPECT_EQ(prism.vertices[13].position, Vec3(0, -1, 0));
    EXPECT_EQ(prism.vertices[0].position.y, -1.0f);
    EXPECT_EQ(prism.vertices[6].position.y, 1.0f);
    // The ring wraps instead of duplicating its seam.
    EXPECT_EQ(prism.triangles[10], (Triangle{5, 0, 6}));
    EXPECT_EQ(facingFrom(prism), Facing::In);
    // The top centre's normal points down, into the prism.
    EXPECT_LT(prism.vertices[12].normal.y, 0.0f);

    // The pyramid does not use its segment argument in these counts. Even 99 gives 4 base corners
    // at y = -1, the apex at y = 1, and 6 triangles.
    const Mesh pyramid = MeshGenerator::createPyramid(2, 2, 99);
    ASSERT_EQ(pyramid.vertices.size(), 5u);
    ASSERT_EQ(pyramid.triangles.size(), 6u);
    EXPECT_EQ(pyramid.vertices[4].position, Vec3(0, 1, 0));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pyramid.vertices[i].position.y, -1.0f);
    EXPECT_EQ(facingFrom(pyramid), Facing::In);

    // 6 sides give 2 × (6 + 1) = 14 vertices, with top and bottom alternating: vertex 0 at y = 0.5
    // and vertex 1 at y = -0.5. The last two vertices have zero normals, which the unit-or-zero
    // check accepts.
    const Mesh gengon = MeshGenerator::createGengon(1, 6, 0.2f, 1);
    ASSERT_EQ(gengon.vertices.size(), 14u);
    ASSERT_EQ(gengon.triangles.size(), 12u);
    EXPECT_EQ(gengon.vertices[12].normal, Vec3(0, 0, 0));
    EXPECT_EQ(gengon.vertices[13].normal, Vec3(0, 0, 0));
    EXPECT_EQ(gengon.vertices[0].position.y, 0.5f);
    EXPECT_EQ(gengon.vertices[1].position.y, -0.5f);
    EXPECT_EQ(facingFrom(gengon), Facing::Out);
    EXPECT_GT(gengon.vertices[0].normal.x, 0.9f);
}

TEST(Primitives, TubeWallsFaceIntoTheMaterial)
{
    const int n = 16;
    const Mesh m = MeshGenerator::createTube(1, 2, 0.25f, n);
    // A cylinder of n segments starts its side pairs at 2n + 4 = 36 and holds 4n + 6 = 70
    // vertices. The inner cylinder's side therefore starts at 70 + 36, and +2 picks the second
    // bottom vertex of each wall.
    const size_t side = 2 * n + 4;         // first side vertex of a cylinder
    const size_t inner = 4 * n + 6;        // the inner cylinder's first vertex
    const Vertex& outerWall = m.vertices[side + 2];
    const Vertex& innerWall = m.vertices[inner + side + 2];
    EXPECT_NEAR(Vec3(outerWall.position.x, 0, outerWall.position.z).length(), 1.0f, 1e-5f);
    EXPECT_NEAR(Vec3(innerWall.position.x, 0, innerWall.position.z).length(), 0.75f, 1e-5f);
    // The outer wall's normal points toward the axis and the inner wall's points away from it.
    // Both point into the material between radius 0.75 and 1.
    EXPECT_LT(outerWall.normal.dot(Vec3(outerWall.position.x, 0, outerWall.position.z)), 0.0f);
    EXPECT_GT(innerWall.normal.dot(Vec3(innerWall.position.x, 0, innerWall.position.z)), 0.0f);
}

TEST(Primitives, SpindleConesStayApartAndMirrorTurnsTheLowerInsideOut)
{
    // Each cone has 8 + 3 = 11 vertices, so the apexes are at index 10 and 11 + 10 = 21. The cones
    // keep |y| between 0.5 and 1.5, leaving a gap around y = 0.
    const Mesh m = MeshGenerator::createSpindle(1, 2, 8);
    for (const Vertex& v : m.vertices) {
        EXPECT_GE(std::fabs(v.position.y), 0.5f - 1e-6f);
        EXPECT_LE(std::fabs(v.position.y), 1.5f + 1e-6f);
    }
    EXPECT_EQ(m.vertices[10].position, Vec3(0, 1.5f, 0));
    EXPECT_EQ(m.vertices[21].position, Vec3(0, -1.5f, 0));
    // Both apex normals point up, including the lower cone's apex at y = -1.5.
    EXPECT_GT(m.vertices[10].normal.y, 0.0f);
    EXPECT_GT(m.vertices[21].normal.y, 0.0f);
}

TEST(Primitives, CapsuleKeepsWholeSpheresAndMovesOnlyTheBottomEquator)
{
    const int n = 8;
    const float r = 0.5f, h = 3.0f, L = h - 2 * r;
    const Mesh m = MeshGenerator::createCapsule(r, h, n);
    // With n = 8, r = 0.5 and h = 3, the straight part is L = 2. The top sphere starts after the
    // cylinder's 4n + 6 = 38 vertices, and the bottom sphere after another 5 × 9 = 45, at 83. Row
    // n/4 = 2, offset 18, is each sphere's equator.
    const size_t top = 4 * n + 6;
    const size_t bottom = top + (n / 2 + 1) * (n + 1);
    const size_t equator = (n / 4) * (n + 1);
    for (int j = 0; j <= n; ++j) {
        // The top sphere's equator stays at y = 0, while the bottom sphere's is moved to -L/2 =
        // -1. The top pole lands at r + L/2 = 1.5, and the bounds reach ±h/2.
        EXPECT_NEAR(m.vertices[top + equator + j].position.y, 0.0f, 1e-6f);
        EXPECT_NEAR(m.vertices[bottom + equator + j].position.y, -L * 0.5f, 1e-6f);
    }
    EXPECT_EQ(m.vertices[top].position, Vec3(0, r + L * 0.5f, 0));
    Vec3 lo, hi;
    m.getBounds(lo, hi);
    EXPECT_NEAR(lo.y, -h * 0.5f, 1e-6f);
    EXPECT_NEAR(hi.y, h * 0.5f, 1e-6f);
}

TEST(Primitives, HoseRingsSpanYAndTheBendDirection)
{
    const float r = 0.3f, len = 3.0f;
    // With a bend of 0 every ring's centre is the origin, so all 5 × 16 = 80 vertices lie within r
    // of it.
    const Mesh straight = MeshGenerator::createHose(r, len, 0, 4);
    ASSERT_EQ(straight.vertices.size(), 80u);
    for (const Vertex& v : straight.vertices)
        EXPECT_LE(v.position.length(), r + 1e-6f);

    const int n = 6;
    const Mesh bent = MeshGenerator::createHose(r, len, 90, n);
    for (int i = 0; i <= n; ++i) {
        // Ring i's centre follows an arc, with a = i(π/2)/6 and centre (sin a, 1 - cos a, 0) ×
        // len/2. At i = 0 the centre is the origin and across is +Z, so the ring lies in the XY
        // plane. At i = 6 the centre is (1.5, 1.5, 0) and across is -X, so the ring lies in the YZ
        // plane.
        const float a = static_cast<float>(i) * 1.57079637f / static_cast<float>(n);
        const Vec3 c(std::sin(a) * len * 0.5f, (1 - std::cos(a)) * len * 0.5f, 0);
        const Vec3 across(-std::sin(a), 0, std::cos(a));
        for (int j = 0; j < 16; ++j) {
            const Vec3 offset = bent.vertices[16 * i + j].position - c;
            EXPECT_NEAR(offset.length(), r, 1e-5f);
            EXPECT_NEAR(offset.dot(across), 0.0f, 1e-5f);
        }
    }
}

TEST(Primitives, KnotsAndStrip)
{
    // A torus knot of 0 segments has no vertices.
    EXPECT_TRUE(MeshGenerator::createTorusKnot(2, 3, 0.3f, 0).vertices.empty());
    const Mesh knot = MeshGenerator::createTorusKnot(2, 3, 0.3f, 4);
    // 4 segments of 16-vertex rings give 64 vertices and 2 × 16 × 4 = 128 triangles.
    ASSERT_EQ(knot.vertices.size(), 64u);
    ASSERT_EQ(knot.triangles.size(), 128u);
    // Rings parallel to XY, and the last ring joins back to the first.
    for (int i = 0; i < 4; ++i)
        for (int j = 1; j < 16; ++j)
            EXPECT_EQ(knot.vertices[16 * i + j].position.z, knot.vertices[16 * i].position.z);
    // The final quad joins ring 3 (vertices 48..63) to ring 0 (vertices 0..15).
    EXPECT_EQ(knot.triangles[126], (Triangle{63, 48, 0}));
    EXPECT_EQ(knot.triangles.back(), (Triangle{63, 0, 15}));

    const Mesh trefoil = MeshGenerator::createTrefoilKnot(1, 8);
    // 8 segments give 9 rings of 12 (108 vertices) and 24 × 9 = 216 triangles. The last triangle
    // joins ring 8, starting at 96, back to ring 0.
    ASSERT_EQ(trefoil.vertices.size(), 108u);
    ASSERT_EQ(trefoil.triangles.size(), 216u);
    EXPECT_TRUE(meshchecks::wellFormed(trefoil));
    EXPECT_EQ(trefoil.triangles.back(), (Triangle{96, 11, 0}));
    // Ring 0 is a circle of radius 0.15 around (0, -1, 0).
    for (int k = 0; k < 12; ++k)
        EXPECT_NEAR((trefoil.vertices[k].position - Vec3(0, -1, 0)).length(), 0.15f, 1e-5f);

    const Mesh strip = MeshGenerator::createMobiusStrip(2, 1, 4);
    // Radius 2, width 1, 4 segments give 5 pairs of edge vertices and 8 triangles. The first pair
    // spans 1.5 to 2.5 on +X.
    ASSERT_EQ(strip.vertices.size(), 10u);
    ASSERT_EQ(strip.triangles.size(), 8u);
    EXPECT_EQ(strip.vertices[0].position, Vec3(1.5f, 0, 0));
    EXPECT_EQ(strip.vertices[1].position, Vec3(2.5f, 0, 0));
    // The seam is open: the last pair is the first one swapped.
    EXPECT_VEC3_NEAR(strip.vertices[8].position, strip.vertices[1].position, 1e-5f);
    EXPECT_VEC3_NEAR(strip.vertices[9].position, strip.vertices[0].position, 1e-5f);
}

TEST(Primitives, RingWaveRippleAndKleinBottle)
{
    const float radius = 1.5f, amplitude = 0.2f;
    const int waves = 4;
    // Both meshes share radius, tube radius and counts, so vertex i of one matches vertex i of the
    // other.
    const Mesh flat = MeshGenerator::createTorus(radius, 0.3f, 16, 16);
    const Mesh wave = MeshGenerator::createRingWave(radius, 0.3f, amplitude, waves, 16);
    ASSERT_EQ(wave.vertices.size(), flat.vertices.size());
    for (size_t i = 0; i < wave.vertices.size(); ++i) {
        const Vec3& a = flat.vertices[i].position;
        const Vec3& b = wave.vertices[i].position;
        // The ring wave moves each torus vertex radially by sin(4α) × 0.2, where α is its angle
        // about Y. At α = π/8 that is the full 0.2 outward. Heights are unchanged.
        const float alpha = std::atan2(a.z, a.x);
        const float ra = std::sqrt(a.x * a.x + a.z * a.z);
        const float rb = std::sqrt(b.x * b.x + b.z * b.z);
        EXPECT_NEAR(rb - ra, std::sin(alpha * waves) * amplitude, 1e-5f);
        EXPECT_EQ(a.y, b.y);
    }

    const Mesh klein = MeshGenerator::createKleinBottle(4);
    // A Klein bottle of 4 segments starts at (0.8, 0, 0).
    EXPECT_VEC3_NEAR(klein.vertices[0].position, Vec3(0.8f, 0, 0), 1e-6f);
    EXPECT_TRUE(meshchecks::normalsUnitOrZero(klein));
}

TEST(Primitives, GridsArePlanes)
{
    const Mesh grid = MeshGenerator::createGrid(3, 2, 0.5f);
    // 3 × 2 cells of 0.5 span 1.5 by 1, centred on the origin, so the corners are (±0.75, 0,
    // ±0.5).
    EXPECT_EQ(grid.vertices.front().position, Vec3(-0.75f, 0, -0.5f));
    EXPECT_EQ(grid.vertices.back().position, Vec3(0.75f, 0, 0.5f));
    const Mesh hex = MeshGenerator::createHexGrid(2, 1.5f);
    // A hex grid of 2 with spacing 1.5 starts at (-3, 0, -3) and has 2 × 2 × 2 = 8 triangles.
    EXPECT_EQ(hex.vertices.front().position, Vec3(-3, 0, -3));
    EXPECT_EQ(hex.triangles.size(), 8u);
}

// The facing each builder's line in MeshGenerator.h gives, for the builders
// not checked with their layout above. Triangle ranges pick one part.
TEST(Primitives, EveryBuilderFacesAsItsLineSays)
{
    using G = MeshGenerator;
    // Away from the ring of radius 1 around Y: out of a torus's tube.
    const auto outOfTube = [](const Vec3& c) {
        // (x/ρ, 0, z/ρ) is the nearest point of the unit ring. Subtracting it leaves the direction
        // out of the tube at c.
        const float rho = std::sqrt(c.x * c.x + c.z * c.z);
        return c - Vec3(c.x / rho, 0, c.z / rho);
    };
    // radial points away from the Y axis, fromOrigin away from the centre, and up along +Y for
    // flat meshes.
    const auto radial = [](const Vec3& c) { return Vec3(c.x, 0, c.z); };
    const auto fromOrigin = [](const Vec3& c) { return c; };
    const auto up = [](const Vec3&) { return Vec3(0, 1, 0); };
    // SIZE_MAX as the last index means through the final triangle.
    const std::size_t all = SIZE_MAX;
    const int n = 12; // a cylinder of n segments: n bottom, n top, then 2n side triangles

    std::vector<std::vector<Vec3>> rings;
    // Builds three circles of radius 1 with n points each and no repeated seam point, at heights
    // 0, 1 and 2, for the loft case.
    for (int k = 0; k < 3; ++k) {
        rings.emplace_back();
        for (int j = 0; j < n; ++j) {
            const float a = 6.2831855f * static_cast<float>(j) / static_cast<float>(n);
            rings.back().push_back(Vec3(std::cos(a), static_cast<float>(k), std::sin(a)));
        }
    }
    // A default-constructed field, shared by the marching-cubes and surfel cases.
    SDFEngine field;

    // Each case holds the mesh, the outward direction as a function of a point, the half-open
    // triangle range [first, last) to judge, and the expected facing.
    struct Case {
        const char* name;
        Mesh mesh;
        std::function<Vec3(const Vec3&)> out;
        std::size_t first, last;
        Facing expected;
    };
    // The tube's walls are the side triangles of its two cylinders, each cylinder 4n triangles
    // long: 2n..4n for the outer wall and 6n..8n for the inner. The spindle's upper cone is its
    // first 2n triangles, judged from (0, 0.8, 0); the lower cone is the rest, judged from (0,
    // -0.8, 0). A lathe profile running downward faces the other way from the same profile running
    // upward.
    const Case cases[] = {
        {"torus", G::createTorus(1, 0.25f, 16, 8), outOfTube, 0, all, Facing::In},
        {"ring wave", G::createRingWave(1, 0.25f, 0.05f, 4, 32), outOfTube, 0, all, Facing::In},
        {"tube, outer wall", G::createTube(1, 2, 0.25f, n), radial, 2 * n, 4 * n, Facing::In},
        {"tube, inner wall", G::createTube(1, 2, 0.25f, n), radial, 6 * n, 8 * n, Facing::Out},
        {"spindle, upper cone", G::createSpindle(1, 2, n), [](const Vec3& c) { return c - Vec3(0, 0.8f, 0); }, 0,
         2 * n, Facing::Out},
        {"spindle, lower cone", G::createSpindle(1, 2, n), [](const Vec3& c) { return c - Vec3(0, -0.8f, 0); },
         2 * n, all, Facing::In},
        {"capsule's body", G::createCapsule(0.5f, 3, n), fromOrigin, 0, 4 * n, Facing::In},
        {"grid", G::createGrid(3, 2, 0.5f), up, 0, all, Facing::Out},
        {"hex grid", G::createHexGrid(3, 0.5f), up, 0, all, Facing::Out},
        {"lathe, rising", G::lathe({{1, 0, 0}, {1.2f, 1, 0}, {1, 2, 0}}, n), radial, 0, all, Facing::In},
        {"lathe, falling", G::lathe({{1, 2, 0}, {1.2f, 1, 0}, {1, 0, 0}}, n), radial, 0, all, Facing::Out},
        {"loft", G::loft(rings), radial, 0, all, Facing::Out},
        {"hedra of 4 subdivided", G::createHedra(1, 4, 1), fromOrigin, 0, all, Facing::In},
        {"hedra of 20 subdivided", G::createHedra(1, 20, 1), fromOrigin, 0, all, Facing::Out},
        {"L extrusion's foot", G::createLExt(2, 2, 0.3f, 1), [](const Vec3& c) { return c - Vec3(0, -0.85f, 0); }, 0,
         12, Facing::In},
        {"marching cubes", G::marchingCubes(field, 24), fromOrigin, 0, all, Facing::In},
        {"surfels", G::surfels(field, 24), fromOrigin, 0, all, Facing::Out},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each mesh must have triangles before its facing is judged. SCOPED_TRACE above labels any
        // failure with the case's name.
        ASSERT_FALSE(c.mesh.triangles.empty());
        EXPECT_EQ(meshfacing::facing(c.mesh, c.out, c.first, c.last), c.expected);
    }
}

} // namespace
