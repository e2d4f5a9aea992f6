#include "../names/NamesTestNodes.h"

#include "core/abstract/ScriptBase.h"
#include "core/nodetable/NodeData.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneManagerBase.h"
#include "runtime/Avatar.h"
#include "services/Registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

using namespace core;

// A child with a type number and a box of its own.
class BoxNode : public names_test::LeafNode {
public:
    BoxNode(RootContext* context, uint16_t type, Vec3<float> center = {}, Vec3<float> size = {})
        : LeafNode(context), m_center(center), m_size(size) {
        SetNodeType(type);
    }
    void GetBBoxSize(Vec3<float>& size) const override { size = m_size; }
    void GetBBoxCenter(Vec3<float>& center) const override { center = m_center; }
    bool UpdateBounds(bool) override {
        ++updates;
        ClearFlags(FlagChanged | FlagChildChanged);
        return true;
    }
    int updates = 0;

private:
    Vec3<float> m_center;
    Vec3<float> m_size;
};

class TestScript : public ScriptBase {
public:
    using ScriptBase::ScriptBase;
    void Accept(NodeVisitorBase&) override {}
    void ConstAccept(ReadVisitorBase&) const override {}
    NodeField* GetField(uint16_t) override { return nullptr; }
    void SetField(uint16_t, NodeField*) override {}
    NodeData* GetNodeData() const override { return nullptr; }
    NodeBase* Clone(NodeField*, Namespace*) override { return nullptr; }
    void Initialize() override { ++initialized; }
    bool PrepareEvents() override { return false; }
    bool EventsProcessed() override { return false; }
    int initialized = 0;
};

class TestSceneManager : public SceneManagerBase {
public:
    using SceneManagerBase::SceneManagerBase;
    void ActivateViewpoint(AvatarBase*, ViewpointBase*, ViewpointBase*) override {}
    void RebindViewpoint(AvatarBase*, ViewpointBase*) override {}
    void ApplyNavigationInfo(AvatarBase*, NavigationInfoBase*, NavigationInfoBase*) override {}
    void StraightenView(AvatarBase*) override {}
    void ResetView(AvatarBase*) override {}
    void MoveAvatar(AvatarBase*, const Vec3<float>&, const core::NavigationRotation&) override {}
};

void AddChild(RootNode& root, NodeBase* child) {
    root.GetChildren().AddNode(child);
}

TEST(RootNode, NavigableDependsOnTheTopLevelNodes) {
    struct Case {
        std::vector<uint16_t> children;
        bool navigable;
    };
    const Case cases[] = {
        {{}, false},
        {{NodeTypeLayer2D}, false},
        {{NodeTypeLayer3D}, false},
        {{NodeTypeOrderedGroup}, false},
        {{NodeTypeTransform}, true},
        {{NodeTypeLayer2D, NodeTypeLayer2D}, true},
    };
    Registry registry;
    for (const Case& c : cases) {
        SPtr<RootNode> root(new RootNode(&registry, nullptr));
        for (uint16_t type : c.children)
            AddChild(*root, new BoxNode(root.Get(), type));
        EXPECT_EQ(root->GetScene()->IsNavigable(), c.navigable) << c.children.size();
    }
}

TEST(RootNode, BoundsIgnoreChildrenWithoutSize) {
    Registry registry;
    SPtr<RootNode> root(new RootNode(&registry, nullptr));
    Vec3<float> size;
    Vec3<float> center;
    EXPECT_TRUE(root->UpdateBounds());
    root->GetBBoxSize(size);
    EXPECT_EQ(size, Vec3<float>());
    // Nothing changed since: no recomputation.
    EXPECT_FALSE(root->UpdateBounds());

    auto* empty = new BoxNode(root.Get(), NodeTypeTransform, {100, 100, 100}, {0, 0, 0});
    AddChild(*root, empty);
    root->MarkChildChanged();
    EXPECT_TRUE(root->UpdateBounds());
    root->GetBBoxSize(size);
    root->GetBBoxCenter(center);
    EXPECT_EQ(size, Vec3<float>());
    EXPECT_EQ(center, Vec3<float>());

    AddChild(*root, new BoxNode(root.Get(), NodeTypeTransform, {0, 0, 0}, {2, 2, 2}));
    AddChild(*root, new BoxNode(root.Get(), NodeTypeTransform, {3, 0, 0}, {2, 2, 2}));
    root->MarkChildChanged();
    EXPECT_TRUE(root->UpdateBounds());
    root->GetBBoxSize(size);
    root->GetBBoxCenter(center);
    EXPECT_EQ(size, Vec3<float>(5, 2, 2));
    EXPECT_EQ(center, Vec3<float>(1.5f, 0, 0));
    EXPECT_EQ(root->GetScene()->GetCenter(), Vec3<float>(1.5f, 0, 0));
    EXPECT_EQ(empty->updates, 2);
    EXPECT_FALSE(root->HasFlag(NodeBase::FlagChanged | NodeBase::FlagChildChanged));
}

