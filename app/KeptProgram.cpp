// The window does not start the program itself. Its thread starts a keeper,
// a child that shares the window's memory as vfork's child does, while that
// thread waits in clone. The keeper starts the program, hears it out, stops
// it when its time is up and reaps it, then ends; what it heard is in the
// window's memory. So whatever the window's process does with SIGCHLD (an
// inherited SIG_IGN, SA_NOCLDWAIT, a library's handler that reaps every
// child), the program's end is the keeper's alone to see: the keeper has
// signal dispositions of its own and no other children. The keeper's own
// end is sent as no signal, so neither the kernel nor a handler's
// waitpid(-1) reaps it in the window's place. Only system calls that Linux
// has had since 2.6.27 are needed, but for close_range, which is tried first.
#include "app/KeptProgram.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace keptprogram {

namespace {

// Standard input, output and error open, on /dev/null where they were
// closed, as the program starts and before any thread does: what a kept
// program prints goes on to descriptor 2, which must not be a file that the
// window opened later and was given that number.
const struct StandardDescriptors {
    StandardDescriptors()
    {
        for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
            if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
                continue;
            const int null = ::open("/dev/null", O_RDWR);
            if (null >= 0 && null != fd)
                ::close(null);
        }
    }
} standardDescriptors;

// ---- the stacks of the two children ------------------------------------------

// The keeper's frames reach 19 KB under the sanitizers and 12 KB without:
// 8 KB of poll records where descriptors are closed without /proc, 4 KB of
// directory entries or of the program's output. Four times that leaves room
// for libc's frames, the dynamic linker's first binding of a call and the
// sanitizers' interceptors.
constexpr std::size_t kKeeperStack = 64 * 1024;
// The program's child makes system calls alone, in under 5 KB; 32 KB, what
// glibc's posix_spawn gives its child, leave room for the same.
constexpr std::size_t kProgramStack = 32 * 1024;

// The two children's stacks, mapped apart from the caller's: the thread that
// runs a program may be deep in its own stack, or held by `ulimit -s` to
// little more than it uses. A page below each, which may not be touched,
// turns an overflow into a fault of that child instead of a write into the
// memory beside it.
class ChildStacks {
public:
    ChildStacks()
    {
        const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        const auto pages = [page](std::size_t bytes) { return (bytes + page - 1) / page * page; };
        guard_ = page;
        program_ = pages(kProgramStack);
        size_ = guard_ + program_ + guard_ + pages(kKeeperStack);
        void* mapped = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
        if (mapped == MAP_FAILED) {
            error_ = errno;
            return;
        }
        base_ = static_cast<char*>(mapped);
        if (::mprotect(base_, guard_, PROT_NONE) != 0 || ::mprotect(programTop(), guard_, PROT_NONE) != 0) {
            error_ = errno;
            ::munmap(base_, size_);
            base_ = nullptr;
        }
    }

    ~ChildStacks()
    {
        if (base_ == nullptr)
            return;
#if defined(__SANITIZE_ADDRESS__)
        // No poison the children's frames left outlives the mapping.
        __asan_unpoison_memory_region(base_, size_);
#endif
        ::munmap(base_, size_);
    }

    ChildStacks(const ChildStacks&) = delete;
    ChildStacks& operator=(const ChildStacks&) = delete;

    int error() const { return error_; }
    char* programTop() const { return base_ + guard_ + program_; }
    char* keeperTop() const { return base_ + size_; }

private:
    char* base_ = nullptr;
    std::size_t size_ = 0;
    std::size_t guard_ = 0;
    std::size_t program_ = 0;
    int error_ = 0;
};

// ---- the program's child ------------------------------------------------------

// All the program's child needs, made ready before it exists: it makes
// system calls alone.
struct Launch {
    int input;
    int channel;   // the write end
    int output;    // the write end of what the program prints
    int channelAt; // where the program finds the channel
    char* const* argv;
    char* const* envp;
    rlimit addressSpace;
    rlimit processor;
    pid_t keeper;
    Ended* ended; // in the window's memory, which the child shares until it runs the program
};

