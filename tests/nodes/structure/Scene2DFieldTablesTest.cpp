/*
 * Compares the registered field tables and the constructor defaults of the 2D sensor, layer,
 * background and composite texture nodes with tables written out here. ExpectedTables feeds both
 * tests: the first checks name, order, type and access of every entry, in the node table and on
 * created nodes, and the second uses it to find the single-node fields that must start empty.
 * Defaults that can be compared as fields are listed in rows of their own, while images and URLs
 * are checked by their contents.
 */
#include "ViewpointLayerTestEnv.h"

#include "core/fields/FieldCodes.h"
#include "core/fields/MF.h"
#include "core/fields/MFURL.h"
#include "core/fields/PixelImage.h"
#include "core/fields/SF.h"
#include "core/math/Color3.h"
#include "core/math/Vec2.h"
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
// Short names for the access codes, so that a table row fits on one line as name, type and access.
constexpr int kInit = AccessCode::InitializeOnly;
constexpr int kIn = AccessCode::InputOnly;
constexpr int kOut = AccessCode::OutputOnly;
constexpr int kInOut = AccessCode::InputOutput;

// One expected field. Its index is not stored, because the position of the row in its list is the
// index.
struct EntryRow {
    const char* name;
    int type;
    int access;
};

// The number is the node type number. It looks up the table data, creates the node and must be
// reported by the created node, so a wrong number fails in several places.
struct TableRow {
    const char* node;
    int number;
    std::vector<EntryRow> entries;
};

// Built once at the first call and kept until the program ends, so the returned reference stays
// valid for both tests. The order of the entries is part of the expectation: metadata is index 0
// in DiscSensor but index 8 in PlaneSensor2D. A field added to a node must be inserted here at its
// real index, or every later entry of that node fails.
const std::vector<TableRow>& ExpectedTables() {
    static const std::vector<TableRow> tables = {
        {"DiscSensor",
         52,
         {{"metadata", F::SFNode, kInOut},
          {"autoOffset", F::SFBool, kInOut},
          {"enabled", F::SFBool, kInOut},
          {"maxAngle", F::SFFloat, kInOut},
          {"minAngle", F::SFFloat, kInOut},
          {"offset", F::SFFloat, kInOut},
          {"isActive", F::SFBool, kOut},
          {"rotation_changed", F::SFFloat, kOut},
          {"trackPoint_changed", F::SFVec2f, kOut}}},
        {"PlaneSensor2D",
         152,
         {{"autoOffset", F::SFBool, kInOut},
          {"enabled", F::SFBool, kInOut},
          {"maxPosition", F::SFVec2f, kInOut},
          {"minPosition", F::SFVec2f, kInOut},
          {"offset", F::SFVec2f, kInOut},
          {"isActive", F::SFBool, kOut},
          {"trackPoint_changed", F::SFVec2f, kOut},
          {"translation_changed", F::SFVec2f, kOut},
          {"metadata", F::SFNode, kInOut}}},
        {"OrderedGroup",
         140,
         {{"addChildren", F::MFNode, kIn},
          {"removeChildren", F::MFNode, kIn},
          {"children", F::MFNode, kInOut},
          {"order", F::MFFloat, kInOut},
          {"metadata", F::SFNode, kInOut}}},
        {"Layer2D",
         99,
         {{"addChildren", F::MFNode, kIn},
          {"removeChildren", F::MFNode, kIn},
          {"children", F::MFNode, kInOut},
          {"size", F::SFVec2f, kInOut},
          {"background", F::SFNode, kInOut},
          {"viewport", F::SFNode, kInOut},
          {"metadata", F::SFNode, kInOut}}},
        {"Layer3D",
         100,
         {{"addChildren", F::MFNode, kIn},
          {"removeChildren", F::MFNode, kIn},
          {"children", F::MFNode, kInOut},
          {"size", F::SFVec2f, kInOut},
          {"background", F::SFNode, kInOut},
          {"fog", F::SFNode, kInOut},
          {"navigationInfo", F::SFNode, kInOut},
          {"viewpoint", F::SFNode, kInOut},
          {"metadata", F::SFNode, kInOut},
          {"renderAllCounter", F::SFInt32, kInOut}}},
        {"Background2D",
         8,
         {{"metadata", F::SFNode, kInOut},
          {"set_bind", F::SFBool, kIn},
          {"backColor", F::SFColor, kInOut},
          {"url", F::MFURL, kInOut},
          {"isBound", F::SFBool, kOut}}},
        {"CompositeTexture2D",
         36,
         {{"addChildren", F::MFNode, kIn},
          {"removeChildren", F::MFNode, kIn},
          {"children", F::MFNode, kInOut},
          {"pixelWidth", F::SFInt32, kInOut},
          {"pixelHeight", F::SFInt32, kInOut},
          {"samples", F::SFInt32, kInOut},
          {"background", F::SFNode, kInOut},
          {"viewport", F::SFNode, kInOut},
          {"update", F::SFString, kInOut},
          {"metadata", F::SFNode, kInOut},
          {"textureProperties", F::MFNode, kInit},
          {"isPickable", F::SFBool, kInOut},
          {"updateImageData", F::SFString, kInOut},
          {"imageData", F::SFImage, kOut}}},
        {"CompositeTexture3D",
         37,
         {{"addChildren", F::MFNode, kIn},
          {"removeChildren", F::MFNode, kIn},
          {"children", F::MFNode, kInOut},
          {"pixelWidth", F::SFInt32, kInOut},
          {"pixelHeight", F::SFInt32, kInOut},
          {"samples", F::SFInt32, kInOut},
          {"background", F::SFNode, kInOut},
          {"fog", F::SFNode, kInOut},
          {"navigationInfo", F::SFNode, kInOut},
          {"viewpoint", F::SFNode, kInOut},
          {"update", F::SFString, kInOut},
          {"metadata", F::SFNode, kInOut},
          {"textureProperties", F::MFNode, kInit},
          {"isPickable", F::SFBool, kInOut},
          {"updateImageData", F::SFString, kInOut},
          {"imageData", F::SFImage, kOut}}},
    };
    return tables;
}

