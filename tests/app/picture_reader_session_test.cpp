// The picture reader under sessions set up as real machines are: limits of
// address space, processor time and processes below the window's, soft or
// hard, other allocators and libraries that print preloaded, budgets at
// their very edge, a process that ignores its children's ends or reaps them
// itself, signals ignored by the parent, older kernels, no /proc, many
// threads, a standard error that nobody reads, a folder whose name is not
// UTF-8. Where the sanitizers could not live under the session, the
// window's side runs in a program of its own, ovolan-import-probe, built
// beside the reader.

#include "app/PictureChannel.h"
#include "app/PictureImport.h"
#include "tests/app/FileDialogDriver.h"
#include "tests/app/PictureFiles.h"
#include "tests/support/SanitizerReports.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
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

// Where the probe's standard error goes.
enum class ErrorsTo { This, File, Closed, Full, Unread, ReaderGone, UnreadSocket };

// How a user's session holds the window and what it gives it to run with.
struct Session {
    rlimit memory{kUnlimited, kUnlimited};
    rlimit processor{kUnlimited, kUnlimited};
    std::vector<std::string> environment; // NAME=value, added to this process's
    std::vector<int> ignored;             // signals the probe starts with ignored
    std::vector<int> inherited;           // descriptors it inherits without close-on-exec
    ErrorsTo errors = ErrorsTo::This;
    std::optional<uid_t> user;            // the probe runs as this user
    std::optional<rlimit> stack;          // bytes; else this process's
    std::optional<rlimit> files;          // open files; else this process's
    std::optional<rlimit> core;           // bytes of a core file; else this process's
};

Session heldTo(rlimit memory, rlimit processor = {kUnlimited, kUnlimited})
{
    Session session;
    session.memory = memory;
    session.processor = processor;
    return session;
}

struct Probed {
    int status = -1; // the probe's exit status, 128 + a signal that ended it, or -1
    std::string reason;
    QImage picture;
    std::map<std::string, long long> facts; // what --facts noted
    std::string factsText;                  // the whole file
    std::string errors;                     // its standard error, when it went to a file
};

std::string fileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A probe started and not yet waited for.
struct Running {
    pid_t pid = -1; // also its process group
    int unread = -1; // the other end of its standard error, held and never read
    fs::path reduced, said, facts, errors;
    ErrorsTo errorsTo = ErrorsTo::This;
};

// The window's reading of `picture` in the probe at `program` (bytes as the
// system has them), under `session`, with the probe's `options`, started in
// a process group of its own.
Running startProbe(const std::string& program, const fs::path& picture, const fs::path& scratch, const Session& session,
                   std::vector<std::string> options = {})
{
    Running running{-1, -1, scratch / "reduced.png", scratch / "said.txt", scratch / "facts.txt", scratch / "errors.txt",
                    session.errors};
    fs::remove(running.reduced);
    fs::remove(running.facts);
    std::vector<std::string> args{program, "--facts=" + running.facts.string()};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(picture.string());
    args.push_back(running.reduced.string());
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

    const int out = ::open(running.said.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    int errorsTo = STDERR_FILENO;
    int pipeEnds[2] = {-1, -1};
    switch (session.errors) {
    case ErrorsTo::This:
    case ErrorsTo::Closed:
        break;
    case ErrorsTo::File:
        errorsTo = ::open(running.errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        break;
    case ErrorsTo::Full:
        errorsTo = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        break;
    case ErrorsTo::Unread:
    case ErrorsTo::ReaderGone:
        if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
            return running;
        errorsTo = pipeEnds[1];
        running.unread = pipeEnds[0];
        if (session.errors == ErrorsTo::ReaderGone) {
            ::close(running.unread);
            running.unread = -1;
        }
        break;
    case ErrorsTo::UnreadSocket: {
        // A stream socket, as a session gives a program's standard error to
        // its journal, with room for a few kilobytes at most.
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pipeEnds) != 0)
            return running;
        const int little = 4096;
        ::setsockopt(pipeEnds[1], SOL_SOCKET, SO_SNDBUF, &little, sizeof little);
        ::setsockopt(pipeEnds[0], SOL_SOCKET, SO_RCVBUF, &little, sizeof little);
        errorsTo = pipeEnds[1];
        running.unread = pipeEnds[0];
        break;
    }
    }
    const int inheritedFile = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (out < 0 || errorsTo < 0 || inheritedFile < 0)
        return running;
    // The child makes system calls alone before it runs the probe.
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setpgid(0, 0) != 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::setrlimit(RLIMIT_AS, &session.memory) != 0 ||
            ::setrlimit(RLIMIT_CPU, &session.processor) != 0 ||
            (session.stack && ::setrlimit(RLIMIT_STACK, &*session.stack) != 0) ||
            (session.files && ::setrlimit(RLIMIT_NOFILE, &*session.files) != 0) ||
            (session.core && ::setrlimit(RLIMIT_CORE, &*session.core) != 0))
            ::_exit(126);
        if (session.errors == ErrorsTo::Closed)
            ::close(STDERR_FILENO);
        else if (errorsTo != STDERR_FILENO && ::dup2(errorsTo, STDERR_FILENO) < 0)
            ::_exit(126);
        for (const int fd : session.inherited) {
            if (::dup2(inheritedFile, fd) < 0)
                ::_exit(126);
        }
        for (const int signal : session.ignored)
            ::signal(signal, SIG_IGN);
        if (session.user && (::setgroups(0, nullptr) != 0 || ::setgid(*session.user) != 0 || ::setuid(*session.user) != 0))
            ::_exit(126);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    for (const int fd : {out, inheritedFile, pipeEnds[1], errorsTo == STDERR_FILENO ? -1 : errorsTo}) {
        if (fd >= 0)
            ::close(fd);
    }
    running.pid = pid;
    return running;
}

