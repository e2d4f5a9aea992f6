/*
 * Compares the node table and freshly made nodes with expected values written out by hand.
 * ExpectedTables gives the fields of five sensor classes in order; the first test checks each row
 * against the class description and then against an instance, so that the two cannot drift apart.
 * The second test reads default values as text. Neither test puts a node into the world or runs a
 * frame, so what is read is the state right after creation.
 */
#include "InteractionTestEnv.h"

#include "core/fields/FieldCodes.h"
#include "core/nodetable/FieldData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace core;
using namespace core::interaction_test;

namespace {

namespace F = FieldCode;
constexpr int kInit = AccessCode::InitializeOnly;
constexpr int kInOut = AccessCode::InputOutput;
constexpr int kOut = AccessCode::OutputOnly;

// The position of a row in its list is the field index it is checked at, so rows must not be
// sorted or regrouped.
struct EntryRow {
    const char* name;
    int type;
    int access;
};

// The number is the key under which the table is asked for the class, while the name is what an
// instance is made by; the test needs both to lead to the same class. An empty types list means
// that the abstract types are not compared, as for JoystickSensor and GestureSensor.
struct TableRow {
    const char* node;
    int number;
    std::vector<EntryRow> entries;
    std::vector<int> types;
};

const std::vector<TableRow>& ExpectedTables() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const std::vector<TableRow> tables = {
        {"ProximitySensor",
         167,
         {{"center", F::SFVec3f, kInOut},
          {"size", F::SFVec3f, kInOut},
          {"enabled", F::SFBool, kInOut},
          {"isActive", F::SFBool, kOut},
          {"position_changed", F::SFVec3f, kOut},
          {"orientation_changed", F::SFRotation, kOut},
          {"enterTime", F::SFTime, kOut},
          {"exitTime", F::SFTime, kOut},
          {"centerOfRotation_changed", F::SFVec3f, kOut},
          {"metadata", F::SFNode, kInOut},
          {"alwaysOutput", F::SFBool, kInOut}},
         {33, 6, 48, 13}},
        {"VisibilitySensor",
         228,
         {{"center", F::SFVec3f, kInOut},
          {"enabled", F::SFBool, kInOut},
          {"size", F::SFVec3f, kInOut},
          {"enterTime", F::SFTime, kOut},
          {"exitTime", F::SFTime, kOut},
          {"isActive", F::SFBool, kOut},
          {"metadata", F::SFNode, kInOut}},
         {33, 6, 48, 13}},
        {"TransformSensor",
         218,
         {{"center", F::SFVec3f, kInOut},
          {"enabled", F::SFBool, kInOut},
          {"metadata", F::SFNode, kInOut},
          {"size", F::SFVec3f, kInOut},
          {"targetObject", F::SFNode, kInOut},
          {"enterTime", F::SFTime, kOut},
          {"exitTime", F::SFTime, kOut},
          {"isActive", F::SFBool, kOut},
          {"orientation_changed", F::SFRotation, kOut},
          {"position_changed", F::SFVec3f, kOut}},
         {33, 6, 48, 13}},
        {"JoystickSensor",
         96,
         {{"enabled", F::SFBool, kInOut},
          {"metadata", F::SFNode, kInOut},
          {"deviceId", F::SFInt32, kInit},
          {"buttonPressed", F::MFBool, kOut},
          {"description", F::SFString, kOut},
          {"manufacturerId", F::SFInt32, kOut},
          {"productId", F::SFInt32, kOut},
          {"hasPOV", F::SFBool, kOut},
          {"numButtons", F::SFInt32, kOut},
          {"numAxis", F::SFInt32, kOut},
          {"pointOfView", F::SFFloat, kOut},
          {"x", F::SFFloat, kOut},
          {"y", F::SFFloat, kOut},
          {"z", F::SFFloat, kOut},
          {"r", F::SFFloat, kOut},
          {"u", F::SFFloat, kOut},
          {"v", F::SFFloat, kOut}},
         {}},
        {"GestureSensor",
         79,
         {{"enabled", F::SFBool, kInOut},
          {"metadata", F::SFNode, kInOut},
          {"begin", F::SFBool, kOut},
          {"end", F::SFFloat, kOut},
          {"tap", F::MFFloat, kOut},
          {"doubleTap", F::MFFloat, kOut},
          {"pressAndHold", F::MFFloat, kOut},
          {"flick", F::MFFloat, kOut},
          {"drag", F::MFFloat, kOut},
          {"twoFingerTap", F::MFFloat, kOut},
          {"twoFingerFlick", F::MFFloat, kOut},
          {"pressAndTap", F::MFFloat, kOut},
          {"manipulate", F::MFFloat, kOut},
          {"multiTap", F::MFFloat, kOut},
          {"multiManipulate", F::MFFloat, kOut},
          {"multiFlick", F::MFFloat, kOut},
          {"points", F::MFVec2f, kOut}},
         {}},
    };
    return tables;
}

