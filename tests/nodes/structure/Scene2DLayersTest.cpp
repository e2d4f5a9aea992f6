/*
 * Checks how Layer2D and Layer3D keep bindable nodes on stacks of their own, apart from the
 * world's, and how their fields follow the top of a stack. Bind requests enter either through
 * RequestBind on the layer or as set_bind events on the node; the tests then compare the stack,
 * the isBound values, the layer's field and the order of the events. Kinds of bindables that a
 * layer does not stack are handed on to the root scene. Further tests cover the navigation scene,
 * the renderAllCounter, layer sizes and the reloading of a Background2D image.
 */
#include "ViewpointLayerTestEnv.h"

#include "core/abstract/StackHandler.h"
#include "core/abstract/StackHandler2D.h"
#include "core/fields/MFString.h"
#include "core/fields/SF.h"
#include "core/math/Vec2.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/scene/SceneBase.h"
#include "nodes/structure/Background2D.h"
#include "nodes/structure/Group.h"
#include "nodes/structure/Layer2D.h"
#include "nodes/structure/Layer3D.h"
#include "nodes/structure/NavigationInfo.h"
#include "nodes/structure/Viewpoint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace core;
using namespace core::viewpoint_layer_test;

namespace {

// Goes through the set_bind event and not through RequestBind: on puts the node on top, even over
// one that is already bound, and off takes it from the stack.
void Bind(NodeBase& node, bool on) {
    SF<bool> value(on);
    ViewpointLayerTestEnv::Set(node, "set_bind", value);
}

// A Layer2D in the world holding two Background2D children, after the bind walk offered both.
struct Layer2DWithTwoBackgrounds : ::testing::Test {
    // The order matters. Both backgrounds are children before the first request, and the requests
    // follow the child order, so the first one wins. The log starts watching last, so the events
    // of this setup do not appear in the tests.
    Layer2DWithTwoBackgrounds() {
        layer = env.Make<Layer2D>("Layer2D");
        env.world->GetChildren().AddNode(layer.Get());
        for (SPtr<Background2D>& background : backgrounds) {
            background = env.Make<Background2D>("Background2D");
            layer->GetChildrenField().AddNode(background.Get());
        }
        for (SPtr<Background2D>& background : backgrounds)
            layer->RequestBind(background.Get(), true);
        log.Watch(*layer, "background", "layer");
        log.Watch(*backgrounds[0], "isBound", "first");
        log.Watch(*backgrounds[1], "isBound", "second");
    }
    // Turns background indices into pointers, top of the stack first, so {1, 0} means that the
    // second background is bound and the first waits below it.
    std::vector<BindableBase*> Stack(std::vector<int> indices) const {
        std::vector<BindableBase*> stack;
        for (int index : indices)
            stack.push_back(backgrounds[index].Get());
        return stack;
    }

