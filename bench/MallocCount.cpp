#include "MallocCount.h"

#include <atomic>
#include <cstddef>

namespace {
std::atomic<long long> calls{0};
}

long long mallocCount() { return calls.load(); }

// glibc's allocator under its internal names: the same heap, so the library's
// free stays valid for these blocks.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);

void* malloc(std::size_t size)
{
    ++calls;
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size)
{
    ++calls;
    return __libc_calloc(count, size);
}

void* realloc(void* block, std::size_t size)
{
    ++calls;
    return __libc_realloc(block, size);
}
}
