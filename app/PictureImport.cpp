// Reading a picture for "Mesh from Image": the window opens and checks the
// file, and the picture reader, a program of its own started afresh for
// each picture, decodes and reduces it. The reader is held by the kernel to
// the budget of address space and to the processor's time, and by the
// window to a time on the clock, so that no picture, however it is made,
// can take the window's memory or keep it waiting long. Where the session
// already holds the window lower, the reader is held to that.
#include "app/PictureImport.h"

#include "app/MeshBudget.h"
#include "app/PictureChannel.h"

#include <QByteArray>
#include <QFile>
#include <QSize>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/auxv.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

extern char** environ;

namespace pictureimport {

namespace {

using namespace picturechannel;

QString systemReason(int error)
{
    return QString::fromStdString(std::generic_category().message(error));
}

QString notAPictureFile(mode_t mode)
{
    const char* kind = S_ISFIFO(mode) ? "a named pipe"
                       : S_ISDIR(mode) ? "a folder"
                       : S_ISSOCK(mode) ? "a socket"
                       : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                                                        : "not a regular file";
    return QStringLiteral("It is %1, not a picture file.").arg(QLatin1String(kind));
}

struct Opened {
    int fd = -1;
    QString reason; // when fd < 0
};

// The file for reading, only when it is a regular one after its links are
// followed: a pipe, socket or device could keep the reader waiting for good.
// The check is made on the open descriptor, which the reader is handed, so
// the name cannot be swapped in between; opening does not wait, for a pipe
// without a writer would.
Opened openRegularFile(const QString& fileName)
{
    const QByteArray path = QFile::encodeName(fileName);
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        // A socket cannot be opened at all; its kind says more than ENXIO.
        struct stat st {};
        if (error == ENXIO && ::stat(path.constData(), &st) == 0 && S_ISSOCK(st.st_mode))
            return {-1, notAPictureFile(st.st_mode)};
        return {-1, systemReason(error)};
    }
    struct stat st {};
    QString reason;
    if (::fstat(fd, &st) != 0)
        reason = systemReason(errno);
    else if (!S_ISREG(st.st_mode))
        reason = notAPictureFile(st.st_mode);
    else if (const int flags = ::fcntl(fd, F_GETFL); flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1)
        reason = systemReason(errno);
    if (!reason.isEmpty()) {
        ::close(fd);
        return {-1, reason};
    }
    return {fd, {}};
}

// ---- the process the window runs in ----------------------------------------

// Where the program is, as the system has the bytes of its path: a folder's
// name need not be UTF-8. Learnt as the program starts, from /proc, or where
// there is none (a bare chroot) from the name it was started by, while the
// folder it was started in is still the current one.
struct ProgramPlace {
    QByteArray folder; // with its last '/'; empty: the current folder
    bool fromProc = false;
};

ProgramPlace findProgram()
{
    std::array<char, PATH_MAX> path;
    const ssize_t got = ::readlink("/proc/self/exe", path.data(), path.size());
    if (got > 0 && static_cast<std::size_t>(got) < path.size()) {
        const QByteArray program(path.data(), got);
        return {program.left(program.lastIndexOf('/') + 1), true};
    }
    const auto* started = reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
    if (started == nullptr || ::realpath(started, path.data()) == nullptr)
        return {};
    const QByteArray program(path.data());
    return {program.left(program.lastIndexOf('/') + 1), false};
}

const ProgramPlace& programPlace()
{
    static const ProgramPlace place = findProgram();
    return place;
}

// What the import needs of the process, set as it starts, before any thread
// does, in every program that reads pictures:
// - Standard input, output and error open, on /dev/null where they were
//   closed: what the reader prints goes to descriptor 2, which must not be
//   a file that the window opened later and got that number.
// - Two of malloc's arenas. glibc would make one for each thread up to 8 a
//   processor, each reserving 64 MB of the address space, so that a window
//   on many cores held several gigabytes at rest and could not start its
//   threads under a session's limit that its reader is held to.
// - Where the program is, found while the current folder is the one it was
//   started in.
const struct ProcessSetup {
    ProcessSetup()
    {
        for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
            if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
                continue;
            const int null = ::open("/dev/null", O_RDWR);
            if (null >= 0 && null != fd)
                ::close(null);
        }
        ::mallopt(M_ARENA_MAX, kArenas);
        programPlace();
    }
    static constexpr int kArenas = 2;
} processSetup;

