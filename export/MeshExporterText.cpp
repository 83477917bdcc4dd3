// OBJ, STL, PLY and JSON.
#include "export/MeshExporter.h"
#include "export/ProductIdentity.h"
#include "export/WriteFile.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <memory>

namespace {

// 255·c truncated, kept within the uchar the header declares; NaN gives 0.
int colourByte(float c)
{
    const float scaled = 255.0f * c;
    if (!(scaled > 0.0f))
        return 0;
    if (scaled >= 255.0f)
        return 255;
    return static_cast<int>(scaled);
}

// Length of the well-formed UTF-8 sequence at s[i], or 0 when it is not one.
std::size_t utf8Length(std::string_view s, std::size_t i)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    std::size_t len = 0;
    uint32_t lowest = 0;
    uint32_t cp = 0;
    if (b0 < 0x80)
        return 1;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, lowest = 0x80, cp = b0 & 0x1Fu;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, lowest = 0x800, cp = b0 & 0x0Fu;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, lowest = 0x10000, cp = b0 & 0x07u;
    } else {
        return 0;
    }
    if (i + len > s.size())
        return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b & 0x3Fu);
    }
    if (cp < lowest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

// A JSON string body: quotes, backslashes and control characters escaped;
// bytes that are not UTF-8 become U+FFFD, since JSON text must be UTF-8.
std::string jsonEscaped(std::string_view s)
{
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            const std::size_t len = utf8Length(s, i);
            if (len == 0) {
                out += "\xEF\xBF\xBD";
                ++i;
            } else {
                out.append(s.substr(i, len));
                i += len;
            }
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
            } else {
                out += static_cast<char>(c);
            }
        }
        ++i;
    }
    return out;
}

// Rows are formatted in place in the output buffer; these put one piece at
// `at` and return its end.

template <std::size_t N>
char* put(char* at, const char (&text)[N])
{
    std::memcpy(at, text, N - 1);
    return at + N - 1;
}

// Room for any decimal of 64 bits.
constexpr std::size_t kDecimalRoom = 20;

char* put(char* at, uint64_t value)
{
    return std::to_chars(at, at + kDecimalRoom, value).ptr;
}

char* put(char* at, float value)
{
    return OutputBuffer::putGeneral(at, value);
}

char* put(char* at, const Vec3& v)
{
    at = put(at, v.x);
    *at++ = ' ';
    at = put(at, v.y);
    *at++ = ' ';
    return put(at, v.z);
}

// Room for any row below: a few fixed words, at most twelve numbers.
constexpr std::size_t kRowRoom = 512;

// The position text of each vertex, kept for the next facets that name the
// same vertex: neighbouring triangles share vertices of nearby indices, so a
// small table indexed by the low bits of the index holds nearly all of them.
// Kept because STL puts every position about six times: formatting each
// time makes a save of a million triangles about 1.7 times as long.
class PositionTexts {
public:
    explicit PositionTexts(std::size_t vertices)
    {
        while (size_ < vertices && size_ < kMaxSlots)
            size_ *= 2;
        slots_ = std::make_unique<Slot[]>(size_);
    }

    // Puts the text of position p of vertex i at `at`, formatting it once
    // per vertex while it stays in the table.
    char* put(char* at, uint32_t i, const Vec3& p)
    {
        Slot& slot = slots_[i & (size_ - 1)];
        if (slot.length == 0 || slot.vertex != i) [[unlikely]] {
            char scratch[kRoom] = {};
            slot.vertex = i;
            slot.length = static_cast<uint32_t>(::put(scratch, p) - scratch);
            std::memcpy(slot.text, scratch, kRoom);
        }
        std::memcpy(at, slot.text, kRoom);
        return at + slot.length;
    }

private:
    static constexpr std::size_t kMaxSlots = std::size_t{1} << 16;
    // Three numbers and two spaces, and the scratch bytes of the last.
    static constexpr std::size_t kRoom = 2 * (OutputBuffer::kGeneralLength + 1) + OutputBuffer::kGeneralRoom;

    struct Slot {
        char text[kRoom];
        uint32_t vertex = 0;
        uint32_t length = 0; // 0: nothing kept yet
    };

