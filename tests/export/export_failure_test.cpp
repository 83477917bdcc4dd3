// A writer says true only when the whole file is in place, and a failed save
// never costs the user the file that was there before.
#include "export/FBXExporter.h"
#include "export/MeshExporter.h"
#include "export/OutputFile.h"
#include "geometry/GridTriangles.h"
#include "tests/export/ExportFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <map>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/file.h>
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
Mesh gridMesh(uint32_t n = 70)
{
    Mesh mesh;
    for (uint32_t i = 0; i < n; ++i)
        for (uint32_t j = 0; j < n; ++j)
            mesh.vertices.emplace_back(Vec3(0.123456f * i, 0.654321f * j, 0.5f), Vec3(0.0f, 0.0f, 1.0f));
    appendGridTriangles(mesh, n - 1, n - 1);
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

// Every name in a folder with its bytes: equal before and after a failed save
// means no old byte changed and no temporary file was left behind.
std::map<std::string, std::string> contentsOf(const fs::path& dir)
{
    std::map<std::string, std::string> contents;
    for (const auto& e : fs::directory_iterator(dir))
        contents[e.path().filename().string()] = fs::is_fifo(e.path()) ? "(pipe)" : readFile(e.path());
    return contents;
}

// The names whose bytes differ between two listings, or that only one holds.
std::vector<std::string> changedEntries(const std::map<std::string, std::string>& before,
                                        const std::map<std::string, std::string>& after)
{
    std::vector<std::string> changed;
    for (const auto& [name, bytes] : before)
        if (!after.contains(name) || after.at(name) != bytes)
            changed.push_back(name);
    for (const auto& [name, bytes] : after)
        if (!before.contains(name))
            changed.push_back(name);
    return changed;
}

// Runs `body` in a child process (for limits, signals and identities that
// would hold for the whole test program) and returns what it returned, while
// `meanwhile` runs here. A child that hangs is ended by an alarm; one that
// does not exit normally fails the test.
std::string inChild(const std::function<std::string()>& body, const std::function<void()>& meanwhile = {})
{
    int report[2];
    if (::pipe(report) != 0) {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        ::alarm(60);
        const std::string results = body();
        const bool sent = ::write(report[1], results.data(), results.size()) == static_cast<ssize_t>(results.size());
        ::_exit(sent ? 0 : 1);
    }
    ::close(report[1]);
    if (meanwhile)
        meanwhile();
    std::string results;
    char buffer[256];
    for (ssize_t n; child > 0 && (n = ::read(report[0], buffer, sizeof buffer)) > 0;)
        results.append(buffer, static_cast<std::size_t>(n));
    ::close(report[0]);
    int status = 0;
    EXPECT_GT(child, 0) << "no child process";
    if (child > 0 && ::waitpid(child, &status, 0) == child) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended with status " << status;
    }
    return results;
}

// Permissions bind everyone but the superuser: a test run as root drops to
// nobody where they matter.
void becomeNobodyIfRoot()
{
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
        ::_exit(2);
}

// The disk fills up after 64 kB: the file size limit stands in for it, with
// SIGXFSZ ignored so that the write itself reports the failure.
void limitFileSize()
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 64 * 1024;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

// A fresh folder below /tmp that nobody may enter and write.
fs::path sharedScratch()
{
    char folder[] = "/tmp/ovolan-export-XXXXXX";
    if (::mkdtemp(folder) == nullptr)
        return {};
    fs::permissions(folder, fs::perms::all);
    return folder;
}

// Reads a pipe until its last writer is gone. The read end is open before the
// save starts, so the save finds a reader, and a writer of our own keeps the
// reader from seeing the end before the save has even opened the pipe.
class PipeReader {
public:
    explicit PipeReader(const fs::path& pipe)
        : readEnd_(::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)), holder_(::open(pipe.c_str(), O_WRONLY | O_CLOEXEC))
    {
        ::fcntl(readEnd_, F_SETFL, 0);
        thread_ = std::thread([this] {
            char buffer[65536];
            for (ssize_t n; (n = ::read(readEnd_, buffer, sizeof buffer)) > 0;)
                drained_.append(buffer, static_cast<std::size_t>(n));
        });
    }
    ~PipeReader() { finish(); }

    std::string finish()
    {
        if (holder_ >= 0)
            ::close(holder_);
        holder_ = -1;
        if (thread_.joinable())
            thread_.join();
        if (readEnd_ >= 0)
            ::close(readEnd_);
        readEnd_ = -1;
        return drained_;
    }