// ---- what the reader is held to ---------------------------------------------

struct HeldTo {
    rlimit memory;    // address space, bytes
    rlimit processor; // seconds
    rlim_t sessionsSeconds = 0; // the session's processor time, where it holds rather than the window's; else 0
};

// The window's limit, or the session's where that is lower, soft and hard
// each: the reader never runs above what the user set, and lowering a limit
// never fails.
rlimit lowerOf(const rlimit& session, rlim_t soft, rlim_t hard)
{
    const rlim_t heldHard = std::min(hard, session.rlim_max);
    return {std::min({soft, session.rlim_cur, heldHard}), heldHard};
}

rlimit sessionsLimit(int resource)
{
    rlimit session{RLIM_INFINITY, RLIM_INFINITY};
    ::getrlimit(resource, &session);
    return session;
}

HeldTo heldTo(const ReadingLimits& limits)
{
    // The clock is the window's to keep; the processor's time is held too,
    // for a window that cannot keep it, as the time on every processor.
    const auto seconds = static_cast<rlim_t>(std::max<long long>(1, (limits.time.count() + 999) / 1000)) *
                         std::max<rlim_t>(1, std::thread::hardware_concurrency());
    const rlimit sessionsProcessor = sessionsLimit(RLIMIT_CPU);
    HeldTo held{lowerOf(sessionsLimit(RLIMIT_AS), limits.budgetBytes, limits.budgetBytes),
                lowerOf(sessionsProcessor, seconds, seconds + 1)};
    // The soft limit's SIGXCPU says that the time ran out; it must come
    // before the hard limit's SIGKILL, which says nothing.
    rlimit& processor = held.processor;
    if (processor.rlim_cur >= processor.rlim_max && processor.rlim_max > 1)
        processor.rlim_cur = processor.rlim_max - 1;
    // What the user set is what the warning names, not the second less
    // that the reader is given.
    if (processor.rlim_cur < seconds)
        held.sessionsSeconds = sessionsProcessor.rlim_cur;
    return held;
}

// What the reader takes of the window's environment: where its libraries
// and Qt's plug-ins are, when the user set that. Not what the window's
// session preloads or tunes (another allocator, glibc's tunables, malloc's
// settings), which the reader's own allocator could not live beside. glibc
// is asked to back large blocks with huge pages: touching the small pages
// of a large picture for the first time takes longer than decoding it.
std::vector<QByteArray> readerEnvironment()
{
    static constexpr const char* kKept[] = {"LD_LIBRARY_PATH=", "QT_PLUGIN_PATH="};
    std::vector<QByteArray> environment{QByteArrayLiteral("GLIBC_TUNABLES=glibc.malloc.hugetlb=1")};
    for (char** entry = environ; *entry != nullptr; ++entry) {
        for (const char* kept : kKept) {
            if (std::strncmp(*entry, kept, std::strlen(kept)) == 0)
                environment.emplace_back(*entry);
        }
    }
    return environment;
}

// ---- starting the reader ----------------------------------------------------
//
// The window does not start the reader itself. Its thread starts a keeper,
// a child that shares the window's memory as vfork's child does, while that
// thread waits in clone. The keeper starts the reader, hears it out, stops
// it when its time is up and reaps it, then ends; what it heard is in the
// window's memory. So whatever the window's process does with SIGCHLD (an
// inherited SIG_IGN, SA_NOCLDWAIT, a library's handler that reaps every
// child), the reader's end is the keeper's alone to see: the keeper has
// signal dispositions of its own and no other children. The keeper's own
// end is sent as no signal, so neither the kernel nor a handler's
// waitpid(-1) reaps it in the window's place. Only system calls that Linux
// has had since 2.6.27 are needed, but for close_range, which is tried first.

// All the reader's child needs, made ready before it exists: it makes
// system calls alone.
struct Launch {
    int picture;
    int channel;  // the write end
    int messages; // the write end of what the reader prints
    char* const* argv;
    char* const* envp;
    HeldTo held;
    pid_t parent; // the keeper
};

