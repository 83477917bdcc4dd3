// A writer says true only when the whole file is in place, and a failed save
// never costs the user the file that was there before.
#include "export/FBXExporter.h"
#include "export/MeshExporter.h"
#include "tests/export/ExportFixtures.h"

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace exportfixtures;
namespace fs = std::filesystem;

using Writer = bool (*)(const std::string&, const Mesh&);

bool animatedFbx(const std::string& path, const Mesh& mesh)
{
    VertexAnimator animator;
    animator.addKeyFrame(0.0f, mesh);
    animator.addKeyFrame(1.0f, mesh);
    return FBXExporter::exportAnimatedMesh(path, mesh, animator);
}

const std::pair<const char*, Writer> kWriters[] = {
    {"m.obj", &MeshExporter::exportOBJ},   {"m.stl", &MeshExporter::exportSTL},
    {"m.ply", &MeshExporter::exportPLY},   {"m.json", &MeshExporter::exportJSON},
    {"m.x3d", &MeshExporter::exportX3D},   {"m.wrl", &MeshExporter::exportWRL},
    {"m.dxf", &MeshExporter::exportDXF},   {"m.3ds", &MeshExporter::export3DS},
    {"m.fbx", &FBXExporter::exportMesh},   {"a.fbx", &animatedFbx},
};

// About 5000 vertices and 10000 triangles: every format passes 100 kB.
Mesh gridMesh()
{
    Mesh mesh;
    constexpr uint32_t n = 70;
    for (uint32_t i = 0; i < n; ++i)
        for (uint32_t j = 0; j < n; ++j)
            mesh.vertices.emplace_back(Vec3(0.123456f * i, 0.654321f * j, 0.5f), Vec3(0.0f, 0.0f, 1.0f));
    for (uint32_t i = 0; i + 1 < n; ++i)
        for (uint32_t j = 0; j + 1 < n; ++j) {
            const uint32_t a = i * n + j;
            mesh.triangles.push_back({a, a + n, a + 1});
            mesh.triangles.push_back({a + 1, a + n, a + n + 1});
        }
    return mesh;
}

std::vector<std::string> entriesOf(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ExportFailure, MissingFolderFailsAndCreatesNothing)
{
    const fs::path dir = scratchDir();
    for (const auto& [name, write] : kWriters) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(write((dir / "missing" / name).string(), specialTriangle()));
        EXPECT_FALSE(write((dir / name).string() + "/", specialTriangle()));
    }
    EXPECT_TRUE(entriesOf(dir).empty());
}

