#include <gtest/gtest.h>

#include "java/PeerPool.h"

namespace {

struct Peer : core::NativeObjectBase {};

TEST(PeerPool, ReleasedHandlesNameNothingEvenWhenTheirSlotServesAgain) {
    core::PeerPool pool;
    Peer first, second, third;
    const int32_t a = pool.Add(&first);
    const int32_t b = pool.Add(&second);
    EXPECT_NE(a, b);
    EXPECT_EQ(pool.LookUp(a), &first);
    EXPECT_TRUE(pool.Remove(a));
    EXPECT_FALSE(pool.Remove(a));
    EXPECT_EQ(pool.LookUp(a), nullptr);
    // The slot is reused at once, under a handle of its own.
    const int32_t c = pool.Add(&third);
    EXPECT_EQ(c & core::PeerPool::kSlotMask, a & core::PeerPool::kSlotMask);
    EXPECT_NE(c, a);
    EXPECT_EQ(pool.LookUp(a), nullptr);
    EXPECT_EQ(pool.LookUp(c), &third);
    EXPECT_EQ(pool.GetCount(), 2u);
    for (int32_t bad : {-1, 2, 0x7FFFFFFF})
        EXPECT_EQ(pool.LookUp(bad), nullptr) << bad;
    // One peer entered twice has two handles; releasing one leaves the other.
    const int32_t d = pool.Add(&second);
    EXPECT_TRUE(pool.Remove(b));
    EXPECT_EQ(pool.LookUp(d), &second);
}

} // namespace
