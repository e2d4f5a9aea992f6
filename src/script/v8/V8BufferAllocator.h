#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

#include <v8.h>

namespace core {

// Gives the contents of an isolate's array buffers (typed arrays, DataViews) up to a budget of live bytes,
// so what scripts keep outside V8's heap is bounded as the heap is. Past the budget an allocation fails:
// V8 then collects, retries, and in the end throws a RangeError in the script that asked.
class V8BufferAllocator final : public v8::ArrayBuffer::Allocator {
public:
    explicit V8BufferAllocator(size_t budgetBytes);

    void* Allocate(size_t length) override;
    void* AllocateUninitialized(size_t length) override;
    void Free(void* data, size_t length) override;

    size_t LiveBytes() const { return m_live.load(std::memory_order_relaxed); }

private:
    bool _Reserve(size_t length);

    std::unique_ptr<v8::ArrayBuffer::Allocator> m_system;
    const size_t m_budget;
    // V8 frees the buffers a collection found dead on its worker threads.
    std::atomic<size_t> m_live{0};
};

} // namespace core
