/*
 * Checks that sameMesh, in both FloatMatch modes, and nearMesh, at a 1e-5 and a zero tolerance,
 * agree or disagree as expected when one part of a mesh is changed. Each case changes a fresh copy
 * of a small two-triangle mesh, and changes both copies when the change should be the same on each
 * side. The parts mask limits which differences count.
 */
#include "support/MeshChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using namespace meshchecks;

// Four vertices along x, all with the same normal, colour and uv, joined by two triangles that
// share the edge between vertices 1 and 2.
Mesh twoTriangles()
{
    Mesh m;
    for (int i = 0; i < 4; ++i) {
        Vertex v(Vec3(float(i), 1.0f, 2.0f));
        v.normal = Vec3(0.0f, 1.0f, 0.0f);
        v.color = Vec3(0.5f, 0.5f, 0.5f);
        v.uv[0] = 0.25f;
        v.uv[1] = 0.75f;
        m.vertices.push_back(v);
    }
    m.triangles = {{0, 1, 2}, {2, 1, 3}};
    return m;
}

// A change to one copy (or both), and whether each comparison still calls the two meshes the same.
TEST(MeshChecks, SameAndNearMeshTellWhatDiffers)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::function<void(Mesh&)> change;
        bool both;
        unsigned parts;
        bool bits;
        bool values;
        bool nearTolerance;
        bool nearZero;
    };
    const auto none = [](Mesh&) {};
    const auto negativeZero = [](Mesh& m) { m.vertices[0].position.x = -0.0f; };
    const auto nanUv = [nan](Mesh& m) { m.vertices[1].uv[0] = nan; };
    const auto nudgePosition = [](Mesh& m) { m.vertices[2].position.y += 1e-6f; };
    const auto shiftColour = [](Mesh& m) { m.vertices[3].color.z += 0.01f; };
    const auto turnNormal = [](Mesh& m) { m.vertices[0].normal = Vec3(1, 0, 0); };
    const auto rewire = [](Mesh& m) { m.triangles[1].i2 = 0; };
    const auto dropTriangle = [](Mesh& m) { m.triangles.pop_back(); };
    const auto rename = [](Mesh& m) { m.name = "Other"; };
    const auto dropVertex = [](Mesh& m) { m.vertices.pop_back(); };
    // -0 and +0 differ only in their bits. A NaN matches itself bit for bit but fails both == and
    // the tolerance test. The 1e-6 nudge to y = 1 can be represented in a float and passes only
    // the 1e-5 tolerance. A dropped vertex fails even when only the name is compared, because
    // vertex counts are checked before the mask is consulted.
    const Case cases[] = {
        // what, change, both, parts, bits, values, near 1e-5, near 0
        {"unchanged", none, false, Everything, true, true, true, true},
        {"-0 against +0", negativeZero, false, Positions, false, true, true, true},
        {"NaN on both sides", nanUv, true, Uvs, true, false, false, false},
        {"position off by 1e-6", nudgePosition, false, Positions, false, false, true, false},
        {"colour off by 0.01", shiftColour, false, Colours, false, false, false, false},
        {"normal turned, normals not compared", turnNormal, false, Everything & ~Normals, true, true, true, true},
        {"normal turned", turnNormal, false, Normals, false, false, false, false},
        {"triangle rewired, triangles not compared", rewire, false, Everything & ~Triangles, true, true, true, true},
        {"triangle rewired", rewire, false, Triangles, false, false, false, false},
        {"triangle dropped", dropTriangle, false, Triangles, false, false, false, false},
        {"renamed, name not compared", rename, false, Geometry, true, true, true, true},
        {"renamed", rename, false, Name, false, false, false, false},
        {"vertex dropped, only the name compared", dropVertex, false, Name, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mesh a = twoTriangles();
        Mesh b = twoTriangles();
        // Changing both copies gives them the same NaN bits, which is what lets FloatMatch::Bits
        // match.
        if (c.both)
            c.change(a);
        c.change(b);
        EXPECT_EQ(bool(sameMesh(a, b, c.parts, FloatMatch::Bits)), c.bits);
        EXPECT_EQ(bool(sameMesh(a, b, c.parts, FloatMatch::Values)), c.values);
        EXPECT_EQ(bool(nearMesh(a, b, c.parts, 1e-5f)), c.nearTolerance);
        EXPECT_EQ(bool(nearMesh(a, b, c.parts, 0.0f)), c.nearZero);
    }
}

} // namespace
