/*
 * Checks the 3DS writer byte for byte against a file built independently by expected3DS, which
 * appends each chunk's id and length through Bytes in little-endian order. One test compares
 * meshes, including an empty one and unusual names, with those bytes and sizes; the other checks
 * that 16-bit counts are accepted up to 65535 and refused above it.
 */
#include "export/MeshExporter.h"
#include "tests/export/ExportFixtures.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

namespace {

using namespace exportfixtures;

// The expected file, laid out field by field in little-endian order.
class Bytes {
public:
    Bytes& u16(uint16_t v) { return put(v, 2); }
    Bytes& u32(uint32_t v) { return put(v, 4); }
    // bit_cast keeps the exact bit pattern, so -0.0f is written with its sign bit set rather than
    // as plain zero.
    Bytes& f32(float v) { return put(std::bit_cast<uint32_t>(v), 4); }
    Bytes& text(const std::string& s)
    {
        data += s;
        data += '\0';
        return *this;
    }
    std::string data;

private:
    // Appends the low `width` bytes of v, lowest first; higher bits are dropped, so u16 keeps only
    // two bytes.
    Bytes& put(uint32_t v, int width)
    {
        for (int i = 0; i < width; ++i)
            data += static_cast<char>((v >> (8 * i)) & 0xFF);
        return *this;
    }
};

std::string expected3DS(const Mesh& mesh, const std::string& name)
{
    const auto V = static_cast<uint32_t>(mesh.vertices.size());
    const auto T = static_cast<uint32_t>(mesh.triangles.size());
    const auto n = static_cast<uint32_t>(name.size());
    Bytes b;
    // Each chunk length counts its own 6-byte header plus everything nested in it: for the
    // triangle, V=3, T=1, n=4 gives 36+8+4+51 = 99 bytes.
    b.u16(0x4D4D).u32(12 * V + 8 * T + n + 51);
    b.u16(0x0002).u32(10).u32(3);
    b.u16(0x3D3D).u32(12 * V + 8 * T + n + 35);
    b.u16(0x4000).u32(12 * V + 8 * T + n + 29).text(name);
    b.u16(0x4100).u32(12 * V + 8 * T + 22);
    b.u16(0x4110).u32(12 * V + 8).u16(static_cast<uint16_t>(V));
    for (const Vertex& v : mesh.vertices)
        b.f32(v.position.x).f32(v.position.y).f32(v.position.z);
    b.u16(0x4120).u32(8 * T + 8).u16(static_cast<uint16_t>(T));
    for (const Triangle& t : mesh.triangles)
        b.u16(static_cast<uint16_t>(t.i0)).u16(static_cast<uint16_t>(t.i1)).u16(static_cast<uint16_t>(t.i2)).u16(7);
    return b.data;
}

TEST(MeshExporter3DS, BytesFollowTheChunkLayout)
{
    Mesh unnamed = specialTriangle();
    unnamed.name.clear();
    Mesh tree = unitCube();
    tree.name = "Tree";
    Mesh nul = specialTriangle();
    // Built with an explicit length of 3 so the zero byte stays inside the name.
    nul.name = std::string("a\0b", 3);
    struct Case {
        const char* label;
        Mesh mesh;
        std::string name; // as stored in the file
        std::size_t size;
    };
    const Case cases[] = {
        {"empty", Mesh{}, "Mesh", 55},
        {"triangle", specialTriangle(), "Mesh", 99},
        {"empty name", unnamed, "Mesh", 99},
        {"cube", tree, "Tree", 51 + 4 + 12 * 8 + 8 * 12},
        // An embedded zero would end the name early and shift every chunk after it.
        {"zero in name", nul, "a b", 98},
    };
    const auto path = scratchDir() / "mesh.3ds";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(MeshExporter::exportMesh(path.string(), c.mesh));
        const std::string bytes = readFile(path);
        EXPECT_EQ(bytes.size(), c.size);
        EXPECT_EQ(bytes, expected3DS(c.mesh, c.name));
    }
}

// Counts and indices are 16 bits wide: one more would wrap and corrupt the file.
TEST(MeshExporter3DS, RefusesMeshesBeyondSixteenBitCounts)
{
    const auto dir = scratchDir();
    Mesh limit;
    limit.vertices.resize(65535);
    limit.triangles.assign(65535, Triangle{0, 1, 65534});
    // 65535 vertices and triangles, and index 65534, are the largest values that still fit in 16
    // bits.
    ASSERT_TRUE(MeshExporter::export3DS((dir / "limit.3ds").string(), limit));
    EXPECT_EQ(readFile(dir / "limit.3ds"), expected3DS(limit, "Mesh"));

    Mesh manyVertices = limit;
    manyVertices.vertices.resize(65536);
    Mesh manyTriangles = limit;
    manyTriangles.triangles.resize(65536);
    for (const Mesh* mesh : {&manyVertices, &manyTriangles}) {
        writeFile(dir / "kept.3ds", "previous");
        // Refused through either entry point, an existing file keeps its bytes and a new path is
        // never created.
        EXPECT_FALSE(MeshExporter::exportMesh((dir / "kept.3ds").string(), *mesh));
        EXPECT_EQ(readFile(dir / "kept.3ds"), "previous");
        EXPECT_FALSE(MeshExporter::export3DS((dir / "new.3ds").string(), *mesh));
        EXPECT_FALSE(std::filesystem::exists(dir / "new.3ds"));
    }
}

} // namespace
