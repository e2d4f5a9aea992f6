#pragma once

#include <atomic>
#include <cstddef>

#include <v8.h>

namespace core {

// The blocks behind an isolate's array buffers (typed arrays, DataViews), from the process heap, up to a
// budget of live bytes, so that what scripts keep there is bounded as the heap is (WebAssembly memories do
// not come from here, and are not bounded). Past the budget an allocation of more than a few bytes fails,
// and V8 then collects, retries and in the end throws a RangeError in the script.
class ArrayBufferAllocator final : public v8::ArrayBuffer::Allocator {
public:
    explicit ArrayBufferAllocator(size_t budgetBytes) : m_budget(budgetBytes) {}

    void* Allocate(size_t length) override;
    void* AllocateUninitialized(size_t length) override;
    void Free(void* data, size_t length) override;

private:
    bool _Reserve(size_t length);
    void* _Give(size_t length, bool zeroed);

    const size_t m_budget;
    // V8 frees the buffers a collection found dead on its worker threads.
    std::atomic<size_t> m_live{0};
};

} // namespace core
