#pragma once

#include "geometry/Vec3.h"

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

struct Vertex {
    Vec3 position;
    Vec3 normal{0.0f, 0.0f, 0.0f};
    Vec3 color{1.0f, 1.0f, 1.0f};
    float uv[2] = {0.0f, 0.0f};

    Vertex() = default;
    explicit Vertex(const Vec3& p) : position(p) {}
    Vertex(const Vec3& p, const Vec3& n) : position(p), normal(n) {}
};

static_assert(sizeof(Vertex) == 11 * sizeof(float), "a vertex is eleven floats and nothing else");

struct Triangle {
    uint32_t i0 = 0;
    uint32_t i1 = 0;
    uint32_t i2 = 0;

    constexpr bool operator==(const Triangle&) const = default;
};

// The top bit set exactly when v is not finite: its exponent bits are all
// set, and adding one to the largest exponent carries into the sign bit; no
// other exponent reaches it. OR-ed over many numbers, one test at the end
// says whether all were finite, with no branch per number.
inline uint32_t notFiniteBit(float v)
{
    return ((std::bit_cast<uint32_t>(v) & 0x7F800000u) + 0x00800000u) & 0x80000000u;
}
inline uint32_t notFiniteBit(const Vec3& v)
{
    return notFiniteBit(v.x) | notFiniteBit(v.y) | notFiniteBit(v.z);
}

// A triangle list over an unwelded vertex list. Every index must be below
// the vertex count; nothing checks it.
class Mesh {
public:
    std::vector<Vertex> vertices;
    std::vector<Triangle> triangles;
    std::string name = "Mesh";

    // Area-weighted vertex normals; a vertex without (non-degenerate) faces gets (0,0,0).
    void computeNormals();
    // Scale, rotate Z then Y then X (radians), translate; then computeNormals.
    void transform(const Vec3& translation, const Vec3& scale = Vec3(1.0f, 1.0f, 1.0f),
                   const Vec3& rotation = Vec3(0.0f, 0.0f, 0.0f));
    // Appends other's vertices and its triangles re-indexed.
    void merge(const Mesh& other);
    // Every number of every vertex finite (positions, normals, colours, uv).
    bool allFinite() const;
    void getBounds(Vec3& min, Vec3& max) const;
    // Empties both lists, gives back their storage and leaves the name empty.
    void clear();
};
