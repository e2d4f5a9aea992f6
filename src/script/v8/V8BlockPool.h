#pragma once

#include <cstddef>
#include <new>

namespace core {

// Blocks of one size for the native records of script objects, which scripts make and the collector frees
// by the hundred thousand: a block goes back on the thread's list and is handed out again, never through
// malloc. Under AddressSanitizer every block is a plain allocation, so a record used after its free is
// still caught.
template <size_t Size> class V8BlockPool {
public:
    static void* Allocate() {
#if defined(__SANITIZE_ADDRESS__)
        return ::operator new(Size);
#else
        FreeList& list = List();
        if (!list.head)
            list.Grow();
        Block* block = list.head;
        list.head = block->next;
        return block;
#endif
    }

    static void Release(void* memory) {
#if defined(__SANITIZE_ADDRESS__)
        ::operator delete(memory);
#else
        FreeList& list = List();
        auto* block = static_cast<Block*>(memory);
        block->next = list.head;
        list.head = block;
#endif
    }

private:
    struct Block {
        Block* next;
    };
    static constexpr size_t kBlockBytes = (Size < sizeof(Block) ? sizeof(Block) : Size + 15) / 16 * 16;
    // Blocks come in slabs: one by one they would lie between the program's other small allocations and
    // keep malloc from joining the gaps.
    static constexpr size_t kSlabBlocks = 256;
    struct Slab {
        alignas(16) unsigned char blocks[kSlabBlocks * kBlockBytes];
    };
    // The slabs stay with the process: an engine let go after its thread's end still returns blocks.
    struct FreeList {
        Block* head = nullptr;

        void Grow() {
            auto* slab = new Slab;
            for (size_t i = kSlabBlocks; i-- > 0;) {
                auto* block = reinterpret_cast<Block*>(slab->blocks + i * kBlockBytes);
                block->next = head;
                head = block;
            }
        }
    };
    static FreeList& List() {
        thread_local FreeList list;
        return list;
    }
};

// An allocator over the pools, for std::allocate_shared: the value and its count share one pooled block.
template <class T> struct V8PoolAllocator {
    using value_type = T;
    V8PoolAllocator() = default;
    template <class U> V8PoolAllocator(const V8PoolAllocator<U>&) {}
    T* allocate(size_t count) {
        if (count == 1)
            return static_cast<T*>(V8BlockPool<sizeof(T)>::Allocate());
        return static_cast<T*>(::operator new(count * sizeof(T)));
    }
    void deallocate(T* memory, size_t count) {
        if (count == 1)
            V8BlockPool<sizeof(T)>::Release(memory);
        else
            ::operator delete(memory);
    }
    template <class U> bool operator==(const V8PoolAllocator<U>&) const { return true; }
    template <class U> bool operator!=(const V8PoolAllocator<U>&) const { return false; }
};

} // namespace core