// The program's child runs uninstrumented by AddressSanitizer: before each
// call that does not return (exec, _exit) the sanitizer would clear the
// thread's stack below the caller, and a caller on a stack that is not the
// thread's own sets it warning and asking for memory the child is held from.
#define OVOLAN_CHILD_CODE __attribute__((no_sanitize_address))

[[noreturn]] OVOLAN_CHILD_CODE void notReady(const Launch& launch, int error)
{
    launch.ended->processError = error;
    ::_exit(127);
}

// Offered to the out-of-memory killer ahead of the window, which holds the
// user's unsaved work. The kernel keeps a vfork child's score its own.
OVOLAN_CHILD_CODE void offerToOutOfMemoryKiller()
{
    const int fd = ::open("/proc/self/oom_score_adj", O_WRONLY | O_CLOEXEC);
    if (fd >= 0) {
        (void)!::write(fd, "1000", 4);
        ::close(fd);
    }
}

// The child, which shares the window's memory until it runs the program:
// the input becomes its standard input, the channel the descriptor asked
// for, and a pipe the keeper drains its standard output and error, so that
// what its libraries print is passed on, never waited for, and never
// mistaken for what it says on the channel. Every other descriptor the
// keeper holds closes as it runs the program. It holds itself to the
// limits and dies with the keeper; every signal is at its default and none
// is blocked, whatever the window left.
OVOLAN_CHILD_CODE int runProgram(void* argument)
{
    const Launch& launch = *static_cast<const Launch*>(argument);
    // Moved above the descriptors they become first, so that none is
    // overwritten by another.
    const int above = std::max(STDERR_FILENO, launch.channelAt) + 1;
    const int input = ::fcntl(launch.input, F_DUPFD_CLOEXEC, above);
    const int channel = ::fcntl(launch.channel, F_DUPFD_CLOEXEC, above);
    const int output = ::fcntl(launch.output, F_DUPFD_CLOEXEC, above);
    if (input < 0 || channel < 0 || output < 0)
        notReady(launch, errno);
    if (::dup2(input, STDIN_FILENO) < 0 || ::dup2(channel, launch.channelAt) < 0 || ::dup2(output, STDOUT_FILENO) < 0 ||
        ::dup2(output, STDERR_FILENO) < 0)
        notReady(launch, errno);
    const rlimit noCore{0, 0};
    if (::setrlimit(RLIMIT_AS, &launch.addressSpace) != 0 || ::setrlimit(RLIMIT_CPU, &launch.processor) != 0 ||
        ::setrlimit(RLIMIT_CORE, &noCore) != 0 || ::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0)
        notReady(launch, errno);
    // The keeper died before the death signal was asked for.
    if (::getppid() != launch.keeper)
        ::_exit(127);
    offerToOutOfMemoryKiller();
    // An ignored SIGXCPU would let the program run on to the hard limit's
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
    launch.ended->execError = errno;
    ::_exit(127);
}

// ---- the keeper -----------------------------------------------------------------

struct Keeper {
    Launch launch;
    int channel; // the read end
    int output;  // the read end
    std::chrono::steady_clock::time_point deadline;
    std::size_t mostBytes;
    char* programStack; // its top
    Ended* ended;
};

using Spared = std::array<int, 5>;

bool isSpared(int fd, const Spared& spared)
{
    return std::find(spared.begin(), spared.end(), fd) != spared.end();
}

