#include "core/module/DataBufferDynamic.h"
#include "services/Registry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace core;

namespace {

TEST(DataBufferDynamicLimits, AdvanceWriteRestartsOnlyPastTheEndAndNeverLeavesTheBlock) {
    struct Row {
        uint64_t written;
        uint64_t advance;
        bool accepted;
        uint64_t after;
    };
    const std::vector<Row> rows = {
        {3, 7, true, 10},                             // ends exactly at the end: no restart
        {8, 4, true, 4},                              // past the end: restarts at the block's start
        {0, 10, true, 10},         {0, 11, false, 0}, // larger than the block
        {5, UINT64_MAX, false, 5},
    };
    for (const Row& row : rows) {
        DataBufferDynamic buffer(10);
        ASSERT_TRUE(buffer.AdvanceWrite(row.written));
        EXPECT_EQ(buffer.AdvanceWrite(row.advance), row.accepted) << row.written << "+" << row.advance;
        EXPECT_EQ(buffer.GetWrittenSize(), row.after) << row.written << "+" << row.advance;
    }
    // After a restart behind the read position nothing is left to read (the count went negative).
    DataBufferDynamic buffer(10);
    buffer.AdvanceWrite(8);
    uint8_t skipped[6];
    ASSERT_TRUE(buffer.ReadBytes(skipped, 6));
    buffer.AdvanceWrite(4);
    uint8_t byte = 0;
    EXPECT_FALSE(buffer.Read(byte));
}

TEST(DataBufferDynamicLimits, PeerAnnouncedLengthsAreBounded) {
    const uint64_t limit = DataBufferDynamic::kDefaultMaxMessageBytes;
    EXPECT_EQ(limit, 16u << 20);
    auto fits = DataBufferDynamic::ForPeerMessage(8, limit - 8, limit);
    ASSERT_TRUE(fits);
    EXPECT_EQ(fits->GetCapacity(), limit);
    EXPECT_FALSE(DataBufferDynamic::ForPeerMessage(8, limit - 7, limit));
    EXPECT_FALSE(DataBufferDynamic::ForPeerMessage(8, UINT64_MAX, limit));
    EXPECT_FALSE(DataBufferDynamic::ForPeerMessage(UINT64_MAX, 1, UINT64_MAX));

    // The receive path: header written by the receiver, payload committed by AdvanceWrite.
    auto message = DataBufferDynamic::ForPeerMessage(2, 3, limit);
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->Write(uint16_t{7}));
    EXPECT_TRUE(message->AdvanceWrite(3));
    EXPECT_EQ(message->GetWrittenSize(), message->GetCapacity());

    Registry registry;
    EXPECT_EQ(DataBufferDynamic::MaxMessageBytes(&registry), limit);
    registry.SetSetting("config/network/maxMessageBytes", 1024);
    EXPECT_EQ(DataBufferDynamic::MaxMessageBytes(&registry), 1024u);
    EXPECT_EQ(DataBufferDynamic::MaxMessageBytes(nullptr), limit);
}

} // namespace
