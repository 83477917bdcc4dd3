// Independent readers open what the writers wrote and find the same mesh.
// The readers are Debian packages that scripts/install-deps installs; a
// missing reader fails the test rather than skipping it.
#include "export/FBXExporter.h"
#include "export/MeshExporter.h"
#include "tests/export/ExportFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace exportfixtures;
namespace fs = std::filesystem;

// Debian's own interpreter: the one python3-ezdxf installs into.
constexpr const char* kPython = "/usr/bin/python3";

// exitCode stays -1 when the shell did not exit normally, for example when a signal ended it. out
// and err hold the captured streams.
struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

::testing::AssertionResult haveTool(const std::string& tool, const char* package)
{
    // A name with a slash is a path and is checked as given. A bare name is looked up in each PATH
    // folder in turn, and empty PATH entries are skipped rather than taken as the current folder.
    if (tool.find('/') != std::string::npos) {
        if (::access(tool.c_str(), X_OK) == 0)
            return ::testing::AssertionSuccess();
    } else if (const char* path = std::getenv("PATH")) {
        std::istringstream dirs(path);
        for (std::string dir; std::getline(dirs, dir, ':');)
            if (!dir.empty() && ::access((dir + "/" + tool).c_str(), X_OK) == 0)
                return ::testing::AssertionSuccess();
    }
    // Returning an assertion result lets ASSERT_TRUE stop the test and print which package to
    // install, so a missing tool fails the test instead of skipping it.
    return ::testing::AssertionFailure() << tool << " is missing: install the Debian package " << package
                                         << " (scripts/install-deps does)";
}

// Paths come from the scratch folder and hold no quotes.
ToolRun run(const fs::path& dir, const std::string& command)
{
    const fs::path out = dir / "stdout.txt";
    const fs::path err = dir / "stderr.txt";
    // Each run truncates both capture files, so nothing from an earlier command carries over.
    // Reading stdin from /dev/null hands a tool that waits for input an end of file instead of
    // letting it hang. The single quotes hold only because the paths contain no quotes.
    const std::string full = command + " >'" + out.string() + "' 2>'" + err.string() + "' </dev/null";
    const int status = std::system(full.c_str());
    ToolRun r;
    // std::system returns a wait status. WIFEXITED separates a normal exit, whose code WEXITSTATUS
    // extracts, from any other ending.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = readFile(out);
    r.err = readFile(err);
    return r;
}

// The integers that follow "label" on its line, such as "Faces:  12".
std::vector<long> numbersAfter(const std::string& text, const std::string& label)
{
    std::vector<long> numbers;
    // Only the first occurrence of the label counts; a later line with the same label is ignored.
    const auto at = text.find(label);
    if (at == std::string::npos)
        return numbers;
    const auto from = at + label.size();
    // With no newline after the label, find returns npos and substr takes the rest of the text.
    std::istringstream line(text.substr(from, text.find('\n', from) - from));
    std::string word;
    while (line >> word) {
        char* stop = nullptr;
        const long value = std::strtol(word.c_str(), &stop, 10);
        // A word counts only if strtol consumes all of it, so ":" and "12," are dropped while "-5"
        // is kept. For "Number of facets : 12 12" the result is {12, 12}.
        if (stop != word.c_str() && *stop == '\0')
            numbers.push_back(value);
    }
    return numbers;
}

// Each byte becomes two lowercase hex digits, high nibble first, the same form as Python's
// bytes.hex(). This lets names be compared exactly as the reader script prints them.
std::string hexOf(const std::string& bytes)
{
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : bytes) {
        hex += kHex[c >> 4];
        hex += kHex[c & 0xF];
    }
    return hex;
}

