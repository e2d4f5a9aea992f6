/*
 * Checks that the table of abstract type names maps codes to names and back.
 */
#include "core/abstract/AbstractTypes.h"

#include <gtest/gtest.h>

namespace {

using core::AbstractTypes;

TEST(AbstractTypes, NamesAndCodesRoundTrip) {
    EXPECT_EQ(AbstractTypes::GetName(0), "X3DAppearanceNode");
    EXPECT_EQ(AbstractTypes::GetName(AbstractTypes::GroupingNode), "X3DGroupingNode");
    EXPECT_EQ(AbstractTypes::GetName(65), "X3DViewportNode");
    // 65 still has a name; codes past the end or below zero give an empty string instead of
    // failing.
    EXPECT_EQ(AbstractTypes::GetName(66), "");
    EXPECT_EQ(AbstractTypes::GetName(-1), "");
    // Two codes sharing a name would fail here.
    for (int32_t code = 0; code < AbstractTypes::kCount; ++code)
        EXPECT_EQ(AbstractTypes::FindCode(AbstractTypes::GetName(code)), code);
    EXPECT_EQ(AbstractTypes::FindCode("x3dnode"), -1);
}

} // namespace
