#include "core/abstract/SceneFromSource.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneManagerBase.h"
#include "services/Registry.h"

#include <gtest/gtest.h>

namespace {

using namespace core;

struct Manager : SceneManagerBase {
    using SceneManagerBase::SceneManagerBase;
    void ActivateViewpoint(AvatarBase*, ViewpointBase*, ViewpointBase*) override {}
    void RebindViewpoint(AvatarBase*, ViewpointBase*) override {}
    void ApplyNavigationInfo(AvatarBase*, NavigationInfoBase*, NavigationInfoBase*) override {}
    void StraightenView(AvatarBase*) override {}
    void ResetView(AvatarBase*) override {}
    void MoveAvatar(AvatarBase*, const Vec3<float>&, const core::NavigationRotation&) override {}
};

TEST(SceneFromSource, TextIsTriedAsX3DThenAsVrmlAndUnreadableTextIsReported) {
    Registry registry;
    Manager manager(&registry);
    std::vector<std::string> tried;
    bool bindAfterParseWhileReading = false;
    auto reader = [&](bool acceptVrml) {
        return [&, acceptVrml](const std::string&, MFGenericNode& children, const std::string&,
                               const std::string& type) {
            tried.push_back(type);
            bindAfterParseWhileReading = static_cast<RootNode*>(children.GetOwnerNode())->GetBindAfterParse();
            return type == "vrml" && acceptVrml;
        };
    };
    RootNode* out = nullptr;
    size_t kept = manager.GetKeptRootCount();
    EXPECT_TRUE(SceneFromSource::CreateRootNodeFromString("Group {}", &registry, manager, reader(true), out));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(tried, (std::vector<std::string>{"x3d", "vrml"}));
    EXPECT_TRUE(bindAfterParseWhileReading);
    EXPECT_FALSE(out->GetBindAfterParse());

    RootNode* unchanged = out;
    EXPECT_FALSE(
        SceneFromSource::CreateRootNodeFromString("nonsense", &registry, manager, reader(false), out));
    EXPECT_EQ(out, unchanged);
    EXPECT_EQ(manager.GetKeptRootCount(), kept + 2);
    EXPECT_NE(registry.TakeLogText().find("WARNING: Unable to parse \"nonsense\" as valid VRML or X3D"),
              std::string::npos);

    EXPECT_FALSE(SceneFromSource::CreateRootNodeFromUrl(
        "http://127.0.0.1:9/x.wrl", &registry, manager,
        [](const std::string&, MFGenericNode&) { return false; }, out));
    EXPECT_EQ(out, unchanged);
    EXPECT_EQ(registry.TakeLogText(), "");
}

} // namespace
