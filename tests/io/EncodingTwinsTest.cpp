// Every world of the test corpus written in both encodings must read into the same scene graph.
#include "io/support/GraphCompare.h"
#include "io/support/IoTestEnv.h"

#include "core/module/ModelFileInfo.h"
#include "io/SceneReaders.h"
#include "nodes/structure/Inline.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace iotest {
namespace {

namespace fs = std::filesystem;

struct EncodingTwinsTest : ::testing::Test {
    EncodingTwinsTest() { core::RegisterSceneReaders(env.registry); }

    // A fresh root with the file read into it and its top-level Inlines loaded; null when the load fails.
    core::SPtr<core::RootNode> Load(const std::string& path) {
        core::SPtr<core::RootNode> root(new core::RootNode(&env.registry, nullptr));
        if (!env.registry.LoadSceneFromUrl(path, &root->GetChildren(), "", "", false))
            return nullptr;
        for (const core::SPtr<core::NodeBase>& node : root->GetChildren().GetNodes())
            if (auto* embedded = dynamic_cast<core::Inline*>(node.Get()))
                embedded->LoadContent();
        return root;
    }

    // Profile and META pairs; a classic file says them only under an X3D header. The XML reader passes
    // over component elements, so components are not compared.
    static std::string CompareHeads(const core::RootNode& a, const core::RootNode& b) {
        const core::ModelFileInfo& x = a.GetFileInfo();
        const core::ModelFileInfo& y = b.GetFileInfo();
        if (x.GetProfile() != y.GetProfile())
            return "profile " + x.GetProfile() + " vs " + y.GetProfile();
        if (x.GetMetaDataMap() != y.GetMetaDataMap())
            return "META pairs differ";
        return {};
    }

    static bool HasX3DHeader(const fs::path& path) {
        std::ifstream in(path);
        std::string first;
        std::getline(in, first);
        return first.rfind("#X3D", 0) == 0;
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
        ASSERT_TRUE(classic) << env.registry.GetLogText();
        EXPECT_GT(xml->GetChildren().GetCount(), 0u);
        EXPECT_EQ(CompareGraphs(xml->GetChildren(), classic->GetChildren()), "");
        if (HasX3DHeader(twin)) {
            EXPECT_EQ(CompareHeads(*xml, *classic), "");
        }
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

} // namespace
} // namespace iotest
