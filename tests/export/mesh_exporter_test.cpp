#include "export/FBXExporter.h"
#include "export/MeshExporter.h"
#include "geometry/GridTriangles.h"
#include "geometry/MeshGenerator.h"
#include "tests/export/ExportFixtures.h"
#include "literal/LiteralWriters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <tuple>

namespace {

using namespace exportfixtures;
namespace fs = std::filesystem;

TEST(MeshExporterGolden, EveryTextFormatMatchesItsGoldenFile)
{
    const std::pair<const char*, Mesh> meshes[] = {{"empty", Mesh{}}, {"triangle", specialTriangle()}, {"cube", unitCube()}};
    const fs::path dir = scratchDir();
    for (const auto& [name, mesh] : meshes) {
        for (const char* ext : {"obj", "stl", "ply", "json", "x3d", "wrl", "dxf"}) {
            const std::string file = std::string(name) + "." + ext;
            SCOPED_TRACE(file);
            ASSERT_TRUE(MeshExporter::exportMesh((dir / file).string(), mesh));
            EXPECT_EQ(readFile(dir / file), readFile(goldenDir() / file));
        }
        const std::string file = std::string(name) + ".fbx";
        SCOPED_TRACE(file);
        ASSERT_TRUE(FBXExporter::exportMesh((dir / file).string(), mesh));
        EXPECT_EQ(maskTimeStamp(readFile(dir / file)), readFile(goldenDir() / file));
    }
}

// Numbers whose six-digit text is easy to get wrong, in every field: signed
// zeros, ties that round to even, the edges of fixed and exponent notation,
// the smallest and largest floats and the non-finite ones.
Mesh trickyNumbers()
{
    using L = std::numeric_limits<float>;
    const float values[] = {-0.0f, 0.0f, 1e-5f, 1e21f, 1e-22f, 9.99e-23f, 1e-23f, L::denorm_min(), -L::denorm_min(),
                            L::min(), -L::max(), L::max(), L::quiet_NaN(), -L::quiet_NaN(),
                            std::bit_cast<float>(0x7FA00001u), L::infinity(), -L::infinity(), 123456.5f, 123457.5f,
                            1234565.0f, 12345650.0f, 999999.5f, 999999.4f, 1e6f, 100000.0f, 0.0001f, 0.00009999995f,
                            0.1f, 1.0f / 3.0f, -2.5e-8f, 7e37f, 16777216.0f, 0.3f};
    constexpr size_t n = sizeof values / sizeof values[0];
    Mesh mesh;
    for (size_t i = 0; i < n; ++i) {
        auto at = [&](size_t k) { return values[(i + k) % n]; };
        Vertex v(Vec3(at(0), at(1), at(2)), Vec3(at(3), at(4), at(5)));
        v.color = Vec3(at(6), at(7), at(8));
        v.uv[0] = at(9);
        v.uv[1] = at(10);
        mesh.vertices.push_back(v);
    }
    for (uint32_t i = 0; i + 2 < n; ++i)
        mesh.triangles.push_back({i, i + 1, i + 2});
    mesh.triangles.push_back({3, 3, 3});    // degenerate: zero facet normal
    mesh.triangles.push_back({0, 20, 10}); // reused vertices, out of order
    return mesh;
}

// Runs of vertices that repeat a field's value, and next to them values of
// other bits but equal or alike text: the writers copy a repeated text
// instead of formatting it, which must not carry over to the neighbours.
Mesh repeatedFields()
{
    using L = std::numeric_limits<float>;
    const float values[] = {0.0f, 0.0f, -0.0f, -0.0f, L::quiet_NaN(), -L::quiet_NaN(), std::bit_cast<float>(0x7FA00001u),
                            std::bit_cast<float>(0x7FA00001u), 0.999f, 0.9991f, 0.9991f, 1e-7f, 1e-7f, 123456.5f,
                            123457.5f, 0.0f};
    Mesh mesh = MeshGenerator::createPlane(2.0f, 1.0f, 4, 3); // whole rows share a coordinate
    for (const float value : values) {
        Vertex v(Vec3(value, value, value), Vec3(value, value, value));
        v.color = Vec3(value, value, value);
        v.uv[0] = v.uv[1] = value;
        mesh.vertices.push_back(v);
    }
    const auto n = static_cast<uint32_t>(mesh.vertices.size());
    for (uint32_t i = 0; i + 2 < n; ++i)
        mesh.triangles.push_back({n - 1 - i, i, n - 1 - i}); // a new vertex named twice in one row
    return mesh;
}

// More vertices than the writers keep texts for, named in an order that
// evicts them, and files of several output blocks.
Mesh largeScattered()
{
    std::mt19937 g(5);
    std::uniform_real_distribution<float> d(-1000.0f, 1000.0f);
    Mesh mesh;
    constexpr uint32_t n = 70000;
    for (uint32_t i = 0; i < n; ++i) {
        Vertex v(Vec3(d(g), d(g) * 1e-3f, d(g) * 1e5f), Vec3(d(g), d(g), d(g)));
        v.color = Vec3(d(g) * 1e-3f, 0.5f, 1.0f);
        v.uv[0] = d(g) * 1e-6f;
        mesh.vertices.push_back(v);
    }
    std::uniform_int_distribution<uint32_t> pick(0, n - 1);
    for (uint32_t i = 0; i < 6000; ++i) {
        mesh.triangles.push_back({i, i + 65536 < n ? i + 65536 : i + 1, i});
        mesh.triangles.push_back({pick(g), pick(g), pick(g)});
    }
    return mesh;
}

// A wavy grid whose fields all change from one vertex to the next, the
// colours running past both ends of 0..1.
Mesh variedGrid()
{
    constexpr int n = 40;
    Mesh mesh;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const float x = 0.0137f * static_cast<float>(i), z = -0.0113f * static_cast<float>(j);
            mesh.vertices.emplace_back(Vec3(x, std::sin(3.0f * x) * std::cos(2.0f * z), z));
        }
    appendGridTriangles(mesh, n - 1, n - 1);
    mesh.computeNormals();
    std::mt19937 g(9);
    std::uniform_real_distribution<float> d(-0.5f, 1.5f);
    for (Vertex& v : mesh.vertices) {
        v.color = Vec3(d(g), d(g), d(g));
        v.uv[0] = d(g);
        v.uv[1] = d(g);
    }
    return mesh;
}