TEST(Interop, AssimpReadsEveryFormatItKnows)
{
    ASSERT_TRUE(haveTool("assimp", "assimp-utils"));
    const fs::path dir = scratchDir();
    const Mesh cube = unitCube();
    VertexAnimator animator;
    animator.addKeyFrame(0.0f, cube);
    // Both key frames hold the same cube, so the animated file is read back with the same counts
    // and bounds as the static one.
    animator.addKeyFrame(2.0f, cube);
    struct Case {
        const char* file;
        long vertices; // as read, before any processing
    };
    // Some importers keep the eight shared vertices, others give every
    // triangle corner its own: 36.
    const Case cases[] = {{"cube.obj", 36}, {"cube.stl", 36}, {"cube.ply", 8},  {"cube.3ds", 36},
                          {"cube.x3d", 8},  {"cube.dxf", 36}, {"cube.fbx", 36}, {"animated.fbx", 36}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = (dir / c.file).string();
        const std::string file = c.file;
        // FBX names go to FBXExporter because the dispatching MeshExporter::exportMesh refuses the
        // fbx extension.
        if (file == "animated.fbx")
            ASSERT_TRUE(FBXExporter::exportAnimatedMesh(path, cube, animator));
        else if (MeshExporter::getFileExtension(file) == "fbx")
            ASSERT_TRUE(FBXExporter::exportMesh(path, cube));
        else
            ASSERT_TRUE(MeshExporter::exportMesh(path, cube));

        // --raw reports the data as the importer read it, before any processing. That is why the
        // vertex count differs by format while every case expects 12 faces.
        const ToolRun raw = run(dir, "assimp info '" + path + "' --raw");
        ASSERT_EQ(raw.exitCode, 0) << raw.out << raw.err;
        // The leading newline anchors each label to the start of a line, so a label embedded in a
        // longer one cannot match.
        EXPECT_EQ(numbersAfter(raw.out, "\nMeshes:"), std::vector<long>{1});
        EXPECT_EQ(numbersAfter(raw.out, "\nFaces:"), std::vector<long>{12});
        EXPECT_EQ(numbersAfter(raw.out, "\nVertices:"), std::vector<long>{c.vertices});

        // The full import runs assimp's checks and processing over the scene.
        const ToolRun r = run(dir, "assimp info '" + path + "'");
        ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
        EXPECT_EQ(r.out.find("ERROR"), std::string::npos) << r.out;
        EXPECT_EQ(numbersAfter(r.out, "\nFaces:"), std::vector<long>{12});
        // The bounds show that coordinates survive the trip: every case expects -0.5 to 0.5 on
        // each axis.
        EXPECT_NE(r.out.find("Minimum point      (-0.500000 -0.500000 -0.500000)"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("Maximum point      (0.500000 0.500000 0.500000)"), std::string::npos) << r.out;
    }
}

TEST(Interop, EzdxfAuditsTheDrawingClean)
{
    // The interpreter is given as a fixed path, so haveTool checks that file directly instead of
    // searching PATH.
    ASSERT_TRUE(haveTool(kPython, "python3"));
    const fs::path dir = scratchDir();
    const fs::path path = dir / "cube.dxf";
    ASSERT_TRUE(MeshExporter::exportDXF(path.string(), unitCube()));
    // The script collects the four corners of each 3DFACE and counts a face as a triangle when its
    // fourth corner repeats the third. The expected line reads: version AC1015, 12 faces, all 12
    // of them triangles, 8 distinct corners, and no audit errors or fixes.
    writeFile(dir / "audit.py", "import sys\n"
                                "try:\n"
                                "    import ezdxf\n"
                                "except ImportError:\n"
                                "    sys.exit('ezdxf is missing: install the Debian package python3-ezdxf')\n"
                                "doc = ezdxf.readfile(sys.argv[1])\n"
                                "auditor = doc.audit()\n"
                                "faces = doc.modelspace().query('3DFACE')\n"
                                "corners = set()\n"
                                "triangles = 0\n"
                                "for f in faces:\n"
                                "    v = [f.dxf.vtx0, f.dxf.vtx1, f.dxf.vtx2, f.dxf.vtx3]\n"
                                "    corners.update(tuple(p) for p in v)\n"
                                "    triangles += v[3] == v[2]\n"
                                "print(doc.dxfversion, len(faces), triangles, len(corners),\n"
                                "      len(auditor.errors), len(auditor.fixes))\n");
    const ToolRun r = run(dir, std::string(kPython) + " '" + (dir / "audit.py").string() + "' '" + path.string() + "'");
    // When ezdxf is missing, sys.exit with a message writes that message to stderr and exits
    // nonzero, and the assertion prints it.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "AC1015 12 12 8 0 0\n") << r.err;
}

TEST(Interop, StrictJsonParserReadsCountsAndName)
{
    ASSERT_TRUE(haveTool(kPython, "python3"));
    const fs::path dir = scratchDir();
    // Non-finite numbers are not JSON: parse_constant rejects them.
    writeFile(dir / "read.py", "import json, sys\n"
                               "def reject(name):\n"
                               "    raise ValueError('not JSON: ' + name)\n"
                               "with open(sys.argv[1], encoding='utf-8', errors='strict') as f:\n"
                               "    d = json.load(f, parse_constant=reject)\n"
                               "print(d['vertexCount'], len(d['vertices']), d['triangleCount'], len(d['triangles']),\n"
                               "      d['name'].encode('utf-8').hex())\n");
    Mesh cube = unitCube();
    Mesh awkward = specialTriangle();
    // The trailing 0xFF is not valid UTF-8. The expectation shows it replaced by EF BF BD, the
    // UTF-8 form of the replacement character, while the valid pair C3 A9 passes through
    // unchanged.
    awkward.name = "say \"hi\"\\\n\ttab\x01\xC3\xA9\xFF";
    const std::pair<Mesh, std::string> cases[] = {
        {cube, "8 8 12 12 " + hexOf("Cube")},
        {awkward, "3 3 1 1 " + hexOf("say \"hi\"\\\n\ttab\x01\xC3\xA9\xEF\xBF\xBD")},
    };
    // Each case overwrites the same mesh.json. The count fields are printed beside the lengths of
    // their arrays, so a count that disagrees with its array shows up.
    for (const auto& [mesh, expected] : cases) {
        const fs::path path = dir / "mesh.json";
        ASSERT_TRUE(MeshExporter::exportJSON(path.string(), mesh));
        // errors='strict' makes any invalid UTF-8 fail the read, and parse_constant fails on NaN
        // or Infinity. Either failure exits nonzero with the traceback in r.err.
        const ToolRun r = run(dir, std::string(kPython) + " '" + (dir / "read.py").string() + "' '" + path.string() + "'");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, expected + "\n");
    }
}

