/*
 * Writes a mesh as ASCII OBJ, STL or PLY text, each writer building the whole file in one
 * ostringstream and returning it as a string. The stream keeps its default notation, six
 * significant digits. The Vec3 operator below prints positions and normals for all three writers
 * as three space-separated numbers. STL recomputes each face normal from the corner positions,
 * while OBJ and PLY write the stored vertex normals.
 */
#pragma once

// The OBJ, STL and PLY files written the plain way, through a string stream
// in its default notation, for the tests and benchmarks to hold the fast
// writers against.

#include "export/OutputBuffer.h"
#include "export/ProductIdentity.h"
#include "geometry/Mesh.h"

#include <cmath>
#include <sstream>
#include <string>

namespace literal {

inline std::ostream& operator<<(std::ostream& out, const Vec3& v)
{
    return out << double{v.x} << ' ' << double{v.y} << ' ' << double{v.z};
}

inline std::string obj(const Mesh& mesh)
{
    std::ostringstream out;
    out << "# Exported from " << identity::kProductUrl << "\n# Vertices: " << mesh.vertices.size()
        << "\n# Faces: " << mesh.triangles.size() << "\n\no " << lineSafeName(mesh.name) << "\n\n";
    for (const Vertex& v : mesh.vertices)
        out << "v " << v.position << '\n';
    out << '\n';
    for (const Vertex& v : mesh.vertices)
        out << "vn " << v.normal << '\n';
    out << '\n';
    for (const Vertex& v : mesh.vertices)
        out << "vt " << double{v.uv[0]} << ' ' << double{v.uv[1]} << '\n';
    out << '\n';
    for (const Triangle& t : mesh.triangles) {
        out << "f";
        // OBJ indices start at 1; widening to 64 bits before adding 1 keeps index 4294967295 from
        // wrapping to 0. Each corner repeats one index for position, uv and normal because all
        // three lists are written in vertex order.
        for (const uint64_t i : {uint64_t{t.i0} + 1, uint64_t{t.i1} + 1, uint64_t{t.i2} + 1})
            out << ' ' << i << '/' << i << '/' << i;
        out << '\n';
    }
    return out.str();
}

inline std::string stl(const Mesh& mesh)
{
    std::ostringstream out;
    const std::string name = lineSafeName(mesh.name);
    out << "solid " << name << '\n';
    for (const Triangle& t : mesh.triangles) {
        const Vec3& p0 = mesh.vertices[t.i0].position;
        const Vec3& p1 = mesh.vertices[t.i1].position;
        const Vec3& p2 = mesh.vertices[t.i2].position;
        const Vec3 e1 = p1 - p0;
        const Vec3 e2 = p2 - p0;
        // Cross product of the two edges leaving p0; a zero-area triangle gives len 0 and its zero
        // vector is written unnormalized.
        Vec3 n(e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x);
        const float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        if (len > 0.0f)
            n = Vec3(n.x / len, n.y / len, n.z / len);
        out << "  facet normal " << n << "\n    outer loop\n";
        for (const Vec3* p : {&p0, &p1, &p2})
            out << "      vertex " << *p << '\n';
        out << "    endloop\n  endfacet\n";
    }
    out << "endsolid " << name << '\n';
    return out.str();
}

// 255·c truncated and held to a byte; NaN gives 0.
inline int colourByte(float c)
{
    const float scaled = 255.0f * c;
    // Worked values: 0.5 scales to 127.5 and truncates to 127; 1.2 gives 255; -0.2 and NaN both
    // fail scaled > 0 and give 0.
    return !(scaled > 0.0f) ? 0 : scaled >= 255.0f ? 255 : static_cast<int>(scaled);
}

inline std::string ply(const Mesh& mesh)
{
    std::ostringstream out;
    out << "ply\nformat ascii 1.0\ncomment Exported from " << identity::kProductUrl << "\nelement vertex "
        << mesh.vertices.size() << '\n';
    for (const char* p : {"x", "y", "z", "nx", "ny", "nz"})
        out << "property float " << p << '\n';
    for (const char* p : {"red", "green", "blue"})
        out << "property uchar " << p << '\n';
    // The header's vertex and face counts are the container sizes, and each face line below starts
    // with its count 3 to match the uchar list length.
    out << "element face " << mesh.triangles.size() << "\nproperty list uchar int vertex_indices\nend_header\n";
    for (const Vertex& v : mesh.vertices)
        out << v.position << ' ' << v.normal << ' ' << colourByte(v.color.x) << ' ' << colourByte(v.color.y) << ' '
            << colourByte(v.color.z) << '\n';
    // Unlike OBJ, PLY faces list the 0-based indices unchanged.
    for (const Triangle& t : mesh.triangles)
        out << "3 " << t.i0 << ' ' << t.i1 << ' ' << t.i2 << '\n';
    return out.str();
}

} // namespace literal
