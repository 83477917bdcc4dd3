#pragma once

// The viewport's first draw-array builder, kept word for word as the
// reference that the faster builder must match byte for byte and that the
// benchmark measures it against.

#include "geometry/Mesh.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace reference {

inline float finiteOrZero(float v)
{
    return std::isfinite(v) ? v : 0.0f;
}

inline void buildVertexData(const Mesh& source, std::vector<float>& out)
{
    constexpr size_t floatsPerCorner = 9;
    // Grow to the most the mesh can need and write through a pointer; the
    // vector only zero-fills storage it has never held.
    const size_t most = source.triangles.size() * 3 * floatsPerCorner;
    if (out.capacity() / 2 > most)
        std::vector<float>().swap(out); // a much smaller mesh gives the memory back
    if (out.size() < most)
        out.resize(most);
    float* c = out.data();
    const Vertex* verts = source.vertices.data();
    const size_t vertexCount = source.vertices.size();
    for (const Triangle& t : source.triangles) {
        // A malformed mesh must not read past its vertices.
        if (t.i0 >= vertexCount || t.i1 >= vertexCount || t.i2 >= vertexCount)
            continue;
        const Vertex* v[3] = {&verts[t.i0], &verts[t.i1], &verts[t.i2]};
        Vec3 face = (v[1]->position - v[0]->position).cross(v[2]->position - v[0]->position);
        const float len = face.length();
        // Degenerate, and also non-finite (NaN or overflowing) corners.
        if (!(len >= 1e-5f) || !std::isfinite(len))
            continue;
        face = Vec3(face.x / len, face.y / len, face.z / len);
        for (const Vertex* vert : v) {
            Vec3 n(finiteOrZero(vert->normal.x), finiteOrZero(vert->normal.y), finiteOrZero(vert->normal.z));
            if (!(n.length() >= 1e-4f))
                n = face;
            c[0] = vert->position.x;
            c[1] = vert->position.y;
            c[2] = vert->position.z;
            c[3] = n.x;
            c[4] = n.y;
            c[5] = n.z;
            c[6] = vert->color.x;
            c[7] = vert->color.y;
            c[8] = vert->color.z;
            c += floatsPerCorner;
        }
    }
    out.resize(static_cast<size_t>(c - out.data()));
}

} // namespace reference
