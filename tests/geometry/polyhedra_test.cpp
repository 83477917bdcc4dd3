/*
 * Checks the polyhedra and composite solids from MeshGenerator: vertex and triangle counts, where
 * chosen vertices and triangles land, and which way faces wind compared with the stored normals.
 * Facing is judged by facingFrom, which can take a centre point and a range of triangles.
 * meshchecks::wellFormed and normalsUnitOrZero check structure and normal lengths. Several tests
 * pin exact indices, so they fail if a builder reorders its output even when the shape stays the
 * same.
 */
#include "geometry/MeshGenerator.h"
#include "support/Facing.h"
#include "support/MeshChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace {

using meshfacing::Facing;
using meshfacing::facingFrom;

// A cube of size 2 spans -1 to 1. Each face gets four vertices of its own, so 6 × 4 = 24 vertices
// and every face keeps a hard normal. Two triangles per face give 12.
TEST(Polyhedra, CubeHasHardFacesWoundInward)
{
    const Mesh m = MeshGenerator::createCube(2);
    ASSERT_EQ(m.vertices.size(), 24u);
    ASSERT_EQ(m.triangles.size(), 12u);
    EXPECT_EQ(m.vertices[0].position, Vec3(-1, -1, -1));
    EXPECT_EQ(m.vertices[0].normal, Vec3(0, 0, -1));
    // Vertex 4 opens the second face. Triangles 2 and 3 fan that face's quad, vertices 4..7, from
    // its first corner.
    EXPECT_EQ(m.vertices[4].position, Vec3(1, -1, 1));
    EXPECT_EQ(m.vertices[20].position, Vec3(-1, 1, -1));
    EXPECT_EQ(m.vertices[20].normal, Vec3(0, 1, 0));
    EXPECT_EQ(m.triangles[2], (Triangle{4, 5, 6}));
    EXPECT_EQ(m.triangles[3], (Triangle{4, 6, 7}));
    // The triangles wind inward. The loop below requires each normal to have a positive dot
    // product with its position, so the normals point away from the centre.
    EXPECT_EQ(facingFrom(m), Facing::In);
    for (const Vertex& v : m.vertices)
        EXPECT_GT(v.normal.dot(v.position), 0.0f);
}

TEST(Polyhedra, SolidsWindAsTheirTablesSay)
{
    // An edge of √2 puts vertex 0 at (1, 1, 1), a corner of the cube of side 2.
    const Mesh tetra = MeshGenerator::createTetrahedron(std::sqrt(2.0f));
    ASSERT_EQ(tetra.vertices.size(), 4u);
    ASSERT_EQ(tetra.triangles.size(), 4u);
    EXPECT_VEC3_NEAR(tetra.vertices[0].position, Vec3(1, 1, 1), 1e-6f);
    EXPECT_EQ(facingFrom(tetra), Facing::In);
    const float k = 1.0f / std::sqrt(3.0f);
    // With k = 1/√3 ≈ 0.577, (-k, -k, -k) is a unit vector from vertex 0 straight toward the
    // centre. The tetrahedron's normals therefore point inward, unlike those of the octahedron and
    // icosahedron below.
    EXPECT_VEC3_NEAR(tetra.vertices[0].normal, Vec3(-k, -k, -k), 1e-5f);

    const Mesh octa = MeshGenerator::createOctahedron(1);
    ASSERT_EQ(octa.vertices.size(), 6u);
    ASSERT_EQ(octa.triangles.size(), 8u);
    // The octahedron winds outward, and its vertex 0 on +X carries the normal +X.
    EXPECT_EQ(facingFrom(octa), Facing::Out);
    EXPECT_VEC3_NEAR(octa.vertices[0].normal, Vec3(1, 0, 0), 1e-6f);

    const Mesh ico = MeshGenerator::createIcosahedron(1);
    ASSERT_EQ(ico.vertices.size(), 12u);
    ASSERT_EQ(ico.triangles.size(), 20u);
    EXPECT_EQ(facingFrom(ico), Facing::Out);
    // At radius 1 each icosahedron vertex lies on the unit sphere, and its normal nearly equals
    // its position.
    for (const Vertex& v : ico.vertices) {
        EXPECT_NEAR(v.position.length(), 1.0f, 1e-6f);
        EXPECT_GT(v.normal.dot(v.position), 0.99f);
    }
}