private:
    int readEnd_;
    int holder_;
    std::thread thread_;
    std::string drained_;
};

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

TEST(ExportFailure, FullDiskFailsAndKeepsThePreviousFile)
{
    const fs::path dir = scratchDir();
    const Mesh mesh = gridMesh();
    for (const auto& [name, write] : kWriters)
        writeFile(dir / name, "previous");

    const std::string results = inChild([&] {
        limitFileSize();
        std::string results;
        for (const auto& [name, write] : kWriters) {
            results += write((dir / name).string(), mesh) ? '1' : '0';
            results += write((dir / ("new-" + std::string(name))).string(), mesh) ? '1' : '0';
        }
        return results;
    });
    ASSERT_EQ(results.size(), 2 * std::size(kWriters));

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
// ours to overwrite.
TEST(ExportFailure, WriteProtectedFileFailsAndStaysAsItWas)
{
    const fs::path dir = sharedScratch();
    ASSERT_FALSE(dir.empty());
    std::vector<std::string> names;
    for (const auto& [name, write] : kWriters) {
        writeFile(dir / name, "previous");
        fs::permissions(dir / name, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        names.push_back(name);
    }

    const std::string results = inChild([&] {
        becomeNobodyIfRoot();
        std::string results;
        for (const auto& [name, write] : kWriters)
            results += write((dir / name).string(), specialTriangle()) ? '1' : '0';
        return results;
    });
    ASSERT_EQ(results.size(), std::size(kWriters));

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
        EXPECT_EQ(maskTimeStamp(readFile(target)), maskTimeStamp(content));

        // A second hard link sees the new content too.
        const fs::path hard = dir / ("hard-" + std::string(name));
        writeFile(target, "previous");
        fs::create_hard_link(target, hard);
        ASSERT_TRUE(write(target.string(), mesh));
        EXPECT_EQ(maskTimeStamp(readFile(hard)), maskTimeStamp(content));
        EXPECT_EQ(fs::hard_link_count(target), 2u);

        // A pipe is written into, never replaced by a regular file.
        const fs::path pipe = dir / ("pipe-" + std::string(name));
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        PipeReader reader(pipe);
        const bool ok = write(pipe.string(), mesh);
        const std::string drained = reader.finish();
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

// Where no temporary file can serve, the target is rewritten in place; the old
// bytes must outlive a full disk all the same. A name near the file system's
// limit must not push a save there at all.
TEST(ExportFailure, InPlaceSavesKeepTheOldFileUntilTheNewOneFits)
{
    struct Case {
        const char* label;
        bool longName;       // 250 bytes: a temporary named after it in full would not fit
        bool hardLink;       // a second name shares the file, so it keeps its identity
        bool readOnlyFolder; // refuses the temporary; entered as nobody when root
    };
    const Case cases[] = {
        {"250-byte name", true, false, false},
        {"hard link", false, true, false},
        {"writable file in a read-only folder", false, false, true},
        {"250-byte hard-linked name in a read-only folder", true, true, true},
    };
    const fs::path root = sharedScratch();
    ASSERT_FALSE(root.empty());
    const Mesh mesh = gridMesh();
    fs::create_directory(root / "reference");
    for (const auto& [name, write] : kWriters)
        ASSERT_TRUE(write((root / "reference" / name).string(), mesh));

    for (std::size_t c = 0; c < std::size(cases); ++c) {
        const Case& test = cases[c];
        SCOPED_TRACE(test.label);
        const fs::path dir = root / std::to_string(c);
        fs::create_directory(dir);
        std::vector<std::string> targets;
        for (const auto& [name, write] : kWriters) {
            std::string file = name;
            if (test.longName)
                file.insert(0, 250 - file.size(), 'n');
            writeFile(dir / file, "previous");
            fs::permissions(dir / file, fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec));
            if (test.hardLink)
                fs::create_hard_link(dir / file, dir / ("h" + file));
            targets.push_back((dir / file).string());
        }
        if (test.readOnlyFolder)
            fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        const auto before = contentsOf(dir);

        const auto saveAll = [&](bool full) {
            return inChild([&] {
                if (test.readOnlyFolder)
                    becomeNobodyIfRoot();
                if (full)
                    limitFileSize();
                std::string results;
                for (std::size_t i = 0; i < std::size(kWriters); ++i)
                    results += kWriters[i].second(targets[i], mesh) ? '1' : '0';
                return results;
            });
        };
        EXPECT_EQ(saveAll(true), std::string(std::size(kWriters), '0')) << "a full disk reported as success";
        EXPECT_EQ(changedEntries(before, contentsOf(dir)), std::vector<std::string>{})
            << "an old file changed or a temporary was left";

        EXPECT_EQ(saveAll(false), std::string(std::size(kWriters), '1'));
        EXPECT_EQ(entriesOf(dir).size(), before.size()) << "a temporary was left";
        for (std::size_t i = 0; i < std::size(kWriters); ++i) {
            const std::string name = kWriters[i].first;
            SCOPED_TRACE(name);
            const std::string expected = maskTimeStamp(readFile(root / "reference" / name));
            EXPECT_EQ(maskTimeStamp(readFile(targets[i])), expected);
            if (test.hardLink) {
                EXPECT_EQ(fs::hard_link_count(targets[i]), 2u);
                EXPECT_EQ(readFile(fs::path(targets[i]).parent_path() / ("h" + fs::path(targets[i]).filename().string())),
                          readFile(targets[i]));
            }
        }
        fs::permissions(dir, fs::perms::owner_write, fs::perm_options::add);
    }
    fs::remove_all(root);
}

// A pipe is written only while someone reads it. The save runs in a child that
// ignores SIGPIPE as the program does: every writer opens its file through the
// same path, so one writer stands for all.
TEST(ExportFailure, PipesNeverHoldTheSaveOrEndTheProgram)
{
    enum class Reader { None, ClosesEarly, StopsReading };
    const std::pair<const char*, Reader> cases[] = {
        {"no reader", Reader::None},
        {"a reader that closes after the first bytes", Reader::ClosesEarly},
        {"a reader that stops reading", Reader::StopsReading},
    };
    const fs::path dir = scratchDir();
    const Mesh mesh = gridMesh(); // more than a pipe holds
    for (const auto& [label, reader] : cases) {
        SCOPED_TRACE(label);
        const fs::path pipe = dir / (std::string(label) + ".obj");
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        const int readEnd = reader == Reader::None ? -1 : ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_TRUE(reader == Reader::None || readEnd >= 0);

        const std::string result = inChild(
            [&] {
                std::signal(SIGPIPE, SIG_IGN);
                if (readEnd >= 0)
                    ::close(readEnd); // the reader is the parent alone
                return std::string(MeshExporter::exportOBJ(pipe.string(), mesh) ? "1" : "0");
            },
            [&] {
                if (reader != Reader::ClosesEarly)
                    return;
                pollfd entry{readEnd, POLLIN, 0};
                char buffer[100];
                if (::poll(&entry, 1, 30000) == 1) {
                    EXPECT_GT(::read(readEnd, buffer, sizeof buffer), 0);
                }
                ::close(readEnd);
            });
        if (reader == Reader::StopsReading)
            ::close(readEnd);
        EXPECT_EQ(result, "0");
        EXPECT_TRUE(fs::is_fifo(pipe));
    }
}

// Changing a file's owner clears its set-id bits, so a replacement gets its
// owner before its mode; where the owner cannot be kept, neither can the bits.
TEST(ExportFailure, ReplacingKeepsSetIdBitsWithTheOwner)
{
    struct Case {
        const char* label;
        uid_t owner;
        gid_t group;
        fs::perms mode;
        bool savedByNobody;
        fs::perms expected;
        uid_t expectedOwner;
    };
    const fs::perms setId = fs::perms::set_uid | fs::perms::set_gid;
    const fs::perms rwxr_xr_x = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec;
    std::vector<Case> cases = {{"own file", ::geteuid(), ::getegid(), setId | rwxr_xr_x, false, setId | rwxr_xr_x, ::geteuid()}};
    if (::geteuid() == 0) {
        cases.push_back({"another user's file", 65534, 65534, setId | rwxr_xr_x, false, setId | rwxr_xr_x, 65534});
        cases.push_back({"a file whose owner nobody cannot keep", 0, 0, setId | fs::perms::all, true, fs::perms::all, 65534});
    }
    const fs::path dir = sharedScratch();
    ASSERT_FALSE(dir.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path target = dir / "tool.obj";
        writeFile(target, "previous");
        ASSERT_EQ(::chown(target.c_str(), c.owner, c.group), 0);
        fs::permissions(target, c.mode);
        const std::string result = inChild([&] {
            if (c.savedByNobody)
                becomeNobodyIfRoot();
            return std::string(MeshExporter::exportOBJ(target.string(), specialTriangle()) ? "1" : "0");
        });
        EXPECT_EQ(result, "1");
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_NE(readFile(target), "previous");
        EXPECT_EQ(st.st_uid, c.expectedOwner);
        EXPECT_EQ(static_cast<fs::perms>(st.st_mode & 07777), c.expected);
        fs::remove(target);
    }
    fs::remove_all(dir);
}

// Runs `body` in a child process that is expected to die by a signal, and
// returns that signal (0 when the child exited instead).
int signalOfChild(const std::function<void()>& body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(60);
        body();
        ::_exit(0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return -1;
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

// The step of an in-place rewrite at which the child dies.
OutputFile::Step gKillAt = OutputFile::Step::BackedUp;

void killAtStep(OutputFile::Step step)
{
    if (step == gKillAt)
        ::raise(SIGKILL);
}

// Distinct bytes, more than one block of the writers' buffer and longer than
// the new file, so that a rewrite cut short is plainly torn.
std::string oldContent()
{
    std::string bytes;
    for (uint32_t i = 0; bytes.size() < 1'500'000; ++i)
        bytes += "old line " + std::to_string(i) + "\n";
    return bytes;
}

// Every name in a folder that starts with `stem`, in order.
std::vector<std::string> namesStartingWith(const fs::path& dir, const std::string& stem)
{
    std::vector<std::string> names = entriesOf(dir);
    std::erase_if(names, [&](const std::string& name) { return !name.starts_with(stem); });
    return names;
}

// Every file of a folder whose name starts with `stem` and holds `bytes`.
std::vector<std::string> holdersOf(const fs::path& dir, const std::string& stem, const std::string& bytes)
{
    std::vector<std::string> names = namesStartingWith(dir, stem);
    std::erase_if(names, [&](const std::string& name) {
        return !fs::is_regular_file(dir / name) || readFile(dir / name) != bytes;
    });
    return names;
}

// Runs each body in a child of its own, all of them let go at once, and
// returns what each returned.
std::vector<std::string> inChildrenAtOnce(const std::vector<std::function<std::string()>>& bodies)
{
    int gate[2];
    if (::pipe(gate) != 0) {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    std::vector<std::string> results(bodies.size());
    // Each child is started while the one before it runs; the last start
    // closes the gate, which every child waits on.
    std::function<void(std::size_t)> start = [&](std::size_t i) {
        if (i == bodies.size()) {
            ::close(gate[1]);
            return;
        }
        results[i] = inChild(
            [&] {
                ::close(gate[1]);
                char byte;
                while (::read(gate[0], &byte, 1) < 0 && errno == EINTR) {
                }
                return bodies[i]();
            },
            [&] { start(i + 1); });
    };
    start(0);
    ::close(gate[0]);
    return results;
}

// The link names a file that is not there: a failed save leaves none, a
// successful one makes it, and the link stays a link either way.
TEST(ExportFailure, SavingThroughALinkToNothingCreatesOnlyOnSuccess)
{
    struct Case {
        const char* label;
        std::vector<std::pair<std::string, std::string>> links; // name, what it points to
        std::string target;                                   // where the file ends up
    };
    const Case cases[] = {
        {"beside the link", {{"d", "target"}}, "target"},
        {"in another folder", {{"d", "other/target"}}, "other/target"},
        {"through a chain of links", {{"d", "e"}, {"e", "other/target"}}, "other/target"},
    };
    const Mesh mesh = gridMesh();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path dir = scratchDir();
        fs::create_directory(dir / "other");
        std::vector<std::string> paths;
        for (const auto& [name, write] : kWriters) {
            for (const auto& [link, to] : c.links)
                fs::create_symlink(to + "-" + name, dir / (link + "-" + name));
            paths.push_back((dir / (c.links.front().first + "-" + name)).string());
        }
        const auto before = contentsOf(dir);
        const auto othersBefore = contentsOf(dir / "other");

        const std::string results = inChild([&] {
            limitFileSize();
            std::string results;
            for (std::size_t i = 0; i < std::size(kWriters); ++i)
                results += kWriters[i].second(paths[i], mesh) ? '1' : '0';
            return results;
        });
        EXPECT_EQ(results, std::string(std::size(kWriters), '0')) << "a full disk reported as success";
        EXPECT_EQ(changedEntries(before, contentsOf(dir)), std::vector<std::string>{});
        EXPECT_EQ(changedEntries(othersBefore, contentsOf(dir / "other")), std::vector<std::string>{});

        for (std::size_t i = 0; i < std::size(kWriters); ++i) {
            const std::string name = kWriters[i].first;
            SCOPED_TRACE(name);
            ASSERT_TRUE(kWriters[i].second(paths[i], mesh));
            EXPECT_TRUE(fs::is_symlink(paths[i]));
            ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(dir / (c.target + "-" + name))));
            EXPECT_GT(fs::file_size(dir / (c.target + "-" + name)), 64u * 1024u);
        }
    }
}

// A file rewritten in place (a second hard link shares it, or its folder
// refuses a temporary) is backed up first: a save killed at any step of the
// rewrite leaves the old bytes whole, at the target or in the backup, whose
// name tells what it is. A copy cut short keeps its hidden name, so a name
// ending in "~" never holds part of one. The next save never overwrites
// either.
TEST(ExportFailure, InPlaceRewriteKilledMidwayKeepsTheOldBytes)
{
    struct Case {
        const char* label;
        bool readOnlyFolder; // the backup goes to the temporary folder; entered as nobody when root
    };
    const Case cases[] = {{"hard link", false}, {"hard link in a read-only folder", true}};
    struct Kill {
        const char* label;
        OutputFile::Step step;
        bool oldAtTarget; // the target still holds the old bytes
        bool newAtTarget; // the target holds the new bytes already
        bool backupNamed; // the backup has its name, else part of it lies under the hidden one
    };
    const Kill kills[] = {
        {"inside the backup's copy", OutputFile::Step::CopyingBackup, true, false, false},
        {"once backed up", OutputFile::Step::BackedUp, true, false, true},
        {"after the first block", OutputFile::Step::Overwriting, false, false, true},
        {"before the backup is removed", OutputFile::Step::Overwritten, false, true, true},
    };
    const std::pair<const char*, Writer> writers[] = {{"m.obj", &MeshExporter::exportOBJ},
                                                      {"m.fbx", &FBXExporter::exportMesh}};
    const Mesh mesh = gridMesh();
    const std::string old = oldContent();
    const fs::path root = sharedScratch();
    ASSERT_FALSE(root.empty());
    fs::create_directory(root / "reference");
    for (const auto& [name, write] : writers)
        ASSERT_TRUE(write((root / "reference" / name).string(), mesh));

    int run = 0;
    for (const Case& c : cases) {
        for (const Kill& kill : kills) {
            for (const auto& [name, write] : writers) {
                SCOPED_TRACE(std::string(c.label) + ", killed " + kill.label + ", " + name);
                const fs::path dir = root / std::to_string(run);
                const fs::path temporary = root / ("tmp" + std::to_string(run++));
                fs::create_directory(dir);
                fs::create_directory(temporary);
                fs::permissions(temporary, fs::perms::all);
                const fs::path target = dir / name;
                writeFile(target, old);
                fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                            fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
                fs::create_hard_link(target, dir / "second-name");
                if (c.readOnlyFolder)
                    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                             fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
                const fs::path backups = c.readOnlyFolder ? temporary : dir;

                gKillAt = kill.step;
                const auto save = [&, write = write] {
                    ::setenv("TMPDIR", temporary.c_str(), 1);
                    if (c.readOnlyFolder)
                        becomeNobodyIfRoot();
                    OutputFile::stepForTesting = &killAtStep;
                    write(target.string(), mesh);
                };
                ASSERT_EQ(signalOfChild(save), SIGKILL) << "the save was not killed";

                const std::string expected = maskTimeStamp(readFile(root / "reference" / name));
                const std::string atTarget = readFile(target);
                EXPECT_EQ(atTarget == old, kill.oldAtTarget);
                EXPECT_EQ(maskTimeStamp(atTarget) == expected, kill.newAtTarget);
                const std::string backupName = std::string(name) + "~";
                const std::string hiddenStem = "." + backupName + ".";
                const auto expectBackups = [&] {
                    const auto named = kill.backupNamed ? std::vector<std::string>{backupName} : std::vector<std::string>{};
                    EXPECT_EQ(namesStartingWith(backups, backupName), named) << "a backup name holds part of a copy";
                    EXPECT_EQ(holdersOf(backups, backupName, old), named) << "no backup holds the old bytes";
                    const auto hidden = namesStartingWith(backups, hiddenStem);
                    ASSERT_EQ(hidden.size(), kill.backupNamed ? 0u : 1u);
                    for (const std::string& part : hidden) {
                        const std::string bytes = readFile(backups / part);
                        EXPECT_TRUE(bytes.size() < old.size() && old.starts_with(bytes)) << "not killed inside the copy";
                    }
                    // Nothing else was left: no other temporary, no second copy.
                    EXPECT_EQ(entriesOf(dir).size(), c.readOnlyFolder ? 2u : 3u);
                    EXPECT_EQ(entriesOf(temporary).size(), c.readOnlyFolder ? 1u : 0u);
                };
                expectBackups();

                // Saved again to the end: the leftover backup stays as it was.
                const std::string result = inChild([&, write = write] {
                    ::setenv("TMPDIR", temporary.c_str(), 1);
                    if (c.readOnlyFolder)
                        becomeNobodyIfRoot();
                    return std::string(write(target.string(), mesh) ? "1" : "0");
                });
                EXPECT_EQ(result, "1");
                // Compared as booleans: a diff of megabytes of lines would take gigabytes.
                EXPECT_TRUE(maskTimeStamp(readFile(target)) == expected);
                EXPECT_TRUE(readFile(dir / "second-name") == readFile(target));
                expectBackups();
                fs::permissions(dir, fs::perms::owner_write, fs::perm_options::add);
            }
        }
    }
    fs::remove_all(root);
}

// Rewrites of one file in place take turns: four saves at once, of two meshes
// whose files differ in size, leave one of the two whole, byte for byte, and
// each of them says it saved. Each round starts from the last one's file.
TEST(ExportFailure, ConcurrentInPlaceSavesNeverInterleave)
{
    const Mesh meshes[] = {gridMesh(100), gridMesh(101)}; // two blocks of OBJ each
    const fs::path dir = scratchDir();
    std::string saves[2];
    for (int m = 0; m < 2; ++m) {
        ASSERT_TRUE(MeshExporter::exportMesh((dir / "reference.obj").string(), meshes[m]));
        saves[m] = readFile(dir / "reference.obj");
    }
    fs::remove(dir / "reference.obj");
    ASSERT_NE(saves[0].size(), saves[1].size());
    const fs::path target = dir / "t.obj";
    writeFile(target, oldContent());
    fs::create_hard_link(target, dir / "other.obj");

    std::vector<std::function<std::string()>> bodies;
    for (int child = 0; child < 4; ++child)
        bodies.emplace_back([&, child] {
            return std::string(MeshExporter::exportMesh(target.string(), meshes[child % 2]) ? "1" : "0");
        });
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        EXPECT_EQ(inChildrenAtOnce(bodies), std::vector<std::string>(4, "1"));
        const std::string saved = readFile(target);
        // Compared as booleans: a diff of megabytes of lines would take gigabytes.
        ASSERT_TRUE(saved == saves[0] || saved == saves[1]) << "neither save, " << saved.size() << " bytes";
        EXPECT_TRUE(readFile(dir / "other.obj") == saved);
        EXPECT_EQ(entriesOf(dir), (std::vector<std::string>{"other.obj", "t.obj"})) << "a backup or temporary was left";
    }
}

// A rewrite waits while another save holds the file (here the test holds its
// lock): when the lock is let go it saves, and when it is held past the wait
// the save fails with the system's reason, leaving every file as it was.
TEST(ExportFailure, InPlaceSaveWaitsForAHeldLockThenFails)
{
    struct Case {
        const char* label;
        int releaseAfter; // milliseconds, or -1 to hold it past the wait
        int wait;         // the wait in milliseconds, 0 for the real one
        std::string result;
    };
    const Case cases[] = {
        {"let go during the wait", 200, 0, "saved, "},
        {"held past the wait", -1, 300, "failed, " + std::generic_category().message(EWOULDBLOCK)},
    };
    const Mesh mesh = gridMesh();
    const std::string old = oldContent();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.label);
        const fs::path dir = scratchDir() / std::to_string(i);
        fs::create_directories(dir);
        const fs::path target = dir / "m.obj";
        writeFile(target, old);
        fs::create_hard_link(target, dir / "second-name");
        ASSERT_TRUE(MeshExporter::exportOBJ((dir.parent_path() / "reference.obj").string(), mesh));
        const auto before = contentsOf(dir);

        const int holder = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(holder, 0);
        ASSERT_EQ(::flock(holder, LOCK_EX), 0);
        const std::string result = inChild(
            [&] {
                OutputFile::lockWaitForTesting = c.wait;
                const bool ok = MeshExporter::exportOBJ(target.string(), mesh);
                return std::string(ok ? "saved, " : "failed, ") + MeshExporter::lastFailure();
            },
            [&] {
                if (c.releaseAfter < 0)
                    return;
                std::this_thread::sleep_for(std::chrono::milliseconds(c.releaseAfter));
                ::flock(holder, LOCK_UN);
            });
        ::close(holder);
        EXPECT_EQ(result, c.result);
        if (c.releaseAfter < 0) {
            EXPECT_EQ(changedEntries(before, contentsOf(dir)), std::vector<std::string>{});
        } else {
            EXPECT_TRUE(readFile(target) == readFile(dir.parent_path() / "reference.obj"));
            EXPECT_TRUE(readFile(dir / "second-name") == readFile(target));
            EXPECT_EQ(entriesOf(dir), (std::vector<std::string>{"m.obj", "second-name"}));
        }
    }
}

