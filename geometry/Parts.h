#pragma once

#include "geometry/Mesh.h"

#include <initializer_list>

// Composite builders: the parts appended in this order into a new mesh, then
// normals that follow the parts' winding.
inline Mesh joinParts(std::initializer_list<const Mesh*> parts)
{
    Mesh mesh;
    for (const Mesh* part : parts)
        mesh.merge(*part);
    mesh.computeNormals();
    return mesh;
}

// Appends `part` moved by `offset`, re-indexed as Mesh::merge does. Where a
// part would be moved and its normals recomputed before a final
// computeNormals, the translation alone gives the same mesh: no vertex is
// shared between parts.
inline void appendMoved(Mesh& mesh, const Mesh& part, const Vec3& offset)
{
    const auto base = static_cast<uint32_t>(mesh.vertices.size());
    for (Vertex v : part.vertices) {
        v.position = v.position + offset;
        mesh.vertices.push_back(v);
    }
    for (const Triangle& t : part.triangles)
        mesh.triangles.push_back({t.i0 + base, t.i1 + base, t.i2 + base});
}

// The same, with normals recomputed on the moved copy alone: they round from
// the moved positions, so they are not the part's own normals.
inline void appendMovedWithFreshNormals(Mesh& mesh, const Mesh& part, const Vec3& offset)
{
    Mesh copy;
    appendMoved(copy, part, offset);
    copy.computeNormals();
    mesh.merge(copy);
}
