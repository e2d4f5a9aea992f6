/*
 * Checks that LinePickSensor stores and forwards its input fields, sends no pick output when a
 * frame runs, and is described correctly in the node table.
 */
#include "InteractionTestEnv.h"

#include "core/fields/FieldCodes.h"
#include "core/nodetable/FieldData.h"
#include "core/nodetable/NodeData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace core;
using namespace core::interaction_test;

namespace {

using Events = std::vector<std::string>;
using Env = InteractionTestEnv;

TEST(LinePickSensorTest, StoresItsFieldsAndNeverPicks) {
    Env env;
    auto sensor = env.Add("LinePickSensor");
    ValueLog log;
    // The pick outputs are watched along with the inputs, so the exact comparison after the frame
    // also proves that they stayed silent.
    for (const char* field : {"enabled", "isActive", "pickedPoint", "pickedNormal", "pickedTextureCoordinate",
                              "pickedGeometry", "intersectionType"})
        log.Watch(*sensor, field);
    Env::Put(*sensor, "enabled", false);
    Env::Put(*sensor, "enabled", true);
    Env::Put(*sensor, "intersectionType", std::string("GEOMETRY"));
    env.Frame(1);
    EXPECT_EQ(log.Take(), (Events{"enabled FALSE", "enabled TRUE", "intersectionType GEOMETRY"}));
    EXPECT_TRUE(sensor->IsOfType(41));
    EXPECT_TRUE(sensor->IsOfType(48));
    EXPECT_NE(sensor->GetFlags() & NodeBase::FlagEnvSensor, 0);

    // The types come from the table entries because ValueLog has no case for node fields and would
    // print a question mark for them.
    const NodeData* data = sensor->GetNodeData();
    struct Row {
        const char* field;
        int type;
    };
    for (const Row& row :
         {Row{"pickedPoint", FieldCode::MFVec3f}, Row{"pickedTextureCoordinate", FieldCode::MFVec2f},
          Row{"pickedGeometry", FieldCode::MFNode}, Row{"metadata", FieldCode::SFNode}})
        EXPECT_EQ(data->GetEntry(sensor->GetFieldIndex(row.field))->GetTypeCode(), row.type) << row.field;
    EXPECT_EQ(sensor->GetFieldIndex("metadata"), 1);
    // Clears the world while the log still exists, as the log is the first of the locals to be
    // destroyed.
    env.world->GetChildren().Clear();
}

} // namespace
