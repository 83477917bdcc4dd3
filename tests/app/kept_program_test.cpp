// A program run and kept by keptprogram::run, as the window runs its
// picture reader, but with no picture: what it says on its channel at the
// edge of the most it may say, and what the calling thread has afterwards.

#include "app/KeptProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <string>

#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The signals of `mask`, by number.
std::string signalsOf(const sigset_t& mask)
{
    std::string numbers;
    for (int signal = 1; signal < NSIG; ++signal) {
        if (::sigismember(&mask, signal) == 1)
            numbers += std::to_string(signal) + " ";
    }
    return numbers;
}

// Saying as much as it may is not too much; a byte more stops it. The
// thread that ran it has its own signal mask back, as it was.
TEST(KeptProgram, SayingTheMostItMayIsNotTooMuch)
{
    constexpr std::size_t kMost = 100'000;
    struct Case {
        const char* name;
        std::size_t says;
        bool overflowed;
    };
    const Case cases[] = {
        {"nothing", 0, false},
        {"the most it may", kMost, false},
        {"a byte more", kMost + 1, true},
        {"much more", 4 * kMost, true},
    };
    char shell[] = "/bin/sh";
    char command[] = "-c";
    char path[] = "PATH=/usr/bin:/bin";
    char* envp[] = {path, nullptr};
    const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string script = "head -c " + std::to_string(c.says) + " /dev/zero >&3";
        char* argv[] = {shell, command, script.data(), nullptr};
        const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ASSERT_GE(input, 0);
        // The caller's own mask: one signal blocked.
        sigset_t mine, before, after;
        ::sigemptyset(&mine);
        ::sigaddset(&mine, SIGUSR1);
        ASSERT_EQ(::pthread_sigmask(SIG_SETMASK, &mine, &before), 0);
        const keptprogram::Ended ended = keptprogram::run({.argv = argv,
                                                           .envp = envp,
                                                           .input = input,
                                                           .channel = 3,
                                                           .addressSpace = none,
                                                           .processor = none,
                                                           .time = std::chrono::seconds(20),
                                                           .mostBytes = kMost});
        ::pthread_sigmask(SIG_SETMASK, &before, &after);
        ::close(input);
        EXPECT_EQ(signalsOf(after), signalsOf(mine)) << "the caller's mask";
        EXPECT_EQ(ended.keeperStatus, 0);
        EXPECT_EQ(ended.processError, 0);
        EXPECT_EQ(ended.execError, 0);
        EXPECT_FALSE(ended.timedOut);
        EXPECT_EQ(ended.overflowed, c.overflowed);
        EXPECT_EQ(ended.size, std::min(c.says, kMost + 1));
        ASSERT_NE(ended.bytes, nullptr);
        EXPECT_TRUE(std::all_of(ended.bytes.get(), ended.bytes.get() + ended.size, [](char b) { return b == 0; }));
        if (!c.overflowed) {
            EXPECT_FALSE(ended.stoppedByUs);
            EXPECT_EQ(ended.how, CLD_EXITED);
            EXPECT_EQ(ended.status, 0);
        }
    }
}

} // namespace