// The disk fills up part way: the file size limit of a child process stands in
// for it, with SIGXFSZ ignored so that the write itself reports the failure.
TEST(ExportFailure, FullDiskFailsAndKeepsThePreviousFile)
{
    const fs::path dir = scratchDir();
    const Mesh mesh = gridMesh();
    for (const auto& [name, write] : kWriters)
        writeFile(dir / name, "previous");

    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(report[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string results;
        for (const auto& [name, write] : kWriters) {
            results += write((dir / name).string(), mesh) ? '1' : '0';
            results += write((dir / ("new-" + std::string(name))).string(), mesh) ? '1' : '0';
        }
        const bool sent = ::write(report[1], results.data(), results.size()) == static_cast<ssize_t>(results.size());
        ::_exit(sent ? 0 : 1);
    }
    ::close(report[1]);
    char results[64] = {};
    const ssize_t got = ::read(report[0], results, sizeof results);
    ::close(report[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(got, static_cast<ssize_t>(2 * std::size(kWriters)));

    std::vector<std::string> expectedEntries;
    for (std::size_t i = 0; i < std::size(kWriters); ++i) {
        const char* name = kWriters[i].first;
        SCOPED_TRACE(name);
        EXPECT_EQ(results[2 * i], '0') << "a full disk reported as success";
        EXPECT_EQ(results[2 * i + 1], '0') << "a full disk reported as success";
        EXPECT_EQ(readFile(dir / name), "previous");
        expectedEntries.push_back(name);
    }
    // Neither the new targets nor any temporary file is left behind.
    std::sort(expectedEntries.begin(), expectedEntries.end());
    EXPECT_EQ(entriesOf(dir), expectedEntries);

    // Without the limit the same writes succeed.
    for (const auto& [name, write] : kWriters) {
        EXPECT_TRUE(write((dir / name).string(), mesh)) << name;
        EXPECT_GT(fs::file_size(dir / name), 64u * 1024u) << name;
    }
}

// Its folder would let a replacement in, but a write-protected file is not
// ours to overwrite. Permissions bind everyone but the superuser, so the
// writes run in a child that is nobody.
TEST(ExportFailure, WriteProtectedFileFailsAndStaysAsItWas)
{
    char folder[] = "/tmp/ovolan-protected-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const fs::path dir = folder;
    fs::permissions(dir, fs::perms::all);
    std::vector<std::string> names;
    for (const auto& [name, write] : kWriters) {
        writeFile(dir / name, "previous");
        fs::permissions(dir / name, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        names.push_back(name);
    }

    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(report[0]);
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        std::string results;
        for (const auto& [name, write] : kWriters)
            results += write((dir / name).string(), specialTriangle()) ? '1' : '0';
        const bool sent = ::write(report[1], results.data(), results.size()) == static_cast<ssize_t>(results.size());
        ::_exit(sent ? 0 : 1);
    }
    ::close(report[1]);
    char results[16] = {};
    const ssize_t got = ::read(report[0], results, sizeof results);
    ::close(report[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(got, static_cast<ssize_t>(std::size(kWriters)));

    for (std::size_t i = 0; i < std::size(kWriters); ++i) {
        const char* name = kWriters[i].first;
        SCOPED_TRACE(name);
        EXPECT_EQ(results[i], '0') << "a write-protected file was replaced";
        EXPECT_EQ(readFile(dir / name), "previous");
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(entriesOf(dir), names);
    fs::remove_all(dir);
}

TEST(ExportFailure, ReplacingKeepsPermissionsLinksAndSpecialFiles)
{
    const fs::path dir = scratchDir();
    const Mesh mesh = specialTriangle();
    for (const auto& [name, write] : kWriters) {
        SCOPED_TRACE(name);
        const fs::path target = dir / name;

        // Permissions of the file replaced.
        writeFile(target, "previous");
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        ASSERT_TRUE(write(target.string(), mesh));
        EXPECT_NE(readFile(target), "previous");
        EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        const std::string content = readFile(target);

        // Through a symbolic link: the link stays, the file it names changes.
        const fs::path link = dir / ("link-" + std::string(name));
        writeFile(target, "previous");
        fs::create_symlink(target.filename(), link);
        ASSERT_TRUE(write(link.string(), mesh));
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(readFile(target), content);

        // A second hard link sees the new content too.
        const fs::path hard = dir / ("hard-" + std::string(name));
        writeFile(target, "previous");
        fs::create_hard_link(target, hard);
        ASSERT_TRUE(write(target.string(), mesh));
        EXPECT_EQ(readFile(hard), content);
        EXPECT_EQ(fs::hard_link_count(target), 2u);

        // A pipe is written into, never replaced by a regular file.
        const fs::path pipe = dir / ("pipe-" + std::string(name));
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        std::string drained;
        std::thread reader([&] { drained = readFile(pipe); });
        const bool ok = write(pipe.string(), mesh);
        reader.join();
        EXPECT_TRUE(ok);
        EXPECT_TRUE(fs::is_fifo(pipe));
        if (MeshExporter::getFileExtension(name) != "fbx") { // FBX carries the time
            EXPECT_EQ(drained, content);
        }

        // A folder in the way is an error, and stays a folder.
        const fs::path folder = dir / ("folder-" + std::string(name));
        fs::create_directory(folder);
        EXPECT_FALSE(write(folder.string(), mesh));
        EXPECT_TRUE(fs::is_directory(folder));
    }
}

} // namespace
