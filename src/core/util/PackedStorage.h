#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace core {

// Storage for the objects a world holds by the hundred thousand: nodes, routes, route lists. Each size has
// pages of its own, handed out in order, so the objects a file's nodes make one after another lie side by
// side in memory and a frame's walks over them read memory in order instead of hopping across the heap.
// Blocks above 64 bytes start on a cache line. Pages come from regions of 2 MiB that the system may back
// with huge pages, so that a big world's walks do not also wait for the address translation of every page;
// a region whose pages are all free goes back to the system (the last one stays).
class PackedStorage {
public:
    static constexpr size_t kPageBytes = 32768;
    static constexpr size_t kRegionBytes = size_t{2} << 20;
    // Bigger objects are rare and gain nothing from sharing a page.
    static constexpr size_t kLargestBlock = 2048;

    PackedStorage() = default;
    PackedStorage(const PackedStorage&) = delete;
    PackedStorage& operator=(const PackedStorage&) = delete;
    ~PackedStorage();

    void* Allocate(size_t bytes);
    // bytes: what Allocate was given.
    void Free(void* block, size_t bytes) noexcept;
    // Pages holding blocks or handing them out, and regions mapped.
    size_t GetPageCount() const;
    size_t GetRegionCount() const;

    struct Page;
    struct Region;

private:
    struct SizeClass {
        // Pages with free blocks, and the page still handing out untouched blocks.
        Page* withFree = nullptr;
        Page* current = nullptr;
    };
    static constexpr size_t kClassCount = 4 + kLargestBlock / 64 - 1;

    static size_t _ClassOf(size_t bytes);
    static size_t _BlockBytes(size_t sizeClass);
    static void _Unlink(SizeClass& sizeClass, Page* page);
    Page* _TakePage(size_t sizeClass);
    void _ReturnPage(Page* page) noexcept;
    void _UnmapRegion(Region* region) noexcept;

    mutable std::mutex m_lock;
    SizeClass m_classes[kClassCount];
    // Regions with pages to give; every region, for the count.
    Region* m_withPages = nullptr;
    size_t m_pages = 0;
    size_t m_regions = 0;
};

} // namespace core
