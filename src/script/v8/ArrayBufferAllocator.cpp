#include "script/v8/ArrayBufferAllocator.h"

#include <cstdlib>

namespace core {

namespace {

// V8 keeps a typed array of up to this many bytes inside its heap, and moves the contents out when a script
// asks for its buffer; a refusal there ends the process. Blocks this small are given past the budget (and
// counted): each comes with objects in V8's heap, which the heap cap bounds.
constexpr size_t kAlwaysGivenBytes = 64;

} // namespace

bool ArrayBufferAllocator::_Reserve(size_t length) {
    if (length <= kAlwaysGivenBytes) {
        m_live.fetch_add(length, std::memory_order_relaxed);
        return true;
    }
    size_t live = m_live.load(std::memory_order_relaxed);
    do {
        if (length > m_budget || live > m_budget - length)
            return false;
    } while (!m_live.compare_exchange_weak(live, live + length, std::memory_order_relaxed));
    return true;
}

void* ArrayBufferAllocator::Allocate(size_t length) {
    return _Give(length, true);
}

void* ArrayBufferAllocator::AllocateUninitialized(size_t length) {
    return _Give(length, false);
}

void* ArrayBufferAllocator::_Give(size_t length, bool zeroed) {
    if (!_Reserve(length))
        return nullptr;
    // calloc leaves the pages of a large block untouched until they are written.
    const size_t size = length ? length : 1;
    void* data = zeroed ? std::calloc(size, 1) : std::malloc(size);
    if (!data)
        m_live.fetch_sub(length, std::memory_order_relaxed);
    return data;
}

void ArrayBufferAllocator::Free(void* data, size_t length) {
    std::free(data);
    m_live.fetch_sub(length, std::memory_order_relaxed);
}

} // namespace core
