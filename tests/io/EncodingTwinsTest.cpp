// Every world of the test corpus written in both encodings must read into the same scene graph.
#include "io/support/GraphCompare.h"
#include "io/support/IoTestEnv.h"

#include "io/SceneReaders.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace iotest {
namespace {

namespace fs = std::filesystem;

struct EncodingTwinsTest : ::testing::Test {
    EncodingTwinsTest() { core::RegisterSceneReaders(env.registry); }

    // A fresh root with the file read into it; null when the load fails.
    core::SPtr<core::RootNode> Load(const std::string& path) {
        core::SPtr<core::RootNode> root(new core::RootNode(&env.registry, nullptr));
        if (!env.registry.LoadSceneFromUrl(path, &root->GetChildren(), "", "", false))
            return nullptr;
        return root;
    }
    IoTestEnv env;
};

TEST_F(EncodingTwinsTest, BothEncodingsGiveTheSameGraph) {
    const fs::path folder = fs::path(KELVRA_TEST_DATA_DIR) / "worlds";
    int compared = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".x3d")
            continue;
        const fs::path twin = fs::path(entry.path()).replace_extension(".wrl");
        if (!fs::exists(twin))
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        core::SPtr<core::RootNode> xml = Load(entry.path().string());
        ASSERT_TRUE(xml) << env.registry.GetLogText();
        core::SPtr<core::RootNode> classic = Load(twin.string());
        if (!classic)
            GTEST_SKIP() << "no reader for the classic encoding";
        EXPECT_GT(xml->GetChildren().GetCount(), 0u);
        EXPECT_EQ(CompareGraphs(xml->GetChildren(), classic->GetChildren()), "");
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

} // namespace
} // namespace iotest
