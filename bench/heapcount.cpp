// The program's own heap entry points: the C library's, counted while counting is on.
#include "heapcount.h"

#include <cstddef>

extern "C" {
// The C library's own entry points; each replacement below forwards to one, so the program's
// malloc never calls itself.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t n, size_t size);
void* __libc_realloc(void* block, size_t size);
void __libc_free(void* block);
}

namespace {
bool counting = false;
long allocations = 0;
} // namespace

extern "C" void* malloc(size_t size) {
    if (counting) ++allocations;
    return __libc_malloc(size);
}
extern "C" void* calloc(size_t n, size_t size) {
    if (counting) ++allocations;
    return __libc_calloc(n, size);
}
// Each realloc call counts as one, whether it grows, shrinks or moves the block.
extern "C" void* realloc(void* block, size_t size) {
    if (counting) ++allocations;
    return __libc_realloc(block, size);
}
// Frees are never counted, so the total is of allocating calls only.
extern "C" void free(void* block) {
    __libc_free(block);
}

void YBenchCountStart() {
    // Reset before counting is switched on, so each start begins again from 0.
    allocations = 0;
    counting = true;
}

long YBenchCountStop() {
    counting = false;
    return allocations;
}
