/*
 * Checks the viewpoint, navigation and layer node classes against expected tables: first the
 * fields each class declares, then the values a newly made node holds. The declared entries are
 * matched by position, and nodes created both by number and by name must expose fields of the same
 * types at the same indices. Default values are looked up by field name and compared through
 * NodeField::Equals. Defaults that vary with the scene's encoding have a test of their own, which
 * builds one environment per encoding.
 */
#include "ViewpointLayerTestEnv.h"

#include "core/fields/FieldCodes.h"
#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec3.h"
#include "core/nodefields/MFGenericNode.h"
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
constexpr int kOut = AccessCode::OutputOnly;
constexpr int kInOut = AccessCode::InputOutput;

// One expected field. Its index is its position in the list and is checked against the entry's own
// index.
struct EntryRow {
    const char* name;
    int type;
    int access;
};

// The expected fields of one node class, in declaration order. Moving an entry changes the index
// it is expected at.
struct TableRow {
    const char* node;
    int number;
    std::vector<EntryRow> entries;
};

// The common fields that Avatar begins with. Viewport cannot reuse this list, because its
// clipBoundary comes between children and metadata.
const std::vector<EntryRow> kGroupEntries = {
    {"addChildren", F::MFNode, kIn}, {"removeChildren", F::MFNode, kIn}, {"children", F::MFNode, kInOut},
    {"metadata", F::SFNode, kInOut}, {"bboxCenter", F::SFVec3f, kInit},  {"bboxSize", F::SFVec3f, kInit}};

