#include "core/nodetable/NodeData.h"
#include "core/proto/ProtoFieldTable.h"
#include "support/GrowthRatio.h"

#include <gtest/gtest.h>

#include <string>

namespace core {
namespace {

constexpr uint16_t kNone = 0xFFFF;

// A table that grows from a few entries to many answers the same way all along: the first entry of a
// name, whatever came after it, and nothing for an unknown name.
TEST(NodeData, NameLookupsKeepTheFirstEntryOfANameAsTheTableGrows) {
    ProtoFieldTable table;
    const auto add = [&](const std::string& name) { table.AddEntry(63, name, 0); };
    add("a");
    add("b");
    add("a");
    const auto check = [&](size_t count) {
        EXPECT_EQ(table.GetFieldIndex("a"), 0) << count;
        EXPECT_EQ(table.GetFieldIndex("b"), 1) << count;
        EXPECT_EQ(table.GetFieldIndex("x3"), count > 3 ? 3 : kNone) << count;
        EXPECT_EQ(table.GetFieldIndex("unknown"), kNone) << count;
        EXPECT_EQ(table.GetFieldIndex(""), kNone) << count;
    };
    check(3);
    for (size_t i = 3; i < 200; ++i) {
        add("x" + std::to_string(i));
        add("b");
        check(i + 1);
    }
    EXPECT_EQ(table.GetFieldIndex("x199"), 3 + 2 * 196);
}

// Indices run to 0xFFFE: an entry past them cannot be named.
TEST(NodeData, AnEntryBeyondTheIndexRangeIsNotFound) {
    ProtoFieldTable table;
    for (size_t i = 0; i < kNone; ++i)
        table.AddEntry(63, "f" + std::to_string(i), 0);
    table.AddEntry(63, "past", 0);
    EXPECT_EQ(table.GetFieldIndex("f65534"), 65534);
    EXPECT_EQ(table.GetFieldIndex("f65535"), kNone);
    EXPECT_EQ(table.GetFieldIndex("past"), kNone);
}

// A Script or PROTO with many field declarations: each new name is looked up before it is added.
TEST(NodeData, DeclaringManyFieldsTakesTimeInProportion) {
    const double growth = growthtest::GrowthRatio(
        [](int size) {
            const auto count = static_cast<size_t>(size);
            ProtoFieldTable table;
            for (size_t i = 0; i < count; ++i) {
                const std::string name = "field" + std::to_string(i);
                ASSERT_EQ(table.GetFieldIndex(name), kNone);
                table.AddEntry(63, name, 0);
            }
            EXPECT_EQ(table.GetFieldIndex("field0"), 0);
        },
        2500, 20000);
    EXPECT_LT(growth, 24);
}

} // namespace
} // namespace core
