#pragma once

// Checks that every generated mesh must pass, shared by the generator tests.

#include "geometry/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>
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

} // namespace meshchecks

#define EXPECT_VEC3_NEAR(a, b, tol)                                                                  \
    do {                                                                                             \
        const Vec3 va_ = (a), vb_ = (b);                                                             \
        EXPECT_NEAR(va_.x, vb_.x, tol);                                                              \
        EXPECT_NEAR(va_.y, vb_.y, tol);                                                              \
        EXPECT_NEAR(va_.z, vb_.z, tol);                                                              \
    } while (0)