    std::size_t size_ = 1;
    std::unique_ptr<Slot[]> slots_;
};

// The text last written in each column of a run of rows, for the next row
// whose value there has the same bits: neighbouring vertices often repeat a
// value (a coordinate along a grid row, the normal of a flat face), and
// copying its text is cheaper than formatting it. Kept because without it a
// save of a million-triangle grid takes 1.5 to 1.7 (OBJ) and 1.7 to 1.9
// (PLY) times as long.
class ColumnTexts {
public:
    char* put(char* at, std::size_t column, float value)
    {
        Last& last = last_[column];
        const auto bits = std::bit_cast<uint32_t>(value);
        if (last.length != 0 && last.bits == bits) {
            std::memcpy(at, last.text, sizeof last.text);
            return at + last.length;
        }
        char* const end = ::put(at, value);
        last.bits = bits;
        last.length = static_cast<uint32_t>(end - at);
        last.written = at;
        return end;
    }

    // x, y and z in the columns from `first` on.
    char* put(char* at, std::size_t first, const Vec3& v)
    {
        at = put(at, first, v.x);
        *at++ = ' ';
        at = put(at, first + 1, v.y);
        *at++ = ' ';
        return put(at, first + 2, v.z);
    }

    // Keeps the texts formatted in the row just written, which is still in
    // place. Read back only now, not as they are formatted: the bytes have
    // left the store queue by then.
    void endRow()
    {
        for (Last& last : last_)
            if (last.written) {
                std::memcpy(last.text, last.written, sizeof last.text);
                last.written = nullptr;
            }
    }

private:
    struct Last {
        uint32_t bits = 0;
        uint32_t length = 0;          // 0: nothing kept yet
        const char* written = nullptr; // a text formatted in this row, not kept yet
        char text[OutputBuffer::kGeneralLength];
    };
    std::array<Last, 8> last_{}; // as many as a row of any writer has
};

// One row per triangle: `lead`, then the three corners as corner(at, index)
// puts them, a space apart.
template <std::size_t N, class Corner>
void putFaceRows(OutputBuffer& out, const Mesh& mesh, const char (&lead)[N], Corner&& corner)
{
    for (const Triangle& t : mesh.triangles) {
        char* at = put(out.room(kRowRoom), lead);
        at = corner(at, t.i0);
        *at++ = ' ';
        at = corner(at, t.i1);
        *at++ = ' ';
        at = corner(at, t.i2);
        *at++ = '\n';
        out.advance(at);
    }
}

} // namespace

bool MeshExporter::exportOBJ(const std::string& path, const Mesh& mesh)
{
    return writeFile(path, [&](OutputBuffer& out) {
        out << "# Exported from " << identity::kProductUrl << '\n'
            << "# Vertices: " << mesh.vertices.size() << '\n'
            << "# Faces: " << mesh.triangles.size() << "\n\n"
            << "o " << lineSafeName(mesh.name) << "\n\n";
        ColumnTexts texts;
        for (const Vertex& v : mesh.vertices) {
            char* at = put(out.room(kRowRoom), "v ");
            at = texts.put(at, 0, v.position);
            *at++ = '\n';
            texts.endRow();
            out.advance(at);
        }
        out << '\n';
        for (const Vertex& v : mesh.vertices) {
            char* at = put(out.room(kRowRoom), "vn ");
            at = texts.put(at, 3, v.normal);
            *at++ = '\n';
            texts.endRow();
            out.advance(at);
        }
        out << '\n';
        for (const Vertex& v : mesh.vertices) {
            char* at = put(out.room(kRowRoom), "vt ");
            at = texts.put(at, 6, v.uv[0]);
            *at++ = ' ';
            at = texts.put(at, 7, v.uv[1]);
            *at++ = '\n';
            texts.endRow();
            out.advance(at);
        }
        out << '\n';
        // One index serves position, uv and normal alike: formatted once, put thrice.
        auto corner = [](char* at, uint32_t index) {
            char* const first = at;
            at = put(at, uint64_t{index} + 1);
            const auto length = static_cast<std::size_t>(at - first);
            for (int k = 0; k < 2; ++k) {
                *at++ = '/';
                std::memcpy(at, first, length);
                at += length;
            }
            return at;
        };
        putFaceRows(out, mesh, "f ", corner);
    });
}

