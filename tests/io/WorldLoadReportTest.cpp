// The load driver sets the browser up as the player does: the HAnim node types come from the built-in
// prototypes of the scene manager, and NavigationInfo types are checked against the player's modes.
#include "driver/WorldLoadReport.h"
#include "services/TempFolder.h"
#include "services/support/LoopbackHttpServer.h"
#include "services/support/TempHome.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The same scene is given in both encodings, and the report must come out alike: humanoid types
// known, two navigation types refused.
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
        // The stream is a temporary that closes at the end of this statement, so the whole text is
        // on disk before LoadWorld opens the file.
        std::ofstream(folder / world.name) << world.text;
        const worldload::WorldLoadReport report = worldload::LoadWorld(folder / world.name);
        const std::string text = report.Format();
        ASSERT_TRUE(report.loaded) << text;
        EXPECT_EQ(report.nodesByType.count("HAnimHumanoid"), 1u) << text;
        EXPECT_EQ(report.nodesByType.count("HAnimJoint"), 1u) << text;
        EXPECT_THAT(text, Not(HasSubstr("unknown node")));
        // The closing bracket and newline make the list exact: FOO and BAR in file order, with
        // WALK and EXAMINE accepted and so not named.
        EXPECT_THAT(text, HasSubstr("Unknown navigation type : [FOO, BAR]\n"));
    }
}

// Messages about files read over HTTP or from data: URLs name those addresses, a data: URL by its media type
// and length, never the downloaded or decoded copy.
TEST(WorldLoadReportTest, MessagesNameTheAddressNotTheLocalCopy) {
    testsupport::TempHome home;
    testsupport::LoopbackHttpServer server;
    const std::string data = "data:model/vrml,%23VRML%20V2.0%20utf8%0ATransform%20%7B%20wrong%201%20%7D";
    testsupport::LoopbackHttpServer::Response world;
    // Four sources of messages: a relative URL, a data: URL holding a world, one holding 2000
    // characters that are no world, and a script with a syntax error.
    world.body = "#VRML V2.0 utf8\nInline { url \"part.wrl\" }\nInline { url \"" + data +
                 "\" }\nInline { url \"data:model/vrml," + std::string(2000, 'x') + "\" }\n"
                 "Script { url \"javascript:\nfunction initialize() { var a = ; }\" }\n";
    server.Route("/w/world.wrl", world);
    testsupport::LoopbackHttpServer::Response part;
    part.body = "#VRML V2.0 utf8\nTransform { bogus 1 }\n";
    server.Route("/w/part.wrl", part);
    worldload::LoadOptions options;
    options.seconds = 0.05;
    const std::string log = worldload::LoadWorld(server.Url("/w/world.wrl"), options).Format();
    // The relative "part.wrl" is reported as the full address it resolves to beside the world.
    EXPECT_THAT(log, HasSubstr("line 2 in file " + server.Url("/w/part.wrl") + " : Parsed unknown field bogus"));
    // The length is that of the URL as written, with its percent escapes, not of the decoded text.
    EXPECT_THAT(log, HasSubstr("in file data:model/vrml (" + std::to_string(data.size()) + " characters) : "
                               "Parsed unknown field wrong"));
    // 16 characters of "data:model/vrml," and 2000 of content make 2016.
    EXPECT_THAT(log, HasSubstr("Inline node starting with URL \"data:model/vrml (2016 characters)\""));
    EXPECT_THAT(log, HasSubstr("ECMAParser: Error near line 6 in file " + server.Url("/w/world.wrl") + " :"));
    EXPECT_THAT(log, Not(HasSubstr("UrlCache")));
    // A run of eight would already show that some of the content got into a message.
    EXPECT_THAT(log, Not(HasSubstr("xxxxxxxx")));
    EXPECT_THAT(log, Not(HasSubstr(home.TempFolder()))) << log;
}

} // namespace
