// The picture reader under sessions set up as real machines are: limits of
// address space and processor time below the window's, soft or hard, other
// allocators and libraries that print preloaded, budgets at their very edge,
// a process that ignores its children's ends or reaps them itself, a folder
// whose name is not UTF-8. Where the sanitizers could not live under the
// session, the window's side runs in a program of its own,
// ovolan-import-probe, built beside the reader.

#include "app/PictureChannel.h"
#include "app/PictureImport.h"
#include "tests/app/FileDialogDriver.h"
#include "tests/app/PictureFiles.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using picturefiles::patterned;
using picturefiles::readerScript;
using picturefiles::sameBytes;

constexpr rlim_t kUnlimited = RLIM_INFINITY;

// What the window holds the reader to, as the time on every processor.
rlim_t windowsProcessorSeconds()
{
    return static_cast<rlim_t>(pictureimport::kReadingTime.count() / 1000) *
           std::max<rlim_t>(1, std::thread::hardware_concurrency());
}

// How a user's session holds the window and what it gives it to run with.
struct Session {
    rlimit memory{kUnlimited, kUnlimited};
    rlimit processor{kUnlimited, kUnlimited};
    std::vector<std::string> environment; // NAME=value, added to this process's
};

Session heldTo(rlimit memory, rlimit processor = {kUnlimited, kUnlimited})
{
    return {memory, processor, {}};
}

struct Probed {
    int status = -1; // the probe's exit status
    std::string reason;
    QImage picture;
};

std::string fileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The window's reading of `picture` in the probe at `program` (bytes as the
// system has them), under `session`; with `reader` standing in for the
// reader beside the probe.
Probed probe(const std::string& program, const fs::path& picture, const fs::path& scratch, const Session& session,
             const std::string& reader = {})
{
    const fs::path reduced = scratch / "reduced.png";
    const fs::path said = scratch / "said.txt";
    fs::remove(reduced);
    std::vector<std::string> args{program, picture.string(), reduced.string()};
    if (!reader.empty())
        args.push_back(reader);
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
        environment.emplace_back(*entry);
    environment.insert(environment.end(), session.environment.begin(), session.environment.end());
    std::vector<char*> argv, envp;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    const int out = ::open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0)
        return {};
    // The child makes system calls alone before it runs the probe.
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::dup2(out, STDOUT_FILENO) < 0 || ::setrlimit(RLIMIT_AS, &session.memory) != 0 ||
            ::setrlimit(RLIMIT_CPU, &session.processor) != 0)
            ::_exit(126);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(out);
    Probed probed;
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return probed;
    probed.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    probed.reason = fileText(said);
    if (fs::exists(reduced))
        probed.picture = QImage(QString::fromStdString(reduced.string())).convertToFormat(QImage::Format_RGB888);
    return probed;
}

// The folder of the libraries this process was started with: where the
// system keeps the allocators a user may preload.
fs::path libraryFolder()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&::getpid), &info) == 0 || info.dli_fname == nullptr)
        return {};
    return fs::path(info.dli_fname).parent_path();
}

// A reader that notes in `notes` what it runs with (its limits, its score
// for the out-of-memory killer, its environment), then is the reader.
std::string notingReader(const fs::path& notes)
{
    const std::string reader = pictureimport::readerBesideProgram().toStdString();
    fs::create_directories(notes);
    const std::string at = "'" + notes.string() + "/";
    return readerScript(notes / "noting-reader", "cat /proc/$$/limits > " + at + "limits'\n" +
                                                     "cat /proc/$$/oom_score_adj > " + at + "oom_score_adj'\n" +
                                                     "env > " + at + "environment'\n" + "exec '" + reader + "' \"$@\"")
        .string();
}

// A limit as /proc/<pid>/limits gives it, soft and hard.
rlimit notedLimit(const fs::path& notes, const std::string& name)
{
    std::istringstream limits(fileText(notes / "limits"));
    std::string line;
    while (std::getline(limits, line)) {
        if (line.rfind(name, 0) != 0)
            continue;
        std::istringstream figures(line.substr(name.size()));
        std::string soft, hard;
        figures >> soft >> hard;
        const auto figure = [](const std::string& f) { return f == "unlimited" ? kUnlimited : std::stoull(f); };
        return {figure(soft), figure(hard)};
    }
    return {0, 0};
}

std::string limitText(const rlimit& limit)
{
    const auto figure = [](rlim_t f) { return f == kUnlimited ? std::string("unlimited") : std::to_string(f); };
    return figure(limit.rlim_cur) + " / " + figure(limit.rlim_max);
}

// A score noted as /proc/<pid>/oom_score_adj gives it, without its line's end.
std::string oomScoreAdjustment(const fs::path& noted = "/proc/self/oom_score_adj")
{
    std::string text = fileText(noted);
    text.erase(text.find_last_not_of(" \n") + 1);
    return text;
}

