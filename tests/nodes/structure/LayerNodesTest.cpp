/*
 * Drives Viewport, Layer and LayerSet nodes through their fields and checks the rectangles,
 * orders, scenes and bindings that come out. Each test builds its own ViewpointLayerTestEnv, whose
 * world and registry the nodes act on; values are wrapped in field objects, sent by field name
 * with Set and read back through getters. The TwoLayers fixture puts a layer set with two layers
 * under the world. Layer numbers count from 1 there, and 0 stands for the world's own scene.
 */
#include "ViewpointLayerTestEnv.h"

#include "core/abstract/StackHandler.h"
#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/scene/SceneBase.h"
#include "nodes/structure/Layer.h"
#include "nodes/structure/LayerSet.h"
#include "nodes/structure/Viewpoint.h"
#include "nodes/structure/ViewpointGroup.h"
#include "nodes/structure/Viewport.h"
#include "runtime/Avatar.h"

#include <gtest/gtest.h>

#include <vector>

using namespace core;
using namespace core::viewpoint_layer_test;

namespace {

TEST(ViewportTest, ClipBoundaryIsReadAsPercentagesOfTheWindow) {
    ViewpointLayerTestEnv env;
    SPtr<Viewport> viewport = env.Make<Viewport>("Viewport");
    // The clip is a horizontal pair, then a vertical pair; the rectangle is x, y, width, height.
    // For {10, 20, 30, 90} in a 200 x 100 window, x is 10% of 200 = 20, width is (20 - 10)% of 200
    // = 20, y is 30 and height is 90 - 30 = 60. A missing pair counts as 0 to 100, so {25, 75}
    // keeps the full height.
    struct Row {
        std::vector<float> clip;
        Viewport::Rectangle rectangle;
    };
    // A 200 x 100 window.
    const std::vector<Row> rows = {
        {{0, 100, 0, 100}, {0, 0, 200, 100}},
        {{0, 50, 0, 100}, {0, 0, 100, 100}},
        {{25, 75}, {50, 0, 100, 100}},
        {{}, {0, 0, 200, 100}},
        {{10, 20, 30, 90}, {20, 30, 20, 60}},
        // Crossed edges give an empty rectangle.
        {{80, 20, 0, 100}, {160, 0, 0, 100}},
        {{0, 1e30f, 0, 100}, {0, 0, 1 << 29, 100}},
    };
    for (const Row& row : rows) {
        MF<float> value(row.clip);
        ViewpointLayerTestEnv::Set(*viewport, "clipBoundary", value);
        // A huge edge must not overflow the integer rectangle: 1e30 percent of 200 is held at a
        // width of 1 << 29.
        EXPECT_EQ(viewport->GetRectangle(200, 100), row.rectangle) << row.clip.size();
    }
}

TEST(LayerTest, ViewportRectangleBecomesTheLayersSceneViewport) {
    ViewpointLayerTestEnv env;
    SPtr<Layer> layer = env.Make<Layer>("Layer");
    EXPECT_EQ(layer->ApplyViewport(640, 480), (Viewport::Rectangle{0, 0, 640, 480}));
    SPtr<Viewport> viewport = env.Make<Viewport>("Viewport");
    MF<float> left(std::vector<float>{0, 50, 0, 100});
    ViewpointLayerTestEnv::Set(*viewport, "clipBoundary", left);
    SFGenericNode holder(nullptr);
    holder.AssignNode(viewport.Get());
    ViewpointLayerTestEnv::Set(*layer, "viewport", holder);
    holder.AssignNode(nullptr);
    layer->ApplyViewport(640, 480);
    // The rectangle must also reach the scene: 0 to 50 percent of 640 gives a width of 320, while
    // the height stays 480.
    SceneBase* scene = layer->GetScene();
    EXPECT_EQ(scene->GetViewportWidth(), 320);
    EXPECT_EQ(scene->GetViewportHeight(), 480);
    // The default viewport covers the window.
    SPtr<Viewport> plain = env.Make<Viewport>("Viewport");
    holder.AssignNode(plain.Get());
    ViewpointLayerTestEnv::Set(*layer, "viewport", holder);
    holder.AssignNode(nullptr);
    EXPECT_EQ(layer->ApplyViewport(640, 480), (Viewport::Rectangle{0, 0, 640, 480}));
}

struct TwoLayers : ::testing::Test {
    TwoLayers() {
        set = env.Make<LayerSet>("LayerSet");
        MFGenericNode list(nullptr);
        for (SPtr<Layer>& layer : layers) {
            layer = env.Make<Layer>("Layer");
            list.NodeInsert(layer.Get());
        }
        ViewpointLayerTestEnv::Set(*set, "layers", list);
        list.Clear();
        env.world->GetChildren().AddNode(set.Get());
    }
    void Order(std::vector<int> order) {
        MF<int> value(order);
        ViewpointLayerTestEnv::Set(*set, "order", value);
    }

