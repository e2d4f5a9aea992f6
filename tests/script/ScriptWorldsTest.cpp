#include "driver/WorldLoadReport.h"
#include "script/ScriptWorldChecks.h"
#include "services/support/LoopbackHttpServer.h"
#include "services/support/TempHome.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using ::testing::HasSubstr;

const std::string kDataDir = std::string(KELVRA_TEST_DATA_DIR) + "/script/";

worldload::WorldLoadReport RunWorld(const std::string& file, double seconds) {
    worldload::LoadOptions options;
    options.seconds = seconds;
    // A small call depth stops endless recursion well inside the run limit, however slow the build.
    options.settings = {{"config/script/maxRunMilliseconds", 200}, {"config/script/maxCallDepth", 1000}};
    return worldload::LoadWorld(kDataDir + file, options);
}

std::string ReadFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Loads a world whose script prints a line and saves the world to savedPath; the saved world, read back,
// prints the same line without a warning, and saving it again changes no byte.
void ExpectSavedWorldRunsAsWritten(const std::string& worldPath, const std::string& savedPath,
                                   const std::string& line) {
    worldload::LoadOptions options;
    options.seconds = 0.02;
    const std::string first = worldload::LoadWorld(worldPath, options).Format();
    EXPECT_THAT(first, HasSubstr(line)) << first;
    const std::string firstSave = ReadFileText(savedPath);
    ASSERT_FALSE(firstSave.empty());
    const std::string again = worldload::LoadWorld(savedPath, options).Format();
    EXPECT_THAT(again, HasSubstr(line)) << again << firstSave;
    EXPECT_THAT(again, ::testing::Not(HasSubstr("WARNING"))) << again;
    EXPECT_EQ(ReadFileText(savedPath), firstSave);
}

TEST(ScriptWorlds, TimeSensorFractionReachesATransformThroughAScript) {
    const worldload::WorldLoadReport report = RunWorld("time_to_transform.wrl", 0.5);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    EXPECT_THAT(text, HasSubstr("start 0 0 0\nKelvra Player (64-bit) 5 41 11\n"));
    // What initialize sent has arrived by the first event.
    EXPECT_THAT(text, HasSubstr("initial 0 7 0\n"));
    // The Transform holds what the script sent the frame before.
    EXPECT_THAT(text, HasSubstr("arrived true\n"));
    EXPECT_EQ(report.warningCount, 0u) << text;
}

// The first viewpoint's bind reaches its routes when the world starts, after the scripts have started,
// and what a script sends from initialize arrives as well.
// The own interpreter's twin of the V8 world of the same name.
TEST(ScriptWorlds, LinksAskedForEveryFrameOpenOnce) {
    scriptworlds::ExpectLinksAskedForEveryFrameOpenOnce(RunWorld);
}

TEST(ScriptWorlds, ListElementReadsGrowInProportion) {
    scriptworlds::ExpectListElementReadsGrowInProportion([](const std::string& file, double seconds) {
        worldload::LoadOptions options;
        options.seconds = seconds;
        options.settings = {{"config/script/maxRunMilliseconds", 60000}};
        return worldload::LoadWorld(kDataDir + file, options);
    });
}

// An element written alone is still one delivery of the whole list, with the list's own rules for its kinds;
// a script whose fields were written so sees them whole.
TEST(ScriptWorlds, ListElementWritesDeliverTheWholeList) {
    const worldload::WorldLoadReport report = RunWorld("list_element_writes.wrl", 0.05);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    for (const char* line : {
             "grown [1 1 1, 0 0 0, 0 0 0, 4 5 6]\n",
             // A number leaves a point as it was; the _changed name writes nothing, set_ writes the field.
             "kinds [1 1 1, 0 0 0, 2 2 2, 4 5 6]\n",
             "keys [0.5, 0, 0.75, NaN]\n",
             "delivered [0, 3]\ndelivered [1, 3]\n",
             "lists [0, 2] | [, 5] | [FALSE, FALSE, TRUE] | [0 1 0 0, 1 0 0 1] | 0\n",
             "paths [1 1 1, 0 8 0, 1 1 1, 4 5 6]\n",
             "routed 4 1 1 1 | 4 5 6\n",
             // Another script's variables, when it next runs and while it runs.
             "own [1, 2, 0, 4] | [0 0 0, 1 2 3]\nown [0.5, 5, 0, 4] | [0 0 0, 1 2 3]\n",
             "bounced [0.5, 5, 7, 4]\nnode [0.5, 5, 7, 4]\n",
             "nodes 3 Transform Group\nnodes 2 Transform Group\n",
         })
        EXPECT_THAT(text, HasSubstr(line)) << text;
    EXPECT_EQ(report.warningCount, 0u) << text;
}

// Writing every element of a list one at a time takes time in proportion to the list, a node list's too,
// which ends holding every node written.
TEST(ScriptWorlds, ListElementWritesGrowInProportion) {
    worldload::LoadOptions options;
    options.seconds = 0.02;
    options.settings = {{"config/script/maxRunMilliseconds", 60000}};
    const worldload::WorldLoadReport report = worldload::LoadWorld(kDataDir + "list_element_writes_growth.wrl", options);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    EXPECT_THAT(text, ::testing::ContainsRegex("sizes [0-9]+ 8\n"));
    EXPECT_THAT(text, ::testing::ContainsRegex("held [0-9]+ 8 8 true\n"));
    scriptworlds::ExpectGrowthsInProportion(text,
                                            {"points x", "keys x", "script lists x", "children x", "script nodes x"});
    EXPECT_EQ(report.warningCount, 0u) << text;
}

