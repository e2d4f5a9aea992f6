#include "driver/WorldLoadReport.h"
#include "script/ScriptWorldChecks.h"
#include "services/support/TempHome.h"
#include "services/util/ProcessMemory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's own allocator answers for the heap (its interface header is not installed).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const std::string kV8DataDir = std::string(KELVRA_TEST_DATA_DIR) + "/script/v8/";

worldload::WorldLoadReport RunV8World(const std::string& file, double seconds, int runMilliseconds = 200) {
    worldload::LoadOptions options;
    options.seconds = seconds;
    options.settings = {{"config/script/maxRunMilliseconds", runMilliseconds},
                        {"config/script/maxHeapMegabytes", 16}};
    return worldload::LoadWorld(kV8DataDir + file, options);
}

// The own interpreter's world of the same name, with its scripts in V8.
TEST(V8Worlds, TimeSensorFractionReachesATransformThroughAScript) {
    const worldload::WorldLoadReport report = RunV8World("time_to_transform.wrl", 0.5);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    // V8 numbers the access types from 0, the own interpreter from 8.
    EXPECT_THAT(text, HasSubstr("start 0 0 0\nKelvra Player (64-bit) 5 41 3\n"));
    EXPECT_THAT(text, HasSubstr("initial 0 7 0\n"));
    EXPECT_THAT(text, HasSubstr("arrived true\n"));
    EXPECT_EQ(report.warningCount, 0u) << text;
}

// With V8, each file of a Script's url gets an engine of its own; the first one runs the script.
TEST(V8Worlds, EveryUrlFileGetsAnEngineAndTheFirstRuns) {
    const worldload::WorldLoadReport report = RunV8World("two_files.x3dv", 0.05);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    EXPECT_THAT(text, HasSubstr("first read\n"));
    EXPECT_THAT(text, HasSubstr("second read\n"));
    EXPECT_THAT(text, HasSubstr("first runs\n"));
    EXPECT_THAT(text, ::testing::Not(HasSubstr("second runs")));
    EXPECT_EQ(report.warningCount, 0u) << text;
}

TEST(V8Worlds, ScriptMakesNodesFromSceneTextAndRoutesThem) {
    const worldload::WorldLoadReport report = RunV8World("create_nodes.wrl", 0.2);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    EXPECT_THAT(text, HasSubstr("2 2 1 2 3\n"));
    EXPECT_THAT(text, HasSubstr("routed 4 5 6\n"));
    // After deleteRoute the new translation no longer reaches the scale.
    EXPECT_THAT(text, HasSubstr("unrouted 4 5 6\n"));
    EXPECT_THAT(text, HasSubstr("WARNING: Browser.addRoute: Unknown 'from' field \"nope\""));
    EXPECT_THAT(text, HasSubstr("WARNING: Browser.addRoute requires 4 parameters"));
    EXPECT_THAT(text, HasSubstr("one 2 2 2 0\n"));
}

// An MFNode element reads as an SFNode view of its place, not as null, also where the place holds no node
// (MFNode elements are element views like those of every other list of objects); a view of an empty place
// names the node put there later, one of a place the list cuts off keeps its node.
TEST(V8Worlds, NodeListsKeepTheirEmptyPlaces) {
    const worldload::WorldLoadReport report = RunV8World("node_lists.wrl", 0.1);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    EXPECT_THAT(text, HasSubstr("made 2 empty Group MFNode\n"));
    EXPECT_THAT(text, HasSubstr("filled Group true\n"));
    EXPECT_THAT(text, HasSubstr("kept 1 Group\n"));
    EXPECT_THAT(text, HasSubstr("grown 3 empty Shape\n"));
    // A view of a place the list loses keeps the node it named.
    EXPECT_THAT(text, HasSubstr("placed 3\nshrunk 0 Group\n"));
    EXPECT_EQ(report.warningCount, 0u) << text;
}

