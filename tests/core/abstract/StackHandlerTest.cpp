#include "AbstractTestNodes.h"
#include "EventLog.h"

#include "core/abstract/BackgroundBase.h"
#include "core/abstract/NavigationInfoBase.h"
#include "core/abstract/StackHandler.h"
#include "core/abstract/StackHandler2D.h"
#include "core/abstract/ViewpointBase.h"
#include "core/module/SPtr.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneBase.h"
#include "core/scene/SceneManagerBase.h"
#include "runtime/Avatar.h"

#include <gtest/gtest.h>

namespace {

using namespace core;

template <class Base> struct Typed : test::Concrete<Base> {
    Typed(RootContext* context, uint16_t type) : test::Concrete<Base>(context) { this->SetNodeType(type); }
};

struct Background : Typed<BackgroundBase> {
    using Typed::Typed;
    void SetBound(bool bound, bool) override { SendBound(bound); }
};
struct Background2D : Typed<BindableBase> {
    using Typed::Typed;
    void SetBound(bool bound, bool) override { m_isBound.SetValueAndNotify(bound); }
};
struct NavigationInfo : Typed<NavigationInfoBase> {
    using Typed::Typed;
    void SetBound(bool bound, bool) override { SendBound(bound); }
};
using Viewpoint = Typed<ViewpointBase>;

struct Scene : SceneBase {
    Avatar* GetAvatar() const override { return avatar; }
    ViewpointBase* GetBoundViewpoint() const override { return nullptr; }
    NavigationInfoBase* GetBoundNavigationInfo() const override { return nullptr; }
    NodeBase* GetOwnerNode() const override { return nullptr; }
    const std::vector<NodeBase*>& GetViewpoints() const override { return viewpoints; }
    Vec3<float> GetCenter() const override { return {}; }
    bool IsNavigable() const override { return true; }
    Avatar* avatar = nullptr;
    std::vector<NodeBase*> viewpoints;
};

struct SceneManager : SceneManagerBase {
    explicit SceneManager(Registry* registry) : SceneManagerBase(registry) {}
    void ActivateViewpoint(AvatarBase*, ViewpointBase* previous, ViewpointBase* next) override {
        calls.push_back({"activate", previous, next});
    }
    void RebindViewpoint(AvatarBase*, ViewpointBase* viewpoint) override {
        calls.push_back({"rebind", viewpoint, nullptr});
    }
    void ApplyNavigationInfo(AvatarBase*, NavigationInfoBase* previous, NavigationInfoBase* next) override {
        calls.push_back({"navigation", previous, next});
    }
    void StraightenView(AvatarBase*) override {}
    void ResetView(AvatarBase*) override {}
    void MoveAvatar(AvatarBase*, const Vec3<float>&, const core::NavigationRotation&) override {}

    struct Call {
        std::string what;
        const NodeBase* previous;
        const NodeBase* next;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
};

struct Stacks : ::testing::Test {
    test::TestContext context;
    SceneManager manager{&context.registry};
    Scene scene;
    StackHandler stacks;
    test::EventLog log;

    template <class T> SPtr<T> Make(uint16_t type, const char* name) {
        SPtr<T> node(new T(&context, type));
        log.Watch(node->GetIsBoundField(), std::string(name) + ".isBound");
        log.Watch(node->GetBindTimeField(), std::string(name) + ".bindTime");
        return node;
    }
    bool Bind(NodeBase* node, bool onlyIfNoneBound = false) {
        return stacks.Bind(&manager, &scene, node, onlyIfNoneBound);
    }
    bool Unbind(NodeBase* node) { return stacks.Unbind(&manager, &scene, node); }
};

TEST_F(Stacks, ViewpointsRebindTheOneBelowWhenTheTopIsUnbound) {
    SPtr<Viewpoint> a = Make<Viewpoint>(225, "A");
    SPtr<Viewpoint> b = Make<Viewpoint>(144, "B");
    EXPECT_TRUE(Bind(a.Get()));
    EXPECT_TRUE(Bind(b.Get()));
    log.Take();
    manager.calls.clear();

    EXPECT_TRUE(Unbind(b.Get()));
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"B.isBound", "B.bindTime", "A.isBound", "A.bindTime"}));
    EXPECT_TRUE(b->unboundByRequest);
    EXPECT_TRUE(a->GetIsBoundField().GetValue());
    EXPECT_EQ(manager.calls, (std::vector<SceneManager::Call>{{"activate", b.Get(), a.Get()}}));

    // The bound one again: no events, the scene manager returns the view to it.
    EXPECT_FALSE(Bind(a.Get()));
    EXPECT_TRUE(log.Take().empty());
    EXPECT_EQ(manager.calls.back(), (SceneManager::Call{"rebind", a.Get(), nullptr}));

    // Below the top: taken out silently.
    EXPECT_TRUE(Bind(b.Get()));
    log.Take();
    EXPECT_FALSE(Unbind(a.Get()));
    EXPECT_TRUE(log.Take().empty());
    EXPECT_EQ(stacks.GetStack(StackHandler::Viewpoints).size(), 1u);
}

