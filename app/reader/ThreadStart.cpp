// Qt waits for ever on a thread of its pool that could not be created, as
// one cannot be near the end of the address space the reader is held to, or
// under a limit of processes. The reading then ends at once, as out of
// memory, rather than when the window's clock runs out.
#include "app/reader/ReaderChannel.h"

#include <dlfcn.h>
#include <pthread.h>

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*), void* argument)
{
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto created = reinterpret_cast<Create>(::dlsym(RTLD_NEXT, "pthread_create"));
    const int error = created(thread, attributes, start, argument);
    if (error != 0)
        readerchannel::endOutOfMemory();
    return error;
}
