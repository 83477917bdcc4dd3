// Qt waits for ever on a thread of its pool that could not be created, as
// one cannot be near the end of the address space the reader is held to, or
// under a limit of processes. The reading then ends at once, said to be for
// want of memory only where memory is what failed.
#include "app/reader/ReaderChannel.h"

#include <array>
#include <cerrno>
#include <csignal>

#include <dlfcn.h>
#include <pthread.h>
#include <sched.h>
#include <sys/wait.h>

namespace {

int endsAtOnce(void*)
{
    return 0;
}

// Whether the kernel would start one more process or thread now: glibc
// gives EAGAIN both when a thread's stack cannot be mapped and when the
// kernel refuses the thread, and only the second leaves no process to
// start. The child needs no memory of its own: it shares this one, runs on
// a little of this thread's stack, and ends before clone returns.
int processStartError()
{
    alignas(16) std::array<char, 4096> stack;
    sigset_t all, callers;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &callers);
    const pid_t child = ::clone(endsAtOnce, stack.data() + stack.size(), CLONE_VM | CLONE_VFORK, nullptr);
    const int error = child < 0 ? errno : 0;
    ::pthread_sigmask(SIG_SETMASK, &callers, nullptr);
    if (child > 0) {
        // Its end is sent as no signal, so only this wait sees it.
        while (::waitpid(child, nullptr, __WALL) < 0 && errno == EINTR) {
        }
    }
    return error;
}

} // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*), void* argument)
{
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto created = reinterpret_cast<Create>(::dlsym(RTLD_NEXT, "pthread_create"));
    const int error = created(thread, attributes, start, argument);
    if (error == 0)
        return 0;
    if (error != EAGAIN)
        readerchannel::endWithoutThreads(error);
    const int processes = processStartError();
    if (processes == EAGAIN)
        readerchannel::endWithoutThreads(processes);
    readerchannel::endOutOfMemory();
}
