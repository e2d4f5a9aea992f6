#include "core/fields/FieldCodes.h"
#include "core/fields/SF.h"
#include "core/math/Color3.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/math/Vec3.h"
#include "core/nodetable/FieldData.h"
#include "core/scene/RootNode.h"
#include "nodes/networking/Anchor.h"
#include "nodes/networking/LoadSensor.h"
#include "nodes/networking/NetworkSensor.h"
#include "nodes/networking/NetworkingNodeClasses.h"
#include "support/NodeTestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace core;

namespace {

namespace F = FieldCode;
constexpr int kIn = AccessCode::InputOnly;
constexpr int kInit = AccessCode::InitializeOnly;
constexpr int kInOut = AccessCode::InputOutput;
constexpr int kOut = AccessCode::OutputOnly;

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

TEST(NetworkingFieldTablesTest, NamesOrderTypesAccessAndAbstractTypes) {
    testsupport::NodeTestEnv env(testsupport::NodeClasses(AddNetworkingNodeClasses));
    const TableRow tables[] = {
        {"Anchor",
         1,
         {{"addChildren", F::MFNode, kIn},
          {"removeChildren", F::MFNode, kIn},
          {"children", F::MFNode, kInOut},
          {"description", F::SFString, kInOut},
          {"parameter", F::MFString, kInOut},
          {"url", F::MFURL, kInOut},
          {"metadata", F::SFNode, kInOut},
          {"bboxCenter", F::SFVec3f, kInit},
          {"bboxSize", F::SFVec3f, kInit}},
         {4, 33, 6, 21}},
        {"LoadSensor",
         108,
         {{"watchList", F::MFNode, kInOut},
          {"enabled", F::SFBool, kInOut},
          {"timeOut", F::SFTime, kInOut},
          {"isActive", F::SFBool, kOut},
          {"isLoaded", F::SFBool, kOut},
          {"loadTime", F::SFTime, kOut},
          {"progress", F::SFFloat, kOut},
          {"metadata", F::SFNode, kInOut},
          {"watchBrowser", F::SFBool, kInit}},
         {33, 6, 48, 32}},
        {"NetworkSensor",
         127,
         {{"enabled", F::SFBool, kInOut},
          {"metadata", F::SFNode, kInOut},
          {"isActive", F::SFBool, kOut},
          {"connection", F::SFNode, kInit},
          {"httpRequest", F::SFString, kIn},
          {"httpResponse", F::MFString, kOut},
          {"networkSensorId", F::SFString, kInit}},
         {33, 6}},
        {"WebSocketSensor",
         230,
         {{"port", F::SFInt32, kInit},
          {"enabled", F::SFBool, kInOut},
          {"metadata", F::SFNode, kInOut},
          {"isActive", F::SFBool, kOut},
          {"message", F::MFString, kOut},
          {"send", F::SFString, kIn},
          {"binaryMessage", F::MFString, kOut},
          {"binarySend", F::SFString, kIn},
          {"options", F::MFString, kInit}},
         {33, 6}},
    };
    for (const TableRow& expected : tables) {
        SCOPED_TRACE(expected.node);
        ASSERT_NE(env.table.GetNodeData(expected.number), nullptr);
        EXPECT_EQ(env.table.GetNodeData(expected.number)->GetName(), expected.node);
        SPtr<NodeBase> node = env.Make(expected.node);
        ASSERT_TRUE(node);
        // A NetworkSensor answers with its own table; the others with their type's.
        const NodeData* data = node->GetNodeData();
        EXPECT_EQ(data->GetName(), expected.node);
        ASSERT_EQ(data->GetEntryCount(), expected.entries.size());
        for (size_t i = 0; i < expected.entries.size(); ++i) {
            SCOPED_TRACE(expected.entries[i].name);
            const FieldData* entry = data->GetEntry(static_cast<uint16_t>(i));
            EXPECT_EQ(entry->GetName(), expected.entries[i].name);
            EXPECT_EQ(entry->GetTypeCode(), expected.entries[i].type);
            EXPECT_EQ(entry->GetAccessCode(), expected.entries[i].access);
            NodeField* field = node->GetField(static_cast<uint16_t>(i));
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(field->GetType(), expected.entries[i].type);
        }
        std::vector<int> types;
        node->GetTypes(types);
        EXPECT_EQ(types, expected.types);
    }
}

TEST(NetworkingFieldTablesTest, DefaultsAndConstructionMarks) {
    testsupport::NodeTestEnv env(testsupport::NodeClasses(AddNetworkingNodeClasses));
    SPtr<RootNode> fresh(new RootNode(&env.registry, nullptr));
    ASSERT_FALSE(fresh->HasPointingSensors());
    SPtr<Anchor> anchor = env.Make<Anchor>("Anchor", fresh.Get());
    // An Anchor alone makes its world worth picking on a press.
    EXPECT_TRUE(fresh->HasPointingSensors());
    EXPECT_EQ(anchor->description.GetValue(), "");
    EXPECT_TRUE(anchor->parameter.GetValue().empty());
    EXPECT_TRUE(anchor->url.GetValue().empty());
    EXPECT_EQ(anchor->GetBboxSizeField().GetValue(), Vec3<float>(-1, -1, -1));

    SPtr<LoadSensor> sensor = env.Make<LoadSensor>("LoadSensor");
    EXPECT_TRUE(sensor->HasFlag(NodeBase::FlagPreprocess));
    EXPECT_TRUE(sensor->GetEnabled()->GetValue());
    EXPECT_EQ(sensor->timeOut.GetValue(), 0.0);
    EXPECT_FALSE(sensor->GetIsActiveField().GetValue());
    EXPECT_FALSE(sensor->isLoaded.GetValue());
    EXPECT_EQ(sensor->loadTime.GetValue(), 0.0);
    EXPECT_EQ(sensor->progress.GetValue(), 0.0f);
    EXPECT_FALSE(sensor->watchBrowser.GetValue());
    EXPECT_EQ(sensor->watchList.GetCount(), 0u);
}

TEST(NetworkSensorTest, UserFieldsFollowTheBuiltInOnesAndSurviveAClone) {
    testsupport::NodeTestEnv env(testsupport::NodeClasses(AddNetworkingNodeClasses));
    SPtr<NetworkSensor> sensor = env.Make<NetworkSensor>("NetworkSensor");
    EXPECT_TRUE(sensor->AddUserField(kIn, F::SFColor, "set_color"));
    EXPECT_TRUE(sensor->AddUserField(kOut, F::SFColor, "color_changed"));
    EXPECT_FALSE(sensor->AddUserField(kIn, F::SFColor, "set_color"));
    EXPECT_FALSE(sensor->AddUserField(kInOut, F::SFBool, "enabled"));
    ASSERT_EQ(sensor->GetFieldIndex("set_color"), 7);
    EXPECT_EQ(sensor->GetNodeData()->GetEntryCount(), 9u);
    EXPECT_EQ(sensor->GetNodeData()->GetEntry(8)->GetAccessCode(), kOut);

    // An input event is stored and sent; without a Connection nothing else happens.
    SF<Color3<float>> red(Color3<float>(1, 0, 0));
    sensor->SetField(7, &red);
    EXPECT_EQ(static_cast<SF<Color3<float>>&>(*sensor->GetField(7)).GetValue(), Color3<float>(1, 0, 0));
    EXPECT_FALSE(sensor->IsRegistered());

    sensor->AddParent(&env.world->GetChildren());
    env.world->GetChildren().NodeInsert(sensor.Get());
    SPtr<NodeBase> copy(sensor->Clone(&env.world->GetChildren(), env.world->GetNamespace(false)));
    ASSERT_EQ(copy->GetFieldIndex("color_changed"), 8);
    EXPECT_EQ(static_cast<SF<Color3<float>>&>(*copy->GetField(7)).GetValue(), Color3<float>(1, 0, 0));
}

TEST(NetworkSensorTest, ConnectionTakesOnlyConnectionsAndTheTopWorldListsItsSensors) {
    testsupport::NodeTestEnv env(testsupport::NodeClasses(AddNetworkingNodeClasses));
    SPtr<NetworkSensor> sensor = env.Make<NetworkSensor>("NetworkSensor");
    SPtr<NodeBase> other = env.Make("LoadSensor");
    SFGenericNode value(nullptr);
    value.SetNode(other.Get());
    testsupport::NodeTestEnv::Set(*sensor, "connection", value);
    EXPECT_TRUE(sensor->connection.IsEmpty());
    value.Clear();

    // Listed once it has a parent; a frame without a Connection leaves it inactive and serves nothing.
    EXPECT_TRUE(env.world->GetNetworkSensors().empty());
    sensor->AddParent(&env.world->GetChildren());
    env.world->GetChildren().NodeInsert(sensor.Get());
    EXPECT_EQ(env.world->GetNetworkSensors(), std::vector<NodeBase*>{sensor.Get()});
    sensor->GetIsActiveField().GetValue() = true;
    EXPECT_EQ(NetworkSensor::UpdateAll(*env.world), 0);
    EXPECT_FALSE(sensor->GetIsActiveField().GetValue());

    NodeBase* listed = sensor.Get();
    env.world->GetChildren().Clear();
    sensor = nullptr;
    const std::vector<NodeBase*> left = env.world->GetNetworkSensors();
    EXPECT_EQ(std::count(left.begin(), left.end(), listed), 0);
}

} // namespace