TEST(RootNode, ChildFlagsOfInterestRiseToTheRoot) {
    Registry registry;
    SPtr<RootNode> root(new RootNode(&registry, nullptr));
    auto* sensor = new BoxNode(root.Get(), NodeTypeTransform);
    sensor->SetFlags(NodeBase::FlagEnvSensor);
    AddChild(*root, sensor);
    root->MarkChildChanged();
    root->UpdateBounds();
    EXPECT_TRUE(root->HasFlag(NodeBase::FlagEnvSensor));
    EXPECT_FALSE(root->HasFlag(NodeBase::FlagPreprocess));
}

TEST(RootNode, InlineSceneAnswersTheTopWorldAsTopContext) {
    Registry registry;
    SPtr<RootNode> world(new RootNode(&registry, nullptr));
    SPtr<RootNode> inlined(new RootNode(&registry, world.Get()));
    SPtr<RootNode> nested(new RootNode(&registry, inlined.Get()));
    EXPECT_EQ(world->GetTopContext(), world.Get());
    EXPECT_EQ(nested->GetOuterContext(), inlined.Get());
    EXPECT_EQ(nested->GetTopContext(), world.Get());
    EXPECT_EQ(nested->GetRootContext(false), nested.Get());
    EXPECT_EQ(nested->GetExecutionContext(true), nested.Get());
    EXPECT_EQ(nested->GetNamespace(true), nested->GetNamespace(false));
    EXPECT_EQ(nested->IsInProtoDefinition(), nullptr);
    EXPECT_EQ(nested->GetNodeData()->GetName(), "Root");
    EXPECT_EQ(nested->GetNodeType(), NodeTypeRootNode);
    EXPECT_EQ(nested->GetSceneNodes(), std::vector<NodeBase*>{nested.Get()});

    // An attached Inline scene leaves its outer context's children when it goes.
    world->AddChildContext(inlined.Get());
    inlined->AddChildContext(nested.Get());
    nested = nullptr;
    EXPECT_TRUE(inlined->GetChildContexts().empty());
    inlined = nullptr;
    EXPECT_TRUE(world->GetChildContexts().empty());
}

TEST(RootNode, PointingSensorsMarkEveryOuterRoot) {
    Registry registry;
    SPtr<RootNode> world(new RootNode(&registry, nullptr));
    SPtr<RootNode> inlined(new RootNode(&registry, world.Get()));
    SPtr<RootNode> other(new RootNode(&registry, world.Get()));
    inlined->SetHasPointingSensors();
    EXPECT_TRUE(inlined->HasPointingSensors());
    EXPECT_TRUE(world->HasPointingSensors());
    EXPECT_FALSE(other->HasPointingSensors());
    inlined->AddDropSensor();
    inlined->RemoveDropSensor();
    inlined->RemoveDropSensor();
    EXPECT_EQ(inlined->GetDropSensorCount(), 0u);
}

TEST(RootNode, ViewpointsRegisterOnceAndGroupsHearOfRemovals) {
    Registry registry;
    SPtr<RootNode> root(new RootNode(&registry, nullptr));

    class GroupProbe : public BoxNode {
    public:
        using BoxNode::BoxNode;
        void UnregisterViewpoint(NodeBase* viewpoint) override { forgotten.push_back(viewpoint); }
        std::vector<NodeBase*> forgotten;
    };
    SPtr<GroupProbe> group(new GroupProbe(root.Get(), NodeTypeViewpointGroup));
    SPtr<BoxNode> viewpoint(new BoxNode(root.Get(), NodeTypeViewpoint));
    EXPECT_TRUE(root->RegisterViewpoint(group.Get()));
    EXPECT_TRUE(root->RegisterViewpoint(viewpoint.Get()));
    EXPECT_FALSE(root->RegisterViewpoint(viewpoint.Get()));
    EXPECT_EQ(root->GetScene()->GetViewpoints().size(), 2u);
    root->UnregisterViewpoint(viewpoint.Get());
    EXPECT_EQ(root->GetViewpoints(), std::vector<NodeBase*>{group.Get()});
    EXPECT_EQ(group->forgotten, std::vector<NodeBase*>{viewpoint.Get()});
}

