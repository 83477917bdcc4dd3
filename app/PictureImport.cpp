// Reading a picture for "Mesh from Image": the window opens and checks the
// file, and the picture reader, a program of its own started afresh for
// each picture (app/KeptProgram.h), decodes and reduces it. The reader is
// held by the kernel to the budget of address space and to the processor's
// time, and by the window to a time on the clock, so that no picture,
// however it is made, can take the window's memory or keep it waiting long.
// Where the session already holds the window lower, the reader is held to
// that.
#include "app/PictureImport.h"

#include "app/MeshBudget.h"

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
#include <system_error>
#include <thread>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <malloc.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace pictureimport {

namespace {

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

// ---- the process the window runs in -------------------------------------------

// The folder the program is in, with its last '/' (empty: the current
// folder), as the system has the bytes of its path: a folder's name need not
// be UTF-8. Learnt as the program starts, from /proc, or where there is none
// (a bare chroot) from the name it was started by, while the folder it was
// started in is still the current one.
QByteArray findProgramFolder()
{
    std::array<char, PATH_MAX> path;
    const ssize_t got = ::readlink("/proc/self/exe", path.data(), path.size());
    if (got > 0 && static_cast<std::size_t>(got) < path.size()) {
        const QByteArray program(path.data(), got);
        return program.left(program.lastIndexOf('/') + 1);
    }
    const auto* started = reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
    if (started == nullptr || ::realpath(started, path.data()) == nullptr)
        return {};
    const QByteArray program(path.data());
    return program.left(program.lastIndexOf('/') + 1);
}

const QByteArray& programFolder()
{
    static const QByteArray folder = findProgramFolder();
    return folder;
}

// What the import needs of the process, set as it starts, before any thread
// does, in every program that reads pictures:
// - Two of malloc's arenas. glibc would make one for each thread up to 8 a
//   processor, each reserving 64 MB of the address space, so that a window
//   on many cores held several gigabytes at rest and could not start its
//   threads under a session's limit that its reader is held to.
// - Where the program is, found while the current folder is the one it was
//   started in.
const struct ProcessSetup {
    ProcessSetup()
    {
        ::mallopt(M_ARENA_MAX, kArenas);
        programFolder();
    }
    static constexpr int kArenas = 2;
} processSetup;

rlimit sessionsLimit(int resource)
{
    rlimit session{RLIM_INFINITY, RLIM_INFINITY};
    ::getrlimit(resource, &session);
    return session;
}

// What the reader takes of the window's environment: where its libraries
// and Qt's plug-ins are, when the user set that. Not what the window's
// session preloads or tunes (another allocator, glibc's tunables, malloc's
// settings), which the reader's own allocator could not live beside. glibc
// is asked to back large blocks with huge pages: touching the small pages
// of a large picture for the first time takes longer than decoding it.
std::vector<QByteArray> readerEnvironment()
{
    static constexpr const char* kPassed[] = {
        "LD_LIBRARY_PATH=", "QT_PLUGIN_PATH=",
#if defined(OVOLAN_SANITIZED)
        // Built under UBSan for the tests, it reports where they look.
        "UBSAN_OPTIONS=",
#endif
    };
    std::vector<QByteArray> environment{QByteArrayLiteral("GLIBC_TUNABLES=glibc.malloc.hugetlb=1")};
    for (char** entry = environ; *entry != nullptr; ++entry) {
        for (const char* passed : kPassed) {
            if (std::strncmp(*entry, passed, std::strlen(passed)) == 0)
                environment.emplace_back(*entry);
        }
    }
    return environment;
}

// The window's limit, or the session's where that is lower, soft and hard
// each: the reader never runs above what the user set, and lowering a limit
// never fails.
rlimit lowerOf(const rlimit& session, rlim_t soft, rlim_t hard)
{
    const rlim_t heldHard = std::min(hard, session.rlim_max);
    return {std::min({soft, session.rlim_cur, heldHard}), heldHard};
}

// The reader's path, as the system has its bytes.
QByteArray readerOf(const ReadingLimits& limits)
{
    return limits.reader.isEmpty() ? readerBesideProgram() : limits.reader;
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

// The file that could not be run is named: a reader missing from beside the
// program, or there but not a program, is the user's to put right.
QString notRunReason(int error, const ReadingLimits& limits)
{
    return QStringLiteral("The picture's reader could not be started: %1: %2.")
        .arg(QFile::decodeName(readerOf(limits)), systemReason(error));
}

QString keeperFailedReason(int status)
{
    if (WIFSIGNALED(status))
        return QStringLiteral("The process that kept the picture's reader failed: %1.")
            .arg(QString::fromLocal8Bit(::strsignal(WTERMSIG(status))));
    return QStringLiteral("The process that kept the picture's reader failed with exit status %1.")
        .arg(WIFEXITED(status) ? WEXITSTATUS(status) : status);
}

QString pixelsOf(std::uint64_t w, std::uint64_t h)
{
    return QStringLiteral("The picture is %1 × %2 pixels").arg(w).arg(h);
}

} // namespace

HeldTo heldTo(const ReadingLimits& limits, const rlimit& sessionsMemory, const rlimit& sessionsProcessor,
              unsigned processors)
{
    // The clock is the window's to keep; the processor's time is held too,
    // for a window that cannot keep it, as the time on every processor.
    const auto seconds = static_cast<rlim_t>(std::max<long long>(1, (limits.time.count() + 999) / 1000)) *
                         std::max<rlim_t>(1, processors);
    HeldTo held{lowerOf(sessionsMemory, limits.budgetBytes, limits.budgetBytes),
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

// The first cause that holds gives the reason, in this order, so that of
// causes that come together the one that set off the others is named:
// - the keeper failed, and nothing it heard can be trusted;
// - nothing could be started, or the reader's process not made ready;
// - the reader's own word that memory or a thread could not be had, sent
//   the moment it happened: a crash or the kernel's SIGKILL may follow;
// - what stopped it from outside: the processor's limit (the session's
//   figure where that held), the clock, saying too much;
// - its program could not be run, or its end could not be had;
// - a signal: SIGKILL that the keeper did not send is the out-of-memory
//   killer's, any other a failure;
// - a whole picture from a reader that exited with 0;
// - what it said of the picture (too large, past Qt's reader, a reason of
//   the decoder's), and last its exit status.
Picture outcome(const keptprogram::Ended& ended, const picturechannel::Records& told, const ReadingLimits& limits,
                const HeldTo& held)
{
    using namespace picturechannel;
    const auto reason = [&](const QString& text) { return Picture{{}, text, told.peakBytes}; };
    if (ended.keeperStatus != 0)
        return reason(keeperFailedReason(ended.keeperStatus));
    if (ended.processError != 0)
        return reason(notStartedReason(ended.processError));
    const bool signalled = ended.how == CLD_KILLED || ended.how == CLD_DUMPED;
    const int signal = signalled ? ended.status : 0;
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
        signal == SIGXCPU || (signal == SIGKILL && !ended.stoppedByUs &&
                              ended.processorSeconds + 0.5 >= static_cast<double>(held.processor.rlim_max));
    if (processorsLimit && held.sessionsSeconds != 0)
        return reason(QStringLiteral("Reading the picture took more than the %1 s of processor time this session "
                                     "allows, and was stopped.")
                          .arg(held.sessionsSeconds));
    if (ended.timedOut || processorsLimit)
        return reason(QStringLiteral("Reading the picture took longer than the %1 s it may take, and was stopped.")
                          .arg(QString::number(static_cast<double>(limits.time.count()) / 1000.0, 'g', 3)));
    if (ended.overflowed)
        return reason(QStringLiteral("The picture's reader gave no picture."));
    if (ended.execError != 0)
        return reason(notRunReason(ended.execError, limits));
    if (ended.unseen != 0)
        return reason(QStringLiteral("The window could not learn how the picture's reader ended: %1.")
                          .arg(systemReason(ended.unseen)));
    if (signal == SIGKILL && !ended.stoppedByUs)
        return reason(QStringLiteral("The system stopped the picture's reader, most likely because memory ran short."));
    if (signalled)
        return reason(QStringLiteral("The picture's reader failed: %1.").arg(QString::fromLocal8Bit(::strsignal(signal))));
    const bool exitedWell = ended.how == CLD_EXITED && ended.status == 0;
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
    if (ended.how == CLD_EXITED && ended.status != 0)
        return reason(QStringLiteral("The picture's reader failed with exit status %1.").arg(ended.status));
    return reason(QStringLiteral("The picture's reader gave no picture."));
}

QByteArray readerBesideProgram()
{
    return programFolder() + picturechannel::kReaderName;
}

Picture reducedPicture(const QString& fileName, const ReadingLimits& limits)
{
    const Opened opened = openRegularFile(fileName);
    if (opened.fd < 0)
        return {{}, opened.reason};
    const HeldTo held = heldTo(limits, sessionsLimit(RLIMIT_AS), sessionsLimit(RLIMIT_CPU),
                               std::thread::hardware_concurrency());
    const QByteArray program = readerOf(limits);
    const QByteArray budget = QByteArray::number(static_cast<qulonglong>(held.memory.rlim_cur));
    const QByteArray name = QFile::encodeName(fileName);
    char* const argv[] = {const_cast<char*>(program.constData()), const_cast<char*>(budget.constData()),
                          const_cast<char*>(name.constData()), nullptr};
    std::vector<QByteArray> environment = readerEnvironment();
    std::vector<char*> envp;
    for (QByteArray& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    const keptprogram::Ended ended = keptprogram::run({.argv = argv,
                                                       .envp = envp.data(),
                                                       .input = opened.fd,
                                                       .channel = picturechannel::kDescriptor,
                                                       .addressSpace = held.memory,
                                                       .processor = held.processor,
                                                       .time = limits.time,
                                                       .mostBytes = picturechannel::kMostBytes});
    ::close(opened.fd);
    return outcome(ended, picturechannel::decode(ended.bytes.get(), ended.size), limits, held);
}

} // namespace pictureimport
