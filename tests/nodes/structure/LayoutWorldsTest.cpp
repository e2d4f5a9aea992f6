/*
 * Loads world files from the layout test data directory with worldload::LoadWorld and checks the
 * report that comes back: the loaded flag, the error and warning counts, the node counts by type
 * and the formatted text. Each test asserts the loaded flag before anything else and streams the
 * whole report into that failure, so a file that cannot be read stops the test there and does not
 * show up as a wrong count.
 */
#include "driver/WorldLoadReport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kDataDir = std::string(KELVRA_TEST_DATA_DIR) + "/layout/";

TEST(LayoutWorldsTest, FormThatFailsItsCheckIsReportedAtReadTime) {
    const worldload::WorldLoadReport report = worldload::LoadWorld(kDataDir + "form_bad_groups.wrl");
    ASSERT_TRUE(report.loaded) << report.Format();
    // A failed check does not fail the load. Value 5 at index 0 is above the maximum of 2.
    EXPECT_THAT(report.Format(), ::testing::HasSubstr("Bad groups value (index:0 value:5 maxValue:2)"));
}

TEST(LayoutWorldsTest, LayoutAndTwoDimensionalNodesReadFromAFile) {
    const worldload::WorldLoadReport report = worldload::LoadWorld(kDataDir + "layout_nodes.x3d");
    ASSERT_TRUE(report.loaded) << report.Format();
    EXPECT_EQ(report.errorCount, 0u) << report.Format();
    EXPECT_EQ(report.warningCount, 0u) << report.Format();
    for (const char* type :
         {"LayoutLayer", "LayoutGroup", "ScreenGroup", "ScreenFontStyle", "Form", "Transform2D"})
        EXPECT_EQ(report.nodesByType.count(type), 1u) << type << "\n" << report.Format();
    EXPECT_EQ(report.nodesByType.at("Layout"), 2u) << report.Format();
}

// Keyword lists reach a Layout through its handlers from an XML file but are filled in place from a
// classic one: either way each unknown word is reported once.
TEST(LayoutWorldsTest, UnknownLayoutKeywordsAreReportedOnceFromEitherEncoding) {
    for (const char* file : {"layout_keywords.wrl", "layout_keywords.x3d"}) {
        SCOPED_TRACE(file);
        const worldload::WorldLoadReport report = worldload::LoadWorld(kDataDir + file);
        ASSERT_TRUE(report.loaded) << report.Format();
        const std::string text = report.Format();
        for (const char* message : {"Layout - Unknown alignment: right\n", "Layout - Unknown unit: PIXELS\n",
                                    "Layout - Unknown scaleMode: FIT\n"}) {
            const size_t first = text.find(message);
            EXPECT_NE(first, std::string::npos) << message << text;
            // The first and last match at one position mean exactly one occurrence.
            EXPECT_EQ(first, text.rfind(message)) << message << text;
        }
        // Three messages and three warnings leave no room for an unexpected one.
        EXPECT_EQ(report.warningCount, 3u) << text;
    }
}

} // namespace
