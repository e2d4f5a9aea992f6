#include "render/opengl/caches/BackgroundCaches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/fields/MF.h"
#include "nodes/appearance/AppearanceNodeClasses.h"
#include "nodes/appearance/Background.h"
#include "render/opengl/RenderBackend.h"
#include "support/CountingBackend.h"
#include "support/NodeTestEnv.h"

namespace {

using namespace core;

// Hands out fresh handles and records the textures that come back.
class BackgroundCountingBackend : public testsupport::CountingBackend {
public:
    BackgroundCountingBackend() { next = 1000; }
    void Release(Resource resource, Handle handle) override {
        if (resource == Resource::Texture)
            releasedTextures.push_back(handle);
    }

    std::vector<Handle> releasedTextures;
};

TEST(BackgroundCaches, SidesLoadOnceAndAgainOnlyWhenTheirUrlsChange) {
    testsupport::NodeTestEnv env(testsupport::NodeClasses(&AddAppearanceNodeClasses),
                                 testsupport::NodeTestEnv::Scene::FreeStanding);
    SPtr<Background> background = env.Make<Background>("Background");
    BackgroundCountingBackend backend;
    std::array<int, 6> loads{};
    RenderBackend::Handle next = 0;
    // The front side (2) never loads.
    const BackgroundFaceLoader loader = [&](Background&, int side, UrlListFetch&, bool&) -> RenderBackend::Handle {
        ++loads[static_cast<size_t>(side)];
        return side == Background::Front ? 0 : ++next;
    };
    BackgroundSpheres out;
    ASSERT_TRUE(UpdateBackgroundCache(*background, backend, out, &loader));
    EXPECT_EQ((std::array<int, 6>{1, 1, 1, 1, 1, 1}), loads);
    EXPECT_EQ(0u, out.faces[Background::Front]);
    EXPECT_NE(0u, out.faces[Background::Top]);
    EXPECT_EQ(6u, BackgroundFaceLoadCount(*background));
    // Nothing changed: nothing loads, the failed side is not tried again.
    ASSERT_TRUE(UpdateBackgroundCache(*background, backend, out, &loader));
    EXPECT_EQ((std::array<int, 6>{1, 1, 1, 1, 1, 1}), loads);

    // A new top url loads the top alone; its old texture goes back.
    const RenderBackend::Handle oldTop = out.faces[Background::Top];
    MF<std::string> urls;
    urls.GetValue() = {"sky.png"};
    testsupport::NodeTestEnv::Set(*background, "topUrl", urls);
    ASSERT_TRUE(UpdateBackgroundCache(*background, backend, out, &loader));
    EXPECT_EQ((std::array<int, 6>{1, 1, 1, 1, 1, 2}), loads);
    EXPECT_NE(oldTop, out.faces[Background::Top]);
    EXPECT_EQ(std::vector<RenderBackend::Handle>{oldTop}, backend.releasedTextures);

    // The node's end gives back the five textures it holds.
    const std::array<RenderBackend::Handle, 6> held = out.faces;
    background->SetRenderCache(nullptr);
    for (RenderBackend::Handle face : held) {
        if (face) {
            EXPECT_NE(backend.releasedTextures.end(),
                      std::find(backend.releasedTextures.begin(), backend.releasedTextures.end(), face));
        }
    }
    EXPECT_EQ(6u, backend.releasedTextures.size());
}

} // namespace
