#include "core/util/PackedStorage.h"

#include "core/util/PackedAllocation.h"

#include <new>
#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#define KELVRA_PACKED_STORAGE_BYPASS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELVRA_PACKED_STORAGE_BYPASS 1
#endif
#endif

namespace core {

// A page's first cache line; its blocks follow.
struct PackedStorage::Page {
    Page* previous = nullptr;
    Page* next = nullptr;
    void* freeBlocks = nullptr;
    uint32_t live = 0;
    uint32_t untouched = 0;
    size_t sizeClass = 0;
    Region* region = nullptr;
};

struct PackedStorage::Region {
    Region* previous = nullptr;
    Region* next = nullptr;
    char* base = nullptr;
    // Pages given back, and the index of the first page never given.
    Page* freePages = nullptr;
    uint32_t untouchedPages = 0;
    uint32_t pagesOut = 0;
};

namespace {

constexpr size_t kHeaderBytes = 64;
constexpr uint32_t kPagesPerRegion = PackedStorage::kRegionBytes / PackedStorage::kPageBytes;

// A region aligned on its size: map twice the size and cut off what lies outside.
char* MapRegion() {
    const size_t bytes = PackedStorage::kRegionBytes;
    void* mapped = mmap(nullptr, 2 * bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    auto* start = static_cast<char*>(mapped);
    const uintptr_t address = reinterpret_cast<uintptr_t>(start);
    char* aligned = start + ((bytes - address % bytes) % bytes);
    if (aligned > start)
        munmap(start, static_cast<size_t>(aligned - start));
    char* end = start + 2 * bytes;
    if (end > aligned + bytes)
        munmap(aligned + bytes, static_cast<size_t>(end - (aligned + bytes)));
    // A hint: without huge pages the region works the same.
    madvise(aligned, bytes, MADV_HUGEPAGE);
    return aligned;
}

} // namespace

static_assert(sizeof(PackedStorage::Page) <= kHeaderBytes);
static_assert(PackedStorage::kRegionBytes % PackedStorage::kPageBytes == 0);

PackedStorage::~PackedStorage() {
    // A page emptied while it was handing out blocks is still held; regions with live blocks stay mapped.
    for (SizeClass& sizeClass : m_classes)
        if (sizeClass.current && sizeClass.current->live == 0)
            _ReturnPage(sizeClass.current);
    while (Region* region = m_withPages) {
        m_withPages = region->next;
        if (region->pagesOut == 0)
            munmap(region->base, kRegionBytes);
        delete region;
    }
}

size_t PackedStorage::_ClassOf(size_t bytes) {
    if (bytes <= 64)
        return bytes == 0 ? 0 : (bytes + 15) / 16 - 1;
    return 3 + (bytes + 63) / 64 - 1;
}

size_t PackedStorage::_BlockBytes(size_t sizeClass) {
    return sizeClass < 4 ? (sizeClass + 1) * 16 : (sizeClass - 2) * 64;
}

void PackedStorage::_Unlink(SizeClass& sizeClass, Page* page) {
    if (page->previous)
        page->previous->next = page->next;
    else if (sizeClass.withFree == page)
        sizeClass.withFree = page->next;
    if (page->next)
        page->next->previous = page->previous;
    page->previous = page->next = nullptr;
}

PackedStorage::Page* PackedStorage::_TakePage(size_t sizeClass) {
    Region* region = m_withPages;
    if (!region) {
        char* base = MapRegion();
        if (!base)
            throw std::bad_alloc();
        region = new Region();
        region->base = base;
        region->next = m_withPages;
        if (m_withPages)
            m_withPages->previous = region;
        m_withPages = region;
        ++m_regions;
    }
    void* memory = region->freePages;
    if (memory)
        region->freePages = region->freePages->next;
    else
        memory = region->base + size_t{region->untouchedPages++} * kPageBytes;
    ++region->pagesOut;
    if (!region->freePages && region->untouchedPages == kPagesPerRegion) {
        // Full: out of the list of regions with pages to give.
        m_withPages = region->next;
        if (m_withPages)
            m_withPages->previous = nullptr;
        region->next = region->previous = nullptr;
    }
    Page* page = new (memory) Page();
    page->untouched = kHeaderBytes;
    page->sizeClass = sizeClass;
    page->region = region;
    ++m_pages;
    return page;
}

void PackedStorage::_ReturnPage(Page* page) noexcept {
    Region* region = page->region;
    const bool wasFull = !region->freePages && region->untouchedPages == kPagesPerRegion;
    page->next = region->freePages;
    region->freePages = page;
    --region->pagesOut;
    --m_pages;
    if (wasFull) {
        region->previous = nullptr;
        region->next = m_withPages;
        if (m_withPages)
            m_withPages->previous = region;
        m_withPages = region;
    }
    if (region->pagesOut == 0 && m_regions > 1)
        _UnmapRegion(region);
}

void PackedStorage::_UnmapRegion(Region* region) noexcept {
    if (region->previous)
        region->previous->next = region->next;
    else if (m_withPages == region)
        m_withPages = region->next;
    if (region->next)
        region->next->previous = region->previous;
    munmap(region->base, kRegionBytes);
    delete region;
    --m_regions;
}

void* PackedStorage::Allocate(size_t bytes) {
    if (bytes > kLargestBlock)
        return ::operator new(bytes);
    const size_t index = _ClassOf(bytes);
    const size_t blockBytes = _BlockBytes(index);
    std::lock_guard<std::mutex> hold(m_lock);
    SizeClass& sizeClass = m_classes[index];
    // Freed blocks first, so a world that keeps making and dropping nodes holds no more pages than it needs.
    if (Page* page = sizeClass.withFree) {
        void* block = page->freeBlocks;
        page->freeBlocks = *static_cast<void**>(block);
        if (!page->freeBlocks)
            _Unlink(sizeClass, page);
        ++page->live;
        return block;
    }
    Page* page = sizeClass.current;
    if (!page || page->untouched + blockBytes > kPageBytes)
        page = sizeClass.current = _TakePage(index);
    void* block = reinterpret_cast<char*>(page) + page->untouched;
    page->untouched += static_cast<uint32_t>(blockBytes);
    ++page->live;
    return block;
}

void PackedStorage::Free(void* block, size_t bytes) noexcept {
    if (!block)
        return;
    if (bytes > kLargestBlock) {
        ::operator delete(block);
        return;
    }
    auto* page = reinterpret_cast<Page*>(reinterpret_cast<uintptr_t>(block) & ~(uintptr_t{kPageBytes} - 1));
    std::lock_guard<std::mutex> hold(m_lock);
    SizeClass& sizeClass = m_classes[page->sizeClass];
    // The page handing out blocks stays when emptied: a node made and dropped each frame costs no page.
    if (--page->live == 0 && page != sizeClass.current) {
        if (page->freeBlocks)
            _Unlink(sizeClass, page);
        _ReturnPage(page);
        return;
    }
    const bool hadFree = page->freeBlocks != nullptr;
    *static_cast<void**>(block) = page->freeBlocks;
    page->freeBlocks = block;
    if (!hadFree) {
        page->next = sizeClass.withFree;
        if (page->next)
            page->next->previous = page;
        sizeClass.withFree = page;
    }
}

size_t PackedStorage::GetPageCount() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_pages;
}

size_t PackedStorage::GetRegionCount() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_regions;
}

#ifdef KELVRA_PACKED_STORAGE_BYPASS
void* AllocatePacked(size_t bytes) {
    return ::operator new(bytes);
}

void FreePacked(void* block, size_t) noexcept {
    ::operator delete(block);
}

size_t GetPackedBytesHeld() {
    return 0;
}
#else
namespace {

// Never destroyed: nodes may outlive every static object (a world freed while the library unloads).
PackedStorage& SharedStorage() {
    static PackedStorage* storage = new PackedStorage();
    return *storage;
}

} // namespace

void* AllocatePacked(size_t bytes) {
    return SharedStorage().Allocate(bytes);
}

void FreePacked(void* block, size_t bytes) noexcept {
    SharedStorage().Free(block, bytes);
}

size_t GetPackedBytesHeld() {
    return SharedStorage().GetPageCount() * PackedStorage::kPageBytes;
}
#endif

} // namespace core