    // Members are destroyed in reverse order of declaration, so env comes first: the fixture's
    // layer and set pointers are then released while the world still exists.
    ViewpointLayerTestEnv env;
    SPtr<LayerSet> set;
    SPtr<Layer> layers[2];
};

// Draw order drops numbers that match no layer, such as 3 or -1, and appends 0 when the list lacks
// it: {1, 2} becomes {1, 2, 0}. Pick order is the draw order reversed, without 0, so the layer
// drawn last is picked first: {0, 2, 1} gives {1, 2}.
TEST_F(TwoLayers, DrawAndPickOrdersFollowOrder) {
    struct Row {
        std::vector<int> order;
        std::vector<int> draw;
        std::vector<int> pick;
    };
    const std::vector<Row> rows = {
        {{}, {0}, {}},
        {{0, 2, 1}, {0, 2, 1}, {1, 2}},
        {{3}, {0}, {}},
        {{1, 2}, {1, 2, 0}, {2, 1}},
        {{-1, 2, 0}, {2, 0}, {2}},
    };
    for (const Row& row : rows) {
        Order(row.order);
        EXPECT_EQ(set->GetDrawOrder(), row.draw) << row.order.size();
        EXPECT_EQ(set->GetPickOrder(), row.pick) << row.order.size();
    }
}

TEST_F(TwoLayers, ActiveLayerSelectsTheInputScene) {
    SceneBase* world = env.world->GetScene();
    struct Row {
        int active;
        bool selected;
        SceneBase* scene;
    };
    // The rows share one set and one registry, so their sequence matters. A number that matches no
    // layer, 5 or -1, returns false and leaves the scene chosen by the row before it.
    const std::vector<Row> rows = {{2, true, layers[1]->GetScene()},
                                   {5, false, layers[1]->GetScene()},
                                   {0, true, world},
                                   {1, true, layers[0]->GetScene()},
                                   {-1, false, layers[0]->GetScene()}};
    for (const Row& row : rows) {
        SF<int> active(row.active);
        ViewpointLayerTestEnv::Set(*set, "activeLayer", active);
        EXPECT_EQ(set->SelectInputLayer(env.registry, world), row.selected) << row.active;
        EXPECT_EQ(env.registry.GetCurrentScene(), row.scene) << row.active;
    }
    EXPECT_EQ(env.registry.GetNavigationScene(), layers[0]->GetScene());
    // A layer set is not navigated itself.
    EXPECT_FALSE(set->GetScene()->IsNavigable());
    EXPECT_TRUE(layers[0]->GetScene()->IsNavigable());
}

TEST_F(TwoLayers, EachLayerBindsAndListsItsOwnViewpoints) {
    std::vector<SPtr<Viewpoint>> viewpoints;
    for (SPtr<Layer>& layer : layers) {
        // Indices 0 and 1 of viewpoints belong to the first layer, 2 and 3 to the second.
        for (int i = 0; i < 2; ++i) {
            SPtr<Viewpoint> viewpoint = env.Make<Viewpoint>("Viewpoint");
            layer->GetChildrenField().AddNode(viewpoint.Get());
            layer->RequestBind(viewpoint.Get(), true);
            viewpoints.push_back(viewpoint);
        }
    }
    // The first request in a layer wins; the second does not displace it.
    EXPECT_EQ(layers[0]->GetScene()->GetBoundViewpoint(), viewpoints[0].Get());
    EXPECT_EQ(layers[1]->GetScene()->GetBoundViewpoint(), viewpoints[2].Get());
    EXPECT_EQ(layers[1]->GetViewpoints(), (std::vector<NodeBase*>{viewpoints[2].Get(), viewpoints[3].Get()}));
    EXPECT_TRUE(env.world->GetViewpoints().empty());
    EXPECT_EQ(env.world->GetRootScene().GetBoundViewpoint(), nullptr);
    EXPECT_NE(layers[0]->GetAvatar(), layers[1]->GetAvatar());

    // set_bind reaches the layer's stack; unbinding from the scene reaches it too.
    SF<bool> on(true);
    ViewpointLayerTestEnv::Set(*viewpoints[3], "set_bind", on);
    EXPECT_EQ(layers[1]->GetScene()->GetBoundViewpoint(), viewpoints[3].Get());
    // Binding viewpoint 3 takes the bound state from viewpoint 2, which waits on the stack and is
    // bound again once 3 leaves the children.
    EXPECT_FALSE(viewpoints[2]->GetIsBoundField().GetValue());
    layers[1]->GetChildrenField().RemoveNode(viewpoints[3].Get());
    EXPECT_EQ(layers[1]->GetScene()->GetBoundViewpoint(), viewpoints[2].Get());
    EXPECT_EQ(layers[1]->GetViewpoints(), (std::vector<NodeBase*>{viewpoints[2].Get()}));
}

TEST_F(TwoLayers, GeoViewpointBindsOnTheStacksAboveTheLayer) {
    struct GeoViewpoint : Viewpoint {
        // The subclass differs from Viewpoint only in its node type number, so that number alone
        // sends the binding to the root scene.
        explicit GeoViewpoint(RootContext* context) : Viewpoint(context) { SetNodeType(78); }
    };
    SPtr<Viewpoint> geo(new GeoViewpoint(env.world.Get()));
    layers[0]->GetChildrenField().AddNode(geo.Get());
    EXPECT_TRUE(layers[0]->RequestBind(geo.Get(), false));
    EXPECT_EQ(layers[0]->GetScene()->GetBoundViewpoint(), nullptr);
    EXPECT_EQ(env.world->GetRootScene().GetBoundViewpoint(), geo.Get());
}

TEST(LayerSetTest, LayersTakeLayerAndLayoutLayerNodesOnly) {
    // The program's own 3D and 2D layers are children of 2D scenes, not layers of a layer set.
    ViewpointLayerTestEnv env;
    SPtr<LayerSet> set = env.Make<LayerSet>("LayerSet");
    const struct {
        const char* name;
        bool accepted;
    } cases[] = {{"Layer", true},    {"Layer3D", false}, {"LayoutLayer", true},
                 {"Layer2D", false}, {"Group", false},   {"Viewport", false}};
    MFGenericNode list(nullptr);
    // Owns the nodes for the whole test, so the raw pointers in kept stay valid after the list is
    // cleared.
    std::vector<SPtr<NodeBase>> made;
    std::vector<NodeBase*> kept;
    for (const auto& c : cases) {
        made.push_back(env.Make(c.name));
        ASSERT_TRUE(made.back()) << c.name;
        EXPECT_EQ(set->GetLayersField().AcceptsNodeType(made.back()->GetNodeType()), c.accepted) << c.name;
        // Refused nodes go into the list too, so the layers field has to filter them itself; of
        // the six, only the Layer and the LayoutLayer remain.
        list.NodeInsert(made.back().Get());
        if (c.accepted)
            kept.push_back(made.back().Get());
    }
    // A route's list keeps the accepted nodes in their order.
    ViewpointLayerTestEnv::Set(*set, "layers", list);
    list.Clear();
    std::vector<NodeBase*> held;
    for (const SPtr<NodeBase>& node : set->GetLayersField().GetNodes())
        held.push_back(node.Get());
    EXPECT_EQ(held, kept);
}

TEST(LayerTest, RemoveChildrenLeavesNoLinkAndBoundsCoverTheChildren) {
    ViewpointLayerTestEnv env;
    SPtr<Layer> layer = env.Make<Layer>("Layer");
    SPtr<Viewport> a = env.Make<Viewport>("Viewport");
    SPtr<ViewpointGroup> group = env.Make<ViewpointGroup>("ViewpointGroup");
    MFGenericNode list(nullptr);
    list.NodeInsert(group.Get());
    ViewpointLayerTestEnv::Set(*layer, "addChildren", list);
    EXPECT_EQ(layer->GetViewpoints(), (std::vector<NodeBase*>{group.Get()}));
    // The same list undoes the addition. The group must end with no parent even though list still
    // holds it, since a list made without an owner does not count as one. The removeChildren field
    // must end empty too, or it would keep a link to the removed node.
    ViewpointLayerTestEnv::Set(*layer, "removeChildren", list);
    EXPECT_TRUE(layer->GetChildrenField().IsEmpty());
    EXPECT_TRUE(layer->GetRemoveChildrenField().IsEmpty());
    EXPECT_EQ(group->GetParentCount(), 0u);
    EXPECT_TRUE(layer->GetViewpoints().empty());
    list.Clear();

    // The layer reports no box of its own, but keeps the union of its children's.
    EXPECT_TRUE(layer->UpdateBounds());
    Vec3<float> size(1, 1, 1);
    layer->GetBBoxSize(size);
    EXPECT_EQ(size, (Vec3<float>{0, 0, 0}));
}

TEST(LayerTest, LayerLeavesTheSceneListsWhenDestroyed) {
    ViewpointLayerTestEnv env;
    // Counts are taken first because the world may already hold entries; the layer must add
    // exactly one to each.
    const size_t sceneNodes = env.world->GetSceneNodes().size();
    const size_t avatars = env.world->GetAvatars().size();
    SPtr<Layer> layer = env.Make<Layer>("Layer");
    EXPECT_EQ(env.world->GetSceneNodes().size(), sceneNodes + 1);
    EXPECT_EQ(env.world->GetAvatars().size(), avatars + 1);
    // Makes the layer's scene current before its last pointer is dropped. The registry must then
    // fall back to null, or it would point at a scene that is gone.
    env.registry.SetCurrentScene(layer->GetScene());
    layer = nullptr;
    EXPECT_EQ(env.world->GetSceneNodes().size(), sceneNodes);
    EXPECT_EQ(env.world->GetAvatars().size(), avatars);
    EXPECT_EQ(env.registry.GetCurrentScene(), nullptr);
}

} // namespace
