// The load driver sets the browser up as the player does: the HAnim node types come from the built-in
// prototypes of the scene manager, and NavigationInfo types are checked against the player's modes.
#include "driver/WorldLoadReport.h"
#include "services/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(WorldLoadReportTest, BrowserIsSetUpAsThePlayersIs) {
    const struct {
        const char* name;
        const char* text;
    } worlds[] = {
        {"humanoid.wrl", "#VRML V2.0 utf8\n"
                         "NavigationInfo { type [ \"WALK\" \"FOO\" \"EXAMINE\" \"BAR\" ] }\n"
                         "HAnimHumanoid { skeleton [ HAnimJoint { name \"root\" } ] }\n"},
        {"humanoid.x3d", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<X3D profile='Immersive' version='3.3'><head></head><Scene>\n"
                         "<NavigationInfo type='\"WALK\" \"FOO\" \"EXAMINE\" \"BAR\"'/>\n"
                         "<HAnimHumanoid><HAnimJoint name='root' containerField='skeleton'/></HAnimHumanoid>\n"
                         "</Scene></X3D>\n"},
    };
    core::test::TempFolder folder;
    for (const auto& world : worlds) {
        SCOPED_TRACE(world.name);
        std::ofstream(folder / world.name) << world.text;
        const worldload::WorldLoadReport report = worldload::LoadWorld(folder / world.name);
        const std::string text = report.Format();
        ASSERT_TRUE(report.loaded) << text;
        EXPECT_EQ(report.nodesByType.count("HAnimHumanoid"), 1u) << text;
        EXPECT_EQ(report.nodesByType.count("HAnimJoint"), 1u) << text;
        EXPECT_THAT(text, Not(HasSubstr("unknown node")));
        EXPECT_THAT(text, HasSubstr("Unknown navigation type : [FOO, BAR]\n"));
    }
}

} // namespace