// A rewrite that fails once it has begun (here the file size limit drops
// after the first block) writes the old bytes back from the backup; where
// even that cannot be done, the backup stays.
TEST(ExportFailure, InPlaceRewriteFailingMidwayPutsTheOldBytesBack)
{
    struct Case {
        const char* label;
        rlim_t limit; // set once the first block is written
        bool restored; // else the backup is kept
    };
    const Case cases[] = {
        {"room for the old bytes", 2'000'000, true},
        {"no room for them either", 1'200'000, false},
    };
    const Mesh mesh = gridMesh(200); // several megabytes of OBJ
    const std::string old = oldContent();
    ASSERT_GT(old.size(), 1'200'000u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path dir = scratchDir();
        const fs::path target = dir / "m.obj";
        writeFile(target, old);
        fs::create_hard_link(target, dir / "second-name");
        static rlim_t limitAfterFirstBlock;
        limitAfterFirstBlock = c.limit;
        const std::string result = inChild([&] {
            std::signal(SIGXFSZ, SIG_IGN);
            OutputFile::stepForTesting = [](OutputFile::Step step) {
                if (step != OutputFile::Step::Overwriting)
                    return;
                rlimit limit{};
                ::getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = limitAfterFirstBlock;
                ::setrlimit(RLIMIT_FSIZE, &limit);
            };
            const bool ok = MeshExporter::exportOBJ(target.string(), mesh);
            return std::string(ok ? "saved, " : "failed, ") + MeshExporter::lastFailure();
        });
        EXPECT_EQ(result, "failed, " + std::generic_category().message(EFBIG));
        const std::vector<std::string> backups = holdersOf(dir, "m.obj~", old);
        if (c.restored) {
            EXPECT_TRUE(readFile(target) == old);
            EXPECT_EQ(backups, std::vector<std::string>{});
        } else {
            EXPECT_EQ(backups, std::vector<std::string>{"m.obj~"});
        }
        EXPECT_EQ(entriesOf(dir).size(), c.restored ? 2u : 3u);
    }
}

