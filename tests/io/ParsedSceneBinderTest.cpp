// A scene read with its bind-after-parse flag set comes out with the first bindable node of each kind
// bound, in file order, on the stacks of the scene or layer that holds it.
#include "io/x3d/X3DTestEnv.h"

#include "core/abstract/BindableBase.h"
#include "core/abstract/StackHandler.h"
#include "nodes/structure/Layer.h"

#include <gtest/gtest.h>

namespace iotest {
namespace {

using Stack = core::StackHandler::Stack;

struct ParsedSceneBinderTest : ::testing::Test {
    // Reads the world with the flag set as the world opening sets it, and clears it after.
    bool Load(const std::string& name, const std::string& text, bool bind = true) {
        env.world->SetBindAfterParse(bind);
        const bool loaded = env.LoadWorld(name, text);
        env.world->SetBindAfterParse(false);
        return loaded;
    }
    core::NodeBase* Top(Stack stack) { return env.world->GetStackHandler().GetTop(stack); }
    X3DTestEnv env;
};

TEST_F(ParsedSceneBinderTest, FirstOfEachKindInFileOrderInBothEncodings) {
    const struct {
        const char* name;
        const char* text;
    } worlds[] = {
        {"first.wrl", "#VRML V2.0 utf8\n"
                      "Switch { whichChoice -1 choice [ Group { children DEF V1 Viewpoint { } } ] }\n"
                      "DEF V2 Viewpoint { }\n"
                      "DEF N1 NavigationInfo { }\n"
                      "DEF N2 NavigationInfo { }\n"
                      "Transform { children DEF B1 Background { } }\n"
                      "DEF F1 Fog { }\n"},
        {"first.x3d", "<?xml version='1.0'?>\n<X3D><Scene>\n"
                      "<Switch whichChoice='-1'><Group><Viewpoint DEF='V1'/></Group></Switch>\n"
                      "<Viewpoint DEF='V2'/><NavigationInfo DEF='N1'/><NavigationInfo DEF='N2'/>\n"
                      "<Transform><Background DEF='B1'/></Transform><Fog DEF='F1'/>\n"
                      "</Scene></X3D>\n"},
    };
    for (const auto& world : worlds) {
        SCOPED_TRACE(world.name);
        env.world = new core::RootNode(&env.registry, nullptr);
        ASSERT_TRUE(Load(world.name, world.text)) << env.registry.GetLogText();
        EXPECT_EQ(Top(Stack::Viewpoints), env.Def("V1"));
        EXPECT_EQ(Top(Stack::NavigationInfos), env.Def("N1"));
        EXPECT_EQ(Top(Stack::Backgrounds), env.Def("B1"));
        EXPECT_EQ(Top(Stack::Fogs), env.Def("F1"));
        EXPECT_EQ(env.world->GetStackHandler().GetStack(Stack::Viewpoints).size(), 1u);
        EXPECT_FALSE(static_cast<core::BindableBase*>(env.Def("V2"))->GetIsBoundField().GetValue());
    }
}

TEST_F(ParsedSceneBinderTest, WithoutTheFlagNothingIsBound) {
    ASSERT_TRUE(Load("plain.wrl", "#VRML V2.0 utf8\nViewpoint { }\nBackground { }\n", false));
    EXPECT_EQ(Top(Stack::Viewpoints), nullptr);
    EXPECT_EQ(Top(Stack::Backgrounds), nullptr);
}

TEST_F(ParsedSceneBinderTest, LayersPrototypesAndTextScenes) {
    ASSERT_TRUE(Load("layers.wrl", "#VRML V2.0 utf8\n"
                                   "PROTO Camera [ ] { DEF Inner Viewpoint { } Viewpoint { } }\n"
                                   "LayerSet { layers [ DEF L Layer { children DEF LB Background { } } ] }\n"
                                   "DEF C Camera { }\n"
                                   "DEF RB Background { }\n"))
        << env.registry.GetLogText();
    // The layer keeps its own background; the world's is the first one outside any layer.
    auto* layer = dynamic_cast<core::Layer*>(env.Def("L"));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->GetStackHandler().GetTop(Stack::Backgrounds), env.Def("LB"));
    EXPECT_EQ(Top(Stack::Backgrounds), env.Def("RB"));
    // Only the first node of a prototype body counts.
    core::NodeBase* camera = Top(Stack::Viewpoints);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetName(), "Inner");
    EXPECT_EQ(env.world->GetStackHandler().GetStack(Stack::Viewpoints).size(), 1u);

    // Scene text read into a holder binds too, into the scene around it.
    env.world = new core::RootNode(&env.registry, nullptr);
    env.world->SetBindAfterParse(true);
    ASSERT_TRUE(env.registry.CreateSceneFromString("DEF S Viewpoint { }", &env.world->GetChildren(), "",
                                                   "vrml", true));
    env.world->SetBindAfterParse(false);
    EXPECT_EQ(Top(Stack::Viewpoints), env.Def("S"));
}

TEST_F(ParsedSceneBinderTest, TexturesThatHoldScenesBindTheirOwn) {
    const struct {
        const char* name;
        const char* texture;
    } shapes[] = {
        {"appearance", "texture DEF CT CompositeTexture3D { children DEF TB TextureBackground { } }"},
        {"multi-texture",
         "texture MultiTexture { texture [ ImageTexture { } DEF CT CompositeTexture3D { children DEF TB "
         "TextureBackground { } } ] }"},
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.name);
        env.world = new core::RootNode(&env.registry, nullptr);
        ASSERT_TRUE(Load("textures.x3dv", std::string("#X3D V3.0 utf8\nPROFILE Full\n"
                                                      "Shape { appearance Appearance { ") +
                                              shape.texture + " } }\nDEF RB Background { }\n"))
            << env.registry.GetLogText();
        auto* inner = dynamic_cast<core::BindableBase*>(env.Def("TB"));
        ASSERT_NE(inner, nullptr);
        EXPECT_TRUE(inner->GetIsBoundField().GetValue());
        // Bound in the texture's scene: the world's background is its own first one.
        EXPECT_EQ(Top(Stack::Backgrounds), env.Def("RB"));
    }
}

} // namespace
} // namespace iotest