// Takes head by value so that it can be extended and returned without altering the shared list
// passed in. For Avatar, 6 entries plus 5 give 11, with cameraOrientation at index 6 and headRoll
// at index 10.
std::vector<EntryRow> Join(std::vector<EntryRow> head, const std::vector<EntryRow>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Built once on the first call, and the reference stays valid afterwards. Similar classes still
// need separate rows: Viewpoint ends with retainUserOffsets then metadata, OrthoViewpoint has
// these two the other way round, and their fieldOfView is a single float in one and a list in the
// other.
const std::vector<TableRow>& ExpectedTables() {
    static const std::vector<TableRow> tables = {
        {"Viewpoint",
         225,
         {{"set_bind", F::SFBool, kIn},
          {"fieldOfView", F::SFFloat, kInOut},
          {"jump", F::SFBool, kInOut},
          {"orientation", F::SFRotation, kInOut},
          {"position", F::SFVec3f, kInOut},
          {"description", F::SFString, kInit},
          {"bindTime", F::SFTime, kOut},
          {"isBound", F::SFBool, kOut},
          {"centerOfRotation", F::SFVec3f, kInOut},
          {"retainUserOffsets", F::SFBool, kInOut},
          {"metadata", F::SFNode, kInOut}}},
        {"OrthoViewpoint",
         144,
         {{"set_bind", F::SFBool, kIn},
          {"fieldOfView", F::MFFloat, kInOut},
          {"jump", F::SFBool, kInOut},
          {"orientation", F::SFRotation, kInOut},
          {"position", F::SFVec3f, kInOut},
          {"description", F::SFString, kInit},
          {"bindTime", F::SFTime, kOut},
          {"isBound", F::SFBool, kOut},
          {"centerOfRotation", F::SFVec3f, kInOut},
          {"metadata", F::SFNode, kInOut},
          {"retainUserOffsets", F::SFBool, kInOut}}},
        {"ViewpointGroup",
         226,
         {{"center", F::SFVec3f, kInOut},
          {"children", F::MFNode, kInOut},
          {"description", F::SFString, kInOut},
          {"displayed", F::SFBool, kInOut},
          {"size", F::SFVec3f, kInOut},
          {"retainUserOffsets", F::SFBool, kInOut},
          {"metadata", F::SFNode, kInOut}}},
        {"NavigationInfo",
         126,
         {{"set_bind", F::SFBool, kIn},
          {"avatarSize", F::MFFloat, kInOut},
          {"headlight", F::SFBool, kInOut},
          {"speed", F::SFFloat, kInOut},
          {"type", F::MFString, kInOut},
          {"visibilityLimit", F::SFFloat, kInOut},
          {"isBound", F::SFBool, kOut},
          {"transitionType", F::MFString, kInOut},
          {"bindTime", F::SFTime, kOut},
          {"transitionTime", F::SFTime, kInOut},
          {"transitionComplete", F::SFBool, kOut},
          {"rotationSpeed", F::SFFloat, kInOut},
          {"metadata", F::SFNode, kInOut},
          {"navigationDevice", F::MFString, kInOut},
          {"gravity", F::SFVec3f, kInOut},
          {"enableRightClickMenu", F::SFBool, kInOut},
          {"avatar", F::SFNode, kInOut}}},
        {"Avatar", 6,
         Join(kGroupEntries, {{"cameraOrientation", F::SFRotation, kInOut},
                              {"cameraOffset", F::SFVec3f, kInOut},
                              {"headPan", F::SFBool, kInOut},
                              {"headTilt", F::SFBool, kInOut},
                              {"headRoll", F::SFBool, kInOut}})},
        {"LayerSet",
         101,
         {{"activeLayer", F::SFInt32, kInOut},
          {"layers", F::MFNode, kInOut},
          {"metadata", F::SFNode, kInOut},
          {"order", F::MFInt32, kInOut}}},
        {"Layer",
         98,
         {{"addChildren", F::MFNode, kIn},
          {"removeChildren", F::MFNode, kIn},
          {"children", F::MFNode, kInOut},
          {"isPickable", F::SFBool, kInOut},
          {"metadata", F::SFNode, kInOut},
          {"viewport", F::SFNode, kInOut}}},
        {"Viewport",
         227,
         {{"addChildren", F::MFNode, kIn},
          {"removeChildren", F::MFNode, kIn},
          {"children", F::MFNode, kInOut},
          {"clipBoundary", F::MFFloat, kInOut},
          {"metadata", F::SFNode, kInOut},
          {"bboxCenter", F::SFVec3f, kInit},
          {"bboxSize", F::SFVec3f, kInit}}},
    };
    return tables;
}

TEST(ViewpointLayerFieldTablesTest, NamesOrderTypesAndAccessMatch) {
    // Declared first so that it is destroyed last, after the nodes created in its world.
    ViewpointLayerTestEnv env;
    for (const TableRow& expected : ExpectedTables()) {
        SCOPED_TRACE(expected.node);
        const NodeData* data = env.table.GetNodeData(expected.number);
        // Failing here ends the whole test, so the rows after a missing class are not checked in
        // that run.
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetName(), expected.node);
        EXPECT_EQ(data->GetTypeNumber(), expected.number);
        // Guards the loop below, which takes its bound from the expected list and would otherwise
        // ask for entries the class does not have.
        ASSERT_EQ(data->GetEntryCount(), expected.entries.size());
        for (size_t i = 0; i < expected.entries.size(); ++i) {
            const FieldData* entry = data->GetEntry(static_cast<uint16_t>(i));
            SCOPED_TRACE(expected.entries[i].name);
            EXPECT_EQ(entry->GetName(), expected.entries[i].name);
            // The entry has to know its own position as well as being found there.
            EXPECT_EQ(entry->GetIndex(), i);
            EXPECT_EQ(entry->GetTypeCode(), expected.entries[i].type);
            EXPECT_EQ(entry->GetAccessCode(), expected.entries[i].access);
        }
        // By number and by name alike.
        SPtr<NodeBase> byNumber(env.table.CreateNode(expected.number, env.world.Get()));
        SPtr<NodeBase> byName = env.Make(expected.node);
        // Runs the same checks on both nodes, so the two ways of creating a node cannot drift
        // apart.
        for (const SPtr<NodeBase>& node : {byNumber, byName}) {
            ASSERT_TRUE(node);
            EXPECT_EQ(node->GetNodeType(), expected.number);
            for (size_t i = 0; i < expected.entries.size(); ++i) {
                // The index used for the table entry must reach the matching field of the node, so
                // the type is checked again on the field itself.
                NodeField* field = node->GetField(static_cast<uint16_t>(i));
                ASSERT_NE(field, nullptr) << expected.entries[i].name;
                EXPECT_EQ(field->GetType(), expected.entries[i].type) << expected.entries[i].name;
            }
        }
    }
}

