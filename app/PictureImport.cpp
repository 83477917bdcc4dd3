// Reading a picture for "Mesh from Image": the window opens and checks the
// file, and the picture reader, a program of its own started afresh for
// each picture, decodes and reduces it. The reader is held by the kernel to
// the budget of address space and to the processor's time, and by the
// window to a time on the clock, so that no picture, however it is made,
// can take the window's memory or keep it waiting long.
#include "app/PictureImport.h"

#include "app/MeshBudget.h"
#include "app/PictureChannel.h"
#include "geometry/GridTriangles.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QSize>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include <csignal>
#include <pthread.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// ---- starting the reader ----------------------------------------------------

struct Started {
    pid_t pid = -1;
    int output = -1; // the read end of the reader's standard output
    int error = 0;   // when it could not be started at all
};

// Tells the window, from the child, why the reader could not be started.
[[noreturn]] void notStarted(int to, int error)
{
    char record[1 + sizeof(std::uint64_t)] = {NotStarted};
    const auto field = static_cast<std::uint64_t>(error);
    std::memcpy(record + 1, &field, sizeof field);
    (void)!::write(to, record, sizeof record);
    ::_exit(127);
}

// The reader, with the picture as its standard input and a pipe as its
// standard output. It is started the way posix_spawn starts a program, from
// a child that shares the window's memory until it runs the reader, so that
// a window holding gigabytes starts it as fast as a small one; but the
// child first holds itself to the budget of address space and to the
// processor's time, which posix_spawn cannot, so that the reader runs under
// both from its first instruction, and it dies with the window. The child
// makes system calls alone, and no handler of the window runs in it.
// The window's environment for the reader, with glibc's malloc asked to
// back large blocks with huge pages: touching the small pages of a large
// picture for the first time takes longer than decoding it.
std::vector<QByteArray> readerEnvironment()
{
    static constexpr char kTunables[] = "GLIBC_TUNABLES=";
    static constexpr char kHugePages[] = "glibc.malloc.hugetlb=1";
    std::vector<QByteArray> environment;
    bool tuned = false;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        QByteArray variable(*entry);
        if (variable.startsWith(kTunables)) {
            tuned = true;
            if (!variable.contains("glibc.malloc.hugetlb="))
                variable += QByteArray(variable.size() > qsizetype{sizeof kTunables - 1} ? ":" : "") + kHugePages;
        }
        environment.push_back(std::move(variable));
    }
    if (!tuned)
        environment.push_back(QByteArray(kTunables) + kHugePages);
    return environment;
}