// Tells the window, from the child, why the reader could not be started.
[[noreturn]] void notStarted(int to, int error)
{
    const Head record = head(NotStarted, {static_cast<Field>(error)});
    (void)!::write(to, record.data(), record.size);
    ::_exit(127);
}

// Offered to the out-of-memory killer ahead of the window, which holds the
// user's unsaved mesh. The kernel keeps a vfork child's score its own.
void offerToOutOfMemoryKiller()
{
    const int fd = ::open("/proc/self/oom_score_adj", O_WRONLY | O_CLOEXEC);
    if (fd >= 0) {
        (void)!::write(fd, "1000", 4);
        ::close(fd);
    }
}

// The child, which shares the window's memory until it runs the reader: the
// picture becomes its standard input, the channel its descriptor 3, and a
// pipe the keeper drains its standard output and error, so that what its
// libraries print is passed on, never waited for, and never mistaken for a
// record. Every other descriptor the keeper holds closes as it runs the
// reader. It holds itself to the limits and dies with the keeper; every
// signal is at its default and none is blocked, whatever the window left.
int runReader(void* argument)
{
    const Launch& launch = *static_cast<const Launch*>(argument);
    // Moved above the descriptors they become first, so that none is
    // overwritten by another.
    const int in = ::fcntl(launch.picture, F_DUPFD_CLOEXEC, kDescriptor + 1);
    const int out = ::fcntl(launch.channel, F_DUPFD_CLOEXEC, kDescriptor + 1);
    const int said = ::fcntl(launch.messages, F_DUPFD_CLOEXEC, kDescriptor + 1);
    if (in < 0 || out < 0 || said < 0)
        notStarted(launch.channel, errno);
    if (::dup2(in, STDIN_FILENO) < 0 || ::dup2(out, kDescriptor) < 0 || ::dup2(said, STDOUT_FILENO) < 0 ||
        ::dup2(said, STDERR_FILENO) < 0)
        notStarted(out, errno);
    const rlimit noCore{0, 0};
    if (::setrlimit(RLIMIT_AS, &launch.held.memory) != 0 || ::setrlimit(RLIMIT_CPU, &launch.held.processor) != 0 ||
        ::setrlimit(RLIMIT_CORE, &noCore) != 0 || ::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0)
        notStarted(kDescriptor, errno);
    if (::getppid() != launch.parent)
        ::_exit(127);
    offerToOutOfMemoryKiller();
    // An ignored SIGXCPU would let the reader run on to the hard limit's
    // SIGKILL; glibc refuses the two signals it keeps for itself.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal) {
        struct sigaction action {};
        if (::sigaction(signal, nullptr, &action) == 0 && action.sa_handler != SIG_DFL)
            ::sigaction(signal, &standard, nullptr);
    }
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(launch.argv[0], launch.argv, launch.envp);
    notStarted(kDescriptor, errno);
}

// ---- the keeper ---------------------------------------------------------------

// What the keeper heard, written into the window's memory.
struct Heard {
    char* bytes = nullptr;    // the channel's, up to kMostBytes + 1 of them
    std::size_t size = 0;
    bool timedOut = false;    // stopped at the end of its time
    bool overflowed = false;  // stopped for saying too much
    bool stoppedByUs = false; // the keeper sent the SIGKILL
    int ended = 0;            // how it ended: CLD_EXITED, CLD_KILLED or CLD_DUMPED; 0 when not seen
    int status = 0;           // its exit status, or the signal that ended it
    double processorSeconds = 0; // the time it took of the processor
    int notStarted = 0;       // why it could not be started at all
    int unseen = 0;           // why its end could not be had
};

struct Keeper {
    Launch launch;
    int channel;  // the read end
    int messages; // the read end
    std::chrono::steady_clock::time_point deadline;
    char* readerStack;     // its top
    Heard* heard;
};

bool kept(int fd, const std::array<int, 5>& keep)
{
    return std::find(keep.begin(), keep.end(), fd) != keep.end();
}