// A node's field read through its SFNode object follows the field: a node taken from it names what the
// field holds when it is used, and a value taken from it reads the field again.
TEST(V8Worlds, FieldsReadThroughANodeFollowTheField) {
    const worldload::WorldLoadReport report = RunV8World("node_views.wrl", 0.05);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    EXPECT_THAT(text, HasSubstr("geometry Sphere Sphere\ncleared undefined null\n"));
    EXPECT_THAT(text, HasSubstr("translation 1 2 3 2\nwritten 5 2 3\n"));
    EXPECT_EQ(report.warningCount, 0u) << text;
}

// An SFNode field variable reads what its field holds now: null once cleared, the new node once assigned,
// and the same object while the node stays.
TEST(V8Worlds, NodeFieldVariablesReadTheirNewNode) {
    const worldload::WorldLoadReport report = RunV8World("node_variables.x3dv", 0.05);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    EXPECT_THAT(text, HasSubstr("cleared true\nmoved Group Transform\nsame true\nfilled Transform\n"));
    EXPECT_EQ(report.warningCount, 0u) << text;
}

// A list or an image read through a node follows the node's field: after an assignment through the node
// or a route it shows the new value, and a write through it changes one element of the newer field
// instead of putting the old list back. An element held of it keeps the value the assignment or the route
// replaced.
TEST(V8Worlds, ListsAndImagesReadThroughANodeFollowTheField) {
    const worldload::WorldLoadReport report = RunV8World("list_views.wrl", 0.3);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    EXPECT_THAT(text, HasSubstr("stale 1 5 0 0\nelement 5 0 0 2\nwritten [6 0 0, 4 4 4]\n"));
    EXPECT_THAT(text, HasSubstr("children 0\nimage 2 1\n"));
    EXPECT_THAT(text, HasSubstr("routed [7 7 7, 8 8 8]\nafter [7 7 7, 9 9 9]\nheld 4 4 4\n"));
    EXPECT_THAT(text, HasSubstr("taken while routed 1 0 0 / 7 7 7\n"));
    EXPECT_EQ(report.warningCount, 0u) << text;
}

// A swap through a held element keeps both elements, in every kind of list, read through a node (through
// one copy of its list or two) or made by the script; an element held keeps its value once its place is
// given another or cut off, also by a whole list given to the field or by an event that shifts the list,
// and until then writes through it reach the list and every view of the place sees them.
TEST(V8Worlds, HeldElementsKeepTheirValueWhenTheirPlaceChanges) {
    const worldload::WorldLoadReport report = RunV8World("element_swaps.wrl", 0.05);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    for (const char* line : {
             "node list 2 1 3 / 2 1 3\n",
             // The element held through one copy of a node's list, the swap made through another.
             "two copies 1 2 3\n",
             "made nodes 3 2 1\n",
             "vectors [3 0 0, 2 0 0, 1 0 0] / [3 0 0, 2 0 0, 1 0 0]\n",
             "rotations [0 1 0 2, 1 0 0 1]\n",
             "strings [ b, a, c ]\n",
             "images 2 1\n",
             // Given the element it holds, a place keeps its views.
             "same again 3 4 0 0\n",
             // Writes through held elements and reads of them while they have their place.
             "through 5 6 0 / 5 6 0\n",
             // Replaced, the held element is a value of its own: writing it leaves the list alone.
             "replaced 7 7 7 / 8 0 0\n",
             "cut 3 0 0 1\n",
             "regrown 0 0 0 / 3 0 0\n",
             // A node held keeps the node alive after the list let go of it.
             "kept node 2 Transform\n",
             // A whole list given to a script's own field or to a node's changes its places as element stores do.
             "own replaced 1 0 0 / [9 9 9, 5 0 0]\n",
             "point replaced 1 0 0 2 0 0 / [8 8 8]\n",
             "point kept [8 1 8, 7 0 0]\n",
             "children replaced 5 4 0 0\n",
             // So do an event that shifts the list, the Script's field set through its node and the nodes a
             // file gives the list; a write made while the new list is converted reaches the node before it.
             "shifted 1 2\n",
             "own through the node 5 0 0 / [5 5 5, 4 4 4]\n",
             "written while converted [8 8 8, 9 9 9]\n",
             "loaded over 6 7\n",
             // A place that holds NaN still holds the same element when given it again.
             "nan kept nan 1 0\n",
             "answered 1 1 1 / 9 9 9, 0 0 0 / 1 1 1, 0 1 0 / 0 2 0\n",
         })
        EXPECT_THAT(text, HasSubstr(line));
    EXPECT_EQ(report.warningCount, 0u) << text;
}

