#include "script/v8/V8BufferAllocator.h"

namespace core {

V8BufferAllocator::V8BufferAllocator(size_t budgetBytes)
    : m_system(v8::ArrayBuffer::Allocator::NewDefaultAllocator()), m_budget(budgetBytes) {}

bool V8BufferAllocator::_Reserve(size_t length) {
    size_t live = m_live.load(std::memory_order_relaxed);
    do {
        if (length > m_budget || live > m_budget - length)
            return false;
    } while (!m_live.compare_exchange_weak(live, live + length, std::memory_order_relaxed));
    return true;
}

void* V8BufferAllocator::Allocate(size_t length) {
    if (!_Reserve(length))
        return nullptr;
    void* data = m_system->Allocate(length);
    if (!data)
        m_live.fetch_sub(length, std::memory_order_relaxed);
    return data;
}

void* V8BufferAllocator::AllocateUninitialized(size_t length) {
    if (!_Reserve(length))
        return nullptr;
    void* data = m_system->AllocateUninitialized(length);
    if (!data)
        m_live.fetch_sub(length, std::memory_order_relaxed);
    return data;
}

void V8BufferAllocator::Free(void* data, size_t length) {
    m_system->Free(data, length);
    m_live.fetch_sub(length, std::memory_order_relaxed);
}

} // namespace core