TEST(Polyhedra, DodecahedronMixesPentagonOrientations)
{
    // The dodecahedron shares its 20 vertices. Each of its 12 pentagons is a fan of 3 triangles,
    // 12 × 3 = 36.
    const Mesh m = MeshGenerator::createDodecahedron(1);
    ASSERT_EQ(m.vertices.size(), 20u);
    ASSERT_EQ(m.triangles.size(), 36u);
    for (const Vertex& v : m.vertices)
        EXPECT_NEAR(v.position.length(), 1.0f, 1e-6f);
    EXPECT_EQ(m.triangles[0], (Triangle{0, 16, 2}));
    EXPECT_EQ(m.triangles[2], (Triangle{0, 10, 8}));
    // Triangles 3p up to 3p + 3 are pentagon p's fan. The failure message numbers pentagons from
    // 1, so pentagons 3, 7 and 10 face out and the other nine face in.
    for (int p = 0; p < 12; ++p) {
        const Facing expected = (p == 2 || p == 6 || p == 9) ? Facing::Out : Facing::In;
        EXPECT_EQ(facingFrom(m, Vec3(0, 0, 0), 3 * p, 3 * p + 3), expected) << "pentagon " << p + 1;
    }
    // Because the pentagons disagree, the whole mesh is neither In nor Out.
    EXPECT_EQ(facingFrom(m), Facing::Mixed);
    EXPECT_TRUE(meshchecks::normalsUnitOrZero(m));
}

TEST(Polyhedra, HedraPicksBySidesAndSubdividesWithoutRecomputing)
{
    // One createHedra call per row: face count, subdivision level, and the expected counts.
    struct Case {
        int faces;
        int subdivisions;
        size_t vertices;
        size_t triangles;
    };
    // Face counts 5 and 3 give the cube's 24 and 12, as 6 does. One subdivision of the tetrahedron
    // adds a vertex on each of its 6 edges (4 + 6 = 10) and splits each triangle in four (16). The
    // subdivided cube has 9 vertices per face, 6 × 9 = 54. The icosahedron at level 2 has 20 × 16
    // = 320 triangles on 162 vertices. Level -1 leaves it unsubdivided.
    const Case cases[] = {
        {6, 0, 24, 12},  {5, 0, 24, 12},   {3, 0, 24, 12},    {4, 0, 4, 4},   {4, 1, 10, 16},
        {8, 0, 6, 8},    {12, 0, 20, 36},  {20, 2, 162, 320}, {6, 1, 54, 48}, {20, -1, 12, 20},
    };
    for (const Case& c : cases) {
        const Mesh m = MeshGenerator::createHedra(1, c.faces, c.subdivisions);
        EXPECT_EQ(m.vertices.size(), c.vertices) << c.faces << " " << c.subdivisions;
        EXPECT_EQ(m.triangles.size(), c.triangles) << c.faces << " " << c.subdivisions;
        EXPECT_TRUE(meshchecks::wellFormed(m));
    }

    // At level 0, createHedra with 6 faces reproduces createCube vertex for vertex and triangle
    // for triangle.
    const Mesh cube = MeshGenerator::createCube(1);
    const Mesh hedraCube = MeshGenerator::createHedra(1, 6, 0);
    ASSERT_EQ(hedraCube.vertices.size(), cube.vertices.size());
    for (size_t i = 0; i < cube.vertices.size(); ++i) {
        EXPECT_EQ(hedraCube.vertices[i].position, cube.vertices[i].position);
        EXPECT_EQ(hedraCube.vertices[i].normal, cube.vertices[i].normal);
    }
    EXPECT_EQ(hedraCube.triangles, cube.triangles);

    // The cube's outward face normals are interpolated, not recomputed from its inward winding.
    const Mesh subdivided = MeshGenerator::createHedra(1, 6, 1);
    for (const Vertex& v : subdivided.vertices)
        EXPECT_GT(v.normal.dot(v.position), 0.0f);
}