// One expected default. It holds a function that makes the field instead of the field itself,
// because the rows are copied out of an initializer list and a unique_ptr cannot be copied.
struct DefaultRow {
    const char* node;
    const char* field;
    std::function<std::unique_ptr<NodeField>()> expected;
};

// The argument's type selects the field type, so literals must be written with care: Value(1.0f)
// makes an SF<float> for speed, while Value(1.0) makes an SF<double> for transitionTime. An empty
// string is passed as std::string() because a plain literal would deduce a character pointer. The
// value is captured by copy, since the parameter is gone by the time the function runs.
template <class T> std::function<std::unique_ptr<NodeField>()> Value(T value) {
    return [value] { return std::make_unique<SF<T>>(value); };
}
// The element type has to be given explicitly, as in List<float>({-1, -1, 1, 1}), because it
// cannot be deduced from a braced list.
template <class T> std::function<std::unique_ptr<NodeField>()> List(std::vector<T> values) {
    return [values] { return std::make_unique<MF<T>>(values); };
}

TEST(ViewpointLayerFieldTablesTest, ConstructorsSetTheDefaults) {
    const Vec3<float> origin(0, 0, 0);
    // Leaves out retainUserOffsets of the two viewpoints and the type and transitionType of
    // NavigationInfo, since these depend on the encoding and are tested separately below.
    const std::vector<DefaultRow> rows = {
        {"Viewpoint", "fieldOfView", Value(0.785398f)},
        {"Viewpoint", "jump", Value(true)},
        {"Viewpoint", "orientation", Value(Rotation4<float>(0, 0, 1, 0))},
        {"Viewpoint", "position", Value(Vec3<float>(0, 0, 10))},
        {"Viewpoint", "description", Value(std::string())},
        {"Viewpoint", "bindTime", Value(0.0)},
        {"Viewpoint", "isBound", Value(false)},
        {"Viewpoint", "centerOfRotation", Value(origin)},
        {"OrthoViewpoint", "fieldOfView", List<float>({-1, -1, 1, 1})},
        {"OrthoViewpoint", "position", Value(Vec3<float>(0, 0, 10))},
        {"OrthoViewpoint", "jump", Value(true)},
        {"ViewpointGroup", "center", Value(origin)},
        {"ViewpointGroup", "description", Value(std::string())},
        {"ViewpointGroup", "displayed", Value(true)},
        {"ViewpointGroup", "size", Value(origin)},
        {"ViewpointGroup", "retainUserOffsets", Value(false)},
        {"NavigationInfo", "avatarSize", List<float>({0.25f, 1.6f, 0.75f})},
        {"NavigationInfo", "headlight", Value(true)},
        {"NavigationInfo", "speed", Value(1.0f)},
        {"NavigationInfo", "visibilityLimit", Value(0.0f)},
        {"NavigationInfo", "transitionTime", Value(1.0)},
        {"NavigationInfo", "transitionComplete", Value(false)},
        {"NavigationInfo", "rotationSpeed", Value(1.0f)},
        {"NavigationInfo", "gravity", Value(Vec3<float>(0, -9.8f, 0))},
        {"NavigationInfo", "enableRightClickMenu", Value(true)},
        {"Avatar", "bboxCenter", Value(origin)},
        {"Avatar", "bboxSize", Value(Vec3<float>(-1, -1, -1))},
        {"Avatar", "cameraOrientation", Value(Rotation4<float>(0, 0, 1, 0))},
        {"Avatar", "cameraOffset", Value(origin)},
        {"Avatar", "headPan", Value(false)},
        {"Avatar", "headTilt", Value(false)},
        {"Avatar", "headRoll", Value(false)},
        {"LayerSet", "activeLayer", Value(0)},
        {"LayerSet", "order", List<int>({})},
        {"Layer", "isPickable", Value(true)},
        // Clips nothing: the whole window in percent.
        {"Viewport", "clipBoundary", List<float>({0, 100, 0, 100})},
        {"Viewport", "bboxSize", Value(Vec3<float>(-1, -1, -1))},
    };
    ViewpointLayerTestEnv env;
    for (const DefaultRow& row : rows) {
        // Names both node and field, for example Viewpoint.jump, because the assertions in this
        // loop are shared by all rows.
        SCOPED_TRACE(std::string(row.node) + "." + row.field);
        // A new node for each row, so the value read is the one it was constructed with.
        SPtr<NodeBase> node = env.Make(row.node);
        ASSERT_TRUE(node);
        // Goes through the field name, so this test does not depend on the order of the fields.
        NodeField* field = node->GetField(node->GetFieldIndex(row.field));
        ASSERT_NE(field, nullptr);
        // The expected field is a temporary that lives until the end of this expression, long
        // enough for the comparison.
        EXPECT_TRUE(field->Equals(*row.expected()));
    }
    SPtr<NodeBase> info = env.Make("NavigationInfo");
    for (const char* name : {"metadata", "avatar"}) {
        // Node fields have no value to compare through the table, so they are cast to their own
        // class and checked for being empty. A field of another class gives null and fails the
        // assertion below.
        auto* field = dynamic_cast<SFGenericNode*>(info->GetField(info->GetFieldIndex(name)));
        ASSERT_NE(field, nullptr) << name;
        EXPECT_TRUE(field->IsEmpty()) << name;
    }
    SPtr<NodeBase> layer = env.Make("Layer");
    // A cast to a reference throws std::bad_cast on a mismatch instead of giving null, so no
    // separate check of the type is needed.
    EXPECT_TRUE(dynamic_cast<SFGenericNode&>(*layer->GetField(layer->GetFieldIndex("viewport"))).IsEmpty());
    // Checked for an empty list here, not by a row in the table above.
    auto* devices = dynamic_cast<MF<std::string>*>(info->GetField(info->GetFieldIndex("navigationDevice")));
    ASSERT_NE(devices, nullptr);
    EXPECT_TRUE(devices->GetValue().empty());
}

