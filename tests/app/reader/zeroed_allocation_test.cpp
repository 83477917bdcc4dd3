// The picture reader's allocator, in a program of its own as in the reader:
// every block starts zeroed whatever the heap held before, which glibc's
// M_PERTURB fills with bytes of its own, a grown block's new tail included;
// the first allocation that fails is told on the channel, once.

#include "app/PictureChannel.h"
#include "app/reader/ReaderChannel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

namespace {

constexpr int kPerturb = 0xA5;

// From small blocks of the thread's cache to blocks of their own mapping.
const std::size_t kSizes[] = {1, 24, 100, 1000, 5000, 70'000, 200'000, 3'000'000};

// Leaves freed blocks of `size` behind, filled and then perturbed.
void dirtyTheHeap(std::size_t size)
{
    std::vector<void*> blocks;
    for (int i = 0; i < 8; ++i) {
        blocks.push_back(std::malloc(size));
        std::memset(blocks.back(), 0xEE, size);
    }
    for (void* block : blocks)
        std::free(block);
}

std::size_t firstNonZero(const void* block, std::size_t from, std::size_t to)
{
    const auto* bytes = static_cast<const unsigned char*>(block);
    const auto* found = std::find_if(bytes + from, bytes + to, [](unsigned char b) { return b != 0; });
    return static_cast<std::size_t>(found - bytes);
}

class ZeroedAllocation : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(::mallopt(M_PERTURB, kPerturb), 1); }
    void TearDown() override { ::mallopt(M_PERTURB, 0); }
};

TEST_F(ZeroedAllocation, EveryBlockStartsZeroed)
{
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    struct Way {
        const char* name;
        std::function<void*(std::size_t)> allocate;
    };
    const Way ways[] = {
        {"malloc", [](std::size_t n) { return std::malloc(n); }},
        {"calloc", [](std::size_t n) { return std::calloc(n, 1); }},
        {"realloc of nothing", [](std::size_t n) { return std::realloc(nullptr, n); }},
        {"reallocarray of nothing", [](std::size_t n) { return ::reallocarray(nullptr, n, 1); }},
        {"memalign", [](std::size_t n) { return ::memalign(256, n); }},
        {"aligned_alloc", [](std::size_t n) { return std::aligned_alloc(64, (n + 63) / 64 * 64); }},
        {"posix_memalign",
         [](std::size_t n) {
             void* block = nullptr;
             return ::posix_memalign(&block, 128, n) == 0 ? block : nullptr;
         }},
        {"valloc", [](std::size_t n) { return ::valloc(n); }},
        {"pvalloc", [](std::size_t n) { return ::pvalloc(n); }},
        {"new", [](std::size_t n) { return ::operator new(n); }},
    };
    for (const Way& way : ways) {
        for (const std::size_t size : kSizes) {
            SCOPED_TRACE(std::string(way.name) + " of " + std::to_string(size));
            dirtyTheHeap(size);
            void* block = way.allocate(size);
            ASSERT_NE(block, nullptr);
            const std::size_t given = way.name == std::string("pvalloc") ? (size + page - 1) / page * page : size;
            EXPECT_EQ(firstNonZero(block, 0, given), given);
            std::free(block);
        }
    }
}

// Grown where it lies, into space freed before, or moved to a block of its
// own beside one that holds it in place: what was kept stays, the rest is zero.
TEST_F(ZeroedAllocation, AGrownBlocksTailStartsZeroed)
{
    const std::pair<std::size_t, std::size_t> growths[] = {
        {10, 20}, {24, 1000}, {100, 100'000}, {5000, 6000}, {70'000, 120'000}, {200'000, 400'000}, {3'000'000, 6'000'000},
    };
    for (const auto& [from, to] : growths) {
        for (const bool held : {false, true}) {
            SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to) + (held ? ", held in place" : ""));
            dirtyTheHeap(to);
            void* block = std::malloc(from);
            ASSERT_NE(block, nullptr);
            std::memset(block, 0x11, from);
            void* holder = held ? std::malloc(16) : nullptr;
            void* grown = std::realloc(block, to);
            ASSERT_NE(grown, nullptr);
            const auto* bytes = static_cast<const unsigned char*>(grown);
            EXPECT_EQ(std::count(bytes, bytes + from, 0x11), static_cast<std::ptrdiff_t>(from));
            EXPECT_EQ(firstNonZero(grown, from, to), to);
            std::free(grown);
            std::free(holder);
        }
    }
}

// The channel on descriptor 3, as the window gives it, reads the first
// failure's record and no other, however many follow.
TEST_F(ZeroedAllocation, TheFirstFailureIsToldOnceOnTheChannel)
{
    int pipe[2];
    ASSERT_EQ(::pipe2(pipe, O_NONBLOCK), 0);
    const int end = ::fcntl(pipe[0], F_DUPFD_CLOEXEC, picturechannel::kDescriptor + 1); // the channel's number may be free
    ASSERT_GE(end, 0);
    ASSERT_EQ(::dup2(pipe[1], picturechannel::kDescriptor), picturechannel::kDescriptor);
    for (const int fd : pipe) {
        if (fd != picturechannel::kDescriptor)
            ::close(fd);
    }
    pipe[0] = end;
    ASSERT_TRUE(readerchannel::open());

    // Unknown to the compiler, which would warn of the calls.
    const volatile std::size_t tooMuch = SIZE_MAX / 2;
    EXPECT_EQ(std::malloc(tooMuch), nullptr);
    EXPECT_EQ(std::calloc(tooMuch, 4), nullptr);
    EXPECT_EQ(std::realloc(nullptr, tooMuch), nullptr);
    EXPECT_EQ(::memalign(64, tooMuch), nullptr);
    EXPECT_THROW((void)::operator new(tooMuch), std::bad_alloc);

    char bytes[64];
    const ssize_t got = ::read(pipe[0], bytes, sizeof bytes);
    ASSERT_EQ(got, static_cast<ssize_t>(picturechannel::kHeadBytes));
    EXPECT_TRUE(picturechannel::decode(bytes, static_cast<std::size_t>(got)).noMemory);
    ::close(pipe[0]);
    // Later records go nowhere.
    const int nowhere = ::open("/dev/null", O_WRONLY);
    ::dup2(nowhere, picturechannel::kDescriptor);
    ::close(nowhere);
}

} // namespace