TEST(SensorFieldTablesTest, NamesOrderTypesAccessAndAbstractTypes) {
    InteractionTestEnv env;
    for (const TableRow& expected : ExpectedTables()) {
        // Adds the class name to the message of a failure inside the loop, which would otherwise
        // not tell which row it belongs to.
        SCOPED_TRACE(expected.node);
        const NodeData* data = env.table.GetNodeData(expected.number);
        // Stops the whole test, later rows included, because the lines below dereference the
        // pointer.
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetName(), expected.node);
        // The counts have to agree before the loop, since it takes its indices from the expected
        // list and uses them on the table's entries.
        ASSERT_EQ(data->GetEntryCount(), expected.entries.size());
        for (size_t i = 0; i < expected.entries.size(); ++i) {
            const FieldData* entry = data->GetEntry(static_cast<uint16_t>(i));
            SCOPED_TRACE(expected.entries[i].name);
            EXPECT_EQ(entry->GetName(), expected.entries[i].name);
            EXPECT_EQ(entry->GetTypeCode(), expected.entries[i].type);
            EXPECT_EQ(entry->GetAccessCode(), expected.entries[i].access);
        }
        SPtr<NodeBase> node = env.Make(expected.node);
        ASSERT_TRUE(node);
        for (size_t i = 0; i < expected.entries.size(); ++i) {
            // The same index is used on the instance as on the table entry above. A class that
            // registers its fields in another order than it describes them fails here wherever the
            // types at that index differ.
            NodeField* field = node->GetField(static_cast<uint16_t>(i));
            ASSERT_NE(field, nullptr) << expected.entries[i].name;
            EXPECT_EQ(field->GetType(), expected.entries[i].type) << expected.entries[i].name;
        }
        if (!expected.types.empty()) {
            std::vector<int> types;
            node->GetTypes(types);
            // Compares the order as well as the contents, so the expected list has to follow the
            // order in which GetTypes appends.
            EXPECT_EQ(types, expected.types);
        }
    }
}

TEST(SensorFieldTablesTest, DefaultsThatDifferFromZero) {
    InteractionTestEnv env;
    // The value is the text that ValueLog prints, so a rotation appears as axis and angle: 0 0 1 0
    // is no turn about the z axis.
    struct Case {
        const char* node;
        const char* field;
        const char* value;
    };
    const Case cases[] = {
        {"ProximitySensor", "enabled", "TRUE"},        {"ProximitySensor", "orientation_changed", "0 0 1 0"},
        {"ProximitySensor", "alwaysOutput", "FALSE"},  {"VisibilitySensor", "enabled", "TRUE"},
        {"TransformSensor", "orientation_changed", "0 0 1 0"}, {"JoystickSensor", "deviceId", "-1"},
        {"JoystickSensor", "enabled", "TRUE"},
    };
    for (const Case& c : cases) {
        SPtr<NodeBase> node = env.Make(c.node);
        ASSERT_TRUE(node) << c.node;
        // A field name that does not exist reads as a marker text instead of crashing, so a wrong
        // row fails with its class and field named.
        EXPECT_EQ(InteractionTestEnv::Read(*node, c.field), c.value) << c.node << "." << c.field;
    }
}

} // namespace
