#include "core/util/PackedStorage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

using namespace core;

namespace {

uintptr_t Address(const void* block) {
    return reinterpret_cast<uintptr_t>(block);
}

TEST(PackedStorage, BlocksOfOneSizeFollowEachOtherAndBigOnesStartOnALine) {
    struct Row {
        size_t bytes;
        size_t stride;
    };
    const std::vector<Row> rows = {{1, 16}, {16, 16}, {40, 48}, {64, 64}, {65, 128}, {296, 320}, {496, 512},
                                   {592, 640}, {2048, 2048}};
    for (const Row& row : rows) {
        PackedStorage storage;
        std::vector<void*> blocks;
        for (int i = 0; i < 20; ++i)
            blocks.push_back(storage.Allocate(row.bytes));
        for (size_t i = 0; i < blocks.size(); ++i) {
            EXPECT_EQ(Address(blocks[i]) % (row.bytes > 64 ? 64 : 16), 0u) << row.bytes;
            // Blocks handed out one after another lie in that order, side by side within a page.
            const bool samePage =
                i > 0 && Address(blocks[i]) / PackedStorage::kPageBytes == Address(blocks[i - 1]) / PackedStorage::kPageBytes;
            if (samePage) {
                EXPECT_EQ(Address(blocks[i]) - Address(blocks[i - 1]), row.stride) << row.bytes;
            }
        }
        for (void* block : blocks)
            storage.Free(block, row.bytes);
    }
}

TEST(PackedStorage, BlocksOfEverySizeKeepTheirBytesApart) {
    PackedStorage storage;
    std::vector<std::pair<unsigned char*, size_t>> blocks;
    for (size_t bytes = 1; bytes <= PackedStorage::kLargestBlock + 100; bytes += 7) {
        auto* block = static_cast<unsigned char*>(storage.Allocate(bytes));
        std::memset(block, static_cast<int>(bytes & 0xFF), bytes);
        blocks.emplace_back(block, bytes);
    }
    for (const auto& [block, bytes] : blocks)
        EXPECT_TRUE(std::all_of(block, block + bytes, [&](unsigned char c) { return c == (bytes & 0xFF); }))
            << bytes;
    for (const auto& [block, bytes] : blocks)
        storage.Free(block, bytes);
    // What stays is at most the page each size was handing out last.
    EXPECT_LE(storage.GetPageCount(), 36u);
}

TEST(PackedStorage, FreedBlocksAreUsedAgainAndEmptiedPagesGoBack) {
    PackedStorage storage;
    constexpr size_t kBytes = 496;
    std::vector<void*> blocks;
    for (int i = 0; i < 1000; ++i)
        blocks.push_back(storage.Allocate(kBytes));
    const size_t pages = storage.GetPageCount();
    EXPECT_EQ(pages, (1000 + 62) / 63); // 63 blocks of 512 bytes after a page's first line
    // Every other block freed: the pages stay, and the freed places are handed out again before a new page.
    for (size_t i = 0; i < blocks.size(); i += 2)
        storage.Free(blocks[i], kBytes);
    std::vector<void*> again;
    for (int i = 0; i < 500; ++i)
        again.push_back(storage.Allocate(kBytes));
    EXPECT_EQ(storage.GetPageCount(), pages);
    for (size_t i = 1; i < blocks.size(); i += 2)
        storage.Free(blocks[i], kBytes);
    for (void* block : again)
        storage.Free(block, kBytes);
    // Only the page that was handing out blocks stays.
    EXPECT_EQ(storage.GetPageCount(), 1u);
    // A block made and dropped over and over reuses that page.
    for (int i = 0; i < 100; ++i)
        storage.Free(storage.Allocate(kBytes), kBytes);
    EXPECT_EQ(storage.GetPageCount(), 1u);
}

TEST(PackedStorage, RegionsWhosePagesAreAllFreeGoBackButTheLast) {
    PackedStorage storage;
    constexpr size_t kBytes = 600;
    std::vector<void*> blocks;
    for (int i = 0; i < 20000; ++i)
        blocks.push_back(storage.Allocate(kBytes));
    // 51 blocks of 640 bytes a page, 64 pages a region.
    EXPECT_EQ(storage.GetPageCount(), (20000u + 50) / 51);
    EXPECT_EQ(storage.GetRegionCount(), ((20000u + 50) / 51 + 63) / 64);
    // Pages of other sizes come from the same regions.
    void* small = storage.Allocate(24);
    EXPECT_EQ(storage.GetRegionCount(), ((20000u + 50) / 51 + 63) / 64);
    for (void* block : blocks)
        storage.Free(block, kBytes);
    EXPECT_EQ(storage.GetRegionCount(), 1u);
    EXPECT_EQ(storage.GetPageCount(), 2u); // the two pages handing out blocks
    // A world made again after the first went reuses what is left.
    for (int i = 0; i < 100; ++i)
        blocks[static_cast<size_t>(i)] = storage.Allocate(kBytes);
    EXPECT_EQ(storage.GetRegionCount(), 1u);
    for (int i = 0; i < 100; ++i)
        storage.Free(blocks[static_cast<size_t>(i)], kBytes);
    storage.Free(small, 24);
}

TEST(PackedStorage, ThreadsMakingAndDroppingBlocksNeverShareOne) {
    PackedStorage storage;
    constexpr int kThreads = 4;
    std::vector<std::thread> threads;
    std::vector<int> faults(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::vector<uint64_t*> held;
            for (int round = 0; round < 20000; ++round) {
                const size_t bytes = 16 + static_cast<size_t>((round * 7 + t) % 5) * 100;
                auto* block = static_cast<uint64_t*>(storage.Allocate(bytes));
                block[0] = static_cast<uint64_t>(t);
                block[1] = bytes;
                held.push_back(block);
                if (held.size() > 64) {
                    uint64_t* old = held[static_cast<size_t>(round) % held.size()];
                    if (old[0] != static_cast<uint64_t>(t))
                        ++faults[static_cast<size_t>(t)];
                    std::swap(held[static_cast<size_t>(round) % held.size()], held.back());
                    held.pop_back();
                    storage.Free(old, static_cast<size_t>(old[1]));
                }
            }
            for (uint64_t* block : held) {
                if (block[0] != static_cast<uint64_t>(t))
                    ++faults[static_cast<size_t>(t)];
                storage.Free(block, static_cast<size_t>(block[1]));
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(faults[static_cast<size_t>(t)], 0) << "thread " << t;
    EXPECT_LE(storage.GetPageCount(), 36u);
}

} // namespace
