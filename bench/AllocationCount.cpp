// The benchmark program's operator new counts its calls; it costs one relaxed increment per allocation.
#include "AllocationCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<uint64_t> g_newCalls{0};

} // namespace

namespace benchsupport {

uint64_t AllocationCount() {
    return g_newCalls.load(std::memory_order_relaxed);
}

} // namespace benchsupport

void* operator new(std::size_t size) {
    g_newCalls.fetch_add(1, std::memory_order_relaxed);
    for (;;) {
        if (void* memory = std::malloc(size ? size : 1))
            return memory;
        std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