bool MeshExporter::exportSTL(const std::string& path, const Mesh& mesh)
{
    const std::string name = lineSafeName(mesh.name);
    return writeFile(path, [&](OutputBuffer& out) {
        out << "solid " << name << '\n';
        PositionTexts positions(mesh.vertices.size());
        for (const Triangle& t : mesh.triangles) {
            const Vec3& p0 = mesh.vertices[t.i0].position;
            const Vec3& p1 = mesh.vertices[t.i1].position;
            const Vec3& p2 = mesh.vertices[t.i2].position;
            // The facet normal follows the winding, whatever the stored normals say.
            const Vec3 e1 = p1 - p0;
            const Vec3 e2 = p2 - p0;
            const Vec3 n = Vec3(e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x)
                               .normalizedUnlessZero();
            char* at = put(out.room(kRowRoom), "  facet normal ");
            at = put(at, n);
            at = put(at, "\n    outer loop\n      vertex ");
            at = positions.put(at, t.i0, p0);
            at = put(at, "\n      vertex ");
            at = positions.put(at, t.i1, p1);
            at = put(at, "\n      vertex ");
            at = positions.put(at, t.i2, p2);
            at = put(at, "\n    endloop\n  endfacet\n");
            out.advance(at);
        }
        out << "endsolid " << name << '\n';
    });
}

bool MeshExporter::exportPLY(const std::string& path, const Mesh& mesh)
{
    return writeFile(path, [&](OutputBuffer& out) {
        out << "ply\n"
               "format ascii 1.0\n"
               "comment Exported from "
            << identity::kProductUrl << '\n'
            << "element vertex " << mesh.vertices.size() << '\n'
            << "property float x\n"
               "property float y\n"
               "property float z\n"
               "property float nx\n"
               "property float ny\n"
               "property float nz\n"
               "property uchar red\n"
               "property uchar green\n"
               "property uchar blue\n"
               "element face "
            << mesh.triangles.size() << '\n'
            << "property list uchar int vertex_indices\n"
               "end_header\n";
        ColumnTexts texts;
        for (const Vertex& v : mesh.vertices) {
            char* at = texts.put(out.room(kRowRoom), 0, v.position);
            *at++ = ' ';
            at = texts.put(at, 3, v.normal);
            for (const float c : {v.color.x, v.color.y, v.color.z}) {
                *at++ = ' ';
                at = put(at, static_cast<uint64_t>(colourByte(c)));
            }
            *at++ = '\n';
            texts.endRow();
            out.advance(at);
        }
        auto index = [](char* at, uint32_t i) { return put(at, uint64_t{i}); };
        putFaceRows(out, mesh, "3 ", index);
    });
}

bool MeshExporter::exportJSON(const std::string& path, const Mesh& mesh)
{
    return writeFile(path, [&](OutputBuffer& out) {
        out << "{\n"
            << "  \"name\": \"" << jsonEscaped(mesh.name) << "\",\n"
            << "  \"vertexCount\": " << mesh.vertices.size() << ",\n"
            << "  \"triangleCount\": " << mesh.triangles.size() << ",\n"
            << "  \"vertices\": [\n";
        const std::size_t lastVertex = mesh.vertices.size() - 1;
        for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
            const Vertex& v = mesh.vertices[i];
            out << "    {\n      \"position\": [";
            putVec(out, v.position, ", ");
            out << "],\n      \"normal\": [";
            putVec(out, v.normal, ", ");
            out << "],\n      \"color\": [";
            putVec(out, v.color, ", ");
            out << "],\n      \"uv\": [" << v.uv[0] << ", " << v.uv[1] << "]\n    }"
                << (i == lastVertex ? "\n" : ",\n");
        }
        out << "  ],\n  \"triangles\": [\n";
        const std::size_t lastTriangle = mesh.triangles.size() - 1;
        for (std::size_t i = 0; i < mesh.triangles.size(); ++i) {
            const Triangle& t = mesh.triangles[i];
            out << "    [" << t.i0 << ", " << t.i1 << ", " << t.i2 << ']'
                << (i == lastTriangle ? "\n" : ",\n");
        }
        out << "  ]\n}\n";
    });
}
