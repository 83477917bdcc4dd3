#include "export/FBXExporter.h"
#include "export/MeshExporter.h"
#include "tests/export/ExportFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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

TEST(MeshExporterDispatch, LowerCasesOnlyAsciiCapitals)
{
    EXPECT_EQ(MeshExporter::toLower("ABCXYZ abc"), "abcxyz abc");
    // The neighbours of A–Z, and Latin-1 capitals that a locale might lower.
    EXPECT_EQ(MeshExporter::toLower("@[`{"), "@[`{");
    EXPECT_EQ(MeshExporter::toLower("\xC0\xC9\xDE\xC3\x96"), "\xC0\xC9\xDE\xC3\x96");
}

TEST(MeshExporterDispatch, ExtensionSelectsTheWriter)
{
    struct Case {
        const char* name;
        const char* extension;
        const char* start; // first bytes of the file written, or nullptr for none
    };
    const Case cases[] = {
        {"Mesh.OBJ", "obj", "# Exported from "},
        {"a.Obj", "obj", "# Exported from "},
        {"x.stl", "stl", "solid "},
        {"model.tar.ply", "ply", "ply\n"},
        {"x.JSON", "json", "{\n"},
        {"x.X3d", "x3d", "<?xml"},
        {"x.wrl", "wrl", "#VRML V2.0 utf8\n"},
        {"x.DXF", "dxf", "0\nSECTION\n"},
        {"x.3DS", "3ds", "\x4D\x4D"},
        {"mesh.fbx", "fbx", nullptr},
        {"Mesh.FBX", "fbx", nullptr},
        {"mesh", "", nullptr},
        {"trailing.", "", nullptr},
        {"notes.txt", "txt", nullptr},
        {"x.Objx", "objx", nullptr},
        {"my.models/mesh", "models/mesh", nullptr},
    };
    const fs::path dir = scratchDir();
    fs::create_directories(dir / "my.models");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir / c.name;
        EXPECT_EQ(MeshExporter::getFileExtension(path.string()), c.extension);
        EXPECT_EQ(MeshExporter::exportMesh(path.string(), specialTriangle()), c.start != nullptr);
        if (c.start)
            EXPECT_EQ(readFile(path).rfind(c.start, 0), 0u);
        else
            EXPECT_FALSE(fs::exists(path));
    }
    EXPECT_EQ(MeshExporter::getFileExtension("no-dot-anywhere"), "");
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
