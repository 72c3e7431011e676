/*
 * Global new and delete run on malloc and free here, with each new counted before it allocates.
 */
#include "bench/allocationcounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> Allocations{0};
} // namespace

long AllocationCount() { return Allocations.load(std::memory_order_relaxed); }

void* operator new(std::size_t size) {
    Allocations.fetch_add(1, std::memory_order_relaxed);
    // Zero bytes are asked for as one, since malloc(0) may return null, which here means failure.
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