TEST(ScriptWorlds, ScriptMadeNodesNeverTakeTheirOwnAncestor) {
    scriptworlds::ExpectScriptMadeNodesNeverTakeTheirOwnAncestor(RunWorld);
}

TEST(ScriptWorlds, ScriptsMadeByAScriptRunTheirInitializeBeforeTheCallReturns) {
    const worldload::WorldLoadReport report = RunWorld("made_scripts.wrl", 0.05);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    EXPECT_NE(text.find("4321\nmade 1\npart ran\nunplaced 0\npart ran\nplaced 1\n"), std::string::npos) << text;
    EXPECT_EQ(report.warningCount, 0u) << text;
}

// The walk that starts the nodes' scripts leaves the script whose top-level code is still running to the
// walk that loads it.
TEST(ScriptWorlds, TopLevelCodeThatMakesNodesFromTextStillInitializes) {
    scriptworlds::ExpectTopLevelCodeThatMakesNodesFromTextStillInitializes(RunWorld);
}

// V8 runs on whatever stack it is entered from, the own interpreter's included.
TEST(ScriptWorlds, V8ScriptsRunFromTheOwnInterpretersCode) {
    const worldload::WorldLoadReport report = RunWorld("v8_inside_own.wrl", 0.05);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    EXPECT_THAT(text, HasSubstr("first v8 initialized\n"));
    EXPECT_THAT(text, HasSubstr("later v8 initialized 7\n"));
    EXPECT_THAT(text, HasSubstr("own initialized\n"));
    EXPECT_EQ(report.warningCount, 0u) << text;
}

TEST(ScriptWorlds, FirstBindEventsAndInitializeEventsReachTheirRoutes) {
    const worldload::WorldLoadReport report = RunWorld("first_bind_events.wrl", 0.1);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    EXPECT_THAT(text, HasSubstr("bound true after start true\n"));
    EXPECT_THAT(text, HasSubstr("bindTime true\n"));
    EXPECT_THAT(text, HasSubstr("clock enabled true\n"));
    EXPECT_THAT(text, HasSubstr("echo 7\n"));
    EXPECT_EQ(report.warningCount, 0u) << text;
}

// A world read over HTTP fetches its Script file from the server folder of the world, in both encodings.
TEST(ScriptWorlds, ScriptFileOfARemoteWorldComesFromItsServer) {
    testsupport::TempHome home;
    testsupport::LoopbackHttpServer server;
    testsupport::LoopbackHttpServer::Response script;
    script.body = "function initialize() { print('remote script ran'); }\n";
    server.Route("/worlds/code/s.js", script);
    testsupport::LoopbackHttpServer::Response classic;
    classic.body = "#VRML V2.0 utf8\nScript { url \"code/s.js\" }\n";
    server.Route("/worlds/w.wrl", classic);
    testsupport::LoopbackHttpServer::Response xml;
    xml.body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<X3D profile=\"Immersive\"><Scene>"
               "<Script url='\"code/s.js\"'/></Scene></X3D>\n";
    server.Route("/worlds/w.x3d", xml);
    for (const char* world : {"/worlds/w.wrl", "/worlds/w.x3d"}) {
        worldload::LoadOptions options;
        options.seconds = 0.05;
        const worldload::WorldLoadReport report = worldload::LoadWorld(server.Url(world), options);
        ASSERT_TRUE(report.loaded) << world << "\n" << report.Format();
        EXPECT_THAT(report.Format(), HasSubstr("remote script ran\n")) << world;
        EXPECT_EQ(report.warningCount, 0u) << world << "\n" << report.Format();
    }
    EXPECT_GE(server.Requests("/worlds/code/s.js"), 1);
}

// An X3D Script with element text and a url: the text's engine runs, the url's engine is made after it.
TEST(ScriptWorlds, ElementTextEngineRunsAndTheUrlEngineFollows) {
    const worldload::WorldLoadReport report = RunWorld("cdata_and_url.x3d", 0.05);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    EXPECT_THAT(text, HasSubstr("url file read\n"));
    EXPECT_THAT(text, HasSubstr("element text runs\n"));
    EXPECT_THAT(text, ::testing::Not(HasSubstr("url file runs")));
    EXPECT_EQ(report.warningCount, 0u) << text;
}

// Browser.print continues the console line, println ends it; a node names its type and its DEF name apart;
// the frame rate reads the same through the method and the member.
TEST(ScriptWorlds, BrowserPrintNodeNamesAndFrameRate) {
    const worldload::WorldLoadReport report = RunWorld("browser_print.wrl", 0.2);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    EXPECT_THAT(text, HasSubstr("abc\nnames Transform Holder [Group] []\n"));
    EXPECT_THAT(text, HasSubstr("rates 60 60\n"));
}

TEST(ScriptWorlds, ScriptMakesNodesFromSceneTextAndRoutesThem) {
    const worldload::WorldLoadReport report = RunWorld("create_nodes.wrl", 0.2);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    EXPECT_THAT(text, HasSubstr("2 2 1 2 3\n"));
    EXPECT_THAT(text, HasSubstr("routed 4 5 6\n"));
    // After deleteRoute the new translation no longer reaches the scale.
    EXPECT_THAT(text, HasSubstr("unrouted 4 5 6\n"));
    EXPECT_THAT(text, HasSubstr("WARNING: Unknown 'from' field in AddRoute(Holder(Group), nope, Holder(Group), children (in function initialize"));
    EXPECT_THAT(text, HasSubstr("WARNING: Bad number of arguments in Browser.AddRoute()"));
    EXPECT_THAT(text, HasSubstr("one 2 2 2 true\n"));
}