TEST(MeshExporterText, FilesMatchThePlainStreamByteForByte)
{
    Mesh oneVertex;
    oneVertex.vertices.emplace_back(Vec3(-1e-30f, 3e38f, 0.5f));
    oneVertex.vertices.back().color = Vec3(254.0f / 255.0f, 1.0f / 255.0f, 0.999999f);
    Mesh named = unitCube();
    named.name = "line\nbreak\ttab\x7F end";
    const std::pair<const char*, Mesh> meshes[] = {
        {"empty", Mesh{}},
        {"one vertex", oneVertex},
        {"special triangle", specialTriangle()},
        {"cube", named},
        {"tricky numbers", trickyNumbers()},
        {"repeated fields", repeatedFields()},
        {"large, scattered", largeScattered()},
        {"varied grid", variedGrid()},
    };
    using Writer = bool (*)(const std::string&, const Mesh&);
    using Literal = std::string (*)(const Mesh&);
    const std::tuple<const char*, Writer, Literal> formats[] = {
        {"m.obj", &MeshExporter::exportOBJ, &literal::obj},
        {"m.stl", &MeshExporter::exportSTL, &literal::stl},
        {"m.ply", &MeshExporter::exportPLY, &literal::ply},
    };
    const fs::path dir = scratchDir();
    for (const auto& [name, mesh] : meshes) {
        for (const auto& [file, write, plain] : formats) {
            SCOPED_TRACE(std::string(name) + ", " + file);
            ASSERT_TRUE(write((dir / file).string(), mesh));
            const std::string expected = plain(mesh);
            const std::string written = readFile(dir / file);
            ASSERT_EQ(written.size(), expected.size());
            EXPECT_TRUE(written == expected) << "first difference at byte "
                                             << std::mismatch(written.begin(), written.end(), expected.begin()).first -
                                                    written.begin();
        }
    }
}

