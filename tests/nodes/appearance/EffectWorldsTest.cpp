/*
 * Loads the same world in its classic and XML encodings and expects the same nodes and log lines
 * from both.
 */
#include "driver/WorldLoadReport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

// The macro has to expand to a string literal naming the directory; it is set outside this code.
const std::string kDataDir = std::string(KELVRA_TEST_DATA_DIR) + "/effects/";

// Both encodings reach the keyword handlers while reading and place every node in its field.
TEST(EffectWorldsTest, EffectAndCadNodesReadFromBothEncodings) {
    for (const char* file : {"effect_nodes.wrl", "effect_nodes.x3d"}) {
        SCOPED_TRACE(file);
        const worldload::WorldLoadReport report = worldload::LoadWorld(kDataDir + file);
        ASSERT_TRUE(report.loaded) << report.Format();
        EXPECT_EQ(report.errorCount, 0u) << report.Format();
        // The matcher needs exactly these two lines, in either order, so one additional message
        // fails the test.
        EXPECT_THAT(report.logLines,
                    ::testing::UnorderedElementsAre(
                        ::testing::HasSubstr("ReflectionTexture: Unknown update type: Always"),
                        ::testing::HasSubstr("RenderShape: Unknown depth function: less")));
        EXPECT_THAT(report.Format(), ::testing::Not(::testing::HasSubstr("not allowed")));
        for (const char* type :
             {"ReflectionTexture", "RefractionTexture", "RenderBuffer", "RenderShape", "RenderGroup",
              "CADAssembly", "CADPart", "CADFace", "CADLayer", "TextureProperties", "Background", "Fog"})
            EXPECT_EQ(report.nodesByType.count(type), 1u) << type << "\n" << report.Format();
        // The total is shared by both files, so a node added to one of them must be added to the
        // other and counted here.
        EXPECT_EQ(report.nodeCount, 30u) << report.Format();
    }
}

} // namespace
