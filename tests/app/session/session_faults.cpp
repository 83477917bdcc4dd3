// Preloaded into a program, gives it what a user's session may meet, each
// where asked:
//
//     OVOLAN_CLOCK_STEP=S    the system's clock steps S seconds (forward, or
//                            back where negative) at every reading of it
//     OVOLAN_NO_STACKS=1     no room for a new stack: a mapping asked for
//                            with MAP_STACK fails as out of memory
//     OVOLAN_NO_THREADS=1    every thread refused, as a seccomp filter may
//                            refuse clone: pthread_create returns EPERM and
//                            leaves errno as something else, as it may
//     OVOLAN_DEEP_EXECVE=1   execve takes 16 KB of the caller's stack before
//                            it calls on, as a command logger's wrapper,
//                            preloaded system-wide, may
//
// Calls the program makes through libc are answered; glibc's own calls
// inside itself are not.
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <ctime>

#include <dlfcn.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/time.h>

namespace {

using ClockGettime = int (*)(clockid_t, timespec*);
using Gettimeofday = int (*)(timeval*, void*);
using Time = time_t (*)(time_t*);
using Mmap = void* (*)(void*, size_t, int, int, int, off_t);
using PthreadCreate = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
using Execve = int (*)(const char*, char* const*, char* const*);

// Resolved as the library loads, or at the first call where a library that
// loaded before it calls first: a child that shares the program's memory
// must not have to find them.
ClockGettime realClockGettime;
Gettimeofday realGettimeofday;
Time realTime;
Mmap realMmap;
Mmap realMmap64;
PthreadCreate realPthreadCreate;
Execve realExecve;

long clockStep = 0;
bool noStacks = false;
bool noThreads = false;
bool deepExecve = false;
std::atomic<long> readings{0};

template <typename Function>
Function real(Function& function, const char* name)
{
    if (function == nullptr)
        function = reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
    return function;
}

__attribute__((constructor)) void load()
{
    if (const char* step = std::getenv("OVOLAN_CLOCK_STEP"))
        clockStep = std::strtol(step, nullptr, 10);
    noStacks = std::getenv("OVOLAN_NO_STACKS") != nullptr;
    noThreads = std::getenv("OVOLAN_NO_THREADS") != nullptr;
    deepExecve = std::getenv("OVOLAN_DEEP_EXECVE") != nullptr;
    real(realClockGettime, "clock_gettime");
    real(realGettimeofday, "gettimeofday");
    real(realTime, "time");
    real(realMmap, "mmap");
    real(realMmap64, "mmap64");
    real(realPthreadCreate, "pthread_create");
    real(realExecve, "execve");
}

// How far the system's clock has stepped by this reading of it.
long stepped()
{
    return clockStep * ++readings;
}

bool refusedStack(int flags)
{
    if (!noStacks || (flags & MAP_STACK) == 0)
        return false;
    errno = ENOMEM;
    return true;
}

} // namespace

extern "C" {

int clock_gettime(clockid_t clock, timespec* now)
{
    const int result = real(realClockGettime, "clock_gettime")(clock, now);
    if (result == 0 && clockStep != 0 && (clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE))
        now->tv_sec += stepped();
    return result;
}

int gettimeofday(timeval* now, void* zone)
{
    const int result = real(realGettimeofday, "gettimeofday")(now, zone);
    if (result == 0 && clockStep != 0)
        now->tv_sec += stepped();
    return result;
}

time_t time(time_t* now)
{
    time_t seconds = real(realTime, "time")(nullptr);
    if (clockStep != 0)
        seconds += stepped();
    if (now != nullptr)
        *now = seconds;
    return seconds;
}

void* mmap(void* address, size_t length, int protection, int flags, int fd, off_t offset)
{
    return refusedStack(flags) ? MAP_FAILED : real(realMmap, "mmap")(address, length, protection, flags, fd, offset);
}

void* mmap64(void* address, size_t length, int protection, int flags, int fd, off_t offset)
{
    return refusedStack(flags) ? MAP_FAILED : real(realMmap64, "mmap64")(address, length, protection, flags, fd, offset);
}

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*), void* argument)
{
    if (!noThreads)
        return real(realPthreadCreate, "pthread_create")(thread, attributes, start, argument);
    errno = ENOEXEC;
    return EPERM;
}

int execve(const char* path, char* const argv[], char* const envp[])
{
    if (deepExecve) {
        volatile char frame[16 * 1024];
        for (std::size_t at = sizeof frame; at > 0; at -= 64)
            frame[at - 1] = 0;
    }
    return real(realExecve, "execve")(path, argv, envp);
}

} // extern "C"
