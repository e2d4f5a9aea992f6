/*
 * Compares the node table's description of the structure node classes with a hand-written list of
 * expected fields. For each row the single test looks up the class by number, checks its entries
 * in order, then creates real nodes and checks that their fields and abstract types agree. The
 * position of an entry in a row is also the index passed to GetEntry and GetField, so the order of
 * the rows' entries is part of what is tested.
 */
#include "StructureTestEnv.h"

#include "core/fields/FieldCodes.h"
#include "core/nodetable/FieldData.h"

#include <gtest/gtest.h>

#include <vector>

using namespace core;
using namespace core::structure_test;

namespace {

namespace F = FieldCode;
constexpr int kInit = AccessCode::InitializeOnly;
constexpr int kIn = AccessCode::InputOnly;
constexpr int kOut = AccessCode::OutputOnly;
constexpr int kInOut = AccessCode::InputOutput;

// One expected field; its index is not stored but follows from its place in the list.
struct EntryRow {
    const char* name;
    int type;
    int access;
};

// The expected description of one node class. The types list is compared in order too: StaticGroup
// expects 33, 6, 4 while Group expects 4, 33, 6, 21.
struct TableRow {
    const char* node;
    int number;
    std::vector<EntryRow> entries;
    std::vector<int> types;
};

// Shared by the rows whose first two fields are these, which puts them at indices 0 and 1.
const std::vector<EntryRow> kAddRemove = {{"addChildren", F::MFNode, kIn},
                                          {"removeChildren", F::MFNode, kIn}};
const std::vector<EntryRow> kBounds = {{"bboxCenter", F::SFVec3f, kInit}, {"bboxSize", F::SFVec3f, kInit}};

// Concatenates the parts in the order given, which fixes the field indices. For Group the parts
// hold 2, 2 and 2 entries, so children lands at index 2 and bboxSize at index 5.
std::vector<EntryRow> Join(std::initializer_list<std::vector<EntryRow>> parts) {
    std::vector<EntryRow> all;
    for (const std::vector<EntryRow>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The metadata classes differ only in the type of their last field, so that is the one parameter.
std::vector<EntryRow> Metadata(int valueType) {
    return {{"metadata", F::SFNode, kInOut},
            {"name", F::SFString, kInOut},
            {"reference", F::SFString, kInOut},
            {"value", valueType, kInOut}};
}

// Built on the first call and kept, so the returned reference stays valid for the whole run. Where
// fields follow the bounds, as in LOD, a further part is joined: 2 + 5 + 2 entries come first, so
// forceTransitions has index 9 and useBBoxCenter index 10.
const std::vector<TableRow>& ExpectedTables() {
    static const std::vector<TableRow> tables = {
        {"Group",
         80,
         Join({kAddRemove, {{"children", F::MFNode, kInOut}, {"metadata", F::SFNode, kInOut}}, kBounds}),
         {4, 33, 6, 21}},
        {"PickableGroup",
         148,
         Join({kAddRemove,
               {{"children", F::MFNode, kInOut},
                {"metadata", F::SFNode, kInOut},
                {"objectType", F::MFString, kInOut},
                {"pickable", F::SFBool, kInOut}},
               kBounds}),
         {4, 33, 6, 21, 40}},
        {"Switch",
         201,
         Join({kAddRemove,
               {{"children", F::MFNode, kInOut},
                {"whichChoice", F::SFInt32, kInOut},
                {"metadata", F::SFNode, kInOut}},
               kBounds}),
         {4, 33, 6, 21}},
        {"Transform",
         216,
         Join({kAddRemove,
               {{"center", F::SFVec3f, kInOut},
                {"children", F::MFNode, kInOut},
                {"rotation", F::SFRotation, kInOut},
                {"scale", F::SFVec3f, kInOut},
                {"scaleOrientation", F::SFRotation, kInOut},
                {"translation", F::SFVec3f, kInOut},
                {"metadata", F::SFNode, kInOut}},
               kBounds}),
         {4, 33, 6, 21}},
        {"StaticGroup",
         198,
         Join({{{"children", F::MFNode, kInOut},
                {"useDisplayList", F::SFBool, kInOut},
                {"metadata", F::SFNode, kInOut}},
               kBounds}),
         {33, 6, 4}},
        {"Billboard",
         10,
         Join({kAddRemove,
               {{"children", F::MFNode, kInOut},
                {"axisOfRotation", F::SFVec3f, kInOut},
                {"metadata", F::SFNode, kInOut}},
               kBounds}),
         {4, 33, 6, 21}},
        {"Collision",
         28,
         Join({kAddRemove,
               {{"enabled", F::SFBool, kInOut},
                {"children", F::MFNode, kInOut},
                {"metadata", F::SFNode, kInOut},
                {"collideTime", F::SFTime, kOut},
                {"isActive", F::SFBool, kOut},
                {"proxy", F::SFNode, kInit},
                {"isPickable", F::SFBool, kInOut}},
               kBounds}),
         {4, 33, 6, 21}},
        {"LOD",
         110,
         Join({kAddRemove,
               {{"children", F::MFNode, kInOut},
                {"center", F::SFVec3f, kInit},
                {"range", F::MFFloat, kInit},
                {"level_changed", F::SFInt32, kOut},
                {"metadata", F::SFNode, kInOut}},
               kBounds,
               {{"forceTransitions", F::SFBool, kInit}, {"useBBoxCenter", F::SFBool, kInit}}}),
         {4, 33, 6, 21}},
        {"Inline",
         93,
         Join({{{"url", F::MFURL, kInOut},
                {"load", F::SFBool, kInOut},
                {"freeCacheOnly", F::SFBool, kInOut},
                {"metadata", F::SFNode, kInOut}},
               kBounds}),
         {33, 6, 62, 4}},
        {"MetadataBoolean", 114, Metadata(F::MFBool), {33, 29}},
        {"MetadataDouble", 115, Metadata(F::MFDouble), {33, 29}},
        {"MetadataFloat", 116, Metadata(F::MFFloat), {33, 29}},
        {"MetadataInteger", 117, Metadata(F::MFInt32), {33, 29}},
        {"MetadataSet", 118, Metadata(F::MFNode), {33, 29}},
        {"MetadataString", 119, Metadata(F::MFString), {33, 29}},
        {"WorldInfo",
         232,
         {{"info", F::MFString, kInit}, {"title", F::SFString, kInit}, {"metadata", F::SFNode, kInOut}},
         {33, 6, 22}},
    };
    return tables;
}

TEST(StructureFieldTablesTest, NamesOrderTypesAccessAndAbstractTypes) {
    StructureTestEnv env;
    for (const TableRow& expected : ExpectedTables()) {
        // Adds the node name to any failure in this pass, since the assertions are shared by all
        // rows.
        SCOPED_TRACE(expected.node);
        const NodeData* data = env.table.GetNodeData(expected.number);
        // A failed ASSERT leaves the whole test, not just this pass, so later rows go unchecked;
        // here it prevents a null dereference below.
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetName(), expected.node);
        // Must hold before the loop, which uses the expected size as its bound when it asks for
        // entries by index.
        ASSERT_EQ(data->GetEntryCount(), expected.entries.size());
        for (size_t i = 0; i < expected.entries.size(); ++i) {
            const FieldData* entry = data->GetEntry(static_cast<uint16_t>(i));
            SCOPED_TRACE(expected.entries[i].name);
            EXPECT_EQ(entry->GetName(), expected.entries[i].name);
            EXPECT_EQ(entry->GetTypeCode(), expected.entries[i].type);
            EXPECT_EQ(entry->GetAccessCode(), expected.entries[i].access);
        }
        // Made by number and by name alike, with every field reachable.
        SPtr<NodeBase> node(env.table.CreateNode(expected.number, &env.context));
        // The steps below dereference the node, so creation has to succeed first.
        ASSERT_TRUE(node);
        EXPECT_EQ(node->GetNodeType(), expected.number);
        EXPECT_TRUE(env.Make(expected.node));
        for (size_t i = 0; i < expected.entries.size(); ++i)
            EXPECT_NE(node->GetField(static_cast<uint16_t>(i)), nullptr) << expected.entries[i].name;
        // A fresh vector for each node, so types gathered for an earlier row cannot leak into the
        // comparison.
        std::vector<int> types;
        node->GetTypes(types);
        EXPECT_EQ(types, expected.types);
        for (int type : expected.types)
            EXPECT_TRUE(node->IsOfType(type));
        // The number 20 occurs in none of the expected lists, so this catches an IsOfType that
        // accepts everything.
        EXPECT_FALSE(node->IsOfType(20));
    }
}

} // namespace
