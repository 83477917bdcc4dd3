/*
 * Transforms, merges, measures, validates and clears a Mesh, which is a triangle list indexing
 * into a vertex list. transform rewrites positions in place and then calls computeNormals, so its
 * normals match the moved positions. merge appends another mesh by shifting that mesh's indices
 * past the current vertex count.
 */
#include "geometry/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

void Mesh::computeNormals()
{
    // The normals are reset first, because otherwise the old normals would be summed into the new
    // ones.
    for (Vertex& v : vertices)
        v.normal = Vec3(0.0f, 0.0f, 0.0f);

    // Unnormalised face normals: larger faces weigh more.
    for (const Triangle& t : triangles) {
        const Vec3& p0 = vertices[t.i0].position;
        const Vec3& p1 = vertices[t.i1].position;
        const Vec3& p2 = vertices[t.i2].position;
        // The cross product's length is twice the triangle's area. For example, (0,0,0), (1,0,0),
        // (0,1,0) gives (0,0,1) for an area of 0.5.
        const Vec3 n = (p1 - p0).cross(p2 - p0);
        vertices[t.i0].normal += n;
        vertices[t.i1].normal += n;
        vertices[t.i2].normal += n;
    }

    for (Vertex& v : vertices) {
        Vec3& n = v.normal;
        const float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        // A zero sum comes from a vertex that has no triangles, only degenerate ones, or faces
        // that cancel. Such a vertex gets (0,0,0) rather than a division by zero.
        if (len > 0.0f)
            n = Vec3(n.x / len, n.y / len, n.z / len);
        else
            n = Vec3(0.0f, 0.0f, 0.0f);
    }
}

void Mesh::transform(const Vec3& translation, const Vec3& scale, const Vec3& rotation)
{
    // The sines and cosines are computed once for all vertices.
    const float cz = std::cos(rotation.z), sz = std::sin(rotation.z);
    const float cy = std::cos(rotation.y), sy = std::sin(rotation.y);
    const float cx = std::cos(rotation.x), sx = std::sin(rotation.x);

    for (Vertex& v : vertices) {
        float x = v.position.x * scale.x;
        float y = v.position.y * scale.y;
        float z = v.position.z * scale.z;

        // This rotates about Z. For example, rotation.z = pi/2 turns (1,0,0) into (0,1,0).
        const float x1 = x * cz - y * sz;
        const float y1 = x * sz + y * cz;

        // This rotates about Y, using the X already rotated about Z.
        const float x2 = x1 * cy + z * sy;
        const float z1 = z * cy - x1 * sy;

        // This rotates about X last.
        const float y2 = y1 * cx - z1 * sx;
        const float z2 = y1 * sx + z1 * cx;

        v.position = Vec3(x2 + translation.x, y2 + translation.y, z2 + translation.z);
    }
    // Non-uniform scale and rotation invalidate the old normals, so they are rebuilt from the new
    // positions.
    computeNormals();
}

void Mesh::merge(const Mesh& other)
{
    if (&other == this) {
        // Appending a container to itself would read it while it grows.
        const Mesh copy = other;
        merge(copy);
        return;
    }
    // Indices are shifted by the old vertex count. For example, with 4 vertices present, the other
    // mesh's triangle {0,1,2} becomes {4,5,6}.
    const auto base = static_cast<uint32_t>(vertices.size());
    // No exact reserve here: builders merge thousands of parts one by one,
    // and only geometric growth keeps that linear.
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    for (const Triangle& t : other.triangles)
        triangles.push_back({t.i0 + base, t.i1 + base, t.i2 + base});
}

void Mesh::getBounds(Vec3& min, Vec3& max) const
{
    // An empty mesh reports a zero-size box at the origin.
    if (vertices.empty()) {
        min = max = Vec3(0.0f, 0.0f, 0.0f);
        return;
    }
    // Seeding with the first vertex avoids infinity sentinels, and comparing that vertex with
    // itself changes nothing.
    min = max = vertices.front().position;
    for (const Vertex& v : vertices) {
        const Vec3& p = v.position;
        if (p.x < min.x) min.x = p.x;
        if (p.y < min.y) min.y = p.y;
        if (p.z < min.z) min.z = p.z;
        if (p.x > max.x) max.x = p.x;
        if (p.y > max.y) max.y = p.y;
        if (p.z > max.z) max.z = p.z;
    }
}

void Mesh::clear()
{
    // Swapping with an empty temporary gives back the capacity, which clear() would keep.
    std::vector<Vertex>().swap(vertices);
    std::vector<Triangle>().swap(triangles);
    name.clear();
}

// Read as words, a block at a time, so it runs at the speed of reading the mesh.
bool Mesh::allFinite() const
{
    // The vertices are read as a flat run of floats, and the static_assert on Vertex makes that
    // count exact. For example, 100 vertices give 1100 floats, checked as blocks of 1024 and 76.
    // memcpy reads each float without aliasing through the byte pointer.
    const auto* numbers = reinterpret_cast<const unsigned char*>(vertices.data());
    const size_t count = vertices.size() * (sizeof(Vertex) / sizeof(float));
    constexpr size_t kBlock = 1024;
    for (size_t begin = 0; begin < count; begin += kBlock) {
        const size_t end = std::min(count, begin + kBlock);
        uint32_t marks = 0;
        for (size_t i = begin; i < end; ++i) {
            float v;
            std::memcpy(&v, numbers + i * sizeof v, sizeof v);
            marks |= notFiniteBit(v);
        }
        // The test runs once per block, so the function stops at the end of the first block
        // holding a non-finite number.
        if (marks)
            return false;
    }
    return true;
}
