#include "driver/WorldLoadReport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kDataDir = std::string(KELVRA_TEST_DATA_DIR) + "/layout/";

TEST(LayoutWorldsTest, FormThatFailsItsCheckIsReportedAtReadTime) {
    const worldload::WorldLoadReport report = worldload::LoadWorld(kDataDir + "form_bad_groups.wrl");
    ASSERT_TRUE(report.loaded) << report.Format();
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

} // namespace