TEST(Polyhedra, GeoSphereLiesOnItsRadius)
{
    // At level 0 the geosphere is the icosahedron's 12 vertices placed at the given radius, here
    // 2.
    const Mesh coarse = MeshGenerator::createGeoSphere(2, 0);
    ASSERT_EQ(coarse.vertices.size(), 12u);
    for (const Vertex& v : coarse.vertices)
        EXPECT_NEAR(v.position.length(), 2.0f, 1e-6f);

    for (int s = 1; s <= 3; ++s) {
        const Mesh m = MeshGenerator::createGeoSphere(1, s);
        // Each level splits every triangle in four, so F = 20 · 4^s, which is 80 at s = 1. A
        // closed mesh of shared vertices then has F/2 + 2 vertices, which is 42.
        const size_t faces = 20u << (2 * s);
        EXPECT_EQ(m.vertices.size(), faces / 2 + 2);
        EXPECT_EQ(m.triangles.size(), faces);
        EXPECT_EQ(facingFrom(m), Facing::Out);
        for (const Vertex& v : m.vertices) {
            EXPECT_NEAR(v.position.length(), 1.0f, 1e-6f);
            EXPECT_GT(v.normal.dot(v.position), 0.9f);
        }
    }
}

TEST(Polyhedra, ExtrusionsPlaceTheirBoxes)
{
    // Width 2, height 2, thickness 0.3 and depth 1. The L is two 24-vertex boxes, foot first and
    // upright second, filling the box from (-1, -1, -0.5) to (1, 1, 0.5).
    const Mesh l = MeshGenerator::createLExt(2, 2, 0.3f, 1);
    ASSERT_EQ(l.vertices.size(), 48u);
    ASSERT_EQ(l.triangles.size(), 24u);
    Vec3 lo, hi;
    l.getBounds(lo, hi);
    EXPECT_VEC3_NEAR(lo, Vec3(-1, -1, -0.5f), 1e-6f);
    EXPECT_VEC3_NEAR(hi, Vec3(1, 1, 0.5f), 1e-6f);
    float footTop = -10.0f, uprightRight = -10.0f;
    for (size_t i = 0; i < 24; ++i)
        footTop = std::max(footTop, l.vertices[i].position.y);
    for (size_t i = 24; i < 48; ++i)
        uprightRight = std::max(uprightRight, l.vertices[i].position.x);
    // Both boxes end one thickness in from the outer edge: -1 + 0.3 = -0.7.
    EXPECT_NEAR(footTop, -0.7f, 1e-6f);
    EXPECT_NEAR(uprightRight, -0.7f, 1e-6f);
    // The cube's inward winding carries over: its back face now points to +Z.
    const Vertex& corner = l.vertices[0];
    EXPECT_VEC3_NEAR(corner.position, Vec3(-1, -1, -0.5f), 1e-6f);
    EXPECT_VEC3_NEAR(corner.normal, Vec3(0, 0, 1), 1e-6f);

    // The C adds a third box. Vertices 0..23 are the top flange, 24..47 the web on the left and
    // 48..71 the bottom flange, each 0.3 thick. The web therefore runs from y = -0.7 to 0.7 and
    // stays at x ≤ -0.7.
    const Mesh c = MeshGenerator::createCExt(2, 2, 0.3f, 1);
    ASSERT_EQ(c.vertices.size(), 72u);
    ASSERT_EQ(c.triangles.size(), 36u);
    float webLo = 10.0f, webHi = -10.0f, topLo = 10.0f, bottomHi = -10.0f;
    for (size_t i = 0; i < 24; ++i)
        topLo = std::min(topLo, c.vertices[i].position.y);
    for (size_t i = 24; i < 48; ++i) {
        webLo = std::min(webLo, c.vertices[i].position.y);
        webHi = std::max(webHi, c.vertices[i].position.y);
        EXPECT_LE(c.vertices[i].position.x, -0.7f + 1e-6f);
    }
    for (size_t i = 48; i < 72; ++i)
        bottomHi = std::max(bottomHi, c.vertices[i].position.y);
    EXPECT_NEAR(webLo, -0.7f, 1e-6f);
    EXPECT_NEAR(webHi, 0.7f, 1e-6f);
    EXPECT_NEAR(topLo, 0.7f, 1e-6f);
    EXPECT_NEAR(bottomHi, -0.7f, 1e-6f);
}

