#pragma once

// Which way a mesh's triangles face. The builders do not agree: the kernel's
// sphere, torus, cylinder and cube wind toward the inside while their stored
// normals point out, cones and planes wind outward (geometry/MeshGenerator.h
// says it on each builder). A test that depends on the winding asks here
// instead of assuming outward faces.

#include "geometry/Mesh.h"

#include <cstddef>
#include <limits>

namespace meshfacing {

enum class Facing {
    Out,   // every triangle turns away from the inside
    In,    // every triangle turns toward it
    Mixed, // some each way, or some edge-on
    None,  // no triangle with an area
};

// Each triangle's winding normal (b − a) × (c − a) against out(centre), the
// direction out of the shape at the triangle's centre. Triangles without an
// area (the poles of a sphere, say) have no side and are skipped. Only the
// triangles first .. last − 1 count, so that a test can ask of one part.
template <class Out>
Facing facing(const Mesh& mesh, Out out, std::size_t first = 0, std::size_t last = std::numeric_limits<std::size_t>::max())
{
    std::size_t outward = 0, inward = 0, edgeOn = 0;
    for (std::size_t t = first; t < mesh.triangles.size() && t < last; ++t) {
        const Triangle& tri = mesh.triangles[t];
        const Vec3& a = mesh.vertices[tri.i0].position;
        const Vec3& b = mesh.vertices[tri.i1].position;
        const Vec3& c = mesh.vertices[tri.i2].position;
        const Vec3 n = (b - a).cross(c - a);
        if (n.length() < 1e-6f)
            continue;
        const float side = n.dot(out((a + b + c) * (1.0f / 3.0f)));
        ++(side > 0.0f ? outward : side < 0.0f ? inward : edgeOn);
    }
    if (outward + inward + edgeOn == 0)
        return Facing::None;
    if (inward == 0 && edgeOn == 0)
        return Facing::Out;
    if (outward == 0 && edgeOn == 0)
        return Facing::In;
    return Facing::Mixed;
}

// Out is away from a point inside the shape.
inline Facing facingFrom(const Mesh& mesh, const Vec3& inside = Vec3(0, 0, 0), std::size_t first = 0,
                         std::size_t last = std::numeric_limits<std::size_t>::max())
{
    return facing(mesh, [&inside](const Vec3& centre) { return centre - inside; }, first, last);
}

// Out is one direction: for flat meshes, "up" for a plane.
inline Facing facingAlong(const Mesh& mesh, const Vec3& direction)
{
    return facing(mesh, [&direction](const Vec3&) { return direction; });
}

} // namespace meshfacing