// Every descriptor from 3 on closed but `keep`, which are close-on-exec:
// those that the window inherited or opened without the flag must not reach
// the reader. Linux before 5.9 has no close_range; without /proc too, every
// number below the limit of open files is tried, many at a time.
void closeAllBut(std::array<int, 5> keep)
{
    std::sort(keep.begin(), keep.end());
    unsigned from = 3;
    bool ranged = true;
    for (const int fd : keep) {
        const auto at = static_cast<unsigned>(fd);
        if (at > from && ::close_range(from, at - 1, 0) != 0) {
            ranged = false;
            break;
        }
        from = std::max(from, at + 1);
    }
    if (ranged && ::close_range(from, ~0u, 0) == 0)
        return;

    const int listing = ::open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing >= 0) {
        alignas(8) std::array<char, 4096> entries;
        for (ssize_t got; (got = ::getdents64(listing, entries.data(), entries.size())) > 0;) {
            for (ssize_t at = 0; at < got;) {
                const auto* entry = reinterpret_cast<const dirent64*>(entries.data() + at);
                at += entry->d_reclen;
                char* end = nullptr;
                const long fd = std::strtol(entry->d_name, &end, 10);
                if (*end == '\0' && end != entry->d_name && fd >= 3 && fd != listing && !kept(static_cast<int>(fd), keep))
                    ::close(static_cast<int>(fd));
            }
        }
        ::close(listing);
        return;
    }

    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0)
        return;
    const rlim_t last = std::min<rlim_t>(files.rlim_cur, INT_MAX);
    std::array<pollfd, 1024> batch;
    for (rlim_t first = 3; first < last; first += batch.size()) {
        const auto count = static_cast<nfds_t>(std::min<rlim_t>(batch.size(), last - first));
        for (nfds_t i = 0; i < count; ++i)
            batch[i] = {static_cast<int>(first + i), 0, 0};
        // An open descriptor comes back without POLLNVAL.
        if (::poll(batch.data(), count, 0) < 0)
            continue;
        for (nfds_t i = 0; i < count; ++i) {
            if ((batch[i].revents & POLLNVAL) == 0 && !kept(batch[i].fd, keep))
                ::close(batch[i].fd);
        }
    }
}

// Passes what the reader prints on to the window's standard error, as much
// of it as that takes at once; the rest is dropped. Whatever the standard
// error is (a pipe that nobody reads, one whose reader is gone, a full
// device) the reader is never held up by it. SIGPIPE is blocked here.
class Forwarding {
public:
    Forwarding()
    {
        struct stat st {};
        socket_ = ::fstat(STDERR_FILENO, &st) == 0 && S_ISSOCK(st.st_mode);
    }

    void operator()(const char* text, std::size_t size) const
    {
        while (size > 0) {
            ssize_t written = -1;
            if (socket_) {
                written = ::send(STDERR_FILENO, text, size, MSG_DONTWAIT | MSG_NOSIGNAL);
            } else {
                // A pipe with room for a write takes PIPE_BUF bytes without waiting.
                pollfd out{STDERR_FILENO, POLLOUT, 0};
                if (::poll(&out, 1, 0) != 1 || (out.revents & POLLOUT) == 0)
                    return;
                written = ::write(STDERR_FILENO, text, std::min<std::size_t>(size, PIPE_BUF));
            }
            if (written <= 0)
                return;
            text += written;
            size -= static_cast<std::size_t>(written);
        }
    }

private:
    bool socket_ = false;
};

// What is in the channel now, taken into the window's memory; false once it
// is closed or holds more than a reading's records.
bool takeChannel(int fd, Heard& heard)
{
    const ssize_t got = ::read(fd, heard.bytes + heard.size, kMostBytes + 1 - heard.size);
    if (got < 0 && errno == EINTR)
        return true;
    if (got <= 0)
        return false;
    heard.size += static_cast<std::size_t>(got);
    heard.overflowed = heard.size > kMostBytes;
    return !heard.overflowed;
}

// What the reader printed and is in its pipe now, passed on; false once
// the pipe is closed.
bool passOn(int fd, const Forwarding& forward, std::size_t& passed)
{
    std::array<char, PIPE_BUF> text;
    const ssize_t got = ::read(fd, text.data(), text.size());
    if (got < 0 && errno == EINTR)
        return true;
    if (got <= 0)
        return false;
    forward(text.data(), static_cast<std::size_t>(got));
    passed += static_cast<std::size_t>(got);
    return true;
}

