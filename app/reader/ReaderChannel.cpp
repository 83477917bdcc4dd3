#include "app/reader/ReaderChannel.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace readerchannel {

namespace {

using picturechannel::Tag;

std::atomic<int> channel{-1};
std::mutex sending; // a record from another thread must not land inside one being written
std::atomic<bool> noMemoryNoted{false};

bool writeAll(int fd, const void* data, std::size_t size)
{
    const auto* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, at, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        at += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

bool open()
{
    const int fd = picturechannel::kDescriptor;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode) || ::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0)
        return false;
    channel = fd;
    return true;
}

bool send(Tag tag, std::initializer_list<picturechannel::Field> fields, const void* payload, std::size_t bytes)
{
    const int fd = channel;
    const picturechannel::Head head = picturechannel::head(tag, fields, bytes);
    if (fd < 0 || head.size == 0)
        return false;
    const std::lock_guard lock(sending);
    return writeAll(fd, head.data(), head.size) && (bytes == 0 || writeAll(fd, payload, bytes));
}

void noteNoMemory()
{
    if (!noMemoryNoted.exchange(true))
        send(picturechannel::NoMemory, {});
}

// Read without allocating, since it is sent when memory may have run out.
// The count for the process (getrusage) would also hold the window's, whose
// memory the process shared until it ran this program.
void sendPeak()
{
    char status[8192];
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    const ssize_t got = ::read(fd, status, sizeof status - 1);
    ::close(fd);
    if (got <= 0)
        return;
    status[got] = '\0';
    const char* peak = std::strstr(status, "VmHWM:");
    if (peak == nullptr)
        return;
    send(picturechannel::Peak, {std::strtoull(peak + std::strlen("VmHWM:"), nullptr, 10) * 1024});
}

void endOutOfMemory()
{
    noteNoMemory();
    sendPeak();
    ::_exit(EXIT_FAILURE);
}

void endWithoutThreads(int error)
{
    send(picturechannel::NoThreads, {static_cast<picturechannel::Field>(error)});
    sendPeak();
    ::_exit(EXIT_FAILURE);
}

} // namespace readerchannel