    ViewpointLayerTestEnv env;
    SPtr<Layer2D> layer;
    SPtr<Background2D> backgrounds[2];
    EventLog log;
};

TEST_F(Layer2DWithTwoBackgrounds, TheFirstIsBoundAfterTheBindWalk) {
    EXPECT_TRUE(backgrounds[0]->GetIsBoundField().GetValue());
    EXPECT_FALSE(backgrounds[1]->GetIsBoundField().GetValue());
    EXPECT_EQ(layer->background.GetNode(), backgrounds[0].Get());
    // The second background is not waiting below the first: an offer from the bind walk does not
    // enter a stack that already has a top.
    EXPECT_EQ(layer->GetStackHandler().GetStack(), Stack({0}));
    // The scene root's own 2D stack is not involved.
    EXPECT_EQ(env.world->GetStackHandler2D().GetTop(), nullptr);
}

TEST_F(Layer2DWithTwoBackgrounds, SetBindMovesTheTopAndTheBackgroundFollows) {
    // The stack is given as it must be after the step, top first, and the events in the order they
    // are sent.
    struct Step {
        int node;
        bool on;
        std::vector<std::string> events;
        std::vector<int> stack;
    };
    // The steps form one sequence that starts from the stack {0} left by the fixture, and each
    // later step starts from the stack of the one before. Removing or moving a step changes what
    // the following ones must expect. When the top changes, the old top reports first, then the
    // new one, and the layer's field comes last.
    const std::vector<Step> steps = {
        {1, true, {"first.isBound", "second.isBound", "layer.background"}, {1, 0}},
        // Already the top: nothing happens.
        {1, true, {}, {1, 0}},
        {1, false, {"second.isBound", "first.isBound", "layer.background"}, {0}},
        {1, true, {"first.isBound", "second.isBound", "layer.background"}, {1, 0}},
        // Below the top: leaves the stack silently.
        {0, false, {}, {1}},
        // The last one leaves: the field empties without an event.
        {1, false, {"second.isBound"}, {}},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        Bind(*backgrounds[steps[i].node], steps[i].on);
        EXPECT_EQ(log.Take(), steps[i].events);
        EXPECT_EQ(layer->GetStackHandler().GetStack(), Stack(steps[i].stack));
        // The layer's field must agree with the front of the stack after every step, including the
        // last one, where no event announces the change.
        NodeBase* top = steps[i].stack.empty() ? nullptr : backgrounds[steps[i].stack.front()].Get();
        EXPECT_EQ(layer->background.GetNode(), top);
    }
}

TEST_F(Layer2DWithTwoBackgrounds, LosingTheLastParentUnbindsInTheLayer) {
    Bind(*backgrounds[1], true);
    log.Take();
    layer->GetChildrenField().RemoveNode(backgrounds[1].Get());
    // Still held by the layer's background field, so still bound.
    EXPECT_TRUE(backgrounds[1]->GetIsBoundField().GetValue());
    SFGenericNode empty(nullptr);
    // Emptying the field removes the last link to the second background, which unbinds it. The
    // first one returns to the top and is written into the same field, so the field is not empty
    // afterwards although an empty value was sent.
    ViewpointLayerTestEnv::Set(*layer, "background", empty);
    EXPECT_FALSE(backgrounds[1]->GetIsBoundField().GetValue());
    EXPECT_TRUE(backgrounds[0]->GetIsBoundField().GetValue());
    EXPECT_EQ(layer->background.GetNode(), backgrounds[0].Get());
    EXPECT_EQ(layer->GetStackHandler().GetStack(), Stack({0}));
}

TEST(Layer2DTest, BackgroundOnlyInTheFieldStaysUnboundUntilAsked) {
    ViewpointLayerTestEnv env;
    SPtr<Layer2D> layer = env.Make<Layer2D>("Layer2D");
    SPtr<Background2D> background = env.Make<Background2D>("Background2D");
    SFGenericNode holder(nullptr);
    holder.AssignNode(background.Get());
    ViewpointLayerTestEnv::Set(*layer, "background", holder);
    // Lets go of the node, so that of the fields in this test only the layer's own still holds it.
    holder.AssignNode(nullptr);
    // Placing a node in the field does not bind it; the set_bind event below does.
    EXPECT_FALSE(background->GetIsBoundField().GetValue());
    EXPECT_TRUE(layer->GetStackHandler().GetStack().empty());
    Bind(*background, true);
    EXPECT_TRUE(background->GetIsBoundField().GetValue());
    EXPECT_EQ(layer->GetStackHandler().GetTop(), background.Get());
}

TEST(Layer2DTest, OtherBindablesAndViewpointsPassThroughTheLayer) {
    ViewpointLayerTestEnv env;
    SPtr<Layer2D> layer = env.Make<Layer2D>("Layer2D");
    env.world->GetChildren().AddNode(layer.Get());
    // A bindable the layer does not stack is passed up through the layer's parents.
    SPtr<Viewpoint> viewpoint = env.Make<Viewpoint>("Viewpoint");
    // The viewpoint is in no children list, so it can only reach the root scene by way of the
    // layer that was asked.
    EXPECT_TRUE(layer->RequestBind(viewpoint.Get(), false));
    EXPECT_EQ(env.world->GetRootScene().GetBoundViewpoint(), viewpoint.Get());
    EXPECT_TRUE(layer->GetStackHandler().GetStack().empty());
    // A Background2D outside any layer binds on the scene root's 2D stack.
    SPtr<Background2D> outside = env.Make<Background2D>("Background2D");
    env.world->GetChildren().AddNode(outside.Get());
    Bind(*outside, true);
    EXPECT_EQ(env.world->GetStackHandler2D().GetTop(), outside.Get());
    EXPECT_TRUE(outside->GetIsBoundField().GetValue());
    env.world->GetChildren().RemoveNode(outside.Get());
    // Losing its only parent takes the node off the world's 2D stack too, not just off a layer's.
    EXPECT_EQ(env.world->GetStackHandler2D().GetTop(), nullptr);
    EXPECT_FALSE(outside->GetIsBoundField().GetValue());
}

TEST(Layer3DTest, BindablesBindInTheLayerAndItsFieldsFollow) {
    ViewpointLayerTestEnv env;
    SPtr<Layer3D> layer = env.Make<Layer3D>("Layer3D");
    env.world->GetChildren().AddNode(layer.Get());
    SPtr<Group> group = env.Make<Group>("Group");
    layer->GetChildrenField().AddNode(group.Get());
    SPtr<Viewpoint> views[2] = {env.Make<Viewpoint>("Viewpoint"), env.Make<Viewpoint>("Viewpoint")};
    SPtr<NavigationInfo> info = env.Make<NavigationInfo>("NavigationInfo");
    // The casts give the list a single element type, which a braced list in a range loop needs.
    for (NodeBase* node : {static_cast<NodeBase*>(views[0].Get()), static_cast<NodeBase*>(views[1].Get()),
                           static_cast<NodeBase*>(info.Get())}) {
        group->GetChildrenField().AddNode(node);
        EXPECT_TRUE(layer->RequestBind(node, true));
    }
    // The first viewpoint stays on top after the second was offered, as with the backgrounds of a
    // Layer2D.
    EXPECT_EQ(layer->viewpoint.GetNode(), views[0].Get());
    EXPECT_EQ(layer->navigationInfo.GetNode(), info.Get());
    EXPECT_EQ(layer->GetScene()->GetBoundViewpoint(), views[0].Get());
    EXPECT_EQ(layer->GetScene()->GetBoundNavigationInfo(), info.Get());
    // Both viewpoints are listed although only one is bound. Registering one again returns false,
    // because it is already there.
    EXPECT_EQ(layer->GetViewpoints(), (std::vector<NodeBase*>{views[0].Get(), views[1].Get()}));
    EXPECT_FALSE(layer->RegisterViewpoint(views[0].Get()));
    // Nothing leaks into the world: it neither lists the layer's viewpoints nor has one bound.
    EXPECT_TRUE(env.world->GetViewpoints().empty());
    EXPECT_EQ(env.world->GetRootScene().GetBoundViewpoint(), nullptr);

    EventLog log;
    log.Watch(*layer, "viewpoint", "layer");
    Bind(*views[1], true);
    EXPECT_EQ(layer->viewpoint.GetNode(), views[1].Get());
    Bind(*views[1], false);
    EXPECT_EQ(layer->viewpoint.GetNode(), views[0].Get());
    // One event for the second view taking the top and one for the first coming back.
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"layer.viewpoint", "layer.viewpoint"}));

    // A type the layer does not stack goes on up to the scene.
    struct GeoViewpoint : Viewpoint {
        // Only the node type number sets this apart from a plain Viewpoint, so the layer's
        // decision must rest on that number and not on the class.
        explicit GeoViewpoint(RootContext* context) : Viewpoint(context) { SetNodeType(78); }
    };
    SPtr<Viewpoint> geo(new GeoViewpoint(env.world.Get()));
    group->GetChildrenField().AddNode(geo.Get());
    layer->RequestBind(geo.Get(), false);
    EXPECT_EQ(layer->viewpoint.GetNode(), views[0].Get());
    EXPECT_EQ(env.world->GetRootScene().GetBoundViewpoint(), geo.Get());
}

