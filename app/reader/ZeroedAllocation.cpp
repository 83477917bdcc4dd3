// The reader's allocator: glibc's own, through the interposition glibc
// supports, with two differences.
//
// - Every block starts zeroed. A reader that leaves pixels unset (a
//   truncated file, a layout it half understands) then gives black pixels,
//   the same on every run, instead of whatever the block held before.
//   Large blocks come zeroed from the kernel, and calloc knows not to clear
//   those again.
// - The first allocation that fails sends a NoMemory record at once, from
//   here: a reader that then gives up with a reason of its own, or crashes,
//   still ran out of memory, and the window says so.
//
// Blocks are freed and measured by glibc's free and malloc_usable_size,
// which only glibc's blocks reach: the window starts the reader with none
// of what its own session preloads (app/PictureImport.cpp).
#include "app/reader/ReaderChannel.h"

#include <cerrno>
#include <cstddef>
#include <cstring>

#include <malloc.h>
#include <unistd.h>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* old, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {

void* noted(void* block, std::size_t size)
{
    if (block == nullptr && size != 0)
        readerchannel::noteNoMemory();
    return block;
}

void* zeroedAligned(std::size_t alignment, std::size_t size)
{
    void* block = __libc_memalign(alignment, size);
    if (block != nullptr)
        std::memset(block, 0, size);
    return noted(block, size);
}

} // namespace

extern "C" {

void* malloc(std::size_t size)
{
    return noted(__libc_calloc(1, size), size);
}

void* calloc(std::size_t count, std::size_t size)
{
    std::size_t bytes = 0;
    if (__builtin_mul_overflow(count, size, &bytes))
        bytes = SIZE_MAX;
    return noted(__libc_calloc(count, size), bytes);
}

void* realloc(void* old, std::size_t size)
{
    const std::size_t had = old != nullptr ? malloc_usable_size(old) : 0;
    void* block = __libc_realloc(old, size);
    if (block != nullptr) {
        const std::size_t has = malloc_usable_size(block);
        if (has > had)
            std::memset(static_cast<char*>(block) + had, 0, has - had);
    }
    return noted(block, size);
}

void* reallocarray(void* old, std::size_t count, std::size_t size)
{
    std::size_t bytes = 0;
    if (__builtin_mul_overflow(count, size, &bytes)) {
        errno = ENOMEM;
        return noted(nullptr, SIZE_MAX);
    }
    return realloc(old, bytes);
}

void* memalign(std::size_t alignment, std::size_t size)
{
    return zeroedAligned(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    return zeroedAligned(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size)
{
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* block = zeroedAligned(alignment, size);
    if (block == nullptr && size != 0)
        return ENOMEM;
    *out = block;
    return 0;
}

void* valloc(std::size_t size)
{
    return zeroedAligned(static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)), size);
}

void* pvalloc(std::size_t size)
{
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return zeroedAligned(page, (size + page - 1) / page * page);
}

} // extern "C"
