#pragma once

// Checks that every generated mesh must pass, shared by the generator tests.

#include "geometry/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iomanip>
#include <sstream>
#include <string>

namespace meshchecks {

inline bool finite(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Every index below the vertex count.
inline ::testing::AssertionResult indicesValid(const Mesh& mesh)
{
    const size_t n = mesh.vertices.size();
    for (size_t t = 0; t < mesh.triangles.size(); ++t) {
        const Triangle& tri = mesh.triangles[t];
        if (tri.i0 >= n || tri.i1 >= n || tri.i2 >= n)
            return ::testing::AssertionFailure() << "triangle " << t << " indexes past " << n << " vertices";
    }
    return ::testing::AssertionSuccess();
}

// Positions, normals, colours and uvs all finite.
inline ::testing::AssertionResult allFinite(const Mesh& mesh)
{
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const Vertex& v = mesh.vertices[i];
        if (!finite(v.position) || !finite(v.normal) || !finite(v.color) || !std::isfinite(v.uv[0]) ||
            !std::isfinite(v.uv[1]))
            return ::testing::AssertionFailure() << "vertex " << i << " is not finite";
    }
    return ::testing::AssertionSuccess();
}

// Normals unit length or zero.
inline ::testing::AssertionResult normalsUnitOrZero(const Mesh& mesh, float tolerance = 1e-4f)
{
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const float len = mesh.vertices[i].normal.length();
        if (len != 0.0f && std::fabs(len - 1.0f) > tolerance)
            return ::testing::AssertionFailure() << "vertex " << i << " normal length " << len;
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult wellFormed(const Mesh& mesh)
{
    if (auto r = indicesValid(mesh); !r)
        return r;
    return allFinite(mesh);
}

// What sameMesh compares; Geometry is everything but the name.
enum MeshPart : unsigned {
    Positions = 1u << 0,
    Normals = 1u << 1,
    Colours = 1u << 2,
    Uvs = 1u << 3,
    Triangles = 1u << 4,
    Name = 1u << 5,
    Geometry = Positions | Normals | Colours | Uvs | Triangles,
    Everything = Geometry | Name,
};

// How floats compare: Bits for "the same bytes" (a fast path against its
// reference; -0 and +0 differ, equal NaNs match), Values for plain ==.
enum class FloatMatch { Bits, Values };

namespace detail {
inline bool sameFloat(float a, float b, FloatMatch match)
{
    return match == FloatMatch::Bits ? std::memcmp(&a, &b, sizeof a) == 0 : a == b;
}

// Enough digits to tell any two floats apart.
inline std::string text(const Vec3& v)
{
    std::ostringstream out;
    out << std::setprecision(9) << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return out.str();
}

// Equal counts and, in the same order, the chosen parts of every vertex and
// triangle; close decides whether two floats match.
template <class Close>
::testing::AssertionResult compareMeshes(const Mesh& a, const Mesh& b, unsigned parts, Close close)
{
    const auto closeVec3 = [&](const Vec3& u, const Vec3& v) {
        return close(u.x, v.x) && close(u.y, v.y) && close(u.z, v.z);
    };
    if (a.vertices.size() != b.vertices.size())
        return ::testing::AssertionFailure() << a.vertices.size() << " vs " << b.vertices.size() << " vertices";
    if ((parts & Triangles) && a.triangles.size() != b.triangles.size())
        return ::testing::AssertionFailure() << a.triangles.size() << " vs " << b.triangles.size() << " triangles";
    const auto differs = [](size_t i, const char* what, const Vec3& x, const Vec3& y) {
        return ::testing::AssertionFailure() << "vertex " << i << " " << what << " differs: " << text(x) << " vs "
                                             << text(y);
    };
    for (size_t i = 0; i < a.vertices.size(); ++i) {
        const Vertex& u = a.vertices[i];
        const Vertex& v = b.vertices[i];
        if ((parts & Positions) && !closeVec3(u.position, v.position))
            return differs(i, "position", u.position, v.position);
        if ((parts & Normals) && !closeVec3(u.normal, v.normal))
            return differs(i, "normal", u.normal, v.normal);
        if ((parts & Colours) && !closeVec3(u.color, v.color))
            return differs(i, "colour", u.color, v.color);
        if ((parts & Uvs) && !(close(u.uv[0], v.uv[0]) && close(u.uv[1], v.uv[1])))
            return differs(i, "uv", Vec3(u.uv[0], u.uv[1], 0.0f), Vec3(v.uv[0], v.uv[1], 0.0f));
    }
    if (parts & Triangles) {
        for (size_t t = 0; t < a.triangles.size(); ++t)
            if (!(a.triangles[t] == b.triangles[t]))
                return ::testing::AssertionFailure() << "triangle " << t << " differs";
    }
    if ((parts & Name) && a.name != b.name)
        return ::testing::AssertionFailure() << "names \"" << a.name << "\" and \"" << b.name << "\" differ";
    return ::testing::AssertionSuccess();
}
} // namespace detail

// Equal counts and, in the same order, equal parts of every vertex and triangle.
inline ::testing::AssertionResult sameMesh(const Mesh& a, const Mesh& b, unsigned parts = Geometry,
                                           FloatMatch match = FloatMatch::Bits)
{
    return detail::compareMeshes(a, b, parts, [match](float x, float y) { return detail::sameFloat(x, y, match); });
}

// As sameMesh, with every compared float within tolerance of its counterpart
// (a NaN matches nothing); triangles and the name still compare exactly.
inline ::testing::AssertionResult nearMesh(const Mesh& a, const Mesh& b, unsigned parts, float tolerance)
{
    return detail::compareMeshes(a, b, parts, [tolerance](float x, float y) { return std::fabs(x - y) <= tolerance; });
}

} // namespace meshchecks

#define EXPECT_VEC3_NEAR(a, b, tol)                                                                  \
    do {                                                                                             \
        const Vec3 va_ = (a), vb_ = (b);                                                             \
        EXPECT_NEAR(va_.x, vb_.x, tol);                                                              \
        EXPECT_NEAR(va_.y, vb_.y, tol);                                                              \
        EXPECT_NEAR(va_.z, vb_.z, tol);                                                              \
    } while (0)