// Face rows read only the indices, so a few vertices can stand for a mesh
// whose indices pass 10^8, where the index texts are no longer kept.
TEST(MeshExporterText, IndicesBeyondTenToTheEightMatchThePlainStream)
{
    Mesh mesh = specialTriangle();
    mesh.triangles = {{99999999, 100000000, 100000001}, {4294967295u, 0, 99999999}, {100000000, 100000000, 2},
                      {1234567890, 4294967294u, 100000000}};
    using Writer = bool (*)(const std::string&, const Mesh&);
    using Literal = std::string (*)(const Mesh&);
    const std::tuple<const char*, Writer, Literal> formats[] = {
        {"m.obj", &MeshExporter::exportOBJ, &literal::obj},
        {"m.ply", &MeshExporter::exportPLY, &literal::ply},
    };
    const fs::path dir = scratchDir();
    for (const auto& [file, write, plain] : formats) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(write((dir / file).string(), mesh));
        EXPECT_EQ(readFile(dir / file), plain(mesh));
    }
}

TEST(MeshExporterDispatch, LowerCasesOnlyAsciiCapitals)
{
    EXPECT_EQ(MeshExporter::toLower("ABCXYZ abc"), "abcxyz abc");
    // The neighbours of A–Z, and Latin-1 capitals that a locale might lower.
    EXPECT_EQ(MeshExporter::toLower("@[`{"), "@[`{");
    EXPECT_EQ(MeshExporter::toLower("\xC0\xC9\xDE\xC3\x96"), "\xC0\xC9\xDE\xC3\x96");
}

// Makes `dir` the working folder while it lives. Paths relative to it hold
// only the folders a test named itself, whatever the build folder is called:
// the extension is read from the whole path.
class WorkingFolder {
public:
    explicit WorkingFolder(const fs::path& dir) : previous_(fs::current_path()) { fs::current_path(dir); }
    ~WorkingFolder() { fs::current_path(previous_); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    fs::path previous_;
};

TEST(MeshExporterDispatch, ExtensionSelectsTheWriter)
{
    struct Case {
        const char* name;
        const char* extension;
        const char* start;  // first bytes of the file written, or nullptr for none
        const char* reason; // why it fails, when it does
    };
    const char* noExtension = "The name has no extension to choose the format by.";
    const Case cases[] = {
        {"Mesh.OBJ", "obj", "# Exported from ", ""},
        {"a.Obj", "obj", "# Exported from ", ""},
        {"x.stl", "stl", "solid ", ""},
        {"model.tar.ply", "ply", "ply\n", ""},
        {"x.JSON", "json", "{\n", ""},
        {"x.X3d", "x3d", "<?xml", ""},
        {"x.wrl", "wrl", "#VRML V2.0 utf8\n", ""},
        {"x.DXF", "dxf", "0\nSECTION\n", ""},
        {"x.3DS", "3ds", "\x4D\x4D", ""},
        {"mesh.fbx", "fbx", nullptr, "No format is saved with the extension \".fbx\"."},
        {"Mesh.FBX", "fbx", nullptr, "No format is saved with the extension \".fbx\"."},
        {"mesh", "", nullptr, noExtension},
        {"trailing.", "", nullptr, noExtension},
        {"notes.txt", "txt", nullptr, "No format is saved with the extension \".txt\"."},
        {"x.Objx", "objx", nullptr, "No format is saved with the extension \".objx\"."},
        // The only dot is in a folder's name: the file's own name has none.
        {"my.models/mesh", "models/mesh", nullptr, noExtension},
        {"adir.stl/mesh", "stl/mesh", nullptr, noExtension},
    };
    const WorkingFolder here(scratchDir());
    fs::create_directories("my.models");
    fs::create_directories("adir.stl");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = c.name;
        EXPECT_EQ(MeshExporter::getFileExtension(path.string()), c.extension);
        EXPECT_EQ(MeshExporter::exportMesh(path.string(), specialTriangle()), c.start != nullptr);
        EXPECT_EQ(MeshExporter::lastFailure(), c.reason);
        if (c.start)
            EXPECT_EQ(readFile(path).rfind(c.start, 0), 0u);
        else
            EXPECT_FALSE(fs::exists(path));
    }
    EXPECT_EQ(MeshExporter::getFileExtension("no-dot-anywhere"), "");
}

