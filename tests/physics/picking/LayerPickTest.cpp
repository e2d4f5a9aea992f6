#include "physics/picking/support/PickWorld.h"

#include "core/abstract/SensorBase.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneBase.h"
#include "runtime/Avatar.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using core::Matrix4;
using core::NodeBase;
using core::Vec2;
using core::Vec3;

// A 3D layer seen from 10 in front, holding one named box `width` wide and 1 high at its centre.
std::string BoxLayer(const std::string& fields, const std::string& children, const char* name, int width) {
    return "Layer { " + fields + " children [ Viewpoint { position 0 0 10 } Group { children [ " + children +
           " Shape { geometry DEF " + name + " Box { size " + std::to_string(width) + " 1 1 } } ] } ] }";
}

// A world whose LayerSet holds the two layers, in a 200 x 100 window, each layer's eye at its viewpoint.
struct LayerWorld : picktest::PickWorld {
    LayerWorld(const std::string& order, const std::string& lower, const std::string& upper)
        : PickWorld("LayerSet { order [" + order + "] layers [ DEF Layer1 " + lower + " DEF Layer2 " + upper + " ] }\n") {
        env.world->GetRootScene().SetViewportSize(200, 100);
        for (const char* layer : {"Layer1", "Layer2"})
            if (auto* avatar = dynamic_cast<core::Avatar*>(env.Node(layer)->GetScene()->GetAvatar()))
                avatar->SetPosition({0, 0, 0});
    }
};

struct LayerPickCase {
    const char* what;
    const char* order;
    // The upper layer's own fields, extra children and box width.
    const char* upperFields;
    const char* upperChildren;
    int upperWidth;
    Vec2<float> at;
    // The DEF name of the geometry hit, or "" for none.
    const char* expected;
};

// Layer 1 holds a wide box (W) across the middle of a 200 x 100 window, layer 2 a box S above it.
TEST(LayerPickTest, TheTopmostLayerWithSomethingUnderThePointerWins) {
    const char* kRightHalf = "viewport Viewport { clipBoundary [50 100 0 100] }";
    const LayerPickCase cases[] = {
        {"upper layer's box over the lower one", "1 2", "", "", 1, {0, 0}, "S"},
        {"beside the upper box the lower one shows", "1 2", "", "", 1, {0.5f, 0}, "W"},
        {"reversed order puts the wide box on top", "2 1", "", "", 1, {0, 0}, "W"},
        {"a layer left out of the order is not picked", "1", "", "", 1, {0, 0}, "W"},
        {"layer 0 alone picks no layer", "0", "", "", 1, {0, 0}, ""},
        {"nothing under the pointer", "1 2", "", "", 1, {0, 0.9f}, ""},
        {"an unpickable layer lets the pointer through", "1 2", "isPickable FALSE", "", 1, {0, 0}, "W"},
        // The upper box spans the window, but its layer covers the right half only.
        {"outside its viewport the upper layer is not picked", "1 2", kRightHalf, "", 30, {-0.5f, 0}, "W"},
        {"inside its viewport it is", "1 2", kRightHalf, "", 30, {0.5f, 0}, "S"},
        {"a layer background hides the layers below", "1 2", "", "Background { skyColor 0 0 1 }", 1, {0.5f, 0}, ""},
    };
    for (const LayerPickCase& c : cases) {
        SCOPED_TRACE(c.what);
        LayerWorld world(c.order, BoxLayer("", "", "W", 30), BoxLayer(c.upperFields, c.upperChildren, "S", c.upperWidth));
        Vec3<float> point, normal;
        Vec2<float> texCoord;
        Matrix4<float> transform;
        NodeBase* hit = world.intersector->PickObject(c.at.x, c.at.y, 2.0f, point, normal, texCoord, transform);
        EXPECT_EQ(*c.expected ? world.env.Node(c.expected) : nullptr, hit);
    }
}

// A touch sensor in the upper layer is pressed through the LayerSet; the lower layer's is not.
TEST(LayerPickTest, PressesReachTheSensorsOfTheLayerHit) {
    LayerWorld world("1 2", BoxLayer("", "DEF Lower TouchSensor {}", "W", 30),
                     BoxLayer("", "DEF Upper TouchSensor {}", "S", 1));
    auto active = [&](const char* name) {
        return dynamic_cast<core::SensorBase&>(*world.env.Node(name)).GetIsActiveField().GetValue();
    };
    EXPECT_TRUE(world.intersector->ProcessPointer(0, 0, 2.0f, true, false));
    EXPECT_TRUE(active("Upper"));
    EXPECT_FALSE(active("Lower"));
    // The scene under the pointer is the layer's, for the cursor and for scripts' casts.
    core::SceneBase* upper = world.env.Node("Layer2")->GetScene();
    EXPECT_EQ(world.env.browser.registry.pointerScene, upper);
    EXPECT_EQ(world.env.browser.registry.pointerNavigableScene, upper);
    world.intersector->ProcessPointer(0, 0, 2.0f, false, false);
    EXPECT_FALSE(active("Upper"));
}

// A flat layer over a 3D one in a flat group: the flat one is tried first, the 3D one is clipped to its size.
TEST(LayerPickTest, A3DLayerInAFlatSceneIsPickedInsideItsSize) {
    picktest::PickWorld world("DEF N OrderedGroup { children [\n"
                              "  DEF L Layer3D { size 1 1 children [ Viewpoint { position 0 0 10 } "
                              "Shape { geometry DEF B Box { size 40 4 1 } } ] }\n"
                              "  Layer2D { size 0.2 0.2 children Shape { geometry DEF R Rectangle2D { size 1 1 } } } ] }\n");
    if (auto* avatar = dynamic_cast<core::Avatar*>(world.env.Node("L")->GetScene()->GetAvatar()))
        avatar->SetPosition({0, 0, 0});
    const struct {
        Vec2<float> at;
        const char* expected;
    } cases[] = {{{0, 0}, "R"}, {{0.2f, 0}, "B"}, {{0.45f, 0}, "B"}, {{0.6f, 0}, ""}, {{0.2f, 0.45f}, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << " " << c.at.y);
        Vec3<float> point, normal;
        Vec2<float> texCoord;
        Matrix4<float> transform;
        NodeBase* hit = world.intersector->PickNode2D(world.env.Node("N"), c.at.x, c.at.y, 1.0f, point, normal,
                                                      texCoord, transform);
        EXPECT_EQ(*c.expected ? world.env.Node(c.expected) : nullptr, hit);
    }
}

} // namespace