TEST(Layer3DTest, FirstLayerNavigatesAndCountsRenderAllFrames) {
    ViewpointLayerTestEnv env;
    SPtr<Layer3D> first = env.Make<Layer3D>("Layer3D");
    SPtr<Layer3D> second = env.Make<Layer3D>("Layer3D");
    // The first layer created supplies the navigation scene, and creating the second does not
    // replace it.
    EXPECT_EQ(env.registry.GetNavigationScene(), first->GetScene());
    EXPECT_TRUE(first->GetScene()->IsNavigable());
    EXPECT_NE(first->GetScene()->GetAvatar(), nullptr);
    // Releases the layer. Its scene must be withdrawn from the registry with it, and the second
    // layer does not move up in its place.
    first = nullptr;
    EXPECT_EQ(env.registry.GetNavigationScene(), nullptr);

    EventLog log;
    log.Watch(*second, "renderAllCounter", "layer");
    SF<int32_t> three(3);
    ViewpointLayerTestEnv::Set(*second, "renderAllCounter", three);
    // Drops the event caused by setting the counter, so the three events counted below come from
    // the frames alone.
    log.Take();
    std::vector<int32_t> counts;
    // Each call that returns true lowers the counter by one first: 3 gives 2, 1 and 0. At 0 the
    // call returns false and the loop ends.
    while (second->TakeRenderAllFrame())
        counts.push_back(second->renderAllCounter.GetValue());
    EXPECT_EQ(counts, (std::vector<int32_t>{2, 1, 0}));
    EXPECT_EQ(log.Take().size(), 3u);
    SF<int32_t> negative(-2);
    ViewpointLayerTestEnv::Set(*second, "renderAllCounter", negative);
    // A negative counter means no pending frames, just like zero.
    EXPECT_FALSE(second->TakeRenderAllFrame());
}

