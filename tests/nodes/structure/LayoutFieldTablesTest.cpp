#include "ViewpointLayerTestEnv.h"

#include "core/fields/FieldCodes.h"
#include "core/fields/MF.h"
#include "core/fields/MFString.h"
#include "core/fields/SF.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/FieldData.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace core;
using namespace core::viewpoint_layer_test;

namespace {

namespace F = FieldCode;
constexpr int kInit = AccessCode::InitializeOnly;
constexpr int kIn = AccessCode::InputOnly;
constexpr int kInOut = AccessCode::InputOutput;

struct EntryRow {
    const char* name;
    int type;
    int access;
};

struct TableRow {
    const char* node;
    int number;
    std::vector<EntryRow> entries;
    std::vector<int> types;
};

const std::vector<EntryRow> kChildren = {
    {"addChildren", F::MFNode, kIn}, {"removeChildren", F::MFNode, kIn}, {"children", F::MFNode, kInOut}};

std::vector<EntryRow> Join(std::vector<EntryRow> head, const std::vector<EntryRow>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

const std::vector<TableRow>& ExpectedTables() {
    static const std::vector<TableRow> tables = {
        {"Form",
         66,
         Join(kChildren, {{"size", F::SFVec2f, kInOut},
                          {"groups", F::MFInt32, kInOut},
                          {"constraints", F::MFString, kInOut},
                          {"groupsIndex", F::MFInt32, kInOut},
                          {"metadata", F::SFNode, kInOut},
                          {"integerPosition", F::SFBool, kInit}}),
         {33, 6}},
        {"Transform2D",
         217,
         Join(kChildren, {{"center", F::SFVec2f, kInOut},
                          {"rotationAngle", F::SFFloat, kInOut},
                          {"scale", F::SFVec2f, kInOut},
                          {"scaleOrientation", F::SFFloat, kInOut},
                          {"translation", F::SFVec2f, kInOut},
                          {"metadata", F::SFNode, kInOut}}),
         {33, 6}},
    };
    return tables;
}

TEST(LayoutFieldTablesTest, NamesOrderTypesAccessAndAbstractTypes) {
    ViewpointLayerTestEnv env;
    for (const TableRow& expected : ExpectedTables()) {
        SCOPED_TRACE(expected.node);
        const NodeData* data = env.table.GetNodeData(expected.number);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetName(), expected.node);
        ASSERT_EQ(data->GetEntryCount(), expected.entries.size());
        for (size_t i = 0; i < expected.entries.size(); ++i) {
            const FieldData* entry = data->GetEntry(static_cast<uint16_t>(i));
            SCOPED_TRACE(expected.entries[i].name);
            EXPECT_EQ(entry->GetName(), expected.entries[i].name);
            EXPECT_EQ(entry->GetTypeCode(), expected.entries[i].type);
            EXPECT_EQ(entry->GetAccessCode(), expected.entries[i].access);
        }
        // By number and by name alike, every field reachable with its declared type.
        SPtr<NodeBase> byNumber(env.table.CreateNode(expected.number, env.world.Get()));
        SPtr<NodeBase> byName = env.Make(expected.node);
        for (const SPtr<NodeBase>& node : {byNumber, byName}) {
            ASSERT_TRUE(node);
            EXPECT_EQ(node->GetNodeType(), expected.number);
            for (size_t i = 0; i < expected.entries.size(); ++i) {
                NodeField* field = node->GetField(static_cast<uint16_t>(i));
                ASSERT_NE(field, nullptr) << expected.entries[i].name;
                EXPECT_EQ(field->GetType(), expected.entries[i].type) << expected.entries[i].name;
            }
            std::vector<int> types;
            node->GetTypes(types);
            EXPECT_EQ(types, expected.types);
            for (int type : expected.types)
                EXPECT_TRUE(node->IsOfType(type)) << type;
        }
    }
}

struct DefaultRow {
    const char* node;
    const char* field;
    std::function<std::unique_ptr<NodeField>()> expected;
};

template <class T> std::function<std::unique_ptr<NodeField>()> Value(T value) {
    return [value] { return std::make_unique<SF<T>>(value); };
}
template <class T> std::function<std::unique_ptr<NodeField>()> List(std::vector<T> values) {
    return [values] { return std::make_unique<MF<T>>(values); };
}

TEST(LayoutFieldTablesTest, ConstructorsSetTheDefaults) {
    const Vec2<float> zero(0, 0);
    const std::vector<DefaultRow> rows = {
        {"Form", "size", Value(Vec2<float>(-1, -1))},
        {"Form", "groups", List<int32_t>({})},
        {"Form", "groupsIndex", List<int32_t>({})},
        {"Form", "integerPosition", Value(false)},
        {"Transform2D", "center", Value(zero)},
        {"Transform2D", "rotationAngle", Value(0.0f)},
        {"Transform2D", "scale", Value(Vec2<float>(1, 1))},
        {"Transform2D", "scaleOrientation", Value(0.0f)},
        {"Transform2D", "translation", Value(zero)},
    };
    ViewpointLayerTestEnv env;
    for (const DefaultRow& row : rows) {
        SCOPED_TRACE(std::string(row.node) + "." + row.field);
        SPtr<NodeBase> node = env.Make(row.node);
        ASSERT_TRUE(node);
        NodeField* field = node->GetField(node->GetFieldIndex(row.field));
        ASSERT_NE(field, nullptr);
        EXPECT_TRUE(field->Equals(*row.expected()));
    }
    struct StringsRow {
        const char* node;
        const char* field;
        std::vector<std::string> expected;
    };
    const std::vector<StringsRow> strings = {
        {"Form", "constraints", {}},
    };
    for (const StringsRow& row : strings) {
        SCOPED_TRACE(std::string(row.node) + "." + row.field);
        SPtr<NodeBase> node = env.Make(row.node);
        auto* field = dynamic_cast<MFString*>(node->GetField(node->GetFieldIndex(row.field)));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->GetValue(), row.expected);
    }
    for (const char* name : {"Form", "Transform2D"}) {
        SPtr<NodeBase> node = env.Make(name);
        auto* metadata = dynamic_cast<SFGenericNode*>(node->GetField(node->GetFieldIndex("metadata")));
        ASSERT_NE(metadata, nullptr) << name;
        EXPECT_TRUE(metadata->IsEmpty()) << name;
    }
}

} // namespace