// Every descriptor from 3 on closed but `spared`, which are close-on-exec:
// those that the window inherited or opened without the flag must not reach
// the program. Linux before 5.9 has no close_range; without /proc too, every
// number below the limit of open files is tried, many at a time.
void closeAllBut(Spared spared)
{
    std::sort(spared.begin(), spared.end());
    unsigned from = 3;
    bool ranged = true;
    for (const int fd : spared) {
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
                if (*end == '\0' && end != entry->d_name && fd >= 3 && fd != listing &&
                    !isSpared(static_cast<int>(fd), spared))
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
            if ((batch[i].revents & POLLNVAL) == 0 && !isSpared(batch[i].fd, spared))
                ::close(batch[i].fd);
        }
    }
}

// Passes what the program prints on to the window's standard error, as much
// of it as that takes at once; the rest is dropped. Whatever the standard
// error is (a pipe that nobody reads, one whose reader is gone, a full
// device) the program is never held up by it. SIGPIPE is blocked here.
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
// is closed or holds more than the program may say.
bool takeChannel(int fd, Ended& ended, std::size_t mostBytes)
{
    const ssize_t got = ::read(fd, ended.bytes.get() + ended.size, mostBytes + 1 - ended.size);
    if (got < 0 && errno == EINTR)
        return true;
    if (got <= 0)
        return false;
    ended.size += static_cast<std::size_t>(got);
    ended.overflowed = ended.size > mostBytes;
    return !ended.overflowed;
}

// What the program printed and is in its pipe now, passed on; false once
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

// Everything the program writes until it ends, or until its time is up; it
// is stopped then. Once it has ended, only what is already in its pipes is
// read: what a child of its, holding them, still writes is not waited for.
void hear(const Keeper& keeper, pid_t program, int childSignals)
{
    Ended& ended = *keeper.ended;
    const Forwarding forward;
    std::size_t passed = 0;
    enum { Channel, Output, ChildSignals };
    std::array<pollfd, 3> watched{{{keeper.channel, POLLIN, 0}, {keeper.output, POLLIN, 0}, {childSignals, POLLIN, 0}}};
    int status = 0;
    rusage usage{};
    bool over = false;
    bool lost = false; // no end to wait for
    while (!over && !lost && !ended.overflowed) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(keeper.deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            ended.timedOut = true;
            break;
        }
        const auto milliseconds = static_cast<int>(std::min<std::chrono::milliseconds::rep>(left.count(), INT_MAX));
        if (::poll(watched.data(), watched.size(), milliseconds) <= 0)
            continue; // the clock is checked again
        if (watched[Channel].revents != 0 && !takeChannel(watched[Channel].fd, ended, keeper.mostBytes))
            watched[Channel].fd = -1;
        if (watched[Output].revents != 0 && !passOn(watched[Output].fd, forward, passed))
            watched[Output].fd = -1;
        if (watched[ChildSignals].revents == 0)
            continue;
        signalfd_siginfo info;
        while (::read(childSignals, &info, sizeof info) > 0) {
        }
        // SIGCHLD also comes when the program is stopped or continued.
        const pid_t waited = ::wait4(program, &status, WNOHANG, &usage);
        over = waited == program;
        if (waited < 0 && errno != EINTR) {
            ended.unseen = errno;
            lost = true;
        }
    }
    if (lost)
        return;
    if (!over) {
        // The program is this process's child, not yet waited for: its pid
        // is still its own.
        ended.stoppedByUs = true;
        ::kill(program, SIGKILL);
        pid_t waited = 0;
        while ((waited = ::wait4(program, &status, 0, &usage)) < 0 && errno == EINTR) {
        }
        if (waited < 0) {
            ended.unseen = errno;
            return;
        }
    } else {
        while (!ended.overflowed && passed <= keeper.mostBytes) {
            std::array<pollfd, 2> open{watched[Channel], watched[Output]};
            if (::poll(open.data(), open.size(), 0) <= 0)
                break;
            if (open[0].revents != 0 && !takeChannel(open[0].fd, ended, keeper.mostBytes))
                watched[Channel].fd = -1;
            if (open[1].revents != 0 && !passOn(open[1].fd, forward, passed))
                watched[Output].fd = -1;
        }
    }
    if (WIFEXITED(status)) {
        ended.how = CLD_EXITED;
        ended.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        ended.how = WCOREDUMP(status) ? CLD_DUMPED : CLD_KILLED;
        ended.status = WTERMSIG(status);
    }
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    ended.processorSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The keeper: it runs while the window's thread waits in clone, every
// signal blocked, and dies with that thread; the program dies with it.
int runKeeper(void* argument)
{
    Keeper& keeper = *static_cast<Keeper*>(argument);
    Ended& ended = *keeper.ended;
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) {
        ended.processError = errno;
        return 0;
    }
    // Its own disposition, which the window's does not follow: the
    // program's end waits for this process alone.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    ::sigaction(SIGCHLD, &standard, nullptr);
    closeAllBut({keeper.launch.input, keeper.launch.channel, keeper.launch.output, keeper.channel, keeper.output});
    sigset_t childEnds;
    ::sigemptyset(&childEnds);
    ::sigaddset(&childEnds, SIGCHLD);
    const int childSignals = ::signalfd(-1, &childEnds, SFD_CLOEXEC | SFD_NONBLOCK);
    if (childSignals < 0) {
        ended.processError = errno;
        return 0;
    }
    keeper.launch.keeper = ::getpid();
    const pid_t program = ::clone(runProgram, keeper.programStack, CLONE_VM | CLONE_VFORK | SIGCHLD, &keeper.launch);
    if (program < 0) {
        ended.processError = errno;
        return 0;
    }
    ::close(keeper.launch.channel);
    ::close(keeper.launch.output);
    hear(keeper, program, childSignals);
    return 0;
}

} // namespace