// The defaults that depend on the encoding the scene was read from.
TEST(ViewpointLayerFieldTablesTest, Vrml97ContentHasItsOwnDefaults) {
    // The flag passed to the environment, followed by the defaults expected under it.
    struct Row {
        bool vrml97;
        bool retainUserOffsets;
        std::vector<std::string> type;
        std::vector<std::string> transitionType;
    };
    // Only the first entry of type differs, EXAMINE against WALK, while transitionType goes from
    // one entry to none.
    const std::vector<Row> rows = {{false, false, {"EXAMINE", "ANY"}, {"LINEAR"}},
                                   {true, true, {"WALK", "ANY"}, {}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.vrml97 ? "VRML97" : "X3D");
        // The encoding is chosen when the environment is constructed, so each row needs its own,
        // and nodes are made only after that.
        ViewpointLayerTestEnv env(row.vrml97);
        // The two viewpoint classes keep this field at different indices, 9 and 10, so it is
        // looked up by name.
        for (const char* name : {"Viewpoint", "OrthoViewpoint"}) {
            SPtr<NodeBase> viewpoint = env.Make(name);
            auto* retain =
                dynamic_cast<SF<bool>*>(viewpoint->GetField(viewpoint->GetFieldIndex("retainUserOffsets")));
            ASSERT_NE(retain, nullptr);
            EXPECT_EQ(retain->GetValue(), row.retainUserOffsets) << name;
        }
        SPtr<NodeBase> info = env.Make("NavigationInfo");
        // Returns a copy of the list, because the deduced return type drops any reference. It
        // captures info by reference and is used only while that node is alive.
        auto strings = [&](const char* field) {
            return dynamic_cast<MF<std::string>&>(*info->GetField(info->GetFieldIndex(field))).GetValue();
        };
        // Order counts in both comparisons, so WALK must come before ANY.
        EXPECT_EQ(strings("type"), row.type);
        EXPECT_EQ(strings("transitionType"), row.transitionType);
    }
}

} // namespace