TEST(Scene2DLayersTest, LayersAreRectanglesWithTheirOwnScenes) {
    ViewpointLayerTestEnv env;
    // Taken before the layers exist, so the test does not depend on how many scene nodes the
    // environment brings along.
    const size_t sceneNodes = env.world->GetSceneNodes().size();
    SPtr<NodeBase> layers[] = {env.Make("Layer2D"), env.Make("Layer3D")};
    EXPECT_EQ(env.world->GetSceneNodes().size(), sceneNodes + 2);
    for (const SPtr<NodeBase>& layer : layers) {
        SCOPED_TRACE(layer->GetNodeType());
        Vec3<float> box;
        layer->GetBBoxSize(box);
        // The box takes width and height from size and has no depth. The default of -1 is passed
        // on as it is and not replaced by a real extent.
        EXPECT_EQ(box, Vec3<float>(-1, -1, 0));
        SF<Vec2<float>> size(Vec2<float>(0.5f, 2));
        // The new node may already be marked as changed, so the flag is cleared to prove that the
        // size event sets it.
        layer->ClearFlags(NodeBase::FlagChanged);
        ViewpointLayerTestEnv::Set(*layer, "size", size);
        EXPECT_TRUE(layer->HasFlag(NodeBase::FlagChanged));
        layer->GetBBoxSize(box);
        EXPECT_EQ(box, Vec3<float>(0.5f, 2, 0));
        EXPECT_EQ(layer->GetScene()->GetOwnerNode(), layer.Get());
    }
    // This scene belongs to the Layer2D, so the pointer must not be used after the loop below
    // releases the layers. Unlike the scene of a Layer3D, it offers no navigation and no avatar.
    SceneBase* flat = layers[0]->GetScene();
    EXPECT_FALSE(flat->IsNavigable());
    EXPECT_EQ(flat->GetAvatar(), nullptr);
    EXPECT_TRUE(flat->GetViewpoints().empty());
    for (SPtr<NodeBase>& layer : layers)
        layer = nullptr;
    // Released layers must also leave the world's list, which returns to the count taken at the
    // start.
    EXPECT_EQ(env.world->GetSceneNodes().size(), sceneNodes);
}

TEST(Background2DTest, UrlChangeReloadsAnExistingImage) {
    ViewpointLayerTestEnv env;
    SPtr<Background2D> background = env.Make<Background2D>("Background2D");
    std::vector<int> types;
    background->GetTypes(types);
    // Only the two ends of the type list are fixed here; what lies between them is not checked.
    EXPECT_EQ(types.front(), 62);
    EXPECT_EQ(types.back(), 3);
    background->SetRenderCache(std::make_unique<Background2DRenderCache>());
    // Cleared by hand, so a true value afterwards can only come from the url event.
    background->GetRenderCache()->reload = false;
    MFString urls(std::vector<std::string>{"sky.png"});
    ViewpointLayerTestEnv::Set(*background, "url", urls);
    EXPECT_TRUE(background->GetRenderCache()->reload);
    ASSERT_EQ(background->url.GetValue().size(), 1u);
    // A plain string list was sent, and each string becomes the url of one entry.
    EXPECT_EQ(background->url.GetValue()[0].url, "sky.png");
    EXPECT_FLOAT_EQ(background->GetLoadProgress(), 1.0f);
}

} // namespace