// tovrmlx3d converts to X3D's XML encoding; the counts are read from that.
TEST(Interop, Tovrmlx3dReadsWrlAndX3d)
{
    ASSERT_TRUE(haveTool("tovrmlx3d", "view3dscene"));
    const fs::path dir = scratchDir();
    // The same cube is written through the dispatching writer as VRML and as X3D. tovrmlx3d
    // rewrites both in XML, so one attribute reader serves both.
    for (const char* file : {"cube.wrl", "cube.x3d"}) {
        SCOPED_TRACE(file);
        const fs::path path = dir / file;
        ASSERT_TRUE(MeshExporter::exportMesh(path.string(), unitCube()));
        const ToolRun r = run(dir, "tovrmlx3d '" + path.string() + "' --encoding xml");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, ""); // warnings, such as unknown fields, go here

        auto attribute = [&](const std::string& name) {
            const std::string key = name + "=\"";
            auto from = r.out.find(key);
            // A match counts only when whitespace or the start of the output comes before it, so
            // the name cannot match as the tail of a longer attribute name.
            while (from != std::string::npos && from > 0 && !std::isspace(static_cast<unsigned char>(r.out[from - 1])))
                from = r.out.find(key, from + 1);
            // An absent attribute gives an empty list, which then fails the size checks below.
            if (from == std::string::npos)
                return std::vector<std::string>{};
            const auto start = from + key.size();
            std::istringstream words(r.out.substr(start, r.out.find('"', start) - start));
            std::vector<std::string> values;
            for (std::string w; words >> w;)
                values.push_back(w);
            return values;
        };
        const auto points = attribute("point");
        const auto normals = attribute("vector");
        const auto indices = attribute("coordIndex");
        // Eight points and eight normals of three numbers each. Each of the 12 triangles
        // contributes three indices plus a -1 terminator, 48 words in all.
        EXPECT_EQ(points.size(), 3u * 8u);
        EXPECT_EQ(normals.size(), 3u * 8u);
        EXPECT_EQ(std::count(indices.begin(), indices.end(), "-1"), 12);
        EXPECT_EQ(indices.size(), 4u * 12u);
        EXPECT_NE(r.out.find("solid=\"false\""), std::string::npos);
    }
}

TEST(Interop, AdmeshFindsAClosedConsistentSolid)
{
    ASSERT_TRUE(haveTool("admesh", "admesh"));
    const fs::path dir = scratchDir();
    const fs::path path = dir / "cube.stl";
    ASSERT_TRUE(MeshExporter::exportSTL(path.string(), unitCube()));
    const ToolRun r = run(dir, "admesh '" + path.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    // The writer must produce ASCII STL, not binary.
    EXPECT_NE(r.out.find("File type          : ASCII STL file"), std::string::npos) << r.out;
    // admesh prints these lines with two columns, and both must show 12 facets and no disconnected
    // ones. The degenerate and repair lines carry a single number each.
    EXPECT_EQ(numbersAfter(r.out, "Number of facets"), (std::vector<long>{12, 12}));
    EXPECT_EQ(numbersAfter(r.out, "Total disconnected facets"), (std::vector<long>{0, 0}));
    EXPECT_EQ(numbersAfter(r.out, "Degenerate facets"), std::vector<long>{0});
    // Facet normals agree with the winding.
    EXPECT_EQ(numbersAfter(r.out, "Normals fixed"), std::vector<long>{0});
    EXPECT_EQ(numbersAfter(r.out, "Facets reversed"), std::vector<long>{0});
}

} // namespace