// A mesh that a format cannot hold fails with the writer's own reason, which
// the next success clears.
TEST(MeshExporterDispatch, MeshTooLargeForThreeDsSaysSo)
{
    const fs::path dir = scratchDir();
    Mesh mesh;
    mesh.vertices.resize(65536);
    mesh.triangles.assign(3, Triangle{0, 1, 65535});
    EXPECT_FALSE(MeshExporter::exportMesh((dir / "big.3ds").string(), mesh));
    EXPECT_EQ(MeshExporter::lastFailure(),
              "A 3DS file holds at most 65535 vertices and 65535 triangles; this mesh has 65536 vertices and 3 triangles.");
    EXPECT_FALSE(fs::exists(dir / "big.3ds"));
    EXPECT_TRUE(MeshExporter::exportMesh((dir / "big.obj").string(), mesh));
    EXPECT_EQ(MeshExporter::lastFailure(), "");
}

TEST(MeshExporterPly, ColoursAreClampedToBytes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        Vec3 colour;
        const char* bytes;
    };
    const Case cases[] = {
        {{1.0f, 0.5f, 0.2f}, "255 127 51"},
        {{1.2f, -0.1f, 0.0f}, "255 0 0"},
        {{-0.5f, 0.0f, 0.999f}, "0 0 254"},
        {{nan, 1e30f, -1e30f}, "0 255 0"},
        {{inf, -inf, -nan}, "255 0 0"},
    };
    const fs::path path = scratchDir() / "colours.ply";
    for (const Case& c : cases) {
        Mesh mesh;
        mesh.vertices.emplace_back(Vec3(1.0f, 2.0f, 3.0f));
        mesh.vertices.back().color = c.colour;
        ASSERT_TRUE(MeshExporter::exportPLY(path.string(), mesh));
        const std::string text = readFile(path);
        EXPECT_NE(text.find("end_header\n1 2 3 0 0 0 " + std::string(c.bytes) + "\n"), std::string::npos) << text;
    }
}

TEST(MeshExporterStl, FacetNormalComesFromThePositions)
{
    struct Case {
        Vec3 p0, p1, p2;
        const char* row;
    };
    const Case cases[] = {
        // Stored normals are ignored; the length is divided out.
        {{0, 0, 0}, {3, 0, 0}, {0, 4, 0}, "  facet normal 0 0 1\n"},
        {{0, 0, 0}, {0, 4, 0}, {3, 0, 0}, "  facet normal 0 0 -1\n"},
        // Collinear: the zeros as computed, not normalised into NaN.
        {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, "  facet normal 0 0 0\n"},
    };
    const fs::path path = scratchDir() / "facet.stl";
    for (const Case& c : cases) {
        Mesh mesh;
        for (const Vec3& p : {c.p0, c.p1, c.p2})
            mesh.vertices.emplace_back(p, Vec3(5.0f, 5.0f, 5.0f));
        mesh.triangles = {{0, 1, 2}};
        ASSERT_TRUE(MeshExporter::exportSTL(path.string(), mesh));
        EXPECT_EQ(readFile(path).substr(std::string("solid Mesh\n").size(), std::string(c.row).size()), c.row);
    }
}

// A name comes from a file name and may hold anything; it must not break or
// inject into the file around it.
TEST(MeshExporterNames, NamesCannotBreakTheFormat)
{
    Mesh mesh = specialTriangle();
    mesh.name = "a\"b\\c\nd\te\x01\x7F\xC3\xA9\xFF";
    struct Case {
        const char* file;
        std::string expected; // must appear in the file
    };
    const Case cases[] = {
        {"n.obj", "\no a\"b\\c d e  \xC3\xA9\xFF\n\n"},
        {"n.stl", "solid a\"b\\c d e  \xC3\xA9\xFF\n"},
        {"n.stl", "\nendsolid a\"b\\c d e  \xC3\xA9\xFF\n"},
        {"n.json", "  \"name\": \"a\\\"b\\\\c\\nd\\te\\u0001\x7F\xC3\xA9\xEF\xBF\xBD\",\n"},
        {"n.fbx", "\tModel: 2345678901, \"Model::a'b\\c d e  \xC3\xA9\xFF\", \"Mesh\" {\n"},
    };
    const fs::path dir = scratchDir();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = (dir / c.file).string();
        const bool ok = MeshExporter::getFileExtension(path) == "fbx" ? FBXExporter::exportMesh(path, mesh)
                                                                     : MeshExporter::exportMesh(path, mesh);
        ASSERT_TRUE(ok);
        EXPECT_NE(readFile(path).find(c.expected), std::string::npos) << readFile(path);
    }
}

} // namespace