TEST(Polyhedra, OilTankPartsInOrder)
{
    const Mesh m = MeshGenerator::createOilTank(1, 2, 8);
    // 4 legs of 2 segments, 6 bands of 8, the body of 8 and two spheres of 8 x 4.
    ASSERT_EQ(m.vertices.size(), 4u * 14 + 6u * 38 + 38u + 2u * 45);
    ASSERT_EQ(m.triangles.size(), 4u * 8 + 6u * 32 + 32u + 2u * 64);
    EXPECT_TRUE(meshchecks::wellFormed(m));
    // The first 14 vertices are one leg. They lie within 0.05 of the vertical line x = 0.7, z = 0,
    // and at or below y = -1.
    for (size_t i = 0; i < 14; ++i) {
        const Vec3& p = m.vertices[i].position;
        EXPECT_NEAR(std::hypot(p.x - 0.7f, p.z), 0.0f, 0.05f + 1e-6f);
        EXPECT_LE(p.y, -1.0f + 1e-6f);
    }
    for (int k = 0; k < 6; ++k) {
        // Band k sits at y = 1.6k/5 - 0.8, so from -0.8 to 0.8 in steps of 0.32. The bands start
        // after the legs at 4 × 14 = 56, with 38 vertices each. The comparison is exact, so
        // changing the order of these float operations can make it fail.
        const float level = (static_cast<float>(k) * 2.0f * 0.8f) / 5.0f - 0.8f;
        for (size_t i = 0; i < 38; ++i)
            EXPECT_EQ(m.vertices[56 + 38 * k + i].position.y, level) << k;
    }
    // Caps: the moved halves rise above and sink below the body.
    Vec3 lo, hi;
    m.getBounds(lo, hi);
    // At size 1 the upper cap lifts the tank's highest point to y = 1.7.
    EXPECT_NEAR(hi.y, 1.7f, 1e-5f);
}

TEST(Polyhedra, TeapotsCountTheirPartsAndStayFiniteAtSmallCounts)
{
    // A named builder with its expected counts. std::function lets builders with different
    // arguments share one table.
    struct Case {
        std::string name;
        std::function<Mesh()> build;
        size_t vertices;
        size_t triangles;
    };
    using G = MeshGenerator;
    // Size 0 changes no counts. 60 + 22 + 27 + 18 + 6 = 133 and 90 + 16 + 32 + 20 + 4 = 162 are
    // the Utah teapot's counts at 8 segments, and 115 and 132 are the plain teapot's.
    const Case cases[] = {
        // body 9 x 5, spout 4, handle 8 x 2, lid 5 x 2, knob 2 x 1
        {"utah 8", [] { return G::createUtahTeapot(1, 8); }, 60 + 22 + 27 + 18 + 6, 90 + 16 + 32 + 20 + 4},
        // the knob has 0 rings
        {"utah 4", [] { return G::createUtahTeapot(1, 4); }, 15 + 14 + 10 + 6 + 2, 16 + 8 + 8 + 4 + 0},
        {"utah 5", [] { return G::createUtahTeapot(1, 5); }, 28 + 14 + 12 + 8 + 2, 36 + 8 + 10 + 6 + 0},
        {"utah size 0", [] { return G::createUtahTeapot(0, 8); }, 133, 162},
        // body 8 x 4, spout 4, handle 8 x 2, lid 4 x 2, knob 2 x 1
        {"plain 8", [] { return G::createTeapot(1, 8); }, 45 + 22 + 27 + 15 + 6, 64 + 16 + 32 + 16 + 4},
        {"plain 7", [] { return G::createTeapot(1, 7); }, 32 + 18 + 16 + 8 + 2, 42 + 12 + 14 + 6 + 0},
        {"plain size 0", [] { return G::createTeapot(0, 8); }, 115, 132},
    };
    for (const Case& c : cases) {
        const Mesh m = c.build();
        EXPECT_EQ(m.vertices.size(), c.vertices) << c.name;
        EXPECT_EQ(m.triangles.size(), c.triangles) << c.name;
        EXPECT_TRUE(meshchecks::wellFormed(m)) << c.name;
    }

    // The handle's far half is pushed out to -x; the spout points to +x.
    const Mesh pot = MeshGenerator::createUtahTeapot(2, 16);
    Vec3 lo, hi;
    pot.getBounds(lo, hi);
    // At size 2 the leftmost point is -2 × (0.28 + 0.04 + 0.4) = -1.44. The spout carries the
    // rightmost point past 2 × 0.55 = 1.1.
    EXPECT_NEAR(lo.x, -2.0f * (0.28f + 0.04f + 0.4f), 1e-4f);
    EXPECT_GT(hi.x, 2.0f * 0.55f);
}

} // namespace