Started startReader(int picture, const QString& fileName, const ReadingLimits& limits)
{
    const QByteArray program = QFile::encodeName(limits.reader.isEmpty() ? readerBesideProgram() : limits.reader);
    const QByteArray budget = QByteArray::number(static_cast<qulonglong>(limits.budgetBytes));
    const QByteArray name = QFile::encodeName(fileName);
    char* const argv[] = {const_cast<char*>(program.constData()), const_cast<char*>(budget.constData()),
                          const_cast<char*>(name.constData()), nullptr};
    std::vector<QByteArray> environment = readerEnvironment();
    std::vector<char*> envp;
    for (QByteArray& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    // The clock is the window's to keep; the processor's time is held too,
    // for a window that cannot keep it, as the time on every processor.
    const auto seconds = static_cast<rlim_t>(std::max<long long>(1, (limits.time.count() + 999) / 1000)) *
                         std::max<rlim_t>(1, std::thread::hardware_concurrency());
    const rlimit memory{limits.budgetBytes, limits.budgetBytes};
    const rlimit processor{seconds, seconds + 1};
    const rlimit noCore{0, 0};
    const pid_t window = ::getpid();

    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return {-1, -1, errno};
    sigset_t all, held, none;
    ::sigfillset(&all);
    ::sigemptyset(&none);
    ::pthread_sigmask(SIG_SETMASK, &all, &held);
    const pid_t pid = ::vfork();
    if (pid == 0) {
        // Both moved above the standard descriptors first, so that neither
        // is overwritten by the other.
        const int in = ::fcntl(picture, F_DUPFD_CLOEXEC, 3);
        const int out = ::fcntl(pipe[1], F_DUPFD_CLOEXEC, 3);
        if (in < 0 || out < 0 || ::dup2(in, STDIN_FILENO) < 0 || ::dup2(out, STDOUT_FILENO) < 0)
            notStarted(pipe[1], errno);
        ::close_range(3, ~0u, 0);
        if (::setrlimit(RLIMIT_AS, &memory) != 0 || ::setrlimit(RLIMIT_CPU, &processor) != 0 ||
            ::setrlimit(RLIMIT_CORE, &noCore) != 0 || ::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0)
            notStarted(STDOUT_FILENO, errno);
        if (::getppid() != window)
            ::_exit(127);
        for (int signal = 1; signal < NSIG; ++signal) {
            struct sigaction action {};
            if (::sigaction(signal, nullptr, &action) == 0 && action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN) {
                action.sa_handler = SIG_DFL;
                ::sigaction(signal, &action, nullptr);
            }
        }
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execve(argv[0], argv, envp.data());
        notStarted(STDOUT_FILENO, errno);
    }
    const int error = errno;
    ::pthread_sigmask(SIG_SETMASK, &held, nullptr);
    ::close(pipe[1]);
    if (pid < 0) {
        ::close(pipe[0]);
        return {-1, -1, error};
    }
    return {pid, pipe[0], 0};
}

// ---- hearing it out ---------------------------------------------------------

// More than any reader's records take: the picture's 120 KB and a reason.
constexpr qsizetype kMostHeard = qsizetype{1} << 20;

struct Heard {
    QByteArray bytes;
    bool timedOut = false;   // stopped at the end of its time
    bool overflowed = false; // stopped for saying too much
    int status = 0;          // as wait gives it
};

// Everything the reader writes until it ends, or until its time is up; it
// is stopped then, and the window goes on.
Heard hear(const Started& reader, std::chrono::milliseconds time)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + time;
    const auto left = [&] { return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()); };
    Heard heard;
    std::array<char, 1 << 16> chunk;
    for (;;) {
        const std::chrono::milliseconds wait = left();
        if (wait.count() <= 0) {
            heard.timedOut = true;
            break;
        }
        pollfd output{reader.output, POLLIN, 0};
        const int ready = ::poll(&output, 1, static_cast<int>(std::min<long long>(wait.count(), INT_MAX)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            heard.timedOut = true;
            break;
        }
        const ssize_t got = ready < 0 ? -1 : ::read(reader.output, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        if (heard.bytes.size() + got > kMostHeard) {
            heard.overflowed = true;
            break;
        }
        heard.bytes.append(chunk.data(), got);
    }
    if (heard.timedOut || heard.overflowed)
        ::kill(reader.pid, SIGKILL);
    ::close(reader.output);
    // Its output ends as it exits, but for a reader that closed it first.
    for (;;) {
        const pid_t ended = ::waitpid(reader.pid, &heard.status, WNOHANG);
        if (ended == reader.pid)
            break;
        if (ended < 0 && errno != EINTR)
            break;
        if (ended == 0 && left().count() <= 0 && !heard.timedOut && !heard.overflowed) {
            heard.timedOut = true;
            ::kill(reader.pid, SIGKILL);
        }
        if (ended == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return heard;
}

// ---- what it said -----------------------------------------------------------

using Fields = std::array<std::uint64_t, 3>;

// The reader's records, as far as they are whole and make sense.
struct Told {
    std::optional<QSize> size;
    bool noMemory = false;
    std::optional<int> notStarted;
    std::optional<QString> failed;
    std::optional<Fields> oversized;
    std::optional<Fields> pastReader;
    std::uint64_t peakBytes = 0;
    QImage picture;
};

// More than a reason needs.
constexpr std::uint64_t kMostReasonBytes = 4096;

bool fitsInt(std::uint64_t v)
{
    return v <= static_cast<std::uint64_t>(INT_MAX);
}

Told told(const QByteArray& bytes)
{
    Told told;
    qsizetype at = 0;
    const auto take = [&](int count, Fields& fields) {
        const auto size = static_cast<qsizetype>(count * sizeof(std::uint64_t));
        if (bytes.size() - at < size)
            return false;
        std::memcpy(fields.data(), bytes.constData() + at, static_cast<std::size_t>(size));
        at += size;
        return true;
    };
    while (at < bytes.size()) {
        const char tag = bytes[at++];
        Fields f{};
        switch (tag) {
        case NoMemory:
            told.noMemory = true;
            continue;
        case Size:
            if (!take(2, f))
                return told;
            if (fitsInt(f[0]) && fitsInt(f[1]))
                told.size = QSize(static_cast<int>(f[0]), static_cast<int>(f[1]));
            continue;
        case Peak:
            if (!take(1, f))
                return told;
            told.peakBytes = f[0];
            continue;
        case NotStarted:
            if (!take(1, f))
                return told;
            told.notStarted = static_cast<int>(f[0]);
            continue;
        case Oversized:
            if (!take(3, f))
                return told;
            told.oversized = f;
            continue;
        case PastReader:
            if (!take(3, f) || f[2] > Gif)
                return told;
            told.pastReader = f;
            continue;
        case Failed:
            if (!take(1, f) || f[0] > kMostReasonBytes || static_cast<std::uint64_t>(bytes.size() - at) < f[0])
                return told;
            told.failed = QString::fromUtf8(bytes.constData() + at, static_cast<qsizetype>(f[0]));
            at += static_cast<qsizetype>(f[0]);
            continue;
        case Reduced: {
            if (!take(2, f) || f[0] < 1 || f[0] > kMaxSide || f[1] < 1 || f[1] > kMaxSide)
                return told;
            const int w = static_cast<int>(f[0]);
            const int h = static_cast<int>(f[1]);
            const qsizetype rowBytes = 3 * qsizetype{w};
            if (bytes.size() - at < rowBytes * h)
                return told;
            QImage picture(w, h, QImage::Format_RGB888);
            if (picture.isNull())
                return told;
            for (int y = 0; y < h; ++y, at += rowBytes)
                std::memcpy(picture.scanLine(y), bytes.constData() + at, static_cast<std::size_t>(rowBytes));
            told.picture = std::move(picture);
            continue;
        }
        default:
            return told;
        }
    }
    return told;
}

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
Picture outcome(const Heard& heard, const Told& told, const ReadingLimits& limits)
{
    const auto reason = [&](const QString& text) { return Picture{{}, text, told.peakBytes}; };
    const bool signalled = WIFSIGNALED(heard.status);
    const int signal = signalled ? WTERMSIG(heard.status) : 0;
    const QString budget = budgetFigure(limits.budgetBytes);
    if (told.noMemory) {
        if (told.size)
            return reason(pixelsOf(told.size->width(), told.size->height()) +
                          QStringLiteral(": reading it needs more than the %1 GB this window can hold safely.").arg(budget));
        return reason(QStringLiteral("Reading the picture needs more than the %1 GB this window can hold safely.").arg(budget));
    }
    // The processor's limit ends the reader with SIGXCPU.
    if (heard.timedOut || signal == SIGXCPU)
        return reason(QStringLiteral("Reading the picture took longer than the %1 s it may take, and was stopped.")
                          .arg(QString::number(static_cast<double>(limits.time.count()) / 1000.0, 'g', 3)));
    if (heard.overflowed)
        return reason(QStringLiteral("The picture's reader gave no picture."));
    if (told.notStarted)
        return reason(notStartedReason(*told.notStarted));
    if (signalled)
        return reason(QStringLiteral("The picture's reader failed: %1.").arg(QString::fromLocal8Bit(::strsignal(signal))));
    const bool exitedWell = WIFEXITED(heard.status) && WEXITSTATUS(heard.status) == 0;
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
    if (WIFEXITED(heard.status) && WEXITSTATUS(heard.status) != 0)
        return reason(QStringLiteral("The picture's reader failed with exit status %1.").arg(WEXITSTATUS(heard.status)));
    return reason(QStringLiteral("The picture's reader gave no picture."));
}

} // namespace

QString readerBesideProgram()
{
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return QFileInfo(program).absolutePath() + QLatin1Char('/') + QLatin1String(kReaderName);
}

Picture reducedPicture(const QString& fileName, const ReadingLimits& limits)
{
    const Opened opened = openRegularFile(fileName);
    if (opened.fd < 0)
        return {{}, opened.reason};
    const Started reader = startReader(opened.fd, fileName, limits);
    ::close(opened.fd);
    if (reader.pid < 0)
        return {{}, notStartedReason(reader.error)};
    const Heard heard = hear(reader, limits.time);
    return outcome(heard, told(heard.bytes), limits);
}

Mesh heightField(const QImage& image)
{
    const int w = image.width();
    const int h = image.height();
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    // A single column or row has no span to spread uv over: it gets 0.
    const float uSpan = w > 1 ? static_cast<float>(w - 1) : 0.0f;
    const float vSpan = h > 1 ? static_cast<float>(h - 1) : 0.0f;

    Mesh mesh;
    mesh.vertices.reserve(static_cast<size_t>(w) * static_cast<size_t>(h));
    // vertices
    for (int j = 0; j < h; ++j) {
        const uchar* row = image.constScanLine(j);
        for (int k = 0; k < w; ++k) {
            const float r = static_cast<float>(row[3 * k]) / 255.0f;
            const float g = static_cast<float>(row[3 * k + 1]) / 255.0f;
            const float b = static_cast<float>(row[3 * k + 2]) / 255.0f;
            const float fk = static_cast<float>(k);
            const float fj = static_cast<float>(j);
            Vertex v(Vec3((fk - fw * 0.5f) / (fw * 0.5f), ((r + g + b) / 3.0f) * 0.5f, (fj - fh * 0.5f) / (fh * 0.5f)));
            v.color = Vec3(r, g, b);
            v.uv[0] = uSpan > 0.0f ? fk / uSpan : 0.0f;
            v.uv[1] = vSpan > 0.0f ? fj / vSpan : 0.0f;
            mesh.vertices.push_back(v);
        }
    }
    // indices
    appendGridTriangles(mesh, h - 1, w - 1);
    mesh.computeNormals();
    return mesh;
}

} // namespace pictureimport