// Everything the reader writes until it ends, or until its time is up; it
// is stopped then. Once it has ended, only what is already in its pipes is
// read: what a child of its, holding them, still writes is not waited for.
void hear(const Keeper& keeper, pid_t reader, int ends)
{
    Heard& heard = *keeper.heard;
    const Forwarding forward;
    std::size_t passed = 0;
    enum { Channel, Messages, Ends };
    std::array<pollfd, 3> watched{{{keeper.channel, POLLIN, 0}, {keeper.messages, POLLIN, 0}, {ends, POLLIN, 0}}};
    int status = 0;
    rusage usage{};
    bool ended = false;
    bool lost = false; // no end to wait for
    while (!ended && !lost && !heard.overflowed) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(keeper.deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            heard.timedOut = true;
            break;
        }
        const auto milliseconds = static_cast<int>(std::min<std::chrono::milliseconds::rep>(left.count(), INT_MAX));
        if (::poll(watched.data(), watched.size(), milliseconds) <= 0)
            continue; // the clock is checked again
        if (watched[Channel].revents != 0 && !takeChannel(watched[Channel].fd, heard))
            watched[Channel].fd = -1;
        if (watched[Messages].revents != 0 && !passOn(watched[Messages].fd, forward, passed))
            watched[Messages].fd = -1;
        if (watched[Ends].revents == 0)
            continue;
        signalfd_siginfo info;
        while (::read(ends, &info, sizeof info) > 0) {
        }
        // SIGCHLD also comes when the reader is stopped or continued.
        const pid_t waited = ::wait4(reader, &status, WNOHANG, &usage);
        ended = waited == reader;
        if (waited < 0 && errno != EINTR) {
            heard.unseen = errno;
            lost = true;
        }
    }
    if (lost)
        return;
    if (!ended) {
        // The reader is this process's child, not yet waited for: its pid
        // is still its own.
        heard.stoppedByUs = true;
        ::kill(reader, SIGKILL);
        pid_t waited = 0;
        while ((waited = ::wait4(reader, &status, 0, &usage)) < 0 && errno == EINTR) {
        }
        if (waited < 0) {
            heard.unseen = errno;
            return;
        }
    } else {
        while (!heard.overflowed && passed <= kMostBytes) {
            std::array<pollfd, 2> open{watched[Channel], watched[Messages]};
            if (::poll(open.data(), open.size(), 0) <= 0)
                break;
            if (open[0].revents != 0 && !takeChannel(open[0].fd, heard))
                watched[Channel].fd = -1;
            if (open[1].revents != 0 && !passOn(open[1].fd, forward, passed))
                watched[Messages].fd = -1;
        }
    }
    if (WIFEXITED(status)) {
        heard.ended = CLD_EXITED;
        heard.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        heard.ended = WCOREDUMP(status) ? CLD_DUMPED : CLD_KILLED;
        heard.status = WTERMSIG(status);
    }
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    heard.processorSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The keeper: it runs while the window's thread waits in clone, on that
// thread's stack, every signal blocked, and dies with that thread; the
// reader dies with it.
int keep(void* argument)
{
    Keeper& keeper = *static_cast<Keeper*>(argument);
    Heard& heard = *keeper.heard;
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) {
        heard.notStarted = errno;
        return 0;
    }
    // Its own disposition, which the window's does not follow: the reader's
    // end waits for this process alone.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    ::sigaction(SIGCHLD, &standard, nullptr);
    closeAllBut({keeper.launch.picture, keeper.launch.channel, keeper.launch.messages, keeper.channel, keeper.messages});
    sigset_t child;
    ::sigemptyset(&child);
    ::sigaddset(&child, SIGCHLD);
    const int ends = ::signalfd(-1, &child, SFD_CLOEXEC | SFD_NONBLOCK);
    if (ends < 0) {
        heard.notStarted = errno;
        return 0;
    }
    keeper.launch.parent = ::getpid();
    const pid_t reader =
        ::clone(runReader, keeper.readerStack, CLONE_VM | CLONE_VFORK | SIGCHLD, &keeper.launch);
    if (reader < 0) {
        heard.notStarted = errno;
        return 0;
    }
    ::close(keeper.launch.channel);
    ::close(keeper.launch.messages);
    hear(keeper, reader, ends);
    return 0;
}