// A route that exists already is not made again, through the browser or the scene.
TEST(ScriptWorlds, ARouteAddedAgainStaysOneRoute) {
    const worldload::WorldLoadReport report = RunWorld("route_once.wrl", 0.1);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    size_t deliveries = 0;
    for (size_t at = text.find("moved "); at != std::string::npos; at = text.find("moved ", at + 1))
        ++deliveries;
    EXPECT_EQ(deliveries, 2u) << text.substr(0, 2000);
    EXPECT_THAT(text, HasSubstr("moved 1 0 0\nmoved 2 0 0\n"));
}

// A script file that opens but cannot be read (the process's own memory file refuses reads from its start)
// is said to be unreadable by either engine, and the world around it loads.
TEST(ScriptWorlds, AScriptFileThatCannotBeReadSaysSo) {
    testsupport::TempHome home;
    const std::string folder = home.Root() + "/";
    std::ofstream(folder + "own.wrl") << "#VRML V2.0 utf8\nScript { url \"/proc/self/mem\" }\nShape { geometry Box {} }\n";
    std::ofstream(folder + "v8.x3dv") << "#X3D V3.3 utf8\nPROFILE Immersive\nMETA \"UseV8\" \"true\"\n"
                                         "Script { url \"/proc/self/mem\" }\nShape { geometry Box {} }\n";
    worldload::LoadOptions options;
    options.seconds = 0.05;
    for (const char* world : {"own.wrl", "v8.x3dv"}) {
        const worldload::WorldLoadReport report = worldload::LoadWorld(folder + world, options);
        ASSERT_TRUE(report.loaded) << world << report.Format();
        EXPECT_THAT(report.Format(), HasSubstr("Script file '/proc/self/mem' could not be read (Input/output error)"))
            << world;
        EXPECT_EQ(report.nodesByType.count("Box"), 1u) << world;
    }
}

TEST(ScriptWorlds, HostTextsPastTheStringLimitAreRangeErrors) {
    const worldload::WorldLoadReport report = RunWorld("long_host_texts.wrl", 0.05);
    ASSERT_TRUE(report.loaded) << report.Format();
    EXPECT_THAT(report.Format(), HasSubstr("each 8388608\nscene RangeError\nlist RangeError\nafter\n"));
}

TEST(ScriptWorlds, ScriptFileIsReadBesideTheWorldAfterAMissingOne) {
    const worldload::WorldLoadReport report = RunWorld("script_file.wrl", 0.05);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    EXPECT_THAT(text, HasSubstr("/missing.js'"));
    EXPECT_THAT(text, HasSubstr("from file 1 0.5 0 0.5\n"));
    EXPECT_THAT(text, ::testing::Not(HasSubstr("Unable to initialize script")));
    // Its messages place it where the scene names it.
    EXPECT_THAT(text, HasSubstr("WARNING: SFColor does not have a member called alpha (in function initialize in "
                                "script starting at line 5 in " + kDataDir + "script_file.wrl )"));
}

// The old world stays whole while its script runs on after asking; the frame after makes the last request's
// world current, made of copies that keep the routes among them.
TEST(ScriptWorlds, ReplaceWorldTakesEffectAfterTheCascade) {
    const worldload::WorldLoadReport report = RunWorld("replace_world.wrl", 0.1);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    EXPECT_THAT(text, HasSubstr("still 4 5 6 3\n"));
    // Asking with nothing, or with a value that is no list of nodes, asks for nothing and says nothing.
    EXPECT_EQ(report.warningCount, 0u) << text;
    // The old world's reporter runs in the first frame only; its copy runs in every frame after.
    const size_t firstNew = text.find("position 1 true\n");
    ASSERT_NE(firstNew, std::string::npos) << text;
    EXPECT_EQ(text.find("position 3", firstNew), std::string::npos) << text;
}

// A world that replaces itself in every frame frees each old one in turn; writes out of reach are refused.
TEST(ScriptWorlds, HostileReplacementsAndFieldWritesEndCleanly) {
    const worldload::WorldLoadReport report = RunWorld("replace_hostile.wrl", 0.1);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    size_t worlds = 0;
    for (size_t at = text.find("world 4\n"); at != std::string::npos; at = text.find("world 4\n", at + 1))
        ++worlds;
    EXPECT_GE(worlds, 5u) << text;
    EXPECT_THAT(text, HasSubstr("negative 1\n"));
    EXPECT_THAT(text, HasSubstr("Invalid array length"));
}

TEST(ScriptWorlds, WritesThroughNodeFieldsReachTheFieldsAndCopiesStayApart) {
    const worldload::WorldLoadReport report = RunWorld("field_references.wrl", 0.02);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    for (const char* line : {
             "member 7 2 3\n",
             "element 7 5 4\n",
             "nested [0 0 0, 1 1 9]\n",
             "grown 3 4 4 4\n",
             "through nodes 0 5 0\n",
             "copies 7 8 4 | 100 5 4 | 0 5 0 | 7 5 4\n",
             // A method that changes the value changes the field; one that answers a new value does not.
             "methods 1 0 0 0 | 7 8 4\n",
             "reference translation 5 set_translation 5 42 5 true true undefined undefined 11.3578 7 8 4\n",
         })
        EXPECT_THAT(text, HasSubstr(line)) << text;
    EXPECT_EQ(report.warningCount, 0u) << text;
}