// Without a backup there is no rewrite: the save fails and the old file, its
// folder and the temporary folder stay as they were.
TEST(ExportFailure, InPlaceSaveWithoutRoomForABackupFailsUntouched)
{
    struct Case {
        const char* label;
        bool readOnlyFolder;      // entered as nobody when root
        bool temporaryFolder;     // TMPDIR names a folder that exists
        bool fileSizeLimit;       // a 64 kB limit, below the old file's size
    };
    const Case cases[] = {
        {"read-only folder, no temporary folder", true, false, false},
        {"read-only folder, full disk", true, true, true},
        {"full disk", false, true, true},
    };
    const std::string old = oldContent();
    const fs::path root = sharedScratch();
    ASSERT_FALSE(root.empty());
    for (std::size_t c = 0; c < std::size(cases); ++c) {
        const Case& test = cases[c];
        SCOPED_TRACE(test.label);
        const fs::path dir = root / std::to_string(c);
        const fs::path temporary = root / ("tmp" + std::to_string(c));
        fs::create_directory(dir);
        if (test.temporaryFolder) {
            fs::create_directory(temporary);
            fs::permissions(temporary, fs::perms::all);
        }
        std::vector<std::string> targets;
        for (const auto& [name, write] : kWriters) {
            writeFile(dir / name, old);
            fs::permissions(dir / name, fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec));
            fs::create_hard_link(dir / name, dir / ("h" + std::string(name)));
            targets.push_back((dir / name).string());
        }
        if (test.readOnlyFolder)
            fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        const auto before = contentsOf(dir);

        const std::string results = inChild([&] {
            ::setenv("TMPDIR", temporary.c_str(), 1);
            if (test.readOnlyFolder)
                becomeNobodyIfRoot();
            if (test.fileSizeLimit)
                limitFileSize();
            std::string results;
            for (std::size_t i = 0; i < std::size(kWriters); ++i)
                results += kWriters[i].second(targets[i], specialTriangle()) ? '1' : '0';
            return results;
        });
        EXPECT_EQ(results, std::string(std::size(kWriters), '0'));
        EXPECT_EQ(changedEntries(before, contentsOf(dir)), std::vector<std::string>{});
        if (test.temporaryFolder) {
            EXPECT_TRUE(fs::is_empty(temporary));
        }
        fs::permissions(dir, fs::perms::owner_write, fs::perm_options::add);
    }
    fs::remove_all(root);
}