TEST(Scene2DFieldTablesTest, NamesOrderTypesAndAccessMatch) {
    ViewpointLayerTestEnv env;
    for (const TableRow& expected : ExpectedTables()) {
        SCOPED_TRACE(expected.node);
        const NodeData* data = env.table.GetNodeData(expected.number);
        // Stops the test here, since the lines below read through the pointer. A failed ASSERT
        // leaves the whole test and not just this node, so the nodes further down the list go
        // unchecked in that run.
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetName(), expected.node);
        // The count must match before the loop, which asks the node data for as many entries as
        // are expected here. This also catches a field that exists in the node but is absent from
        // the expected list.
        ASSERT_EQ(data->GetEntryCount(), expected.entries.size());
        for (size_t i = 0; i < expected.entries.size(); ++i) {
            const FieldData* entry = data->GetEntry(static_cast<uint16_t>(i));
            SCOPED_TRACE(expected.entries[i].name);
            EXPECT_EQ(entry->GetName(), expected.entries[i].name);
            EXPECT_EQ(entry->GetTypeCode(), expected.entries[i].type);
            EXPECT_EQ(entry->GetAccessCode(), expected.entries[i].access);
        }
        // Nodes can be created by number or by name. Both ways must lead to the same node type and
        // to the same field layout, so the checks below run on both.
        SPtr<NodeBase> byNumber(env.table.CreateNode(expected.number, env.world.Get()));
        SPtr<NodeBase> byName = env.Make(expected.node);
        for (const SPtr<NodeBase>& node : {byNumber, byName}) {
            ASSERT_TRUE(node);
            EXPECT_EQ(node->GetNodeType(), expected.number);
            for (size_t i = 0; i < expected.entries.size(); ++i) {
                // The entries above describe the node type, while this asks a created node. A
                // field may be listed correctly and still be returned at another index by the
                // node, which the type comparison below can reveal.
                NodeField* field = node->GetField(static_cast<uint16_t>(i));
                ASSERT_NE(field, nullptr) << expected.entries[i].name;
                EXPECT_EQ(field->GetType(), expected.entries[i].type) << expected.entries[i].name;
                // Looks up in the opposite direction, from the name back to the index, so the two
                // lookups are shown to agree.
                EXPECT_EQ(node->GetFieldIndex(expected.entries[i].name), i);
            }
        }
    }
}

// Holds a function that makes the expected field and not the field itself: the rows are copied out
// of an initializer list, which a unique_ptr member would not allow.
struct DefaultRow {
    const char* node;
    const char* field;
    std::function<std::unique_ptr<NodeField>()> expected;
};

// The argument type selects the field class, so literals must be exact: 0.0f gives SF<float>,
// int32_t{0} gives SF<int32_t>, and a plain "ALWAYS" would not deduce std::string, hence the
// explicit conversion in the rows. The value is captured by copy, because the function is called
// after Value has returned.
template <class T> std::function<std::unique_ptr<NodeField>()> Value(T value) {
    return [value] { return std::make_unique<SF<T>>(value); };
}
// Counterpart of Value for list fields. An empty brace list gives nothing to deduce from, so the
// element type is named at the call, as in List<float>({}).
template <class T> std::function<std::unique_ptr<NodeField>()> List(std::vector<T> values) {
    return [values] { return std::make_unique<MF<T>>(values); };
}