// The reader started, heard out and reaped, through a keeper. `bytes`
// receives what it said: room for the most a reading may say, none of it
// touched but what the reader fills, as a small picture says little.
Heard readWithReader(int picture, const QString& fileName, const ReadingLimits& limits, const HeldTo& held,
                     std::unique_ptr<char[]>& bytes)
{
    const QByteArray program = limits.reader.isEmpty() ? readerBesideProgram() : limits.reader;
    const QByteArray budget = QByteArray::number(static_cast<qulonglong>(held.memory.rlim_cur));
    const QByteArray name = QFile::encodeName(fileName);
    char* const argv[] = {const_cast<char*>(program.constData()), const_cast<char*>(budget.constData()),
                          const_cast<char*>(name.constData()), nullptr};
    std::vector<QByteArray> environment = readerEnvironment();
    std::vector<char*> envp;
    for (QByteArray& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    Heard heard;
    bytes = std::make_unique_for_overwrite<char[]>(kMostBytes + 1);
    heard.bytes = bytes.get();
    int channel[2];
    int messages[2];
    if (::pipe2(channel, O_CLOEXEC) != 0) {
        heard.notStarted = errno;
        return heard;
    }
    if (::pipe2(messages, O_CLOEXEC) != 0) {
        heard.notStarted = errno;
        ::close(channel[0]);
        ::close(channel[1]);
        return heard;
    }
    // Both stacks on this thread's own, which waits until the keeper ends.
    constexpr std::size_t kReaderStack = 64 * 1024;
    alignas(16) std::array<char, kReaderStack + 128 * 1024> stacks;
    const auto deadline = std::chrono::steady_clock::now() + limits.time;
    Keeper keeper{{picture, channel[1], messages[1], argv, envp.data(), held, 0}, channel[0], messages[0], deadline,
                  stacks.data() + kReaderStack, &heard};
    sigset_t all, kept;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &kept);
    // No signal at its end: the kernel never reaps it in this process's place.
    const pid_t pid = ::clone(keep, stacks.data() + stacks.size(), CLONE_VM | CLONE_VFORK, &keeper);
    const int error = errno;
    ::pthread_sigmask(SIG_SETMASK, &kept, nullptr);
    for (const int fd : {channel[0], channel[1], messages[0], messages[1]})
        ::close(fd);
    if (pid < 0) {
        heard.notStarted = error;
        return heard;
    }
    while (::waitpid(pid, nullptr, __WALL) < 0 && errno == EINTR) {
    }
#if defined(__SANITIZE_ADDRESS__)
    // The two left frames of their own on these bytes.
    __asan_unpoison_memory_region(stacks.data(), stacks.size());
#endif
    return heard;
}

// ---- what it said -----------------------------------------------------------

// A budget in gigabytes as the warnings give it: "4", or "0.256" for a lowered one.
QString budgetFigure(std::uint64_t bytes)
{
    return QString::number(static_cast<double>(bytes) / 1e9, 'g', 3);
}

QString notStartedReason(int error)
{
    return QStringLiteral("The picture's reader could not be started: %1.").arg(systemReason(error));
}

// Where /proc could not say where the program is, the reason names where
// the reader was looked for.
QString notStartedReason(int error, const ReadingLimits& limits)
{
    if (!limits.reader.isEmpty() || programPlace().fromProc)
        return notStartedReason(error);
    return QStringLiteral("The picture's reader could not be started: %1: %2.")
        .arg(QFile::decodeName(readerBesideProgram()), systemReason(error));
}

QString pixelsOf(std::uint64_t w, std::uint64_t h)
{
    return QStringLiteral("The picture is %1 × %2 pixels").arg(w).arg(h);
}