TEST(RootNode, StateCreatedNodesAndAvatar) {
    Registry registry;
    Avatar::RegisterFactory(registry);
    SPtr<RootNode> root(new RootNode(&registry, nullptr));
    EXPECT_EQ(root->GetState(), RootNode::StateCachesBuilt);
    root->SetState(RootNode::StateParsing);
    EXPECT_EQ(root->GetState(), RootNode::StateParsing);

    SPtr<BoxNode> made(new BoxNode(root.Get(), NodeTypeTransform));
    root->AddCreatedNode(made.Get());
    BoxNode* raw = made.Get();
    made = nullptr;
    EXPECT_EQ(root->GetCreatedNodes().GetNode(0), raw);

    ASSERT_NE(root->GetAvatar(), nullptr);
    EXPECT_EQ(static_cast<Avatar*>(root->GetAvatar())->GetScene(), root->GetScene());
    EXPECT_EQ(root->GetAvatars(), std::vector<AvatarBase*>{root->GetAvatar()});
    EXPECT_EQ(root->GetScene()->GetOwnerNode(), root.Get());
    EXPECT_EQ(root->GetScene()->GetAvatar(), root->GetAvatar());
}

// Nodes held past their world (a page or a Java object still holds them) reach nothing of it: no root
// context, browser or execution context, and they go without touching it. The world's own nodes named
// it while it lived.
TEST(RootNode, NodesThatOutliveTheirWorldFindNoContext) {
    Registry registry;
    SPtr<RootNode> root(new RootNode(&registry, nullptr));
    SPtr<BoxNode> child(new BoxNode(root.Get(), NodeTypeTransform));
    child->AddParent(&root->GetChildren());
    SPtr<TestScript> script(new TestScript(root.Get()));
    SPtr<BoxNode> later(new BoxNode(script->GetRootContext(false), NodeTypeTransform));
    EXPECT_EQ(child->GetRootContext(false), root.Get());
    EXPECT_EQ(child->GetBrowserContext(), &registry);
    EXPECT_EQ(child->GetExecutionContext(true), root.Get());
    EXPECT_EQ(later->GetRootContext(false), root.Get());
    child->RemoveParent(&root->GetChildren());
    root = nullptr;
    for (NodeBase* node : std::vector<NodeBase*>{child.Get(), script.Get(), later.Get()}) {
        EXPECT_EQ(node->GetRootContext(false), nullptr);
        EXPECT_EQ(node->GetBrowserContext(), nullptr);
        EXPECT_EQ(node->GetExecutionContext(true), nullptr);
        EXPECT_EQ(node->GetNamespace(true), nullptr);
        EXPECT_EQ(node->IsInProtoDefinition(), nullptr);
    }
    // A node made now for one of them stands alone as well.
    SPtr<BoxNode> orphan(new BoxNode(later->GetRootContext(false), NodeTypeTransform));
    EXPECT_EQ(orphan->GetRootContext(false), nullptr);
    script = nullptr;
    child = nullptr;
}

TEST(RootNode, AvatarComesFromTheBrowsersFactoryAndIsMissingWithoutOne) {
    Registry registry;
    std::vector<std::pair<RootNode*, SceneBase*>> asked;
    registry.SetAvatarFactory([&asked](RootNode* root, SceneBase* scene) -> std::unique_ptr<AvatarBase> {
        asked.emplace_back(root, scene);
        return std::make_unique<Avatar>(root, scene);
    });
    SPtr<RootNode> world(new RootNode(&registry, nullptr));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, world.Get());
    EXPECT_EQ(asked[0].second, world->GetScene());
    ASSERT_NE(world->GetAvatar(), nullptr);

    // Without a factory a world goes without an avatar, and making it current still works.
    registry.SetAvatarFactory(nullptr);
    TestSceneManager manager(&registry);
    registry.RegisterNavigationType("WALK", true, true, false);
    SPtr<RootNode> bare(new RootNode(&registry, nullptr));
    EXPECT_EQ(bare->GetAvatar(), nullptr);
    EXPECT_EQ(bare->GetScene()->GetAvatar(), nullptr);
    EXPECT_TRUE(bare->GetAvatars().empty());
    AddChild(*bare, new BoxNode(bare.Get(), NodeTypeTransform));
    manager.SetPendingRoot(bare.Get());
    manager.ActivateLoadedScene();
    EXPECT_EQ(manager.GetCurrentRoot(), bare.Get());
    EXPECT_EQ(registry.GetNavigationScene(), bare->GetScene());
    EXPECT_EQ(asked.size(), 1u);
    manager.Reset();
}

