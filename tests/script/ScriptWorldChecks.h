#pragma once

// What a world must show in either script engine, checked the same way for both: each engine's world
// test runs the world through its own engine and hands the report here.
#include "driver/WorldLoadReport.h"
#include "services/support/TempHome.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <thread>

namespace scriptworlds {

using RunWorldFunction = std::function<worldload::WorldLoadReport(const std::string& file, double seconds)>;

// A script that asks every frame to open a page hands it to the desktop's opener once, and a refused local
// address is said once: the user has not acted in between.
inline void ExpectLinksAskedForEveryFrameOpenOnce(const RunWorldFunction& run) {
    testsupport::TempHome home;
    const std::string bin = home.Root() + "/bin";
    std::filesystem::create_directories(bin);
    const std::string record = home.Root() + "/opened.txt";
    std::ofstream(bin + "/xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << record << "'\n";
    std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin + ":" + savedPath).c_str(), 1);
    const worldload::WorldLoadReport report = run("link_every_frame.wrl", 0.6);
    setenv("PATH", savedPath.c_str(), 1);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    EXPECT_THAT(text, ::testing::HasSubstr("asked 30 times"));
    EXPECT_THAT(text, ::testing::HasSubstr(
                          "Browser.loadURL() opens only http, https, ftp and mailto addresses: /tmp/other.wrl"));
    EXPECT_EQ(report.warningCount, 1u) << text;
    // The opener runs detached: a bounded wait for a second line that must not come.
    std::string opened;
    for (int i = 0; i < 50; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(record);
        opened.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    EXPECT_EQ(opened, "http://127.0.0.1:9/page.html\n");
}

// A growth world prints "<label>N" for each of its walks, N how many times longer the walk of eight times the
// input took: about 8 in proportion, 40 to several hundred when each step costs as much as the whole input.
// The bound leaves room for a loaded machine: the times are the wall clock of the script.
inline void ExpectGrowthsInProportion(const std::string& text, std::initializer_list<const char*> labels) {
    for (const char* label : labels) {
        const size_t at = text.find(label);
        ASSERT_NE(at, std::string::npos) << text;
        EXPECT_LT(std::stoi(text.substr(at + std::strlen(label))), 30) << label << "\n" << text;
    }
}

// A loop reading one element of a node's list at a time, its length in the loop's test, takes time in
// proportion to the list, and so does emptying a group child by child with its first child read for each
// removal: the world prints how many times longer a list eight times as long took.
inline void ExpectListElementReadsGrowInProportion(const RunWorldFunction& run) {
    const worldload::WorldLoadReport report = run("list_element_reads.wrl", 0.02);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    EXPECT_THAT(text, ::testing::HasSubstr("children 200 1600\n"));
    ExpectGrowthsInProportion(text, {"children x", "keys x", "removals x"});
    EXPECT_EQ(report.warningCount, 0u) << text;
}

// Nodes a script made are held by its fields first; their groups still count, so a cycle is refused with a
// warning at every path, and the frames after it draw the world instead of recursing through it.
inline void ExpectScriptMadeNodesNeverTakeTheirOwnAncestor(const RunWorldFunction& run) {
    using ::testing::HasSubstr;
    const worldload::WorldLoadReport report = run("made_cycles.wrl", 0.1);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    EXPECT_THAT(text, HasSubstr("WARNING: Refused to place a Transform node in field 'addChildren' of Group: the node "
                                "would become its own ancestor\nadded 0\n"));
    EXPECT_THAT(text, HasSubstr("field 'children' of Group: the node would become its own ancestor\nset 0\n"));
    EXPECT_THAT(text, HasSubstr("field 'children' of Group: the node would become its own ancestor\nelement 0\n"));
    EXPECT_THAT(text, HasSubstr("field 'proxy' of Collision: the node would become its own ancestor\nproxy true\n"));
    EXPECT_THAT(text, HasSubstr("field 'children' of Group: the node would become its own ancestor\nplaced 4\n"));
    EXPECT_THAT(text, HasSubstr("frame ran\n"));
    EXPECT_EQ(report.warningCount, 5u) << text;
}

// A script whose top-level code makes a node from scene text starts the scripts of the world, but is
// initialized itself once its top-level code has run.
inline void ExpectTopLevelCodeThatMakesNodesFromTextStillInitializes(const RunWorldFunction& run) {
    const worldload::WorldLoadReport report = run("top_level_nodes.wrl", 0.05);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    EXPECT_THAT(text, ::testing::HasSubstr("maker initialized 2\n"));
    EXPECT_THAT(text, ::testing::HasSubstr("after initialized\n"));
    EXPECT_EQ(report.warningCount, 0u) << text;
}

} // namespace scriptworlds
