/*
 * Table-driven checks shared by the field table tests. ExpectTable compares a class's shared table
 * with a row, then makes a node by name and checks that its fields sit at the same indices with
 * the same types; ExpectDefault compares one field of a new node with an expected field object.
 * The small templates build the factories that produce those objects.
 */
#pragma once

#include "GeometryTestEnv.h"

#include "core/fields/FieldCodes.h"
#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/FieldData.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace core::geometry_test {

// One expected field-table entry.
struct EntryRow {
    const char* name;
    // A FieldCode value, compared with both the table entry and the real field.
    int type;
    int access;
};

// The expected table of one node class, in field-index order.
struct TableRow {
    const char* node;
    // The type number, used for the lookup in the table and expected again from the node itself.
    int number;
    std::vector<EntryRow> entries;
};

// Checks the shared table and a node made through the node table against the row.
inline void ExpectTable(GeometryTestEnv& env, const TableRow& expected) {
    SCOPED_TRACE(expected.node);
    const NodeData* data = env.table.GetNodeData(expected.number);
    // A failed ASSERT leaves just this function, so the caller's loop goes on with the next class.
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetName(), expected.node);
    EXPECT_EQ(data->GetTypeNumber(), expected.number);
    // The counts must agree before the loop, which uses the row's length to index the table's
    // entries.
    ASSERT_EQ(data->GetEntryCount(), expected.entries.size());
    SPtr<NodeBase> node = env.Make(expected.node);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->GetNodeType(), expected.number);
    for (size_t i = 0; i < expected.entries.size(); ++i) {
        SCOPED_TRACE(expected.entries[i].name);
        const FieldData* entry = data->GetEntry(static_cast<uint16_t>(i));
        EXPECT_EQ(entry->GetName(), expected.entries[i].name);
        EXPECT_EQ(entry->GetIndex(), i);
        EXPECT_EQ(entry->GetTypeCode(), expected.entries[i].type);
        EXPECT_EQ(entry->GetAccessCode(), expected.entries[i].access);
        // Fetched by position, so a node that orders its fields differently from the table fails
        // here even if the names are right.
        NodeField* field = node->GetField(static_cast<uint16_t>(i));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->GetType(), expected.entries[i].type);
        // Node fields start empty.
        if (auto* single = dynamic_cast<SFGenericNode*>(field)) {
            EXPECT_TRUE(single->IsEmpty());
        }
        if (auto* list = dynamic_cast<MFGenericNode*>(field)) {
            EXPECT_TRUE(list->IsEmpty());
        }
    }
}

// One expected default: a field object holding the constructor's value.
struct DefaultRow {
    const char* node;
    const char* field;
    // A factory rather than an object, since rows are copied into a vector and a unique_ptr cannot
    // be copied.
    std::function<std::unique_ptr<NodeField>()> expected;
};

// The value is captured by copy, so the factory may outlive the argument. F is named by the caller
// and V is deduced.
template <class F, class V> std::function<std::unique_ptr<NodeField>()> Holding(V value) {
    return [value] { return std::make_unique<F>(value); };
}
// The argument's type picks the field type: Value(1.0f) makes SF<float> and Value(-1) makes
// SF<int>. Text must be passed as std::string, or the field would be made for a character pointer.
template <class T> std::function<std::unique_ptr<NodeField>()> Value(T value) {
    return Holding<SF<T>>(value);
}
// For list fields, whose default is no elements.
template <class F> std::function<std::unique_ptr<NodeField>()> Empty() {
    return [] { return std::make_unique<F>(); };
}

inline void ExpectDefault(GeometryTestEnv& env, const DefaultRow& row) {
    SCOPED_TRACE(std::string(row.node) + "." + row.field);
    SPtr<NodeBase> node = env.Make(row.node);
    ASSERT_TRUE(node);
    NodeField* field = node->GetField(node->GetFieldIndex(row.field));
    ASSERT_NE(field, nullptr);
    // Compares through the field interface, so one check serves all field types.
    EXPECT_TRUE(field->Equals(*row.expected()));
}

} // namespace core::geometry_test