TEST(Scene2DFieldTablesTest, ConstructorsSetTheDefaults) {
    const Vec2<float> zero2(0, 0);
    // Only fields that can be judged with Equals are listed. Node fields, imageData and url follow
    // in separate checks below.
    const std::vector<DefaultRow> rows = {
        {"DiscSensor", "autoOffset", Value(true)},
        {"DiscSensor", "enabled", Value(true)},
        {"DiscSensor", "maxAngle", Value(-1.0f)},
        {"DiscSensor", "minAngle", Value(-1.0f)},
        {"DiscSensor", "offset", Value(0.0f)},
        {"DiscSensor", "isActive", Value(false)},
        {"DiscSensor", "rotation_changed", Value(0.0f)},
        {"DiscSensor", "trackPoint_changed", Value(zero2)},
        {"PlaneSensor2D", "autoOffset", Value(true)},
        {"PlaneSensor2D", "enabled", Value(true)},
        {"PlaneSensor2D", "maxPosition", Value(zero2)},
        {"PlaneSensor2D", "minPosition", Value(zero2)},
        {"PlaneSensor2D", "offset", Value(zero2)},
        {"PlaneSensor2D", "isActive", Value(false)},
        {"PlaneSensor2D", "trackPoint_changed", Value(zero2)},
        {"PlaneSensor2D", "translation_changed", Value(zero2)},
        {"OrderedGroup", "order", List<float>({})},
        {"Layer2D", "size", Value(Vec2<float>(-1, -1))},
        {"Layer3D", "size", Value(Vec2<float>(-1, -1))},
        {"Layer3D", "renderAllCounter", Value(int32_t{0})},
        {"Background2D", "backColor", Value(Color3<float>(0, 0, 0))},
        {"Background2D", "isBound", Value(false)},
        {"CompositeTexture2D", "pixelWidth", Value(int32_t{-1})},
        {"CompositeTexture2D", "pixelHeight", Value(int32_t{-1})},
        {"CompositeTexture2D", "samples", Value(int32_t{0})},
        {"CompositeTexture2D", "update", Value(std::string("ALWAYS"))},
        {"CompositeTexture2D", "isPickable", Value(true)},
        {"CompositeTexture2D", "updateImageData", Value(std::string("NONE"))},
        {"CompositeTexture3D", "pixelWidth", Value(int32_t{-1})},
        {"CompositeTexture3D", "pixelHeight", Value(int32_t{-1})},
        {"CompositeTexture3D", "samples", Value(int32_t{0})},
        {"CompositeTexture3D", "update", Value(std::string("ALWAYS"))},
        {"CompositeTexture3D", "isPickable", Value(true)},
        {"CompositeTexture3D", "updateImageData", Value(std::string("NONE"))},
    };
    ViewpointLayerTestEnv env;
    for (const DefaultRow& row : rows) {
        // Names the node and the field in a failure, as the loop itself would give no hint which
        // row failed.
        SCOPED_TRACE(std::string(row.node) + "." + row.field);
        SPtr<NodeBase> node = env.Make(row.node);
        ASSERT_TRUE(node);
        // The name is resolved to an index first, so this relies on the name lookup that the other
        // test checks.
        NodeField* field = node->GetField(node->GetFieldIndex(row.field));
        ASSERT_NE(field, nullptr);
        // The expected field is created just for this comparison and released at the end of the
        // statement.
        EXPECT_TRUE(field->Equals(*row.expected()));
    }
    // Takes the node fields from the shared tables and not from rows of its own, so an SFNode
    // entry added there is covered here without further work. Fields holding lists of nodes are
    // skipped.
    for (const TableRow& table : ExpectedTables()) {
        SPtr<NodeBase> node = env.Make(table.node);
        for (const EntryRow& entry : table.entries) {
            if (entry.type != F::SFNode)
                continue;
            // The cast gives null if the field is of another class, which the next line reports
            // together with the node and field name.
            auto* field = dynamic_cast<SFGenericNode*>(node->GetField(node->GetFieldIndex(entry.name)));
            ASSERT_NE(field, nullptr) << table.node << "." << entry.name;
            EXPECT_TRUE(field->IsEmpty()) << table.node << "." << entry.name;
        }
    }
    // Images never compare equal as fields: the empty image is checked by its parts.
    for (const char* name : {"CompositeTexture2D", "CompositeTexture3D"}) {
        SPtr<NodeBase> texture = env.Make(name);
        // The cast to a reference throws if the field is of another type, which fails the test.
        // The image is a reference into the node, so texture must stay alive until the checks are
        // done.
        const PixelImage& image =
            dynamic_cast<SF<PixelImage>&>(*texture->GetField(texture->GetFieldIndex("imageData"))).GetValue();
        EXPECT_EQ(image.GetWidth() + image.GetHeight() + image.GetComponents(), 0) << name;
        EXPECT_TRUE(image.GetPixels().empty()) << name;
    }
    SPtr<NodeBase> background = env.Make("Background2D");
    EXPECT_TRUE(
        dynamic_cast<MFURL&>(*background->GetField(background->GetFieldIndex("url"))).GetValue().empty());
}

} // namespace