// A failed save tells why, in the system's words where a file was at fault;
// a successful one leaves no reason behind.
TEST(ExportFailure, FailedSavesGiveTheSystemsReason)
{
    struct Case {
        const char* label;
        std::string path;
        bool asNobody;
        bool fileSizeLimit;
        int error; // the reason's code, 0 for success
    };
    const fs::path dir = sharedScratch();
    ASSERT_FALSE(dir.empty());
    fs::create_directory(dir / "folder.obj");
    fs::create_directory(dir / "folder.fbx");
    fs::create_directory(dir / "locked");
    fs::permissions(dir / "locked", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
    writeFile(dir / "protected.obj", "previous");
    writeFile(dir / "protected.fbx", "previous");
    fs::permissions(dir / "protected.obj", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(dir / "protected.fbx", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    std::vector<Case> cases;
    for (const char* ext : {"obj", "fbx"}) {
        const auto at = [&](const std::string& name) { return (dir / (name + "." + ext)).string(); };
        cases.push_back({"missing folder", (dir / "missing" / (std::string("m.") + ext)).string(), false, false, ENOENT});
        cases.push_back({"a folder in the way", at("folder"), false, false, EISDIR});
        cases.push_back({"a folder nobody may write", (dir / "locked" / (std::string("m.") + ext)).string(), true, false, EACCES});
        cases.push_back({"a file nobody may write", at("protected"), true, false, EACCES});
        cases.push_back({"the file size limit", at("large"), false, true, EFBIG});
        cases.push_back({"a full device", "/dev/full", false, false, ENOSPC});
        cases.push_back({"success", at("fine"), false, false, 0});
    }
    const Mesh mesh = gridMesh();
    const std::string results = inChild([&] {
        rlimit unlimited{};
        ::getrlimit(RLIMIT_FSIZE, &unlimited);
        std::string results;
        for (const bool nobody : {false, true}) {
            if (nobody)
                becomeNobodyIfRoot();
            for (const Case& c : cases) {
                if (c.asNobody != nobody)
                    continue;
                if (c.fileSizeLimit)
                    limitFileSize();
                const bool fbx = MeshExporter::getFileExtension(c.path) == "fbx" || c.path == "/dev/full";
                const bool ok = fbx ? FBXExporter::exportMesh(c.path, mesh) : MeshExporter::exportMesh(c.path, mesh);
                results += std::string(c.label) + ": " + (ok ? "saved" : "failed") + ", " +
                           (fbx ? FBXExporter::lastFailure() : MeshExporter::lastFailure()) + "\n";
                ::setrlimit(RLIMIT_FSIZE, &unlimited);
            }
        }
        return results;
    });
    std::string expected;
    for (const bool nobody : {false, true}) {
        for (const Case& c : cases) {
            if (c.asNobody != nobody)
                continue;
            expected += std::string(c.label) + ": " + (c.error == 0 ? "saved" : "failed") + ", " +
                        (c.error == 0 ? std::string() : std::generic_category().message(c.error)) + "\n";
        }
    }
    EXPECT_EQ(results, expected);
    EXPECT_EQ(readFile(dir / "protected.obj"), "previous");
    fs::remove_all(dir);
}

} // namespace