TEST_F(Stacks, OnlyIfNoneBoundIsTakenByAnEmptyStackAndMakesTheAvatarJump) {
    Avatar avatar(nullptr, &scene);
    scene.avatar = &avatar;
    SPtr<Viewpoint> a = Make<Viewpoint>(225, "A");
    SPtr<Viewpoint> b = Make<Viewpoint>(225, "B");
    EXPECT_TRUE(Bind(a.Get(), true));
    EXPECT_TRUE(avatar.m_forceNextJump);
    EXPECT_FALSE(Bind(b.Get(), true));
    EXPECT_EQ(stacks.GetTop(StackHandler::Viewpoints), a.Get());

    SPtr<Background> sky = Make<Background>(7, "sky");
    SPtr<Background> texture = Make<Background>(203, "texture");
    EXPECT_TRUE(Bind(sky.Get(), true));
    EXPECT_FALSE(Bind(texture.Get(), true));
    EXPECT_FALSE(Bind(sky.Get()));
}

TEST_F(Stacks, NavigationInfoIsAppliedAfterBothNodesSentTheirEvents) {
    SPtr<NavigationInfo> first = Make<NavigationInfo>(126, "first");
    SPtr<NavigationInfo> second = Make<NavigationInfo>(126, "second");
    EXPECT_TRUE(Bind(first.Get()));
    EXPECT_TRUE(first->typePending);
    EXPECT_TRUE(first->devicePending);
    log.Take();
    EXPECT_TRUE(Bind(second.Get()));
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"first.isBound", "first.bindTime", "second.isBound",
                                                    "second.bindTime"}));
    EXPECT_EQ(manager.calls.back(), (SceneManager::Call{"navigation", first.Get(), second.Get()}));
    EXPECT_TRUE(Unbind(second.Get()));
    EXPECT_TRUE(Unbind(first.Get()));
    EXPECT_EQ(manager.calls.back(), (SceneManager::Call{"navigation", first.Get(), nullptr}));
}

TEST_F(Stacks, EachHandlerTakesOnlyItsOwnTypes) {
    SPtr<Background2D> flat = Make<Background2D>(8, "flat");
    SPtr<Background> sky = Make<Background>(7, "sky");
    SPtr<Viewpoint> unknown = Make<Viewpoint>(93, "unknown");
    StackHandler2D flatStack;
    EXPECT_FALSE(Bind(flat.Get()));
    EXPECT_FALSE(Bind(unknown.Get()));
    EXPECT_FALSE(flatStack.Bind(sky.Get(), false));
    EXPECT_TRUE(flatStack.Bind(flat.Get(), false));
    EXPECT_TRUE(Bind(sky.Get()));
    log.Take();

    // A scene made current announces its tops as bound; the Background2D on top stays bound too.
    stacks.NotifyTopsBound();
    flatStack.NotifyTopUnbound();
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"sky.isBound", "sky.bindTime", "flat.isBound"}));
    EXPECT_TRUE(flat->GetIsBoundField().GetValue());
    EXPECT_EQ(flatStack.GetTop(), flat.Get());
}

} // namespace

namespace {

TEST(RootNodeStacks, BindRequestsReachTheRootsStacksAndItsSceneAnswersTheTop) {
    test::TestContext context;
    SceneManager manager{&context.registry};
    context.registry.SetSceneManager(&manager);
    RootNode root(&context.registry, nullptr);
    SPtr<Viewpoint> a(new Viewpoint(&root, 225));
    SPtr<Viewpoint> b(new Viewpoint(&root, 225));
    SPtr<NavigationInfo> navigation(new NavigationInfo(&root, 126));
    SPtr<Background2D> flat(new Background2D(&root, 8));

    EXPECT_TRUE(root.RequestBind(a.Get(), false));
    EXPECT_TRUE(root.RequestBind(b.Get(), false));
    EXPECT_TRUE(root.RequestBind(navigation.Get(), false));
    EXPECT_TRUE(root.RequestBind(flat.Get(), false));
    EXPECT_EQ(root.GetRootScene().GetBoundViewpoint(), b.Get());
    EXPECT_EQ(root.GetRootScene().GetBoundNavigationInfo(), navigation.Get());
    EXPECT_EQ(root.GetStackHandler2D().GetTop(), flat.Get());
    EXPECT_TRUE(root.GetStackHandler().GetStack(StackHandler::Backgrounds).empty());
    EXPECT_EQ(manager.calls.front(), (SceneManager::Call{"activate", nullptr, a.Get()}));

    root.RequestUnbind(b.Get());
    EXPECT_EQ(root.GetRootScene().GetBoundViewpoint(), a.Get());
    root.RequestUnbind(flat.Get());
    EXPECT_EQ(root.GetStackHandler2D().GetTop(), nullptr);
    context.registry.SetSceneManager(nullptr);
}

} // namespace