// What the reader's end and records come to.
Picture outcome(const Heard& heard, const Records& told, const ReadingLimits& limits, const HeldTo& held)
{
    const auto reason = [&](const QString& text) { return Picture{{}, text, told.peakBytes}; };
    const bool signalled = heard.ended == CLD_KILLED || heard.ended == CLD_DUMPED;
    const int signal = signalled ? heard.status : 0;
    const QString budget = budgetFigure(held.memory.rlim_cur);
    if (told.noMemory) {
        if (told.size)
            return reason(pixelsOf(told.size->width(), told.size->height()) +
                          QStringLiteral(": reading it needs more than the %1 GB this window can hold safely.").arg(budget));
        return reason(QStringLiteral("Reading the picture needs more than the %1 GB this window can hold safely.").arg(budget));
    }
    if (told.noThreads) {
        const QString why = *told.noThreads == EAGAIN ? QStringLiteral(", as this session allows no more processes.")
                                                      : QStringLiteral(": %1.").arg(systemReason(*told.noThreads));
        if (told.size)
            return reason(pixelsOf(told.size->width(), told.size->height()) +
                          QStringLiteral(": its reader could not start the threads it needs") + why);
        return reason(QStringLiteral("The picture's reader could not start the threads it needs") + why);
    }
    // The processor's limit ends the reader with SIGXCPU at its soft limit,
    // and with SIGKILL at its hard one where the reader ignores SIGXCPU.
    const bool processorsLimit =
        signal == SIGXCPU || (signal == SIGKILL && !heard.stoppedByUs &&
                              heard.processorSeconds + 0.5 >= static_cast<double>(held.processor.rlim_max));
    if (processorsLimit && held.sessionsSeconds != 0)
        return reason(QStringLiteral("Reading the picture took more than the %1 s of processor time this session "
                                     "allows, and was stopped.")
                          .arg(held.sessionsSeconds));
    if (heard.timedOut || processorsLimit)
        return reason(QStringLiteral("Reading the picture took longer than the %1 s it may take, and was stopped.")
                          .arg(QString::number(static_cast<double>(limits.time.count()) / 1000.0, 'g', 3)));
    if (heard.overflowed)
        return reason(QStringLiteral("The picture's reader gave no picture."));
    if (told.notStarted)
        return reason(notStartedReason(*told.notStarted, limits));
    if (heard.unseen != 0)
        return reason(QStringLiteral("The window could not learn how the picture's reader ended: %1.")
                          .arg(systemReason(heard.unseen)));
    if (signal == SIGKILL && !heard.stoppedByUs)
        return reason(QStringLiteral("The system stopped the picture's reader, most likely because memory ran short."));
    if (signalled)
        return reason(QStringLiteral("The picture's reader failed: %1.").arg(QString::fromLocal8Bit(::strsignal(signal))));
    const bool exitedWell = heard.ended == CLD_EXITED && heard.status == 0;
    if (exitedWell && !told.picture.isNull())
        return {told.picture, {}, told.peakBytes};
    if (told.oversized) {
        const Fields& f = *told.oversized;
        return reason(pixelsOf(f[0], f[1]) +
                      QStringLiteral(": its pixels alone would take about %1 GB, more than the %2 GB this window can "
                                     "hold safely.")
                          .arg(meshbudget::gigabytes(f[2]), budget));
    }
    if (told.pastReader) {
        const Fields& f = *told.pastReader;
        return reason(pixelsOf(f[0], f[1]) +
                      QStringLiteral(": %1 pictures are read up to 268 million pixels, as many as 16384 × 16384.")
                          .arg(QLatin1String(f[2] == Bmp ? "BMP" : "GIF")));
    }
    if (told.failed)
        return reason(told.failed->isEmpty() ? QStringLiteral("The picture could not be read.") : *told.failed);
    if (heard.ended == CLD_EXITED && heard.status != 0)
        return reason(QStringLiteral("The picture's reader failed with exit status %1.").arg(heard.status));
    return reason(QStringLiteral("The picture's reader gave no picture."));
}

} // namespace

QByteArray readerBesideProgram()
{
    return programPlace().folder + kReaderName;
}

Picture reducedPicture(const QString& fileName, const ReadingLimits& limits)
{
    const Opened opened = openRegularFile(fileName);
    if (opened.fd < 0)
        return {{}, opened.reason};
    const HeldTo held = heldTo(limits);
    std::unique_ptr<char[]> bytes;
    const Heard heard = readWithReader(opened.fd, fileName, limits, held, bytes);
    ::close(opened.fd);
    if (heard.notStarted != 0)
        return {{}, notStartedReason(heard.notStarted)};
    return outcome(heard, decode(bytes.get(), heard.size), limits, held);
}

} // namespace pictureimport