// Loops over a list taken from a node are linear in its length: reading copies the list once, element
// writes hand it to the node once, and a whole list given to lists held element by element visits each
// held place once; events given to a node while views of its lists are held (children added one by one,
// an interpolator sampled) each visit what they change. Four times the elements take about four times as
// long (the bound is generous; a copy per element would be sixteen times, and would not end in the run's
// time).
TEST(V8Worlds, LoopsOverAListReadThroughANodeAreLinear) {
    const worldload::WorldLoadReport report = RunV8World("list_view_loop.wrl", 0.05, 30000);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    for (const char* loop : {"read", "write", "replace", "add", "sample"}) {
        const size_t at = text.find(std::string(loop) + " ");
        ASSERT_NE(at, std::string::npos) << loop << "\n" << text;
        double small = 0, large = 0;
        ASSERT_EQ(std::sscanf(text.c_str() + at + std::strlen(loop), " %lf %lf", &small, &large), 2) << text;
        EXPECT_LE(large, 10 * small + 300) << loop << "\n" << text;
    }
    EXPECT_THAT(text, ::testing::Not(HasSubstr("wrong sum")));
    EXPECT_THAT(text, ::testing::Not(HasSubstr("not written")));
    EXPECT_THAT(text, ::testing::Not(HasSubstr("not kept")));
    EXPECT_EQ(report.warningCount, 0u) << text;
}

// A component write of the value held (also -0 over 0, and a float colour's 0.1 again) sends nothing;
// NaN always differs. setHSV reports its change like a component write, so the output is sent.
TEST(V8Worlds, ComponentWritesSendOnlyRealChanges) {
    const worldload::WorldLoadReport report = RunV8World("equal_components.wrl", 0.3);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    EXPECT_THAT(text, HasSubstr("r 0 1 0 0.5\nsame 0 2 3\nnan once\nv nan 2 3\nnan again\nv nan 2 3\n"
                                "changed\nc 0.1 0.25 0\nfrom hsv\nc 0 0 1\n"));
    EXPECT_EQ(report.warningCount, 0u) << text;
}

TEST(V8Worlds, NamedBindsReachOuterScopesAndCopiesSayWhereTheirInstanceIs) {
    const worldload::WorldLoadReport report = RunV8World("named_binds.wrl", 0.1);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    EXPECT_THAT(text, HasSubstr("bound false true\n"));
    EXPECT_THAT(text, HasSubstr("WARNING: Unable to set global value: place (in script starting at line 10 in " +
                                kV8DataDir + "named_binds.wrl, instansiated at line 16 in " + kV8DataDir +
                                "named_binds.wrl )"));
}

TEST(V8Worlds, LinksAskedForEveryFrameOpenOnce) {
    scriptworlds::ExpectLinksAskedForEveryFrameOpenOnce(
        [](const std::string& file, double seconds) { return RunV8World(file, seconds); });
}

TEST(V8Worlds, ListElementReadsGrowInProportion) {
    scriptworlds::ExpectListElementReadsGrowInProportion(
        [](const std::string& file, double seconds) { return RunV8World(file, seconds, 60000); });
}

// An element written alone through the node is one delivery of the whole list, in the order written, to a
// node that takes its own field and to one that takes a copy; reads between the writes see each of them.
TEST(V8Worlds, ListElementWritesDeliverTheWholeList) {
    const worldload::WorldLoadReport report = RunV8World("list_element_writes.wrl", 0.05);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    EXPECT_THAT(text, HasSubstr("grown [1 1 1, 0 0 0, 0 0 0, 4 5 6]\nread again 2 2 2 / 2 2 2 4\n"
                                "paths [7 7 7, 0 8 0, 7 7 7, 4 5 6]\nheld [7 7 5, 3 3 3, 7 7 7, 4 5 6]\n"
                                "replaced [0 0 0, 1 1 1] / 1 1 1\nkeys [0.25, 0.75]\n"
                                "delivered [0, 3]\ndelivered [1, 3]\nkept [2, 0, 4]\n"));
    EXPECT_THAT(text, HasSubstr("routed 4 4 5 6 | 4 5 6\n"));
    EXPECT_THAT(text, HasSubstr("keys routed [0.25, 0.75]\n"));
    EXPECT_EQ(report.warningCount, 0u) << text;
}

