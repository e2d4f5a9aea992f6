/*
 * Keeps the layers of a world, works out the order in which they are drawn and picked, and directs
 * input to the active one. Numbers from 1 name nodes in m_layers, while 0 stands for the world's
 * own scene, which callers pass in. GetInputScene turns activeLayer into a scene, and both
 * SelectInputLayer and FollowActiveLayer build on it to set the browser's scenes. The constructor
 * enters the set in the context's frame list, and the destructor undoes that and clears the
 * references to the set and its scene.
 */
#include "nodes/structure/LayerSet.h"

#include "core/module/BrowserContext.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneBase.h"
#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

LayerSet::LayerSet(RootContext* rootContext)
    : StructureNode(rootContext), m_scene(std::make_unique<Scene<LayerSet>>(this)), m_layers(this) {
    SetNodeType(NodeTypeLayerSet);
    // Never culled by a box: the set has none.
    SetFlags(FlagPreprocess);
    if (RootContext* context = GetRootContext(false))
        context->AddToFrameList(RootContext::LayerSetList, this);
}

LayerSet::~LayerSet() {
    DeleteOutputRoutes();
    if (RootContext* context = GetRootContext(false))
        context->RemoveFromFrameList(RootContext::LayerSetList, this);
    // Cleared only if the root still names this set, so that another set registered since keeps
    // its place.
    if (auto* root = dynamic_cast<RootNode*>(GetRootContext(false))) {
        if (root->GetLayerSet() == this)
            root->SetLayerSet(nullptr);
    }
    // m_scene is destroyed after this body, so the browser must drop its pointers to it here or
    // they would dangle.
    if (BrowserContext* browser = GetBrowserContext()) {
        if (browser->GetNavigationScene() == m_scene.get())
            browser->SetNavigationScene(nullptr);
        if (browser->GetCurrentScene() == m_scene.get())
            browser->SetCurrentScene(nullptr);
        browser->ForgetScene(m_scene.get());
    }
}

void LayerSet::BuildFieldTable(FieldTable<LayerSet>& table) {
    using S = LayerSet;
    constexpr int kInOut = AccessCode::InputOutput;
    table.SetName("LayerSet");
    AddStoredEntry(table, FieldCode::SFInt32, "activeLayer", kInOut, &S::GetActiveLayerField);
    table.AddEntry(FieldCode::MFNode, "layers", kInOut, &S::m_layers, [](S& node, NodeField* value) {
        if (const auto* delivered = dynamic_cast<const MFGenericNode*>(value))
            node.m_layers.SetValueAndNotify(*delivered);
    });
    table.AddMetadataEntry();
    AddStoredEntry(table, FieldCode::MFInt32, "order", kInOut, &S::GetOrderField);
}

bool LayerSet::UpdateBounds(bool) {
    if (!HasFlag(kChangeFlags))
        return false;
    if (HasFlag(FlagChildChanged)) {
        // Cleared before gathering, so that a flag no layer carries any longer does not linger on
        // the set.
        ClearFlags(kSubtreeFlags);
        for (uint64_t i = 0; i < m_layers.GetCount(); ++i) {
            NodeBase* layer = m_layers.GetNode(i);
            if (!layer)
                continue;
            layer->UpdateBounds();
            // Read after the layer's own update, which may change its flags.
            SetFlags(layer->GetFlags() & kSubtreeFlags);
        }
        // The set itself is never culled.
        SetFlags(FlagPreprocess);
    }
    ClearFlags(kChangeFlags);
    return true;
}

SceneBase* LayerSet::GetScene() {
    return m_scene.get();
}

std::vector<int32_t> LayerSet::GetDrawOrder() const {
    const auto count = static_cast<int64_t>(m_layers.GetCount());
    std::vector<int32_t> order;
    bool worldListed = false;
    // With three layers, an order of 2, 0, 5, 1 gives 2, 0, 1: the 5 names no layer and is
    // dropped. Repeated entries are kept.
    for (int32_t entry : m_order.GetValue()) {
        if (entry < 0 || entry > count)
            continue;
        worldListed = worldListed || entry == 0;
        order.push_back(entry);
    }
    // An unlisted world is added at the end, so an order of 3, 1 becomes 3, 1, 0 and an empty
    // order gives just 0.
    if (!worldListed)
        order.push_back(0);
    return order;
}

std::vector<int32_t> LayerSet::GetPickOrder() const {
    const auto count = static_cast<int64_t>(m_layers.GetCount());
    const std::vector<int32_t>& entries = m_order.GetValue();
    std::vector<int32_t> order;
    // With three layers, an order of 2, 0, 5, 1 gives 1, 2. A layer that order does not list is
    // absent here, and an empty order gives an empty list.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (*it >= 1 && *it <= count)
            order.push_back(*it);
    }
    return order;
}

NodeBase* LayerSet::GetLayer(int32_t k) const {
    // The first test also keeps out 0, for which k - 1 would convert to the largest uint64_t.
    if (k < 1 || static_cast<uint64_t>(k) > m_layers.GetCount())
        return nullptr;
    return ResolveProtoInstance(m_layers.GetNode(static_cast<uint64_t>(k - 1)));
}

SceneBase* LayerSet::GetInputScene(SceneBase* worldScene) const {
    const int32_t active = m_activeLayer.GetValue();
    if (active == 0)
        return worldScene;
    NodeBase* layer = GetLayer(active);
    return layer ? layer->GetScene() : nullptr;
}

bool LayerSet::SelectInputLayer(BrowserContext& browser, SceneBase* worldScene) const {
    SceneBase* scene = GetInputScene(worldScene);
    if (!scene)
        return false;
    browser.SetCurrentScene(scene);
    // For a scene that cannot be navigated, the former navigation scene stays while the pointer
    // scene has already changed.
    if (scene->IsNavigable())
        browser.SetNavigationScene(scene);
    return true;
}

bool LayerSet::FollowActiveLayer(BrowserContext& browser, SceneBase* worldScene) {
    const int32_t active = m_activeLayer.GetValue();
    // The followed value starts at INT64_MIN, which no int32_t can equal, so the first call always
    // gets past this test.
    if (active == m_followedLayer)
        return false;
    // Recorded before the scene is looked up, so a value that leads to no navigable scene is not
    // tried again until activeLayer changes.
    m_followedLayer = active;
    SceneBase* scene = GetInputScene(worldScene);
    if (!scene || !scene->IsNavigable() || browser.GetNavigationScene() == scene)
        return false;
    browser.SetNavigationScene(scene);
    return true;
}

const std::vector<NodeBase*>& LayerSet::GetSceneViewpoints() const {
    // The result is returned by reference, so the empty list has to outlive the call; all sets
    // share this one.
    static const std::vector<NodeBase*> kNone;
    return kNone;
}

} // namespace core