struct SceneManagerTest : ::testing::Test {
    SceneManagerTest() : manager(&registry) {
        Avatar::RegisterFactory(registry);
        walk = registry.RegisterNavigationType("WALK", true, true, false);
        examine = registry.RegisterNavigationType("EXAMINE", false, false, false);
    }
    Registry registry;
    TestSceneManager manager;
    int16_t walk = -1;
    int16_t examine = -1;
};

TEST_F(SceneManagerTest, ResetKeepsTheViewportSizeInTheNewEmptyScene) {
    manager.CreateEmptyScene();
    manager.GetCurrentRoot()->GetScene()->SetViewport(3, 4, 640, 480);
    // Held, so that the new root cannot take the address of the one Reset frees.
    SPtr<RootNode> before(manager.GetCurrentRoot());
    manager.Reset();
    ASSERT_NE(manager.GetCurrentRoot(), nullptr);
    EXPECT_NE(manager.GetCurrentRoot(), before.Get());
    SceneBase* scene = manager.GetCurrentRoot()->GetScene();
    EXPECT_EQ(scene->GetViewportWidth(), 640);
    EXPECT_EQ(scene->GetViewportHeight(), 480);
    EXPECT_EQ(registry.GetCurrentScene(), scene);
    // An empty scene is not navigable: no navigation scene is published.
    EXPECT_EQ(registry.GetNavigationScene(), nullptr);
    EXPECT_EQ(manager.GetKeptRootCount(), 1u);
    EXPECT_EQ(manager.GetCurrentRoot()->GetAvatar()->GetNavigationMode(), walk);
}

TEST_F(SceneManagerTest, ActivatedWorldStartsInItsFilesNavigationMode) {
    for (bool vrml : {true, false}) {
        SPtr<RootNode> world(new RootNode(&registry, nullptr));
        world->SetNavigationDefault(vrml);
        AddChild(*world, new BoxNode(world.Get(), NodeTypeTransform));
        manager.SetPendingRoot(world.Get());
        registry.sceneChanged = false;
        manager.ActivateLoadedScene();
        EXPECT_EQ(manager.GetCurrentRoot(), world.Get());
        EXPECT_EQ(manager.GetPendingRoot(), nullptr);
        EXPECT_EQ(world->GetAvatar()->GetNavigationMode(), vrml ? walk : examine);
        EXPECT_EQ(registry.GetNavigationScene(), world->GetScene());
        EXPECT_TRUE(registry.sceneChanged);
    }
}

TEST_F(SceneManagerTest, LoadingSceneStaysInItsSlot) {
    manager.CreateEmptyScene();
    manager.GetCurrentRoot()->GetScene()->SetViewportSize(800, 600);
    SPtr<RootNode> loading(new RootNode(&registry, nullptr));
    SPtr<TestScript> script(new TestScript(loading.Get()));
    loading->QueueScript(script.Get());
    manager.SetLoadingRoot(loading.Get());
    manager.ShowLoadingScene();
    EXPECT_EQ(script->initialized, 1);
    EXPECT_EQ(manager.GetCurrentRoot(), loading.Get());
    EXPECT_EQ(manager.GetLoadingRoot(), loading.Get());
    EXPECT_EQ(loading->GetScene()->GetViewportWidth(), 800);

    SPtr<RootNode> next(new RootNode(&registry, nullptr));
    manager.SetCurrentScene(next.Get());
    EXPECT_EQ(manager.GetCurrentRoot(), next.Get());
    EXPECT_EQ(next->GetScene()->GetViewportHeight(), 600);
    EXPECT_EQ(manager.GetPrototypesRoot(), manager.GetPrototypesRoot());
}

TEST_F(SceneManagerTest, OnlyTheNavigatedWorldsDestructionClearsTheNavigationScene) {
    SPtr<RootNode> world(new RootNode(&registry, nullptr));
    AddChild(*world, new BoxNode(world.Get(), NodeTypeTransform));
    manager.SetPendingRoot(world.Get());
    manager.ActivateLoadedScene();
    ASSERT_EQ(registry.GetNavigationScene(), world->GetScene());

    // An Inline scene, a scene built from a string and the loading scene come and go.
    {
        SPtr<RootNode> inlined(new RootNode(&registry, world.Get()));
        SPtr<RootNode> fromString(new RootNode(&registry, nullptr));
        manager.KeepRoot(fromString.Get());
        SPtr<RootNode> loading(new RootNode(&registry, nullptr));
        manager.SetLoadingRoot(loading.Get());
    }
    manager.SetLoadingRoot(nullptr);
    EXPECT_EQ(registry.GetNavigationScene(), world->GetScene());

    world = nullptr;
    manager.Reset();
    EXPECT_EQ(registry.GetNavigationScene(), nullptr);
}

} // namespace