// The heap in use: the sanitizer's count of live blocks (freed blocks it keeps back are not in it), or
// malloc's.
size_t HeapBytesInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// The most heap in use while `run` runs beyond what was in use before, looked at every millisecond.
template <class Run> size_t PeakHeapGrowth(Run run) {
    const size_t before = HeapBytesInUse();
    std::atomic<bool> done{false};
    std::atomic<size_t> peak{before};
    std::thread sampler([&] {
        while (!done) {
            const size_t now = HeapBytesInUse();
            if (now > peak)
                peak = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    run();
    done = true;
    sampler.join();
    return peak > before ? peak - before : 0;
}

// Writing a node's list one element at a time through the node, a whole element or one component of it, a
// group's child or a node of another Script's list, takes time in proportion to the list; another Script's
// list written so holds no copy of it per write.
TEST(V8Worlds, ListElementWritesGrowInProportion) {
    const worldload::WorldLoadReport report = RunV8World("list_element_writes_growth.wrl", 0.02, 60000);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    EXPECT_THAT(text, ::testing::ContainsRegex("sizes [0-9]+ 8\n"));
    EXPECT_THAT(text, ::testing::ContainsRegex("held [0-9]+ 8 8\n"));
    scriptworlds::ExpectGrowthsInProportion(text,
                                            {"points x", "components x", "keys x", "children x", "script nodes x"});
    EXPECT_EQ(report.warningCount, 0u) << text;
    worldload::WorldLoadReport memory;
    const size_t grown = PeakHeapGrowth([&] { memory = RunV8World("list_element_writes_memory.wrl", 0.02, 60000); });
    EXPECT_THAT(memory.Format(), HasSubstr("vals 8000 7999 NaN\n"));
    EXPECT_EQ(memory.warningCount, 0u) << memory.Format();
    EXPECT_LT(grown, size_t{32} << 20) << memory.Format();
}

// Walking a scene's routes one element at a time, a member of each read, takes time in proportion to the
// routes, in a scene the script made and in its own, and so does deleting every route through a list read
// before: the world prints how many times longer eight times as many routes took.
TEST(V8Worlds, RouteWalksGrowInProportion) {
    const worldload::WorldLoadReport report = RunV8World("scene_list_reads.wrl", 0.02, 60000);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    EXPECT_THAT(text, HasSubstr("made 200 1600\nmade routes x"));
    EXPECT_THAT(text, HasSubstr("own 200\nown 1600\nown routes x"));
    EXPECT_THAT(text, HasSubstr(" left 0\n"));
    scriptworlds::ExpectGrowthsInProportion(text, {"made routes x", "own routes x", "made deletes x", "own deletes x"});
    EXPECT_EQ(report.warningCount, 0u) << text;
}

TEST(V8Worlds, ScriptMadeNodesNeverTakeTheirOwnAncestor) {
    scriptworlds::ExpectScriptMadeNodesNeverTakeTheirOwnAncestor(
        [](const std::string& file, double seconds) { return RunV8World(file, seconds); });
}

TEST(V8Worlds, TopLevelCodeThatMakesNodesFromTextStillInitializes) {
    scriptworlds::ExpectTopLevelCodeThatMakesNodesFromTextStillInitializes(
        [](const std::string& file, double seconds) { return RunV8World(file, seconds); });
}

TEST(V8Worlds, ScriptsMadeByAScriptRunTheirInitializeBeforeTheCallReturns) {
    const worldload::WorldLoadReport report = RunV8World("made_scripts.wrl", 0.05);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    EXPECT_THAT(text, HasSubstr("4321\nmade 1\npart ran\nunplaced 0\npart ran\nplaced 1\n"));
    EXPECT_EQ(report.warningCount, 0u) << text;
}

// Each bad script ends with its message; the world and the scripts after it go on. Filling 16 MB takes the
// greedy script about a fifth of a second of processor time, so the run clock is ten times that: on a
// loaded machine too the memory limit, not the clock, stops it.
TEST(V8Worlds, HostileScriptsEndWithAMessage) {
    const auto start = std::chrono::steady_clock::now();
    const worldload::WorldLoadReport report = RunV8World("hostile.wrl", 0.1, 2000);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    for (const char* message : {
             "WARNING: Script stopped: it ran longer than 2 seconds (in function initialize",
             "WARNING: Script stopped: it used more than 16 MB of memory (in function initialize",
             "SyntaxError: Unexpected token ';'",
             "refused RangeError: Invalid array length\n",
             "grown [0, 0, 0, 1]\n",
             "still running\n",
         })
        EXPECT_THAT(text, HasSubstr(message)) << text;
}

// Runs huge_fills.wrl within an address-space limit of 2 GB above what the process has mapped and exits 0
// if each huge fill ended its script with the memory message, the ordinary fills gave what the language
// gives, and a later event reached the world.
[[noreturn]] void RunHugeFillsWithinTwoGigabytes() {
    const rlim_t limit = core::MappedBytes() + (rlim_t{2} << 30);
    const rlimit space{limit, limit};
    setrlimit(RLIMIT_AS, &space);
    const std::string text = RunV8World("huge_fills.wrl", 1, 60000).Format();
    std::fprintf(stderr, "%s", text.c_str());
    const std::string stopped = "WARNING: Script stopped: it used more than 16 MB of memory";
    const size_t first = text.find(stopped);
    const bool held = first != std::string::npos && text.find(stopped, first + 1) != std::string::npos &&
                      text.find("filled") == std::string::npos &&
                      text.find("small ,2,2, 1,0,0 {\"0\":5,\"1\":5,\"length\":2} 0,7,7 fill 1 "
                                "function fill() { [native code] }\n"
                                "null TypeError: Cannot convert undefined or null to object\n"
                                "frozen TypeError: Cannot assign to read only property '0' of object "
                                "'[object Array]'\n") != std::string::npos &&
                      text.find("later event\n") != std::string::npos;
    std::exit(held ? 0 : 1);
}

// A fill of a huge array or array-like, which V8 writes in a loop of its own that holds a handle and a
// string per element and heeds no stop, ends its script with the memory message, within an address-space
// limit well below what that loop takes; ordinary fills go on as the language has them, and so does the
// world. In a process of its own, which alone bears the limit.
TEST(V8Worlds, HugeFillsEndTheirScriptNotTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunHugeFillsWithinTwoGigabytes(), ::testing::ExitedWithCode(0), "");
}

// Scripts share one isolate: the watchdog's stop ends only the call that ran too long, also when that call
// runs inside another script's call, and a call is charged only for its own time.
TEST(V8Worlds, ARunawayCallInsideAnotherScriptsCallEndsAlone) {
    const worldload::WorldLoadReport report = RunV8World("shared_isolate.wrl", 0.1);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    EXPECT_THAT(text, HasSubstr("outer starts\nWARNING: Script stopped: it ran longer than 0.2 seconds (in function "
                                "poke, in script starting at line 7 "));
    EXPECT_THAT(text, HasSubstr("outer goes on\n"));
    EXPECT_THAT(text, HasSubstr("calm poked 2\nWARNING: Script stopped: it ran longer than 0.2 seconds (in "
                                "function initialize, in script starting at line 22 "));
    EXPECT_THAT(text, HasSubstr("calm poked 3\nlast runs\n"));
    // Two inner calls of 0.12 seconds each: the outer call waited longer than its limit but ran far less.
    EXPECT_THAT(text, HasSubstr("patient outer done\n"));
    EXPECT_EQ(report.warningCount, 2u) << text;
}

// The scene, route, declaration, field-definition and information classes over a small X3D world; a route
// object whose route was deleted (through it, or by Browser.deleteRoute) answers with a script error.
TEST(V8Worlds, SceneClassesDescribeAndEditTheScene) {
    const worldload::WorldLoadReport report = RunV8World("scene_classes.x3dv", 0.1);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    for (const char* line : {
             "scene [object X3DScene] 3.2 VRML Immersive Immersive 3 true\n",
             // The scene's components are ComponentInfo objects.
             "components 2 Geospatial:1 NURBS:2 false true\n",
             "meta tester||\nmeta again me\n",
             "protos 1 [object V8X3DProtoDeclaration] Pt false undefined\n",
             "field [object X3DFieldDefinition] a 3 5\nfield [object X3DFieldDefinition] b 0 36\nfresh true true\n",
             "extern 1 [object V8X3DExternProtoDeclaration] Ext true 6\n",
             "instance 1 2 3 1 2 3 undefined\n",
             "createNode 0 0 0 undefined undefined\n",
             "routes 1 [object X3DRoute] Clock fraction_changed Mover set_fraction\n",
             "added translation scale value_changed 4\nkept 4\n",
             "WARNING: X3DScene.addRoute requires 4 parameters\n",
             "WARNING: X3DScene.addRoute requires first parameter to be a node\n",
             "WARNING: X3DScene.addRoute requires third parameter to be a node\n",
             "WARNING: X3DScene.addRoute: Unknown 'from' field \"nope\"\n",
             "WARNING: X3DScene.addRoute: Unknown 'to' field \"set_nope\"\n",
             "WARNING: X3DScene.addRoute: Unable to create route\n",
             "WARNING: Browser.addRoute: Unknown 'from' field \"nope\"\n",
             "named T undefined\nrenamed Made\nremoved undefined\nimports undefined undefined\nworld true\n",
             "refused Cannot directly create an instance of X3DScene\n",
             "refused Cannot call constructor as function\n",
             "refused Cannot directly create an instance of V8X3DRoute\n"
             "refused Cannot directly create an instance of V8X3DRoute\n",
             "refused Cannot directly create an instance of ComponentInfo\n",
             "empty undefined undefined\n",
             "profiles 6 Core:3 3 undefined true\n",
             "routed 2 3 4\n",
             // The members of a deleted route's objects answer undefined and throw nothing.
             "deleted undefined undefined\n",
             "gone undefined undefined\nleft 2\n",
             "unrouted 2 3 4 5 6 7\n",
         })
        EXPECT_THAT(text, HasSubstr(line)) << text;
    EXPECT_EQ(report.warningCount, 8u) << text;
}

// What a script holds of the scene follows it: an element of a node's list read through the node answers the
// field base for the list, whether the list was copied yet or not; removeNamedNode takes the node out of the
// lists the script holds too, and a change made through one before the removal does not put it back; a scene's
// routes answer as an array whatever the script did to Reflect or its functions, and a getter on
// Array.prototype is given the list itself.
TEST(V8Worlds, HeldListsFollowTheSceneAndKeepTheirArrayOperations) {
    const struct {
        const char* world;
        const char* lines;
    } cases[] = {
        {"list_element_field_base.wrl", "element children 42 true true\ncopied children 42\n"},
        {"removed_named_node.wrl", "changed Shape,Group group Shape,Group\nwhole Group\n"},
        {"route_list_reflect.wrl", "itself true\nkeys 0,1\nemptied 0 2\nnames 0,1,length spread 2\n"},
    };
    for (const auto& c : cases) {
        const worldload::WorldLoadReport report = RunV8World(c.world, 0.05);
        ASSERT_TRUE(report.loaded) << c.world << "\n" << report.Format();
        const std::string text = report.Format();
        EXPECT_THAT(text, HasSubstr(c.lines)) << c.world;
        EXPECT_EQ(report.warningCount, 0u) << c.world << "\n" << text;
    }
}

// A world made of copies, of the shown world's nodes or of nodes made from text, takes over each running script
// where it is: its top-level code and initialize run once, and its field variables name the copy's values. A
// route object the script kept is read safely after the Script node it was made in has gone.
TEST(V8Worlds, CopiesThatReplaceTheWorldGoOnWithTheirScripts) {
    const worldload::WorldLoadReport made = RunV8World("replace_made_world.wrl", 0.1);
    ASSERT_TRUE(made.loaded) << made.Format();
    const std::string madeText = made.Format();
    EXPECT_THAT(madeText, HasSubstr("made top level\nmade initialize 1 translation\nmade goes on 1 4 5 6\nmade route "));
    EXPECT_EQ(madeText.find("made top level"), madeText.rfind("made top level")) << madeText;
    EXPECT_EQ(made.warningCount, 0u) << madeText;

    const worldload::WorldLoadReport copied = RunV8World("script_copy.wrl", 0.1);
    ASSERT_TRUE(copied.loaded) << copied.Format();
    const std::string copiedText = copied.Format();
    EXPECT_THAT(copiedText, HasSubstr("counter init 11 1\ncounter goes on 11 1\n"));
    EXPECT_EQ(copiedText.find("counter top level"), copiedText.rfind("counter top level")) << copiedText;
    EXPECT_EQ(copied.warningCount, 0u) << copiedText;
}

// The Browser members under the own interpreter's URL policy; a scene object of the old world used in its
// script's shutdown, as the world is replaced, is a script error, while a scene the script made lives on.
TEST(V8Worlds, BrowserMembersAndAReplacedWorld) {
    const worldload::WorldLoadReport report = RunV8World("browser_members.wrl", 0.2);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    for (const char* line : {
             "description status text status text\n",
             "world true 0 0\n",
             "property string unknown property undefined\n",
             // The members are those of the Browser object, and no more.
             "listeners undefined undefined undefined false\n",
             // print continues the line, println ends it.
             "printed 1 true and ended\n",
             "fromString [object X3DScene] 1 2 3 undefined undefined\n",
             "xml #DEF X\nTransform{}\n",
             "vrml 2 undefined\n",
             "WARNING: Unable to parse \"Nonsense {\"\n",
             "fromURL 7 8 9\n",
             "holder 1 7 8 9\n",
             "loadURLString \"\" undefined\n",
             "WARNING: Browser.loadURL() opens only http, https, ftp and mailto addresses: /etc/passwd\n",
             "WARNING: Browser.loadURL() opens only http, https, ftp and mailto addresses: ",
             "before 0 0 50\n",
             "shutdown Error: The scene of this X3DScene is no longer loaded\n",
             "made 1 2 3\n",
         })
        EXPECT_THAT(text, HasSubstr(line)) << text;
    // A URL that reads nothing is the downloader's and the readers' to report.
    EXPECT_THAT(text, Not(HasSubstr("createX3DFromURL"))) << text;
}

// SFImage (members, copies, sizes out of range refused), MFImage element views that outlive their element,
// and the matrix classes: rows by index, construction forms and the methods.
TEST(V8Worlds, ImageAndMatrixClasses) {
    const worldload::WorldLoadReport report = RunV8World("image_matrix.wrl", 0.05);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    for (const char* line : {
             "2 1 3\n0xff0000 0x00ff00\n",
             "0 0 0|0 0 0|1 1 1\n0x0a|1\n",
             "8\n4 2 2 1\n0x01 0x02\n0x03 0x04\n1\n99\n2 1\n",
             "RangeError: Image size out of range\n-1\nRangeError: Image size out of range\n",
             "3 [ 2 2 1\n0x63 0x02\n0x03 0x04, 2 2 2\n0x0063 0x0002\n0x0003 0x0004, 0 0 0 ] 2\n",
             // An element held keeps its image when the list is cut short.
             "2 2 2 1\n0x63 0x02\n0x03 0x04\n2\n41 41 9\n",
             "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1|1 2 0 0 0 0 0 0 0|nan 5 0 0 0 0 0 0 0|2 0 0 0 2 0 0 0 2\n",
             "7,8,9 3\nIndex Out Of Bounds\n1,2,3\n",
             "1 0 0 0 1 0 0 0 1\n1 0 0 0 1 0 3 4 1\nnan nan nan nan nan nan nan nan nan\n",
             "3 4 | 0 0 0.5 | 2 2\n5.78318",
             "1 2 3 | 0 1 0 1 | 2 2 2\n1 2 3 | 0 0 0 | undefined\n",
             "2 0 0 0 0 1 0 0 0 0 1 0 10 0 0 1 | 2 0 0 0 0 1 0 0 0 0 1 0 5 0 0 1 | "
             // The cofactors' negative zeros stay in the inverse.
             "0.5 -0 0 -0 -0 1 -0 0 0 -0 1 -0 -0 0 -0 1 | 1 0 0 5 0 1 0 0 0 0 1 0 0 0 0 1\n",
             "[1 0 0 0 1 0 0 0 1] 0,1,0\n1 0 0 0 | 2 3 4\n1 2 true true\n",
             // getTransform reports the matrix it was called on.
             "heard 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n",
         })
        EXPECT_THAT(text, HasSubstr(line)) << text;
    EXPECT_EQ(report.warningCount, 0u) << text;
}

// A script's relative names resolve against the file of the scene that holds it, an Inline's own file too.
TEST(V8Worlds, ScriptsInsideAnInlineLoadBesideTheInlinesFile) {
    const worldload::WorldLoadReport report = RunV8World("inline_base.wrl", 0.05);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    for (const char* line : {"v8 beside #DEF Beside\nGroup{}", "own beside Group{}"})
        EXPECT_THAT(text, HasSubstr(line)) << text;
    EXPECT_THAT(text, Not(HasSubstr("unable to load"))) << text;
}

// The node class's methods on nodes of the world: type and DEF name, bounds, field definitions, parents,
// the node written as VRML and XML, and names that are no field read as undefined and keep nothing.
TEST(V8Worlds, NodeMethodsDescribeTheirNode) {
    const worldload::WorldLoadReport report = RunV8World("node_methods.wrl", 0.1);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    for (const char* line : {
             "names Transform B ",
             "bounds 2 4 6 | 0 0 0\n",
             "fields true addChildren\n",
             "parents true G Transform\n",
             "text \"#DEF B\\nTransform{}\" \"\"\n",
             "written true true true true undefined undefined\n",
             "set Unable to set value string\n",
             "unknown undefined undefined 0\n",
             "empty undefined undefined 0 0 undefined\n",
             "call Cannot call SFNode constructor as function\n",
         })
        EXPECT_THAT(text, HasSubstr(line)) << text;
    EXPECT_EQ(report.warningCount, 0u) << text;
}

// An SFNode field is cleared by null, not by undefined; the global object's properties come in their order;
// the SFNode constructor reads classic node text only and says nothing when it makes no node; a field
// without a script class throws; the parents of a node are the fields that hold it, without the script's copies.
TEST(V8Worlds, AssignmentRulesGlobalsAndParents) {
    const worldload::WorldLoadReport report = RunV8World("assignment_rules.wrl", 0.1);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    for (const char* line : {
             "globals print n gc Browser Kelvra X3DConstants MFBool MFColor MFColorRGBA MFDouble MFFloat MFImage "
             "MFInt32 MFMatrix3d MFMatrix3f MFMatrix4d MFMatrix4f MFNode MFRotation MFString MFTime MFVec2d MFVec2f "
             "MFVec3d MFVec3f MFVec4d MFVec4f SFBool SFColor SFColorRGBA SFDouble SFFloat SFImage SFInt32 SFMatrix3d "
             "SFMatrix3f SFMatrix4d SFMatrix4f SFNode SFRotation SFString SFTime SFVec2d SFVec2f SFVec3d SFVec3f "
             "SFVec4d SFVec4f Matrix3 Matrix4 VrmlMatrix parents nodes initialize\n",
             "gc gc function\n",
             "parents 2 G S\nread 2 G S\nmade 3 G S undefined\n",
             "WARNING: Unable to set global value: n (in script starting at line 8 in ",
             "undefined A\nnull null\n",
             "text [] []\n",
             "url Type represented by url not implemented yet!\n",
             // The MFNode made above is a place; the event's value is the Script's own field.
             "event 4 G S undefined S\n",
         })
        EXPECT_THAT(text, HasSubstr(line)) << text;
    EXPECT_THAT(text, Not(HasSubstr("X3DParser"))) << text;
}

} // namespace
