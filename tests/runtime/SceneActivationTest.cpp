/*
 * Checks what happens between loading a world and showing it: META statements turn into settings,
 * a viewpoint is chosen and the window title is put together. The parsing helpers are tested on
 * plain strings, the settings on a parsed world with a render engine registered. The viewpoint and
 * title tests go through ActivatedWorld, which loads a file from disk in two steps and then
 * activates it.
 */
#include "runtime/support/RuntimeTestEnv.h"

#include "runtime/SceneActivation.h"

#include "render/opengl/OpenGLRenderEngine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using core::SceneActivation;

TEST(SceneActivationTest, MetaListsAndNumbersReadAsTheWindowExpects) {
    using List = std::vector<std::string>;
    // A trailing comma adds no empty entry, while one between two commas is kept, and blanks
    // around an entry are not trimmed.
    EXPECT_EQ(SceneActivation::SplitList("A,B,"), (List{"A", "B"}));
    EXPECT_EQ(SceneActivation::SplitList("A,,B"), (List{"A", "", "B"}));
    EXPECT_EQ(SceneActivation::SplitList(" A , B"), (List{" A ", " B"}));
    EXPECT_EQ(SceneActivation::SplitList(""), List{});
    EXPECT_EQ(SceneActivation::ReadLeadingInteger("-12px"), -12);
    // Reading stops at the first character that is neither sign nor digit. Here that is the
    // leading blank, so nothing is read and the result is 0.
    EXPECT_EQ(SceneActivation::ReadLeadingInteger(" 12"), 0);
    EXPECT_EQ(SceneActivation::ReadLeadingInteger("x"), 0);
}

TEST(SceneActivationTest, MetaStatementsBecomeSettings) {
    // The values differ in case on purpose: only the lower-case "true" switches something on,
    // "TRUE" counts as false. The names are matched by case as well, so the later "showtoolbar"
    // does not override "ShowToolbar".
    runtimetest::RuntimeTestEnv env("#X3D V3.0 utf8\nPROFILE Immersive\n"
                                    "META \"ShowToolbar\" \"TRUE\"\nMETA \"ShowStatusBar\" \"true\"\n"
                                    "META \"DisableMenu\" \"File,Help,\"\nMETA \"SmallObjectPixelThreshold\" \"7\"\n"
                                    "META \"setDropSensorDisablesDropFiles\" \"true\"\nMETA \"showtoolbar\" \"true\"\n"
                                    "META \"SeparateSpecularColor\" \"TRUE\"\n",
                                    ".x3dv");
    // The render engine of the window takes the world's drawing settings.
    core::OpenGLRenderEngine engine(&env.browser.registry);
    env.browser.registry.SetMainRenderEngine(&engine);
    // The engine has to start with the setting on, or the FALSE checked later would prove nothing.
    ASSERT_TRUE(engine.GetSeparateSpecularColor());
    const core::SceneSettings settings = SceneActivation::ApplySceneSettings(env.browser.registry, *env.world);
    // The engine lives on the stack, so the registry must let go of it before the test returns.
    env.browser.registry.SetMainRenderEngine(nullptr);
    EXPECT_EQ(engine.GetSmallObjectPixelThreshold(), 7);
    EXPECT_FALSE(engine.GetSeparateSpecularColor());
    EXPECT_EQ(settings.showToolbar, false);
    EXPECT_EQ(settings.showStatusBar, true);
    EXPECT_EQ(settings.disabledMenus, (std::vector<std::string>{"File", "Help"}));
    EXPECT_EQ(settings.smallObjectPixelThreshold, 7);
    EXPECT_EQ(settings.separateSpecularColor, false);
    EXPECT_TRUE(settings.customHelpMenuLabel.empty());
    EXPECT_TRUE(env.Scenes().GetDropSensorDisablesDropFiles());
    // Reset clears the drop setting, so it does not carry over from one world to the next.
    env.Scenes().Reset();
    EXPECT_FALSE(env.Scenes().GetDropSensorDisablesDropFiles());
}

struct ActivatedWorld {
    explicit ActivatedWorld(const std::string& text, const std::string& fragment = "") {
        const std::string path = env.home.Root() + "/activated.wrl";
        // The temporary stream is closed at the end of this statement, so the whole text is on
        // disk before the load starts.
        std::ofstream(path, std::ios::binary) << text;
        root = new core::RootNode(&env.browser.registry, nullptr);
        // As the window loads a world: the URL first, the parse in a later frame.
        EXPECT_TRUE(env.browser.registry.LoadSceneFromUrl(path, &root->GetChildren(), "", "", true));
        EXPECT_TRUE(env.browser.registry.LoadSceneFromUrl(root->GetWorldUrl(), &root->GetChildren(), "", "", false));
        // The loader keeps the address without its fragment; the window hands over the one it opened.
        root->SetWorldUrl(root->GetWorldUrl() + fragment);
        // The display name must be set before the activation, which builds the window title from
        // it.
        env.browser.registry.SetDisplayName("Player");
        result = SceneActivation::ActivateScene(env.browser.registry, *root);
    }
    // The children go while the browser in env is still alive. The order of the members helps too:
    // root is declared after env and is therefore released before it.
    ~ActivatedWorld() { root->GetChildren().Clear(); }
    // Gives null for a name that belongs to another kind of node, since the cast is a checked one.
    core::ViewpointBase* Viewpoint(const char* name) {
        const core::Namespace* names = root->GetNamespace(false);
        return dynamic_cast<core::ViewpointBase*>(core::Namespace::FindNode(names->GetNodeIdMap().GetId(name), names));
    }

    runtimetest::RuntimeTestEnv env;
    core::SPtr<core::RootNode> root;
    core::SceneActivationResult result;
};

TEST(SceneActivationTest, UrlFragmentNamingAViewpointStartsThere) {
    const std::string world = "#VRML V2.0 utf8\nWorldInfo { title \"Hall\" }\nDEF A Viewpoint {}\n"
                              "DEF B Viewpoint { position 3 0 0 }\nDEF T Transform {}\n";
    // Only "#B" names a viewpoint. T is a Transform and "#" names nothing, so both fall back to A,
    // the first viewpoint in the world.
    for (const auto& [fragment, bound] : {std::pair<std::string, const char*>{"#B", "B"}, {"#T", "A"}, {"#", "A"}}) {
        ActivatedWorld activated(world, fragment);
        EXPECT_EQ(activated.root->GetRootScene().GetBoundViewpoint(), activated.Viewpoint(bound)) << fragment;
        EXPECT_EQ(activated.env.browser.registry.GetCurrentScene(), &activated.root->GetRootScene());
        EXPECT_EQ(activated.env.Scenes().GetCurrentRoot(), activated.root.Get());
        EXPECT_EQ(activated.root->GetState(), 5);
        EXPECT_EQ(activated.result.windowTitle, "Hall - Player");
    }
}

TEST(SceneActivationTest, WorldWithoutViewpointsIsViewedWholeAndTitledByItsUrl) {
    ActivatedWorld activated("#VRML V2.0 utf8\nShape { geometry Box { size 2 2 2 } }\n");
    core::Avatar& avatar = static_cast<core::Avatar&>(*activated.root->GetAvatar());
    // The box reaches from -1 to 1 on z, so an avatar beyond 2 has been moved back to see it
    // whole.
    EXPECT_GT(avatar.GetPosition().z, 2.0f);
    EXPECT_TRUE(avatar.HasExplicitCenterOfRotation());
    // Without a WorldInfo title the URL takes its place in front of the display name.
    EXPECT_EQ(activated.result.windowTitle, activated.root->GetWorldUrl() + " - Player");
}

} // namespace
