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
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef P_PIDFD
#define P_PIDFD 3 // waitid on a process descriptor, Linux 5.4; glibc 2.36 does not name it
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

// ---- what the reader is held to ---------------------------------------------

struct HeldTo {
    rlimit memory;    // address space, bytes
    rlimit processor; // seconds
    bool sessionsTime = false; // the session's processor time holds, not the window's
};

// The window's limit, or the session's where that is lower, soft and hard
// each: the reader never runs above what the user set, and lowering a limit
// never fails.
rlimit lowerOf(int resource, rlim_t soft, rlim_t hard)
{
    rlimit session{RLIM_INFINITY, RLIM_INFINITY};
    ::getrlimit(resource, &session);
    const rlim_t heldHard = std::min(hard, session.rlim_max);
    return {std::min({soft, session.rlim_cur, heldHard}), heldHard};
}

HeldTo heldTo(const ReadingLimits& limits)
{
    // The clock is the window's to keep; the processor's time is held too,
    // for a window that cannot keep it, as the time on every processor.
    const auto seconds = static_cast<rlim_t>(std::max<long long>(1, (limits.time.count() + 999) / 1000)) *
                         std::max<rlim_t>(1, std::thread::hardware_concurrency());
    HeldTo held{lowerOf(RLIMIT_AS, limits.budgetBytes, limits.budgetBytes), lowerOf(RLIMIT_CPU, seconds, seconds + 1)};
    // The soft limit's SIGXCPU says that the time ran out; it must come
    // before the hard limit's SIGKILL, which says nothing.
    rlimit& processor = held.processor;
    if (processor.rlim_cur >= processor.rlim_max && processor.rlim_max > 1)
        processor.rlim_cur = processor.rlim_max - 1;
    held.sessionsTime = processor.rlim_cur < seconds;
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

// All the child needs, made ready before it exists: it makes system calls alone.
struct Launch {
    int picture;
    int channel; // the write end
    char* const* argv;
    char* const* envp;
    HeldTo held;
    pid_t window;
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
// picture becomes its standard input and the channel its descriptor 3; its
// standard output and error are the window's standard error, so that what
// its libraries print is seen and never mistaken for a record. It holds
// itself to the limits and dies with the window, then no handler of the
// window's runs in it.
int runReader(void* argument)
{
    const Launch& launch = *static_cast<const Launch*>(argument);
    // Both moved above the descriptors they become first, so that neither
    // is overwritten by the other.
    const int in = ::fcntl(launch.picture, F_DUPFD_CLOEXEC, kDescriptor + 1);
    const int out = ::fcntl(launch.channel, F_DUPFD_CLOEXEC, kDescriptor + 1);
    if (in < 0 || out < 0)
        notStarted(launch.channel, errno);
    if (::dup2(in, STDIN_FILENO) < 0 || ::dup2(out, kDescriptor) < 0)
        notStarted(out, errno);
    if (::dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        ::close(STDOUT_FILENO);
    ::close_range(kDescriptor + 1, ~0u, 0);
    const rlimit noCore{0, 0};
    if (::setrlimit(RLIMIT_AS, &launch.held.memory) != 0 || ::setrlimit(RLIMIT_CPU, &launch.held.processor) != 0 ||
        ::setrlimit(RLIMIT_CORE, &noCore) != 0 || ::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0)
        notStarted(kDescriptor, errno);
    if (::getppid() != launch.window)
        ::_exit(127);
    offerToOutOfMemoryKiller();
    for (int signal = 1; signal < NSIG; ++signal) {
        struct sigaction action {};
        if (::sigaction(signal, nullptr, &action) == 0 && action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN) {
            action.sa_handler = SIG_DFL;
            ::sigaction(signal, &action, nullptr);
        }
    }
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(launch.argv[0], launch.argv, launch.envp);
    notStarted(kDescriptor, errno);
}

struct Started {
    int process = -1; // a descriptor of the reader's process, to wait on and signal
    int channel = -1; // the read end
    int error = 0;    // when it could not be started at all
};

// The reader, started the way posix_spawn starts a program: from a child
// that shares the window's memory, every signal held, so that a window
// holding gigabytes starts it as fast as a small one. Unlike posix_spawn,
// the child first holds itself to the limits, so that the reader runs under
// them from its first instruction. The window waits on the reader through
// a descriptor of its process, made with it, which no other process can
// come to stand for.
Started startReader(int picture, const QString& fileName, const ReadingLimits& limits, const HeldTo& held)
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

    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return {-1, -1, errno};
    Launch launch{picture, pipe[1], argv, envp.data(), held, ::getpid()};
    // The child's stack, on this thread's own, which waits until the child
    // runs the reader or ends.
    alignas(16) std::array<char, 64 * 1024> stack;
    sigset_t all, kept;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &kept);
    int process = -1;
    const pid_t pid = ::clone(runReader, stack.data() + stack.size(), CLONE_VM | CLONE_VFORK | CLONE_PIDFD | SIGCHLD,
                              &launch, &process);
    const int error = errno;
    ::pthread_sigmask(SIG_SETMASK, &kept, nullptr);
    ::close(pipe[1]);
    if (pid < 0) {
        ::close(pipe[0]);
        return {-1, -1, error};
    }
    return {process, pipe[0], 0};
}

// ---- hearing it out ---------------------------------------------------------

struct Heard {
    QByteArray bytes;
    bool timedOut = false;    // stopped at the end of its time
    bool overflowed = false;  // stopped for saying too much
    bool stoppedByUs = false; // the window sent the SIGKILL
    int ended = 0;            // how it ended: CLD_EXITED, CLD_KILLED or CLD_DUMPED; 0 when not seen
    int status = 0;           // its exit status, or the signal that ended it
    int unseen = 0;           // why its end could not be had
};

// Everything the reader writes until it ends, or until its time is up; it
// is stopped then, and the window goes on. What a child of its, holding the
// channel, still writes after the reader ended is not waited for.
Heard hear(const Started& reader, std::chrono::milliseconds time)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + time;
    Heard heard;
    bool open = true;
    bool ended = false;
    std::array<char, 1 << 16> chunk;
    while (open || !ended) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (!ended && left <= 0) {
            heard.timedOut = true;
            break;
        }
        std::array<pollfd, 2> watched{};
        nfds_t count = 0;
        if (open)
            watched[count++] = {reader.channel, POLLIN, 0};
        if (!ended)
            watched[count++] = {reader.process, POLLIN, 0};
        // Once it has ended, only what is already in the channel is read.
        const int ready = ::poll(watched.data(), count, ended ? 0 : static_cast<int>(std::min<long long>(left, INT_MAX)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0 && !ended)
            heard.timedOut = true;
        if (ready <= 0)
            break;
        for (nfds_t i = 0; i < count; ++i) {
            if (watched[i].fd == reader.process && watched[i].revents != 0)
                ended = true;
        }
        if (!open || watched[0].revents == 0)
            continue;
        const ssize_t got = ::read(reader.channel, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            open = false;
            continue;
        }
        if (static_cast<std::size_t>(heard.bytes.size() + got) > kMostBytes) {
            heard.overflowed = true;
            break;
        }
        heard.bytes.append(chunk.data(), got);
    }
    if (!ended) {
        heard.stoppedByUs = true;
        ::syscall(SYS_pidfd_send_signal, reader.process, SIGKILL, nullptr, 0);
    }
    ::close(reader.channel);
    // Only an end seen here counts: one that another handler of the
    // process reaped, or that the kernel discarded because the process
    // ignores SIGCHLD, is not taken for success.
    siginfo_t info{};
    int waited = 0;
    do
        waited = ::waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(reader.process), &info, WEXITED);
    while (waited != 0 && errno == EINTR);
    if (waited != 0)
        heard.unseen = errno;
    else if (info.si_code == CLD_EXITED || info.si_code == CLD_KILLED || info.si_code == CLD_DUMPED) {
        heard.ended = info.si_code;
        heard.status = info.si_status;
    }
    ::close(reader.process);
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
    // The processor's limit ends the reader with SIGXCPU.
    if (signal == SIGXCPU && held.sessionsTime)
        return reason(QStringLiteral("Reading the picture took more than the %1 s of processor time this session "
                                     "allows, and was stopped.")
                          .arg(held.processor.rlim_cur));
    if (heard.timedOut || signal == SIGXCPU)
        return reason(QStringLiteral("Reading the picture took longer than the %1 s it may take, and was stopped.")
                          .arg(QString::number(static_cast<double>(limits.time.count()) / 1000.0, 'g', 3)));
    if (heard.overflowed)
        return reason(QStringLiteral("The picture's reader gave no picture."));
    if (told.notStarted)
        return reason(notStartedReason(*told.notStarted));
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
    // The bytes of the program's path as the system has them: a folder's
    // name need not be UTF-8.
    std::array<char, PATH_MAX> path;
    const ssize_t got = ::readlink("/proc/self/exe", path.data(), path.size());
    if (got <= 0 || static_cast<std::size_t>(got) == path.size())
        return QByteArray(kReaderName);
    const QByteArray program(path.data(), got);
    return program.left(program.lastIndexOf('/') + 1) + kReaderName;
}

Picture reducedPicture(const QString& fileName, const ReadingLimits& limits)
{
    const Opened opened = openRegularFile(fileName);
    if (opened.fd < 0)
        return {{}, opened.reason};
    const HeldTo held = heldTo(limits);
    const Started reader = startReader(opened.fd, fileName, limits, held);
    ::close(opened.fd);
    if (reader.process < 0)
        return {{}, notStartedReason(reader.error)};
    const Heard heard = hear(reader, limits.time);
    return outcome(heard, decode(heard.bytes.constData(), static_cast<std::size_t>(heard.bytes.size())), limits, held);
}

} // namespace pictureimport
