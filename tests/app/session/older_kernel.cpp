// Preloaded into a program, answers the system calls that Linux added late
// as an older kernel does, and where asked hides /proc as a bare chroot
// does:
//
//     OVOLAN_KERNEL=4.19 or 5.3   the kernel to answer as
//     OVOLAN_NO_PROC=1            every path under /proc is missing
//
// Before 5.2 clone ignores CLONE_PIDFD and leaves its slot as it was; before
// 5.4 waitid knows no P_PIDFD; pidfd_send_signal came in 5.1, pidfd_open and
// clone3 in 5.3, close_range in 5.9. Calls made through syscall() are
// answered the same way.
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef P_PIDFD
#define P_PIDFD 3
#endif

namespace {

// The kernel's version as major × 100 + minor; that of the running kernel
// when none is asked for.
int kernel = 100 * 100;
bool noProc = false;

template <typename Function>
Function real(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

using Clone = int (*)(int (*)(void*), void*, int, void*, ...);
using Waitid = int (*)(idtype_t, id_t, siginfo_t*, int);
using Syscall = long (*)(long, ...);
using Open = int (*)(const char*, int, ...);
using Openat = int (*)(int, const char*, int, ...);
using Readlink = ssize_t (*)(const char*, char*, size_t);

// Resolved as the library loads: a child that shares the program's memory
// must not have to find them.
Clone realClone;
Waitid realWaitid;
Syscall realSyscall;
Open realOpen;
Open realOpen64;
Openat realOpenat;
Openat realOpenat64;
Readlink realReadlink;

__attribute__((constructor)) void load()
{
    if (const char* asked = std::getenv("OVOLAN_KERNEL")) {
        char* minor = nullptr;
        const long major = std::strtol(asked, &minor, 10);
        kernel = static_cast<int>(major * 100 + (*minor == '.' ? std::strtol(minor + 1, nullptr, 10) : 0));
    }
    noProc = std::getenv("OVOLAN_NO_PROC") != nullptr;
    realClone = real<Clone>("clone");
    realWaitid = real<Waitid>("waitid");
    realSyscall = real<Syscall>("syscall");
    realOpen = real<Open>("open");
    realOpen64 = real<Open>("open64");
    realOpenat = real<Openat>("openat");
    realOpenat64 = real<Openat>("openat64");
    realReadlink = real<Readlink>("readlink");
}

bool before(int version)
{
    return kernel < version;
}

template <typename Result>
Result missing(Result result = -1)
{
    errno = ENOSYS;
    return result;
}

// Whether a system call of this number is one the kernel has not got.
bool unknownCall(long number)
{
    switch (number) {
    case SYS_pidfd_send_signal:
        return before(501);
    case SYS_pidfd_open:
    case SYS_clone3:
        return before(503);
    case SYS_pidfd_getfd:
        return before(506);
    case SYS_close_range:
        return before(509);
    default:
        return false;
    }
}

bool hidden(const char* path)
{
    return noProc && path != nullptr && std::strncmp(path, "/proc", 5) == 0 && (path[5] == '\0' || path[5] == '/');
}

// The real call, or where `path` is hidden, the answer for a missing file.
template <typename Call, typename... Arguments>
auto unlessHidden(const char* path, Call call, Arguments... arguments) -> decltype(call(arguments...))
{
    if (hidden(path)) {
        errno = ENOENT;
        return -1;
    }
    return call(arguments...);
}

mode_t modeOf(int flags, std::va_list& rest)
{
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(rest, mode_t) : 0;
}

} // namespace

extern "C" {

int clone(int (*fn)(void*), void* stack, int flags, void* arg, ...)
{
    std::va_list rest;
    va_start(rest, arg);
    pid_t* parentTid = va_arg(rest, pid_t*);
    void* tls = va_arg(rest, void*);
    pid_t* childTid = va_arg(rest, pid_t*);
    va_end(rest);
    if (before(502))
        flags &= ~CLONE_PIDFD;
    return realClone(fn, stack, flags, arg, parentTid, tls, childTid);
}

int waitid(idtype_t type, id_t id, siginfo_t* info, int options)
{
    if (before(504) && static_cast<int>(type) == P_PIDFD) {
        errno = EINVAL;
        return -1;
    }
    return realWaitid(type, id, info, options);
}

int pidfd_open(pid_t pid, unsigned flags)
{
    return before(503) ? missing<int>() : static_cast<int>(realSyscall(SYS_pidfd_open, pid, flags));
}

int pidfd_send_signal(int pidfd, int signal, siginfo_t* info, unsigned flags)
{
    return before(501) ? missing<int>() : static_cast<int>(realSyscall(SYS_pidfd_send_signal, pidfd, signal, info, flags));
}

int close_range(unsigned first, unsigned last, int flags)
{
    return before(509) ? missing<int>() : static_cast<int>(realSyscall(SYS_close_range, first, last, flags));
}

long syscall(long number, ...)
{
    std::va_list rest;
    va_start(rest, number);
    long a[6];
    for (long& v : a)
        v = va_arg(rest, long);
    va_end(rest);
    if (unknownCall(number))
        return missing<long>();
    return realSyscall(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}

int open(const char* path, int flags, ...)
{
    std::va_list rest;
    va_start(rest, flags);
    const mode_t mode = modeOf(flags, rest);
    va_end(rest);
    return unlessHidden(path, realOpen, path, flags, mode);
}

int open64(const char* path, int flags, ...)
{
    std::va_list rest;
    va_start(rest, flags);
    const mode_t mode = modeOf(flags, rest);
    va_end(rest);
    return unlessHidden(path, realOpen64, path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...)
{
    std::va_list rest;
    va_start(rest, flags);
    const mode_t mode = modeOf(flags, rest);
    va_end(rest);
    return unlessHidden(path, realOpenat, dir, path, flags, mode);
}

int openat64(int dir, const char* path, int flags, ...)
{
    std::va_list rest;
    va_start(rest, flags);
    const mode_t mode = modeOf(flags, rest);
    va_end(rest);
    return unlessHidden(path, realOpenat64, dir, path, flags, mode);
}

ssize_t readlink(const char* path, char* buffer, size_t size)
{
    return unlessHidden(path, realReadlink, path, buffer, size);
}

} // extern "C"
