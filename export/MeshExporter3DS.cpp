// Binary 3DS: one named object holding one triangle mesh.
#include "export/MeshExporter.h"
#include "export/WriteFile.h"

#include <cstdint>
#include <limits>
#include <string>

namespace {

constexpr uint16_t kMain = 0x4D4D;
constexpr uint16_t kVersion = 0x0002;
constexpr uint16_t kEditor = 0x3D3D;
constexpr uint16_t kObject = 0x4000;
constexpr uint16_t kTriangleMesh = 0x4100;
constexpr uint16_t kVertexList = 0x4110;
constexpr uint16_t kFaceList = 0x4120;
constexpr uint16_t kFaceFlags = 7;

// Each chunk starts with a 6-byte header, a 16-bit id followed by a 32-bit length, and that length
// counts the 6 header bytes plus every nested chunk.
void putChunkHeader(OutputBuffer& out, uint16_t id, uint32_t length)
{
    out.putU16(id);
    out.putU32(length);
}

} // namespace

bool MeshExporter::export3DS(const std::string& path, const Mesh& mesh)
{
    // Counts and indices are 16-bit: a larger mesh cannot be stored faithfully.
    constexpr std::size_t kMaxCount = std::numeric_limits<uint16_t>::max();
    if (mesh.vertices.size() > kMaxCount || mesh.triangles.size() > kMaxCount) {
        lastSaveFailure() = "A 3DS file holds at most 65535 vertices and 65535 triangles; this mesh has " +
                            std::to_string(mesh.vertices.size()) + " vertices and " +
                            std::to_string(mesh.triangles.size()) + " triangles.";
        return false;
    }

    std::string name = mesh.name.empty() ? std::string("Mesh") : mesh.name;
    // The name is zero-terminated: an embedded zero would end it early.
    for (char& c : name)
        if (c == '\0')
            c = ' ';
    // Size of the triangle mesh chunk: its 6-byte header, a vertex list of 8 bytes plus 12 per
    // vertex, and a face list of 8 bytes plus 8 per triangle. Since both counts are capped at
    // 65535, only a very long name can push the main chunk past 32 bits.
    const uint64_t meshBytes = 12 * uint64_t{mesh.vertices.size()} + 8 * uint64_t{mesh.triangles.size()} + 22;
    if (meshBytes + name.size() + 51 > std::numeric_limits<uint32_t>::max()) {
        lastSaveFailure() = "The mesh's name is too long for a 3DS file.";
        return false;
    }

    const auto V = static_cast<uint32_t>(mesh.vertices.size());
    const auto T = static_cast<uint32_t>(mesh.triangles.size());
    const auto n = static_cast<uint32_t>(name.size());
    return writeFile(path, [&](OutputBuffer& out) {
        // Each length adds its own header to its children: object = 6 + name + 1 + mesh chunk,
        // editor = 6 + object, and main = 6 + version chunk (10) + editor. Example: 3 vertices, 1
        // triangle and the name Mesh give 36 + 8 + 4 + 51 = 99 bytes.
        putChunkHeader(out, kMain, 12 * V + 8 * T + n + 51);
        putChunkHeader(out, kVersion, 10);
        out.putU32(3);
        putChunkHeader(out, kEditor, 12 * V + 8 * T + n + 35);
        putChunkHeader(out, kObject, 12 * V + 8 * T + n + 29);
        out << std::string_view(name) << '\0';
        putChunkHeader(out, kTriangleMesh, 12 * V + 8 * T + 22);
        putChunkHeader(out, kVertexList, 12 * V + 8);
        // The count check above guarantees this cast loses nothing.
        out.putU16(static_cast<uint16_t>(V));
        for (const Vertex& v : mesh.vertices) {
            out.putF32(v.position.x);
            out.putF32(v.position.y);
            out.putF32(v.position.z);
        }
        putChunkHeader(out, kFaceList, 8 * T + 8);
        out.putU16(static_cast<uint16_t>(T));
        for (const Triangle& t : mesh.triangles) {
            // Indices are cut to 16 bits; they stay exact as long as each one is below the vertex
            // count.
            out.putU16(static_cast<uint16_t>(t.i0));
            out.putU16(static_cast<uint16_t>(t.i1));
            out.putU16(static_cast<uint16_t>(t.i2));
            out.putU16(kFaceFlags);
        }
    });
}