// What the probe came to, waited for `patience` at most: a broken import
// that waits for good fails in that time, its process group killed.
Probed finishProbe(Running& running, std::chrono::seconds patience = std::chrono::seconds(60))
{
    Probed probed;
    int status = 0;
    pid_t waited = 0;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (running.pid > 0 && (waited = ::waitpid(running.pid, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (running.pid > 0 && waited == 0) {
        ::kill(-running.pid, SIGKILL);
        ::waitpid(running.pid, nullptr, 0);
        probed.reason = "the probe had not ended after " + std::to_string(patience.count()) + " s";
    }
    if (running.unread >= 0)
        ::close(running.unread);
    running.unread = -1;
    if (waited != running.pid || running.pid <= 0)
        return probed;
    probed.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    probed.reason = fileText(running.said);
    if (fs::exists(running.reduced))
        probed.picture = QImage(QString::fromStdString(running.reduced.string())).convertToFormat(QImage::Format_RGB888);
    probed.factsText = fileText(running.facts);
    std::istringstream noted(probed.factsText);
    std::string name;
    long long value = 0;
    while (noted >> name >> value)
        probed.facts[name] = value;
    if (running.errorsTo == ErrorsTo::File)
        probed.errors = fileText(running.errors);
    return probed;
}

Probed probe(const std::string& program, const fs::path& picture, const fs::path& scratch, const Session& session,
             std::vector<std::string> options = {}, std::chrono::seconds patience = std::chrono::seconds(60))
{
    Running running = startProbe(program, picture, scratch, session, std::move(options));
    return finishProbe(running, patience);
}

std::string readerOption(const std::string& reader)
{
    return "--reader=" + reader;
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
// offered to the out-of-memory killer ahead of the window, leaves no core
// file should it crash, even where the session would keep one of any size,
// and gives the pixels it gives in this process.
TEST_F(PictureSessionTest, ReaderRunsUnderTheLowerOfTheWindowsAndTheSessionsLimits)
{
    const fs::path picture = photo("photo.png");
    const pictureimport::Picture expected = pictureimport::reducedPicture(QString::fromStdString(picture.string()));
    ASSERT_FALSE(expected.image.isNull()) << expected.reason.toStdString();
    const std::string windowsOwn = oomScoreAdjustment();

    const rlim_t budget = meshsize::kBudgetBytes;
    const rlim_t ours = windowsProcessorSeconds();
    Session coreFilesKept;
    rlimit core{};
    ASSERT_EQ(::getrlimit(RLIMIT_CORE, &core), 0);
    coreFilesKept.core = rlimit{core.rlim_max, core.rlim_max};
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
        {"core files of any size", coreFilesKept, {budget, budget}, {ours, ours + 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path notes = dir / "notes";
        fs::remove_all(notes);
        const Probed probed = probe(kProbe, picture, dir, c.session, {readerOption(notingReader(notes))});
        ASSERT_EQ(probed.status, 0) << probed.reason;
        EXPECT_TRUE(sameBytes(probed.picture, expected.image));
        EXPECT_EQ(limitText(notedLimit(notes, "Max address space")), limitText(c.memory));
        EXPECT_EQ(limitText(notedLimit(notes, "Max cpu time")), limitText(c.processor));
        EXPECT_EQ(oomScoreAdjustment(notes / "oom_score_adj"), "1000") << "the reader's";
        EXPECT_EQ(limitText(notedLimit(notes, "Max core file size")), "0 / 0");
    }
    EXPECT_EQ(oomScoreAdjustment(), windowsOwn) << "the window's";
}

// A reason that names a limit names the one that held: the session's, where
// it is lower than the window's, as the user set it. The processor's time
// is named too when the parent left SIGXCPU ignored, or the reader ignores
// it itself and is killed at the hard limit. A soft limit stops the reader
// there even when the parent ignored SIGXCPU, long before the clock's 20 s.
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
    const std::string burnsOn = readerScript(dir / "burns-on", "trap '' XCPU\nwhile :; do :; done").string();
    const Session processorHeld = heldTo({kUnlimited, kUnlimited}, {2, 2});
    Session xcpuIgnored = processorHeld;
    xcpuIgnored.ignored = {SIGXCPU};
    const Session softProcessor = heldTo({kUnlimited, kUnlimited}, {2, kUnlimited});
    Session softXcpuIgnored = softProcessor;
    softXcpuIgnored.ignored = {SIGXCPU};
    const std::string tookTwo =
        "Reading the picture took more than the 2 s of processor time this session allows, and was stopped.";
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
        {"processor time past a hard limit", small, processorHeld, burns, tookTwo},
        {"processor time past a hard limit, SIGXCPU ignored by the parent", small, xcpuIgnored, burns, tookTwo},
        {"processor time past a hard limit, SIGXCPU ignored by the reader", small, processorHeld, burnsOn, tookTwo},
        {"processor time past a soft limit", small, softProcessor, burns, tookTwo},
        {"processor time past a soft limit, SIGXCPU ignored by the parent", small, softXcpuIgnored, burns, tookTwo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> options{"--time=20000"};
        if (!c.reader.empty())
            options.push_back(readerOption(c.reader));
        const Probed probed = probe(kProbe, c.picture, dir, c.session, options);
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
            const Probed probed = probe(kProbe, picture, dir, session, {readerOption(notingReader(notes))});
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

// A picture is taken only from a reader seen to exit with 0, whatever this
// process does with its children's ends: ignores them, so that the kernel
// would discard them, or has a handler of its own that reaps them first.
// The pictures' reasons are their own then too; a reader that crashed or
// failed after a whole picture is never taken.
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
    const std::string fails = readerScript(dir / "fails", give + "exit 3").string();
    const std::string crashes = readerScript(dir / "crashes", give + "kill -SEGV $$").string();
    const QString file = pathOf("picture.png");
    ASSERT_TRUE(picture.save(file));
    const QString text = pathOf("text.png");
    std::ofstream(dir / "text.png") << "Not a picture, though its name says so.\n";

    struct Reading {
        const char* name;
        QString file;
        std::string reader; // empty: the real one
        QString reason;     // empty: the picture is taken
    };
    const Reading readings[] = {
        {"exits well", file, exitsWell, {}},
        {"the real reader", file, {}, {}},
        {"a text file", text, {}, QStringLiteral("Unsupported image format")},
        {"fails after a whole picture", file, fails, QStringLiteral("The picture's reader failed with exit status 3.")},
        {"crashes after a whole picture", file, crashes, QStringLiteral("The picture's reader failed: Segmentation fault.")},
    };
    using Handler = void (*)(int);
    // Reaps whatever child has ended, as a library's handler may.
    const Handler reapsAll = [](int) {
        const int saved = errno;
        while (::waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        errno = saved;
    };
    const Handler reapsEveryKind = [](int) {
        const int saved = errno;
        while (::waitpid(-1, nullptr, WNOHANG | __WALL) > 0) {
        }
        errno = saved;
    };
    struct Ends {
        const char* name;
        Handler handler;
        int flags;
    };
    const Ends ends[] = {
        {"at their default", SIG_DFL, 0},
        {"ignored", SIG_IGN, 0},
        {"not waited for", SIG_DFL, SA_NOCLDWAIT},
        {"reaped by a handler", reapsAll, SA_RESTART},
        {"reaped by a handler, of every kind", reapsEveryKind, SA_RESTART | SA_NOCLDWAIT},
    };
    for (const Ends& e : ends) {
        for (const Reading& r : readings) {
            SCOPED_TRACE(std::string(r.name) + ", ends " + e.name);
            struct sigaction action {}, before {};
            action.sa_handler = e.handler;
            action.sa_flags = e.flags;
            ASSERT_EQ(::sigaction(SIGCHLD, &action, &before), 0);
            // An end that is not seen runs out this time; the first stops the test.
            pictureimport::ReadingLimits limits;
            limits.time = std::chrono::milliseconds(5000);
            limits.reader = QByteArray::fromStdString(r.reader);
            const pictureimport::Picture read = pictureimport::reducedPicture(r.file, limits);
            ::sigaction(SIGCHLD, &before, nullptr);
            ASSERT_EQ(read.reason, r.reason);
            if (r.reason.isEmpty()) {
                EXPECT_TRUE(sameBytes(read.image, picture));
            } else {
                EXPECT_TRUE(read.image.isNull());
            }
        }
    }

    // Ignored by the program's parent, as a launcher or a shell's
    // `trap '' CHLD` leaves it.
    Session ignoring;
    ignoring.ignored = {SIGCHLD};
    const Probed imported = probe(kProbe, dir / "picture.png", dir, ignoring, {"--time=5000"}, std::chrono::seconds(15));
    EXPECT_EQ(imported.status, 0) << imported.reason;
    EXPECT_TRUE(sameBytes(imported.picture, picture));
    const Probed turnedDown = probe(kProbe, dir / "text.png", dir, ignoring, {"--time=5000"}, std::chrono::seconds(15));
    EXPECT_EQ(turnedDown.status, 1);
    EXPECT_EQ(turnedDown.reason, "Unsupported image format");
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
    const Probed probed = probe((folder / "ovolan-import-probe").string(), picture, dir, Session{});
    ASSERT_EQ(probed.status, 0) << probed.reason;
    EXPECT_TRUE(sameBytes(probed.picture, picturefiles::scaledWhole(QString::fromStdString(picture.string()))));
}

// The kernels a Debian 12 container may run on, answered by a library of
// the tests' own, preloaded into the probe: 5.3 has no P_PIDFD or
// close_range, 4.19 none of the process descriptors either. On each, and on
// this machine's, pictures import time after time with no child and no
// descriptor left behind, a reader that never ends is stopped at its time
// and reaped, even where the window is the parent of orphans, as PID 1 of a
// container is; and no descriptor that the window inherited without
// close-on-exec reaches the reader, however many, up to the last below the
// limit of open files. Without /proc as well, the descriptors are closed all
// the same.
TEST_F(PictureSessionTest, OlderKernelsStartStopAndReapTheReader)
{
    const fs::path picture = photo("photo.png");
    const QImage expected = picturefiles::scaledWhole(QString::fromStdString(picture.string()));
    const std::string realReader = pictureimport::readerBesideProgram().toStdString();
    const std::string sleeps = readerScript(dir / "sleeps", "exec sleep 30").string();
    const fs::path notes = dir / "descriptors";
    const std::string noting =
        readerScript(dir / "noting", "ls /proc/$$/fd > '" + notes.string() + "'\nexec '" + realReader + "' \"$@\"").string();
    // 4096 is not a whole number of the closing's batches of 1024 from 3 on;
    // 300 in a row list past the first read of /proc's listing.
    const rlimit files{4096, 4096};
    std::vector<int> inherited = {5, 9, 300, 1026, 1027, 4095};
    for (int fd = 2000; fd < 2300; ++fd)
        inherited.push_back(fd);
    struct Case {
        const char* name;
        std::vector<std::string> environment;
        bool procToProbe; // its descriptors and children can be counted
    };
    const std::string shim = "LD_PRELOAD=" + std::string(OVOLAN_OLDER_KERNEL);
    const Case cases[] = {
        {"this machine's kernel", {}, true},
        {"Linux 5.3", {shim, "OVOLAN_KERNEL=5.3"}, true},
        {"Linux 4.19", {shim, "OVOLAN_KERNEL=4.19"}, true},
        {"Linux 4.19 without /proc", {shim, "OVOLAN_KERNEL=4.19", "OVOLAN_NO_PROC=1"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session session;
        session.environment = c.environment;
        session.files = files;
        const Probed imported = probe(kProbe, picture, dir, session, {"--times=4"});
        ASSERT_EQ(imported.status, 0) << imported.reason;
        EXPECT_TRUE(sameBytes(imported.picture, expected));
        EXPECT_EQ(imported.facts.at("child-left"), 0);
        if (c.procToProbe) {
            EXPECT_GT(imported.facts.at("descriptors-before"), 0);
            EXPECT_EQ(imported.facts.at("descriptors-after"), imported.facts.at("descriptors-before"));
        }

        const Probed stopped = probe(kProbe, picture, dir, session, {readerOption(sleeps), "--time=1000", "--subreaper"});
        EXPECT_EQ(stopped.status, 1);
        EXPECT_EQ(stopped.reason, "Reading the picture took longer than the 1 s it may take, and was stopped.");
        EXPECT_EQ(stopped.facts.at("child-left"), 0);

        fs::remove(notes);
        session.inherited = inherited;
        const Probed noted = probe(kProbe, picture, dir, session, {readerOption(noting)});
        ASSERT_EQ(noted.status, 0) << noted.reason;
        std::set<int> open;
        std::istringstream listed(fileText(notes));
        for (int fd = 0; listed >> fd;)
            open.insert(fd);
        for (const int fd : {0, 1, 2, 3})
            EXPECT_EQ(open.count(fd), 1u) << "descriptor " << fd << " of the reader";
        std::vector<int> reached;
        std::copy_if(inherited.begin(), inherited.end(), std::back_inserter(reached), [&](int fd) { return open.count(fd) != 0; });
        EXPECT_TRUE(reached.empty()) << "inherited, these reached the reader: " << ::testing::PrintToString(reached);
    }
}

// The reader is found beside the program, from /proc or, without it, from
// the name the program was started by. Where it is missing, or there but
// not a program, the reason names the file looked for, in full.
TEST_F(PictureSessionTest, TheReasonNamesTheReaderLookedFor)
{
    const fs::path built = fs::path(kProbe).parent_path();
    const fs::path picture = photo("photo.png");
    const QImage expected = picturefiles::scaledWhole(QString::fromStdString(picture.string()));
    enum class Reader { Missing, NotAProgram, Real };
    struct Case {
        const char* name;
        bool proc;
        Reader reader;
        std::string reason; // after the reader's path; empty: the picture imports
    };
    const Case cases[] = {
        {"missing", true, Reader::Missing, ": No such file or directory."},
        {"not a program", true, Reader::NotAProgram, ": Exec format error."},
        {"the reader", true, Reader::Real, {}},
        {"missing, without /proc", false, Reader::Missing, ": No such file or directory."},
        {"not a program, without /proc", false, Reader::NotAProgram, ": Exec format error."},
        {"the reader, without /proc", false, Reader::Real, {}},
    };
    int installed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir / ("installed-" + std::to_string(installed++));
        fs::create_directories(folder);
        fs::copy_file(built / "ovolan-import-probe", folder / "ovolan-import-probe");
        const fs::path reader = folder / picturechannel::kReaderName;
        if (c.reader == Reader::Real)
            fs::copy_file(built / picturechannel::kReaderName, reader);
        if (c.reader == Reader::NotAProgram) {
            std::ofstream(reader) << "Not a program, though it may be run.\n";
            fs::permissions(reader, fs::perms::owner_all);
        }
        Session session;
        if (!c.proc)
            session.environment = {"LD_PRELOAD=" + std::string(OVOLAN_OLDER_KERNEL), "OVOLAN_NO_PROC=1"};
        const Probed probed = probe((folder / "ovolan-import-probe").string(), picture, dir, session);
        if (c.reason.empty()) {
            ASSERT_EQ(probed.status, 0) << probed.reason;
            EXPECT_TRUE(sameBytes(probed.picture, expected));
        } else {
            EXPECT_EQ(probed.status, 1);
            EXPECT_EQ(probed.reason, "The picture's reader could not be started: " + reader.string() + c.reason);
        }
    }
}

// The window's address space does not grow with its threads, as it would
// with an arena of malloc's for each: 64 threads that each allocate, as on
// a machine of many cores, leave it under 1 GB. Nor does it grow with its
// imports: after the first, 30 more leave it as it was, to within less
// than what the children's stacks of 20 would take (the heap may grow once
// by the megabyte that a reading's answer has room for).
TEST_F(PictureSessionTest, AddressSpaceGrowsNeitherWithTheThreadsNorWithTheImports)
{
    const fs::path picture = photo("photo.png");
    const Probed probed = probe(kProbe, picture, dir, Session{}, {"--threads=64", "--times=31"});
    ASSERT_EQ(probed.status, 0) << probed.reason;
    EXPECT_LT(probed.facts.at("address-space-at-rest"), 1'000'000'000);
    EXPECT_LT(probed.facts.at("address-space-after"), 1'000'000'000);
    EXPECT_LT(probed.facts.at("address-space-after") - probed.facts.at("address-space-after-one"), 2'000'000);
}

// Wherever the window has the picture open, on the descriptor that the
// reader's channel takes or beside it, the reader has the picture as its
// standard input and the channel as its own, and imports it.
TEST_F(PictureSessionTest, ThePicturesDescriptorIsNeverTakenForAnother)
{
    const fs::path picture = photo("photo.png");
    const QImage expected = picturefiles::scaledWhole(QString::fromStdString(picture.string()));
    for (const int at : {3, 4, 5}) {
        SCOPED_TRACE("the picture at " + std::to_string(at));
        const Probed probed = probe(kProbe, picture, dir, Session{}, {"--picture-at=" + std::to_string(at)});
        ASSERT_EQ(probed.status, 0) << probed.reason;
        EXPECT_TRUE(sameBytes(probed.picture, expected));
    }
}

// A user id that no process runs as and the system does not list: the
// processes that a limit of processes counts for it are the test's alone,
// whatever else runs beside the test.
uid_t userOfItsOwn()
{
    std::set<uid_t> running;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        std::ifstream status(entry.path() / "status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("Uid:", 0) == 0) {
                running.insert(static_cast<uid_t>(std::stoul(line.substr(4))));
                break;
            }
        }
    }
    uid_t user = 3'000'000 + static_cast<uid_t>(::getpid()) % 1'000'000;
    while (running.count(user) != 0 || ::getpwuid(user) != nullptr)
        ++user;
    return user;
}

// Under a limit of processes, the reader that cannot start the threads it
// needs says so, not that memory ran short; where a thread is refused for
// another reason, as a seccomp filter may refuse it, that reason is given,
// as pthread_create returned it. The limit counts every process of the
// user, so the probe runs as a user of its own, in a folder that every
// user may use: only root can take one, and only root can hold the probe to
// a count that nothing else moves.
TEST_F(PictureSessionTest, ThreadsThatCannotStartAreSaidToBeWhy)
{
    char scratch[] = "/tmp/ovolan-processes-XXXXXX";
    ASSERT_NE(::mkdtemp(scratch), nullptr);
    const fs::path folder = scratch;
    fs::permissions(folder, fs::perms::all);
    const fs::path built = fs::path(kProbe).parent_path();
    for (const char* program : {"ovolan-import-probe", picturechannel::kReaderName})
        fs::copy_file(built / program, folder / program);
    const fs::path faults = folder / fs::path(OVOLAN_SESSION_FAULTS).filename();
    fs::copy_file(OVOLAN_SESSION_FAULTS, faults);
    ASSERT_TRUE(patterned(1500, 1000).save(QString::fromStdString((folder / "photo.png").string())));
    const std::string refusing =
        readerScript(folder / "refusing", "OVOLAN_NO_THREADS=1 LD_PRELOAD='" + faults.string() + "' exec '" +
                                              (folder / picturechannel::kReaderName).string() + "' \"$@\"")
            .string();
    fs::permissions(refusing, fs::perms::all);
    Session session;
    if (::geteuid() == 0)
        session.user = userOfItsOwn();
    const std::string program = (folder / "ovolan-import-probe").string();
    struct Case {
        const char* name;
        std::vector<std::string> options;
        bool counted; // holds the user to a count of processes
        std::string reason; // empty: the picture imports
    };
    const Case cases[] = {
        // The probe, its keeper and its reader, and no thread more.
        {"no process left", {"--processes-left=2"}, true,
         "The picture is 1500 × 1000 pixels: its reader could not start the threads it needs, as this session allows "
         "no more processes."},
        {"threads refused", {readerOption(refusing)}, false,
         "The picture is 1500 × 1000 pixels: its reader could not start the threads it needs: Operation not permitted."},
        {"free", {}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.counted && !session.user) {
            std::fprintf(stderr, "Not run as root: \"%s\" would count the processes of the whole suite.\n", c.name);
            continue;
        }
        const Probed probed = probe(program, folder / "photo.png", folder, session, c.options);
        EXPECT_EQ(probed.status, c.reason.empty() ? 0 : 1);
        EXPECT_EQ(probed.reason, c.reason);
    }
    fs::remove_all(folder);
}

// What the reader prints never decides the outcome, wherever the window's
// standard error goes: a PNG of 2000 damaged text chunks, whose decoder
// warns 96 KB, imports as it does with a standard error that takes it all.
// Only there do the warnings arrive, and what the reader prints on its
// standard output goes with them, never to the window's, nor into a file
// the window opened where its standard error had been closed; so do the
// 60 KB that it prints in one go as it ends, whole, every time.
TEST_F(PictureSessionTest, StandardErrorNeverDecidesTheOutcome)
{
    const QImage whole = patterned(60, 40);
    std::string rows;
    for (int y = 0; y < whole.height(); ++y)
        rows.append(reinterpret_cast<const char*>(whole.constScanLine(y)), 3 * whole.width());
    const std::vector<std::pair<const char*, std::string>> damaged(2000, {"tEXt", "Comment"});
    const fs::path warning = dir / "warning.png";
    ASSERT_TRUE(picturefiles::writePngByRows(
        warning, whole.width(), whole.height(),
        [&](int y) -> const std::string& {
            static std::string row;
            row = rows.substr(static_cast<std::size_t>(y) * 3 * whole.width(), 3 * whole.width());
            return row;
        },
        8, 2, -1, damaged));
    // Every text chunk's checksum broken.
    std::string bytes = fileText(warning);
    for (std::size_t at = bytes.find("tEXtComment"); at != std::string::npos; at = bytes.find("tEXtComment", at + 1))
        bytes[at + 11] = static_cast<char>(bytes[at + 11] ^ 0x55);
    ASSERT_TRUE(picturefiles::writeBytes(warning, bytes));
    std::string last;
    for (int line = 0; last.size() < 60 * 1024 - 40; ++line)
        last += "the reader's last words, line " + std::to_string(line) + "\n";
    ASSERT_TRUE(picturefiles::writeBytes(dir / "last-words", last));
    const std::string realReader = pictureimport::readerBesideProgram().toStdString();
    // cat reads the whole file at once and writes it in one go.
    const std::string printing =
        readerScript(dir / "printing", "echo 'on its output'; echo 'on its error' >&2\n'" + realReader +
                                           "' \"$@\" && exec cat '" + (dir / "last-words").string() + "' >&2")
            .string();
    const std::string warns = "libpng warning: tEXt: CRC error";
    const auto count = [](const std::string& text, const std::string& part) {
        std::size_t found = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++found;
        return found;
    };
    constexpr int kTimes = 3;
    struct Case {
        const char* name;
        ErrorsTo errors;
    };
    const Case cases[] = {
        {"a file", ErrorsTo::File},
        {"closed", ErrorsTo::Closed},
        {"/dev/full", ErrorsTo::Full},
        {"a pipe that nobody reads", ErrorsTo::Unread},
        {"a pipe whose reader is gone", ErrorsTo::ReaderGone},
        {"a socket that nobody reads", ErrorsTo::UnreadSocket},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session session;
        session.errors = c.errors;
        // Waiting on the standard error would run out the reading's time, or
        // hold the probe past the test's patience.
        const Probed probed = probe(kProbe, warning, dir, session,
                                    {readerOption(printing), "--time=5000", "--times=" + std::to_string(kTimes)},
                                    std::chrono::seconds(10));
        ASSERT_EQ(probed.status, 0) << probed.reason;
        EXPECT_TRUE(sameBytes(probed.picture, whole));
        EXPECT_EQ(probed.reason, "") << "the window's standard output";
        // Where standard error was closed, the first file the probe opens
        // after it started is its facts.
        EXPECT_EQ(probed.factsText.find("on its"), std::string::npos) << probed.factsText;
        if (c.errors == ErrorsTo::File) {
            EXPECT_EQ(count(probed.errors, "on its output\non its error\n"), kTimes);
            EXPECT_EQ(count(probed.errors, warns), 2000u * kTimes);
            EXPECT_EQ(count(probed.errors, last), kTimes);
        }
    }
}

// The window's stack is not its children's: under a small `ulimit -s`, which
// the window's thread may already be deep in, pictures import, and so they
// do where a wrapper of execve preloaded into the window takes 16 KB of
// the child's stack. Where no stack can be had for them, the picture is
// turned down with that reason, time after time, and the window goes on
// with no child left.
TEST_F(PictureSessionTest, ChildrenNeedNothingOfTheWindowsStack)
{
    const fs::path picture = photo("photo.png");
    const QImage expected = picturefiles::scaledWhole(QString::fromStdString(picture.string()));
    struct Case {
        const char* name;
        Session session;
        std::string reason; // empty: the picture imports
    };
    Session smallStack;
    smallStack.stack = rlimit{128 * 1024, 128 * 1024};
    Session noStacks;
    noStacks.environment = {"LD_PRELOAD=" + std::string(OVOLAN_SESSION_FAULTS), "OVOLAN_NO_STACKS=1"};
    Session deepExecve;
    deepExecve.environment = {"LD_PRELOAD=" + std::string(OVOLAN_SESSION_FAULTS), "OVOLAN_DEEP_EXECVE=1"};
    const Case cases[] = {
        {"a stack of 128 KB", smallStack, {}},
        {"an execve that takes 16 KB of stack", deepExecve, {}},
        {"no room for a stack", noStacks, "The picture's reader could not be started: Cannot allocate memory."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Probed probed = probe(kProbe, picture, dir, c.session, {"--times=3"});
        EXPECT_EQ(probed.status, c.reason.empty() ? 0 : 1) << probed.reason;
        EXPECT_EQ(probed.reason, c.reason);
        if (c.reason.empty()) {
            EXPECT_TRUE(sameBytes(probed.picture, expected));
        }
        EXPECT_EQ(probed.facts.at("child-left"), 0);
    }
}

// Whether process `pid` is gone, or is only a zombie that its new parent
// has yet to reap.
bool gone(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    const std::size_t name = line.rfind(')');
    return name != std::string::npos && name + 2 < line.size() && line[name + 2] == 'Z';
}

// A window killed while its reader reads takes the reader with it, at once,
// instead of leaving it to run on, with its budget, until its time ends.
TEST_F(PictureSessionTest, ReaderDiesWithTheWindow)
{
    const fs::path picture = photo("photo.png");
    const fs::path noted = dir / "reader-pid";
    fs::remove(noted);
    const std::string sleeps = readerScript(dir / "sleeps", "echo $$ > '" + noted.string() + "'\nexec sleep 30").string();
    Running running = startProbe(kProbe, picture, dir, Session{}, {readerOption(sleeps), "--time=60000"});
    ASSERT_GT(running.pid, 0);
    pid_t reader = 0;
    for (int i = 0; i < 1000 && reader == 0; ++i) {
        std::ifstream(noted) >> reader;
        if (reader == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GT(reader, 0) << "the reader never started";
    ::kill(running.pid, SIGKILL);
    const Probed killed = finishProbe(running);
    EXPECT_EQ(killed.status, 128 + SIGKILL);
    bool readerGone = false;
    for (int i = 0; i < 500 && !(readerGone = gone(reader)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(readerGone) << "the reader, " << reader << ", outlived the window by 5 s";
    if (!readerGone)
        ::kill(reader, SIGKILL);
}

// The reading's time is kept on a clock that no step of the system's clock
// moves, as NTP or a user setting the time may step it: a step forward does
// not stop a reading early, nor does a step back let a reader that never
// ends run past its time.
TEST_F(PictureSessionTest, StepsOfTheSystemsClockMoveNoDeadline)
{
    const fs::path picture = photo("photo.png");
    const QImage expected = picturefiles::scaledWhole(QString::fromStdString(picture.string()));
    const std::string sleeps = readerScript(dir / "sleeps", "exec sleep 30").string();
    const std::string faults = "LD_PRELOAD=" + std::string(OVOLAN_SESSION_FAULTS);
    struct Case {
        const char* name;
        std::string step; // seconds, at every reading of the system's clock
        std::vector<std::string> options;
        std::string reason; // empty: the picture imports
    };
    const Case cases[] = {
        {"an hour forward, a picture", "3600", {"--time=20000"}, {}},
        {"an hour back, a reader that never ends", "-3600", {readerOption(sleeps), "--time=1000"},
         "Reading the picture took longer than the 1 s it may take, and was stopped."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session session;
        session.environment = {faults, "OVOLAN_CLOCK_STEP=" + c.step};
        const Probed probed = probe(kProbe, picture, dir, session, c.options);
        EXPECT_EQ(probed.status, c.reason.empty() ? 0 : 1) << probed.reason;
        EXPECT_EQ(probed.reason, c.reason);
        if (c.reason.empty()) {
            EXPECT_TRUE(sameBytes(probed.picture, expected));
        }
    }
}

// Reads past the end of a block of 16 bytes, which AddressSanitizer reports.
int readsPastABlock(void* block)
{
    const std::size_t past = 16;
    return static_cast<volatile char*>(block)[past];
}

// Whether a child that shares this process's memory, as the keeper does,
// ended as a process does that dies of its report. The child runs in a
// forked copy of this process: a report's lock, which it dies holding,
// stays in the copy.
bool sharedChildDiesOfItsReport()
{
    const pid_t copy = ::fork();
    if (copy == 0) {
        constexpr std::size_t kStack = 1 << 20;
        void* stack = ::mmap(nullptr, kStack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
        char* block = new char[16];
        if (stack == MAP_FAILED)
            ::_exit(2);
        const pid_t child = ::clone(readsPastABlock, static_cast<char*>(stack) + kStack, CLONE_VM | CLONE_VFORK, block);
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, __WALL) != child)
            ::_exit(2);
        ::_exit(WIFEXITED(status) && WEXITSTATUS(status) == 1 ? 0 : 1);
    }
    int status = 0;
    return copy > 0 && ::waitpid(copy, &status, 0) == copy && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A report of a sanitizer fails the test that ran the process it came from,
// whichever that process is. Here each is made on purpose, and taken as
// the one report that the row provokes, so that it fails nothing: a read
// past a block in a child that shares the window's memory, as its keeper
// does, and reported on the test's output; an overflow of an int in a
// program that the window runs as its reader, and in one that the probe's
// window runs, reported in the files the tests look at.
TEST_F(PictureSessionTest, ReportsOfTheSanitizersInEveryProcessAreSeen)
{
    if (!sanitizerreports::active())
        GTEST_SKIP() << "built without the sanitizers";
    ASSERT_TRUE(sanitizerreports::taken().empty());
    const fs::path picture = photo("photo.png");
    const std::string overflows = "runtime error: signed integer overflow";
    const std::string failed = "The picture's reader failed with exit status 1.";
    struct Case {
        const char* name;
        std::function<std::string()> provoke; // what the window says of it
        std::string window;
        std::string report;
    };
    const Case cases[] = {
        {"a child that shares the window's memory",
         [] {
             std::fputs("This test makes AddressSanitizer report a heap-buffer-overflow on purpose:\n", stderr);
             return std::string(sharedChildDiesOfItsReport() ? "died" : "lived");
         },
         "died", "died of a sanitizer's report"},
        {"the window's reader",
         [&] {
             pictureimport::ReadingLimits limits;
             limits.reader = OVOLAN_UNDEFINED_READER;
             return pictureimport::reducedPicture(QString::fromStdString(picture.string()), limits).reason.toStdString();
         },
         failed, overflows},
        {"the reader of the probe's window",
         [&] { return probe(kProbe, picture, dir, Session{}, {readerOption(OVOLAN_UNDEFINED_READER)}).reason; }, failed,
         overflows},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.provoke(), c.window);
        const std::vector<std::string> reports = sanitizerreports::taken();
        ASSERT_EQ(reports.size(), 1u) << ::testing::PrintToString(reports);
        EXPECT_NE(reports[0].find(c.report), std::string::npos) << reports[0];
    }
}

} // namespace