class PictureSessionTest : public dialogtest::DialogWindowTest {
protected:
    PictureSessionTest() : DialogWindowTest("picture-session") {}

    // A picture large enough for Qt to convert and scale it on its threads.
    fs::path photo(const char* file)
    {
        const fs::path path = dir / file;
        EXPECT_TRUE(patterned(1500, 1000).save(QString::fromStdString(path.string())));
        return path;
    }

    static inline const std::string kProbe = OVOLAN_IMPORT_PROBE;
};

// A session's limit below the window's, hard or soft, holds the reader; one
// above it does not lift the reader above the window's. The reader runs,
// offered to the out-of-memory killer ahead of the window, and gives the
// pixels it gives in this process.
TEST_F(PictureSessionTest, ReaderRunsUnderTheLowerOfTheWindowsAndTheSessionsLimits)
{
    const fs::path picture = photo("photo.png");
    const pictureimport::Picture expected = pictureimport::reducedPicture(QString::fromStdString(picture.string()));
    ASSERT_FALSE(expected.image.isNull()) << expected.reason.toStdString();
    const std::string windowsOwn = oomScoreAdjustment();

    const rlim_t budget = meshsize::kBudgetBytes;
    const rlim_t ours = windowsProcessorSeconds();
    struct Case {
        const char* name;
        Session session;
        rlimit memory;    // the reader's
        rlimit processor; // the reader's
    };
    const Case cases[] = {
        {"address space held hard", heldTo({1'500'000'000, 1'500'000'000}), {1'500'000'000, 1'500'000'000}, {ours, ours + 1}},
        {"address space held soft", heldTo({1'500'000'000, kUnlimited}), {1'500'000'000, budget}, {ours, ours + 1}},
        {"processor held hard", heldTo({kUnlimited, kUnlimited}, {100, 100}), {budget, budget}, {99, 100}},
        {"processor held soft", heldTo({kUnlimited, kUnlimited}, {100, kUnlimited}), {budget, budget}, {100, ours + 1}},
        {"both held above the window", heldTo({2 * budget, 2 * budget}, {2 * ours, 2 * ours}), {budget, budget}, {ours, ours + 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path notes = dir / "notes";
        fs::remove_all(notes);
        const Probed probed = probe(kProbe, picture, dir, c.session, notingReader(notes));
        ASSERT_EQ(probed.status, 0) << probed.reason;
        EXPECT_TRUE(sameBytes(probed.picture, expected.image));
        EXPECT_EQ(limitText(notedLimit(notes, "Max address space")), limitText(c.memory));
        EXPECT_EQ(limitText(notedLimit(notes, "Max cpu time")), limitText(c.processor));
        EXPECT_EQ(oomScoreAdjustment(notes / "oom_score_adj"), "1000") << "the reader's";
    }
    EXPECT_EQ(oomScoreAdjustment(), windowsOwn) << "the window's";
}

// A reason that names a limit names the one that held: the session's, where
// it is lower than the window's.
TEST_F(PictureSessionTest, ReasonNamesTheLimitThatHeld)
{
    const std::string grey8(12000, '\x5a');
    ASSERT_TRUE(picturefiles::writePngByRows(dir / "grey8.png", 12000, 12000,
                                             [&](int) -> const std::string& { return grey8; }, 8, 0));
    const std::string rgb16(10000 * 6, '\x40');
    ASSERT_TRUE(picturefiles::writePngByRows(dir / "claiming.png", 10000, 10000,
                                             [&](int) -> const std::string& { return rgb16; }, 16, 2, 16));
    const fs::path small = photo("small.png");
    const std::string burns = readerScript(dir / "burns", "while :; do :; done").string();
    struct Case {
        const char* name;
        fs::path picture;
        Session session;
        std::string reader;
        std::string reason;
    };
    const Case cases[] = {
        {"reading past a soft limit", dir / "grey8.png", heldTo({200'000'000, kUnlimited}), {},
         "The picture is 12000 × 12000 pixels: reading it needs more than the 0.2 GB this window can hold safely."},
        {"pixels past a hard limit", dir / "claiming.png", heldTo({300'000'000, 300'000'000}), {},
         "The picture is 10000 × 10000 pixels: its pixels alone would take about 0.8 GB, more than the 0.3 GB this "
         "window can hold safely."},
        {"processor time past a hard limit", small, heldTo({kUnlimited, kUnlimited}, {2, 2}), burns,
         "Reading the picture took more than the 1 s of processor time this session allows, and was stopped."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Probed probed = probe(kProbe, c.picture, dir, c.session, c.reader);
        EXPECT_EQ(probed.status, 1);
        EXPECT_EQ(probed.reason, c.reason);
    }
}

// Other allocators and a library that prints, preloaded into the window,
// where none of them reaches the reader, or into the reader itself, where
// what it prints is not taken for a record: the same pixels as without.
TEST_F(PictureSessionTest, PreloadedLibrariesChangeNoPixel)
{
    const fs::path libraries = libraryFolder();
    const std::string prints = OVOLAN_PRINTS_AT_START;
    // What a user's session may tune for its own programs.
    const std::vector<std::string> tuned = {"GLIBC_TUNABLES=glibc.malloc.tcache_count=0", "MALLOC_PERTURB_=7",
                                            "MALLOC_ARENA_MAX=2"};
    struct Case {
        const char* name;
        std::string library;
        bool intoTheReader;
    };
    const Case cases[] = {
        {"jemalloc in the window", (libraries / "libjemalloc.so.2").string(), false},
        {"tcmalloc in the window", (libraries / "libtcmalloc_minimal.so.4").string(), false},
        {"a library that prints, in the window", prints, false},
        {"a library that prints, in the reader", prints, true},
    };
    const std::string reader = pictureimport::readerBesideProgram().toStdString();
    for (const char* file : {"photo.png", "photo.jpg"}) {
        const fs::path picture = photo(file);
        const pictureimport::Picture expected = pictureimport::reducedPicture(QString::fromStdString(picture.string()));
        ASSERT_FALSE(expected.image.isNull()) << expected.reason.toStdString();
        ASSERT_TRUE(sameBytes(expected.image, picturefiles::scaledWhole(QString::fromStdString(picture.string()))));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(file) + ", " + c.name);
            ASSERT_TRUE(fs::exists(c.library)) << c.library;
            if (c.intoTheReader) {
                pictureimport::ReadingLimits limits;
                limits.reader = QByteArray::fromStdString(
                    readerScript(dir / "preloaded-reader", "LD_PRELOAD='" + c.library + "' exec '" + reader + "' \"$@\"")
                        .string());
                const pictureimport::Picture read = pictureimport::reducedPicture(QString::fromStdString(picture.string()), limits);
                ASSERT_FALSE(read.image.isNull()) << read.reason.toStdString();
                EXPECT_TRUE(sameBytes(read.image, expected.image));
                continue;
            }
            Session session;
            session.environment = tuned;
            session.environment.push_back("LD_PRELOAD=" + c.library);
            const fs::path notes = dir / "notes";
            const Probed probed = probe(kProbe, picture, dir, session, notingReader(notes));
            ASSERT_EQ(probed.status, 0) << probed.reason;
            EXPECT_TRUE(sameBytes(probed.picture, expected.image));
            // The reader's environment holds none of what the session preloads or tunes.
            std::istringstream environment(fileText(notes / "environment"));
            std::string variable;
            while (std::getline(environment, variable)) {
                EXPECT_NE(variable.rfind("LD_PRELOAD=", 0), 0u) << variable;
                EXPECT_NE(variable.rfind("MALLOC_", 0), 0u) << variable;
                if (variable.rfind("GLIBC_TUNABLES=", 0) == 0) {
                    EXPECT_EQ(variable, "GLIBC_TUNABLES=glibc.malloc.hugetlb=1");
                }
            }
        }
    }
}

// Budgets a megabyte apart across the edge where a 1024² 16-bit grey picture
// stops fitting, where the address space may hold the picture but not the
// stacks of Qt's threads: each gives the picture or the memory reason, and
// never waits for the clock.
TEST_F(PictureSessionTest, BudgetsAtTheEdgeGiveThePictureOrTheMemoryReason)
{
    const int side = 1024;
    std::string row(static_cast<std::size_t>(side) * 2, '\0');
    for (std::size_t i = 0; i < row.size(); ++i)
        row[i] = static_cast<char>((i * 37) & 255);
    ASSERT_TRUE(picturefiles::writePngByRows(dir / "grey16.png", side, side, [&](int) -> const std::string& { return row; },
                                             16, 0));
    const QString path = pathOf("grey16.png");
    const QImage expected = picturefiles::scaledWhole(path);
    const auto read = [&](std::uint64_t megabytes) {
        return pictureimport::reducedPicture(path, {megabytes * 1'000'000, std::chrono::milliseconds(20'000), {}});
    };
    // The edge, to 10 MB; the stacks of Qt's threads take up to 10 MB below it.
    std::uint64_t fits = 0;
    for (std::uint64_t megabytes = 40; megabytes <= 400 && fits == 0; megabytes += 10) {
        if (!read(megabytes).image.isNull())
            fits = megabytes;
    }
    ASSERT_GT(fits, 0u);

    const QString needsMore = QStringLiteral("The picture is 1024 × 1024 pixels: reading it needs more than the ");
    std::atomic<std::uint64_t> next{fits - 25};
    std::mutex heard;
    std::vector<std::string> otherwise;
    int imported = 0, refused = 0;
    const auto sweep = [&] {
        for (std::uint64_t megabytes = next++; megabytes <= fits + 5; megabytes = next++) {
            const pictureimport::Picture picture = read(megabytes);
            const std::lock_guard lock(heard);
            if (!picture.image.isNull() && sameBytes(picture.image, expected))
                ++imported;
            else if (picture.image.isNull() && picture.reason.startsWith(needsMore))
                ++refused;
            else
                otherwise.push_back(std::to_string(megabytes) + " MB: " + picture.reason.toStdString());
        }
    };
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i)
        readers.emplace_back(sweep);
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_TRUE(otherwise.empty()) << ::testing::PrintToString(otherwise);
    EXPECT_GT(imported, 0);
    EXPECT_GT(refused, 0);
}

// A picture is taken only from a reader seen to exit with 0: not when this
// process ignores its children's ends, so that the kernel discards them, nor
// when a handler of its own reaps them first; a reader that then crashed
// is never taken.
TEST_F(PictureSessionTest, OnlyAnEndSeenIsASuccess)
{
    using namespace picturechannel;
    const QImage picture = patterned(30, 20);
    std::string records;
    const auto append = [&](const Head& head, const std::string& payload = {}) {
        records.append(head.data(), head.size);
        records += payload;
    };
    std::string rows;
    for (int y = 0; y < picture.height(); ++y)
        rows.append(reinterpret_cast<const char*>(picture.constScanLine(y)), 3 * picture.width());
    append(head(Size, {30, 20}));
    append(head(Reduced, {30, 20}, rows.size()), rows);
    append(head(Peak, {1}));
    picturefiles::writeBytes(dir / "records", records);
    const std::string give = "cat '" + (dir / "records").string() + "' >&3\n";
    const std::string exitsWell = readerScript(dir / "exits-well", give + "exit 0").string();
    const std::string crashes = readerScript(dir / "crashes", give + "kill -SEGV $$").string();

    const QString unseen = QStringLiteral("The window could not learn how the picture's reader ended: No child processes.");
    const QString crashed = QStringLiteral("The picture's reader failed: Segmentation fault.");
    enum Ends { Seen, Ignored, Reaped };
    struct Case {
        const char* name;
        Ends ends;
        const std::string& reader;
        std::vector<QString> reasons; // any of them; empty: the picture is taken
    };
    const Case cases[] = {
        {"exits well", Seen, exitsWell, {}},
        {"crashes", Seen, crashes, {crashed}},
        {"exits well, ends ignored", Ignored, exitsWell, {unseen}},
        {"crashes, ends ignored", Ignored, crashes, {unseen}},
        {"crashes, ends reaped by a handler", Reaped, crashes, {unseen, crashed}},
    };
    const QString file = pathOf("picture.png");
    ASSERT_TRUE(picture.save(file));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct sigaction ends {}, before {};
        ends.sa_handler = SIG_DFL;
        if (c.ends == Ignored)
            ends.sa_handler = SIG_IGN;
        if (c.ends == Reaped) {
            ends.sa_handler = [](int) {
                const int saved = errno;
                while (::waitpid(-1, nullptr, WNOHANG) > 0) {
                }
                errno = saved;
            };
        }
        ASSERT_EQ(::sigaction(SIGCHLD, &ends, &before), 0);
        pictureimport::ReadingLimits limits;
        limits.reader = QByteArray::fromStdString(c.reader);
        const pictureimport::Picture read = pictureimport::reducedPicture(file, limits);
        ::sigaction(SIGCHLD, &before, nullptr);
        if (c.reasons.empty()) {
            ASSERT_FALSE(read.image.isNull()) << read.reason.toStdString();
            EXPECT_TRUE(sameBytes(read.image, picture));
        } else {
            EXPECT_TRUE(read.image.isNull());
            EXPECT_NE(std::find(c.reasons.begin(), c.reasons.end(), read.reason), c.reasons.end()) << read.reason.toStdString();
        }
    }
}

// Installed in a folder whose name is not UTF-8, the program finds the
// reader beside it, and the picture imports.
TEST_F(PictureSessionTest, ReaderIsFoundInAFolderWhoseNameIsNotUtf8)
{
    const fs::path folder = dir / "pictures \xff\xfe latin-1 \xe9";
    fs::create_directories(folder);
    const fs::path built = fs::path(kProbe).parent_path();
    for (const char* program : {"ovolan-import-probe", picturechannel::kReaderName})
        fs::copy_file(built / program, folder / program);
    const fs::path picture = photo("photo.png");
    const Probed probed = probe((folder / "ovolan-import-probe").string(), picture, dir, {});
    ASSERT_EQ(probed.status, 0) << probed.reason;
    EXPECT_TRUE(sameBytes(probed.picture, picturefiles::scaledWhole(QString::fromStdString(picture.string()))));
}

} // namespace