Ended run(const Program& program)
{
    Ended ended;
    // Room for the most it may say, none of it touched but what it fills.
    ended.bytes.reset(new (std::nothrow) char[program.mostBytes + 1]);
    if (!ended.bytes) {
        ended.processError = ENOMEM;
        return ended;
    }
    const ChildStacks stacks;
    if (stacks.error() != 0) {
        ended.processError = stacks.error();
        return ended;
    }
    int channel[2];
    int output[2];
    if (::pipe2(channel, O_CLOEXEC) != 0) {
        ended.processError = errno;
        return ended;
    }
    if (::pipe2(output, O_CLOEXEC) != 0) {
        ended.processError = errno;
        ::close(channel[0]);
        ::close(channel[1]);
        return ended;
    }
    Keeper keeper{.launch = {.input = program.input,
                             .channel = channel[1],
                             .output = output[1],
                             .channelAt = program.channel,
                             .argv = program.argv,
                             .envp = program.envp,
                             .addressSpace = program.addressSpace,
                             .processor = program.processor,
                             .keeper = 0,
                             .ended = &ended},
                  .channel = channel[0],
                  .output = output[0],
                  .deadline = std::chrono::steady_clock::now() + program.time,
                  .mostBytes = program.mostBytes,
                  .programStack = stacks.programTop(),
                  .ended = &ended};
    sigset_t all, callers;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &callers);
    // No signal at its end: the kernel never reaps it in this process's place.
    const pid_t pid = ::clone(runKeeper, stacks.keeperTop(), CLONE_VM | CLONE_VFORK, &keeper);
    const int error = errno;
    ::pthread_sigmask(SIG_SETMASK, &callers, nullptr);
    for (const int fd : {channel[0], channel[1], output[0], output[1]})
        ::close(fd);
    if (pid < 0) {
        ended.processError = error;
        return ended;
    }
    // It has ended by now: a vfork child gives the caller back its thread at
    // its end. One that failed (a crash, a sanitizer's report) may have
    // left what it heard half written.
    int status = 0;
    pid_t waited = 0;
    while ((waited = ::waitpid(pid, &status, __WALL)) < 0 && errno == EINTR) {
    }
    if (waited == pid && status != 0)
        ended.keeperStatus = status;
    return ended;
}

} // namespace keptprogram