// A script in a language no engine here runs is named once, with its node and line, and is not taken
// for a file; the next url string still runs. A prototype's Script is named once for all its copies.
TEST(ScriptWorlds, ScriptInAnUnsupportedLanguageIsReportedOnce) {
    struct Message {
        const char* node;
        const char* language;
    };
    struct Case {
        const char* world;
        std::vector<Message> messages;
    };
    const Case cases[] = {
        {"unsupported_language.wrl",
         {{"Script 'Castle' (line 3", "castlescript"},
          {"Script 'Fallback' (line 9", "kambiscript"},
          {"Script (line 13", "castlescript"}}},
        {"unsupported_language.x3d",
         {{"Script 'Castle' (line 4", "castlescript"},
          {"Script 'Text' (line 5", "castlescript"},
          {"Script 'Fallback' (line 10", "castlescript"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.world);
        const worldload::WorldLoadReport report = RunWorld(c.world, 0.05);
        ASSERT_TRUE(report.loaded) << report.Format();
        const std::string log = report.Format();
        for (const Message& message : c.messages)
            EXPECT_THAT(log, HasSubstr(std::string(message.node) + " in file " + kDataDir + c.world +
                                       "): the script language \"" + message.language + "\" is not supported\n"));
        size_t count = 0;
        for (size_t at = log.find("is not supported"); at != std::string::npos; at = log.find("is not supported", at + 1))
            ++count;
        EXPECT_EQ(count, c.messages.size()) << log;
        EXPECT_EQ(report.warningCount, c.messages.size()) << log;
        EXPECT_THAT(log, ::testing::Not(HasSubstr("Could not open file")));
        EXPECT_THAT(log, ::testing::Not(HasSubstr("Unable to initialize script")));
        EXPECT_THAT(log, HasSubstr("fallback ran\n"));
    }
}

// Each bad script ends with its message; the world and the scripts after it go on.
TEST(ScriptWorlds, HostileScriptsEndWithAMessage) {
    const auto start = std::chrono::steady_clock::now();
    const worldload::WorldLoadReport report = RunWorld("hostile.wrl", 0.1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    for (const char* message : {
             "WARNING: Script stopped: it ran longer than 0.2 seconds (in function initialize",
             "WARNING: Script stopped: function calls nested deeper than",
             "Unhandeled exception caught:RangeError:Invalid array length",
             "syntax error, unexpected ';'",
             "WARNING: Unable to initialize script, url field empty or is a file name. The script will never "
             "be "
             "executed.",
             "still running\n",
         })
        EXPECT_THAT(text, HasSubstr(message)) << text;
}

// Every script's top level runs before the first initialize; eventsProcessed follows only a frame with
// events; an event at an inputOutput field passes on along its routes; initialize-only fields are written back.
TEST(ScriptWorlds, ScriptNodeEventRules) {
    const worldload::WorldLoadReport report = RunWorld("script_events.wrl", 0.1);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    const size_t tops = text.find("top A\ntop B\n");
    ASSERT_NE(tops, std::string::npos) << text;
    EXPECT_NE(text.find("init A\ninit B\n", tops), std::string::npos) << text;
    EXPECT_THAT(text, HasSubstr("A wrote level\nB got 0.25 kept 5\nB processed 1\n"));
    EXPECT_THAT(text, ::testing::Not(HasSubstr("B processed 2")));
    EXPECT_THAT(text, ::testing::Not(HasSubstr("C processed")));
    EXPECT_THAT(text, ::testing::Not(HasSubstr("A set_level")));
    // A function may not take a field variable's name; an input-only field's handler does.
    EXPECT_THAT(text, HasSubstr("CONTENT: Variable and function with same name (shared). This is nonstandard "
                                "ecmascript. (in script starting at line"));
    EXPECT_THAT(text, ::testing::Not(HasSubstr("same name (handler)")));
    const std::string twice = RunWorld("script_events_twice.wrl", 0.08).Format();
    EXPECT_THAT(twice, HasSubstr("B x 5\nB x 9\nB processed\n"));
    EXPECT_EQ(twice.find("B processed"), twice.rfind("B processed")) << twice;
    EXPECT_THAT(RunWorld("script_metadata_event.wrl", 0.08).Format(), HasSubstr("R got MetadataString{} tag\n"));
}

// A script stopped by a limit runs no more events, but still its shutdown when its world goes.
TEST(ScriptWorlds, AStoppedScriptStillShutsDown) {
    const worldload::WorldLoadReport report = RunWorld("script_shutdown.wrl", 0.1);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    EXPECT_THAT(text, HasSubstr("Script stopped: function calls nested deeper")) << text;
    EXPECT_THAT(text, HasSubstr("bad shutdown 1 2 3\n")) << text;
}

// An integer field variable stays integer; URL fields read as texts and take texts; negative zero reads as 0;
// the number classes without an argument build nothing.
TEST(ScriptWorlds, FieldVariablesAndUrlsConvert) {
    const worldload::WorldLoadReport report = RunWorld("script_values.wrl", 0.02);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    for (const char* line : {
             "int 2\nint 2\n",
             "float 3 1.5\n",
             "url [a.wrl, b.wrl] 2\nurl [c.wrl]\n",
             "zero 0 1 0 0 0\n",
             "new undefined undefined undefined undefined -2147483648 -2 1\n",
             // A field variable keeps its field's type whatever it is assigned.
             "typed NaN string 5 true\n",
             "bool undefined false undefined\n",
             "fields 0 0 1 0 | [] | -2147483648\n",
             // An integer output keeps the whole number until it is sent.
             "wide 4294967303\n",
             "low 7\n",
         })
        EXPECT_THAT(text, HasSubstr(line)) << text;
    EXPECT_EQ(report.warningCount, 0u) << text;
    const std::string outputs = RunWorld("script_output_defaults.x3dv", 0.02).Format();
    EXPECT_THAT(outputs, HasSubstr("outputs 0 1 0 0 | 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 | 0 0 0 0 0 0 0 0 0 | 0 0 0 | "
                                   "0 0 0 | [] | [] 0\ncopy 0 1 0 0\n"));
}

// A script value is one of its node's parents: getParentNodes lists the Script node once for each value (and
// for its own SFNode field), a node made from text keeps its DEF name while a value holds it and loses it
// with the last value, a script may hold the group above its own Script node, a node taken out of the
// scene (removeNamedNode) stays with the values that hold it, a value places its node
// nowhere (a held viewpoint taken out of the scene is unbound, one that was never placed cannot be
// bound), and the copies of a prototype's Script hold the values they take over for themselves.
TEST(ScriptWorlds, ScriptValuesAreParentsOfTheirNodes) {
    const worldload::WorldLoadReport report = RunWorld("held_nodes.wrl", 0.2);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    EXPECT_THAT(text, HasSubstr("held 1 Script | field 2 Script Script\n"
                                "made MADE true 1 Script\n"
                                "dropped undefined\n"
                                "ancestor 1 Script | 2 Group Script | 0 0 0\n"
                                "kept Transform{} 1 Script\n"));
    EXPECT_THAT(text, HasSubstr("bound true false\n"));
    EXPECT_THAT(text, HasSubstr("removed false 1 Script\n"));
    // The declaration's field and variable, then one value for each copy's own Script node.
    EXPECT_THAT(text, HasSubstr("copied 4 Script true Script true Script false Script false | made 3\n"
                                "copied 4 "));
    EXPECT_EQ(report.warningCount, 0u) << text;
}

// A field, an event or a list place without a node is a node value without a node: it equals null (but is not
// null itself and not undefined), counts as false, writes as nothing, answers its methods and members with
// undefined and no warning, and stores no node when it goes back into a node field or an event.
TEST(ScriptWorlds, PlacesWithoutANodeAreNodeValuesWithoutANode) {
    const worldload::WorldLoadReport report = RunWorld("empty_nodes.wrl", 0.05);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    for (const char* line : {
             "empty [] true true true false false object 0\n",
             // getFieldDefinitions gives an empty list and toVRMLString the whole world.
             "methods undefined undefined undefined 0 true\n",
             "members undefined false true\n",
             // Places a list grows by and arguments that are no node are node values too.
             "list 4 true false false undefined []\n",
             "stored 1 true false\n",
             // Null assigned to a field variable still clears the field.
             "cleared true true\n",
             "sent [] true true false\n",
             "nulled [] true true false true\n",
             "places 1\n",
         })
        EXPECT_THAT(text, HasSubstr(line)) << text;
    EXPECT_EQ(report.warningCount, 0u) << text;
}

// Node values, the Browser's route messages, X3DConstants, list fields as field values, assignments into
// field variables, and the methods of vectors, colours and rotations.
TEST(ScriptWorlds, BindingsOfNodesBrowserConstantsAndFieldValues) {
    const worldload::WorldLoadReport report = RunWorld("script_bindings.wrl", 0.02);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    const std::string at = " (in function initialize in script starting at line 11 in ";
    for (const std::string& line : {
             std::string("node #DEF T\nTransform{} | undefined undefined undefined\n"),
             std::string("changed 1 2 3 1 2 3\n"),
             "WARNING: Transform T does not have a method called bar" + at,
             std::string("methods 4 true 11 9 2 0 0 0 true\n"),
             std::string("constants 33 65 3 44 13\n"),
             "WARNING: X3DConstants does not have a member called X3DGroupingNode" + at,
             std::string("with 1 21\n"),
             "WARNING: Browser does not have a method called toString" + at,
             "WARNING: Unknown 'to' field in AddRoute(T(Transform), translation_changed, T(Transform), set_frac" + at,
             "WARNING: Invalid argument types in Browser.AddRoute()" + at,
             "WARNING: Bad number of arguments in Browser.AddRoute()" + at,
             "WARNING: Unknown from field 'x' in Browser.DeleteRoute" + at,
             "WARNING: Unknown to field 'nothing' in Browser.DeleteRoute" + at,
             std::string("created undefined 1\n"),
             // The list methods are the script Array's: MFVec3f refuses them quietly, the other lists report them.
             "WARNING: MFInt32 does not have a method called join" + at,
             "WARNING: MFInt32 does not have a method called push" + at,
             std::string("lists [1, 2] undefined undefined [1, 2] [-2147483648, 2] [1, 2] [1 2 3, 0 0 0] undefined\n"),
             std::string("rotation [0 1 0 0]\n"),
             "CONTENT: MFFloat = Number is nonstandard ecmascript. Use MFFloat = new MFFloat(Number) instad" + at,
             std::string("assigned [5] 1\nkept [5]\nmatrix 16\none [4 5 6] 1\npos 1 2 3\n"),
             std::string("vector 1 2 3 | 2 6 12 | undefined | undefined\n"),
             std::string("hsv -1,0,0.5\ngrey -1 -1 -1\ngrey 0.5 0.5 0.5\ntwo 0.5 0.5 0.5\n"),
             std::string("axis true 1 0 0 1\n"),
             std::string("slerp 0 0 1 1 | undefined\n"),
             std::string("product 0.57735 0.57735 0.57735 2.09439\n"),
             std::string("refused undefined\n"),
             // A method the language knows is refused quietly by a kind without it.
             std::string("known undefined undefined\n"),
             "WARNING: Browser does not have a member called foo" + at,
             // Inside a with statement over Browser both assignable members are Browser's.
             std::string("scene undefined [X3DScene] said\n"),
             // Lists of scene objects keep their length, have no list methods and are written in brackets.
             "WARNING: ProfileInfoArray does not have a member called length" + at,
             "WARNING: ProfileInfoArray does not have a method called push" + at,
             std::string("objects true undefined 0 [[ProfileInfo], \n"),
             // A matrix is read and written by rows; a row takes only a vector of its size.
             std::string("rows 5 0 0 1 | 5 2 0 0 1 0 | undefined 1 0 0 0 0 2 0 0 0 0 1 0 5 0 0 1\n"),
             // An element reached by index subtracts as its own kind, and so does the plain expression.
             "CONTENT: SFVec3d - SFVec3d is nonstandard ecmascript. Use SFVec3d.subtract(SFVec3d) instead" + at,
             std::string("element [0 1 2] 0 1 2\n"),
             std::string("vertices [5 0 0, 6 0 0, 0 0 0] [2 0 0, 0 0 0, 0 0 0] undefined\n"),
         })
        EXPECT_THAT(text, HasSubstr(line)) << text;
    // Deleting a route that is not there, a call with too few arguments and a write to a read-only member of
    // Browser say nothing.
    EXPECT_EQ(text.find("DeleteRoute()"), std::string::npos) << text;
    for (const char* quiet : {"member called name", "method called charAt", "method called indexOf"})
        EXPECT_EQ(text.find(quiet), std::string::npos) << quiet << "\n" << text;
}

// The top-level code of a prototype's Script runs once; each instance starts from the state it left and
// holds its own field values.
TEST(ScriptWorlds, PrototypeCopiesTakeOverTheDeclaredState) {
    const worldload::WorldLoadReport report = RunWorld("script_proto.wrl", 0.02);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    EXPECT_THAT(text, HasSubstr("top 10\ninit 1 11\n"));
    EXPECT_THAT(text, HasSubstr("init 2 11\n"));
    EXPECT_THAT(text, HasSubstr("init 3 11\n"));
    EXPECT_EQ(text.find("top 10"), text.rfind("top 10")) << text;
    // Messages name the declaration's file, then the line and file of the instance.
    EXPECT_THAT(text, HasSubstr("(in function initialize in script starting at line 7 in " + kDataDir +
                                "script_proto.wrl, instansiated at line 16 in " + kDataDir + "script_proto.wrl )"));
    const worldload::WorldLoadReport xml = RunWorld("script_proto.x3d", 0.02);
    EXPECT_THAT(xml.Format(), HasSubstr("script_proto.x3d, instansiated at line 16 in ")) << xml.Format();
}

// A copy of a running script, such as one in a world made of copies, starts from the script's state.
TEST(ScriptWorlds, ACopyOfARunningScriptGoesOnFromItsState) {
    const worldload::WorldLoadReport report = RunWorld("script_copy.wrl", 0.1);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    EXPECT_THAT(text, HasSubstr("counter init 11 1\ncounter goes on 11 1\n"));
    EXPECT_EQ(text.find("counter top level"), text.rfind("counter top level")) << text;
    EXPECT_EQ(report.warningCount, 0u) << text;
}

// The script of a world made from text started when the text was read; the world it becomes runs it on.
TEST(ScriptWorlds, AWorldMadeFromTextKeepsItsStartedScript) {
    const worldload::WorldLoadReport report = RunWorld("replace_made_world.wrl", 0.1);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    EXPECT_THAT(text, HasSubstr("made initialize\nmade goes on\n"));
    EXPECT_EQ(text.find("made initialize"), text.rfind("made initialize")) << text;
    EXPECT_EQ(report.warningCount, 0u) << text;
}

// The host objects the script of a world made from text keeps go on with it, and are read safely once the
// Script node they were made for has gone with the old world.
TEST(ScriptWorlds, AWorldMadeFromTextKeepsTheHostObjectsItsScriptHolds) {
    const worldload::WorldLoadReport report = RunWorld("replace_made_world_values.wrl", 0.1);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    EXPECT_THAT(text, HasSubstr("made initialize translation 1\nmade goes on undefined 3 1 2 3 Kelvra Player (64-bit)\n"));
    EXPECT_EQ(report.warningCount, 0u) << text;
}

// The script's copy in the new world keeps which variables held one object: a route, the scene, the
// Browser and an Array changed through one of its variables.
TEST(ScriptWorlds, AWorldMadeFromTextKeepsWhatItsVariablesShared) {
    const worldload::WorldLoadReport report = RunWorld("replace_made_world_sharing.wrl", 0.1);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    EXPECT_THAT(text, HasSubstr("made shares true true true true 2\ncopy shares true true true true 3\n"));
    EXPECT_EQ(report.warningCount, 0u) << text;
}

TEST(ScriptWorlds, AViewpointOnlyAScriptHoldsIsNotBound) {
    const worldload::WorldLoadReport report = RunWorld("script_held_nodes.wrl", 0.1);
    ASSERT_TRUE(report.loaded) << report.Format();
    EXPECT_THAT(report.Format(), HasSubstr("held false\n"));
}

// A script's hold on a bound background is no place for it: taken out of its only group, by a list the
// script makes or by a routed one, it is unbound and its routes hear isBound FALSE.
TEST(ScriptWorlds, ABoundBackgroundTakenFromItsOnlyGroupIsUnbound) {
    const worldload::WorldLoadReport report = RunWorld("removed_backgrounds.wrl", 0.6);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    EXPECT_THAT(text, HasSubstr("isBound true\nremoved false\nisBound false\nisBound true\nisBound false\n"));
}

// A Script whose field holds the Script itself, or the group around it, is let go when its world closes:
// it shuts down once, its fields still holding their nodes, and nothing of the world is left behind.
TEST(ScriptWorlds, ScriptsHoldingThemselvesShutDownWhenTheWorldCloses) {
    const worldload::WorldLoadReport report = RunWorld("self_holding_scripts.wrl", 0.02);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    for (const char* line : {"self gone true\n", "ring gone 1\n", "copy gone true\n"}) {
        EXPECT_THAT(text, HasSubstr(line));
        if (std::string(line) != "copy gone true\n") {
            EXPECT_EQ(text.find(line), text.rfind(line)) << text;
        }
    }
}

// A Script that goes while another Script's values are being let go (its group's last holder was one of
// them) lets go of its own values before it is gone: the sensor only its value held leaves a live Script.
TEST(ScriptWorlds, AScriptFreedWhileAnotherLetsGoOfItsValuesLetsGoOfItsOwnFirst) {
    const worldload::WorldLoadReport report = RunWorld("cascade_release.wrl", 0.02);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    EXPECT_THAT(text, HasSubstr("inner holds TouchSensor\n"));
    EXPECT_THAT(text, HasSubstr("outer holds Switch\n"));
    EXPECT_EQ(report.warningCount, 0u) << text;
}

// Script text written inline in a classic url gives its inputOnly fields no variable from version 3 on:
// the name is the handler's alone. Older classic worlds and every XML Script declare them all.
TEST(ScriptWorlds, InputOnlyFieldsOfInlineClassicTextHaveNoVariableFromVersionThree) {
    testsupport::TempHome home;
    const std::string script = "function initialize() { print('e is ' + typeof e + ', f is ' + f); } function e(v) {}";
    const std::string classic = "Script { eventIn SFFloat e field SFFloat f 2 url \"javascript:" + script + "\" }\n";
    const struct {
        const char* name;
        std::string text;
        const char* printed;
    } cases[] = {
        {"now.wrl", "#VRML V2.0 utf8\n" + classic, "e is function, f is 2\n"},
        {"old.wrl", "#VRML V2.0 utf8\nMETA \"KelvraVersion\" \"2.0\"\n" + classic, "e is number, f is 2\n"},
        {"now.x3d",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<X3D profile=\"Immersive\"><Scene><Script>"
         "<field name=\"e\" type=\"SFFloat\" accessType=\"inputOnly\"/>"
         "<field name=\"f\" type=\"SFFloat\" accessType=\"initializeOnly\" value=\"2\"/><![CDATA[javascript:" +
             script + "]]></Script></Scene></X3D>\n",
         "e is number, f is 2\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = home.Root() + "/" + c.name;
        std::ofstream(path) << c.text;
        worldload::LoadOptions options;
        options.seconds = 0.05;
        const worldload::WorldLoadReport report = worldload::LoadWorld(path, options);
        ASSERT_TRUE(report.loaded) << report.Format();
        EXPECT_THAT(report.Format(), HasSubstr(c.printed)) << report.Format();
        EXPECT_EQ(report.warningCount, 0u) << report.Format();
    }
}

// The escapes of a quoted url are the scene file's, not the script's: both engines read the script as its
// author wrote it, and a saved world, in either encoding, reads back as the same script in the same engine,
// also when V8 was the scene's choice rather than the script's; saving that again changes no byte.
TEST(ScriptWorlds, SavedScriptsReadBackAsTheyWereWritten) {
    testsupport::TempHome home;
    // 1/3 prints with six digits in the own interpreter only, so the line also names the engine.
    const std::string script = "function initialize() { print(1/3 + ' ' + 'a\\'b\\\\c' + \"dq\" + \"e\\\"f\"); "
                               "Kelvra.saveWorld('saved.' + ext, Browser.currentScene.getNamedNode('S')); }\n";
    std::string escaped;
    for (const char c : script) {
        if (c == '"' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    struct Engine {
        const char* name;
        const char* marker;
        bool sceneUsesV8;
        const char* line;
    };
    const char* const own = "0.333333 a'b\\cdqe\"f\n";
    const char* const v8 = "0.3333333333333333 a'b\\cdqe\"f\n";
    for (const Engine engine : {Engine{"own", "", false, own}, Engine{"v8", "//V8", false, v8},
                                Engine{"meta", "", true, v8}}) {
        for (const std::string written : {"wrl", "x3d"}) {
            for (const std::string saved : {"wrl", "x3d"}) {
                SCOPED_TRACE(std::string(engine.name) + " " + written + " saved as " + saved);
                const std::string folder = home.Root() + "/" + written + saved + engine.name;
                std::filesystem::create_directories(folder);
                const std::string field = "field SFString ext \"" + saved + "\"";
                const std::string meta = engine.sceneUsesV8 ? "META \"UseV8\" \"true\"\n" : "";
                const std::string head =
                    engine.sceneUsesV8 ? "<head><meta name=\"UseV8\" content=\"true\"/></head>" : "";
                const std::string text =
                    written == "wrl"
                        ? "#VRML V2.0 utf8\n" + meta + "DEF S Script {\n  " + field + "\n  url \"javascript:" +
                              engine.marker + "\n" + escaped + "\"\n}\n"
                        : "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<X3D profile=\"Immersive\">" + head +
                              "<Scene>\n<Script DEF=\"S\"><field accessType=\"initializeOnly\" name=\"ext\" "
                              "type=\"SFString\" value='" + saved + "'/><![CDATA[javascript:" + engine.marker +
                              "\n" + script + "]]></Script>\n</Scene></X3D>\n";
                std::ofstream(folder + "/world." + written) << text;
                ExpectSavedWorldRunsAsWritten(folder + "/world." + written, folder + "/saved." + saved, engine.line);
            }
        }
    }
}

// Inline source in an X3D Script's url attribute runs in the own interpreter even when it opens with the
// V8 marker; saved in either encoding, it reads back in the same engine, and saving again changes no byte.
TEST(ScriptWorlds, AUrlAttributeScriptOpeningWithTheV8MarkerKeepsItsEngineWhenSaved) {
    testsupport::TempHome home;
    const char* const own = "0.333333\n";
    for (const std::string saved : {"wrl", "x3d"}) {
        SCOPED_TRACE("saved as " + saved);
        const std::string folder = home.Root() + "/" + saved;
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/world.x3d")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<X3D profile=\"Immersive\"><Scene>\n"
               "<Script DEF=\"S\" url=\"&quot;javascript://V8&#10;function initialize() { print(1/3); "
               "Kelvra.saveWorld('saved.' + ext, Browser.currentScene.getNamedNode('S')); }&quot;\">"
               "<field accessType=\"initializeOnly\" name=\"ext\" type=\"SFString\" value=\""
            << saved << "\"/></Script>\n</Scene></X3D>\n";
        ExpectSavedWorldRunsAsWritten(folder + "/world.x3d", folder + "/saved." + saved, own);
    }
}

// A script file that a V8 scene runs in V8 may open with the own marker by chance; saved inline in either
// encoding, where no scene choice goes with it, it still reads back in V8, and saving again changes no byte.
TEST(ScriptWorlds, AV8ScriptOpeningWithTheOwnMarkerKeepsItsEngineWhenSaved) {
    testsupport::TempHome home;
    const char* const v8 = "0.3333333333333333\n";
    for (const std::string saved : {"wrl", "x3d"}) {
        SCOPED_TRACE("saved as " + saved);
        const std::string folder = home.Root() + "/fetched-" + saved;
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/helpers.js")
            << "//Kelvra world helpers\nfunction initialize() { print(1/3); "
               "Kelvra.saveWorld('saved." << saved << "', Browser.currentScene.getNamedNode('S')); }\n";
        std::ofstream(folder + "/world.wrl") << "#VRML V2.0 utf8\nMETA \"UseV8\" \"true\"\n"
                                                "DEF S Script { url \"helpers.js\" }\n";
        ExpectSavedWorldRunsAsWritten(folder + "/world.wrl", folder + "/saved." + saved, v8);
    }
}

// A scene that names compatibility version 2.3 gets what 2.3 brings, exactly at 2.3: shared arguments, and
// the bbox fields as written rather than the computed box; in both encodings.
TEST(ScriptWorlds, CompatibilityVersionTwoPointThreeStartsAtItsOwnValue) {
    testsupport::TempHome home;
    const std::string script = "function f(a) { a.push(9); } "
                               "function initialize() { x = [1]; f(x); print('v' + x + ' ' + g.bboxSize); }";
    struct Version {
        const char* text;
        const char* line;
    };
    for (const Version version : {Version{"2.2", "v1 2 2 2\n"}, Version{"2.3", "v1,9 -1 -1 -1\n"}}) {
        const std::string classic = std::string("#VRML V2.0 utf8\nMETA \"KelvraVersion\" \"") + version.text +
                                    "\"\nDEF G Group { children Shape { geometry Box { } } }\n"
                                    "Script { field SFNode g USE G url \"javascript: " + script + "\" }\n";
        const std::string xml = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<X3D profile=\"Immersive\">"
                                            "<head><meta name=\"KelvraVersion\" content=\"") + version.text +
                                "\"/></head><Scene><Group DEF=\"G\"><Shape><Box/></Shape></Group>"
                                "<Script><field accessType=\"initializeOnly\" name=\"g\" type=\"SFNode\">"
                                "<Group USE=\"G\"/></field><![CDATA[javascript: " + script +
                                "]]></Script></Scene></X3D>\n";
        for (const auto& [name, text] : {std::pair{"v.wrl", classic}, std::pair{"v.x3d", xml}}) {
            SCOPED_TRACE(std::string(version.text) + " " + name);
            std::ofstream(home.Root() + "/" + name) << text;
            worldload::LoadOptions options;
            options.seconds = 0.02;
            const std::string log = worldload::LoadWorld(home.Root() + "/" + name, options).Format();
            EXPECT_THAT(log, HasSubstr(version.line)) << log;
        }
    }
}

} // namespace
