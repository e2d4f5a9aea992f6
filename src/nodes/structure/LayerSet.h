#pragma once

#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/MFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "core/scene/Scene.h"
#include "nodes/structure/StructureNode.h"
#include "render/caches/LayerSetRenderCache.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace core {

class AvatarBase;
class NavigationInfoBase;
class BrowserContext;
class RootContext;
class SceneBase;
class ViewpointBase;

// The layers of a world in drawing order, and the one that takes navigation and pointer input.
// Layer 0 is the world's own content outside the set; layer k (from 1) is the k-th node of layers.
class LayerSet : public StructureNode<LayerSet, NodeBase> {
public:
    explicit LayerSet(RootContext* rootContext);
    ~LayerSet() override;

    static void BuildFieldTable(FieldTable<LayerSet>& table);

    bool UpdateBounds(bool callerChanged = false) override;
    SceneBase* GetScene() override;

    // The layers to draw, bottom first: the order entries that name layer 0 or an existing layer, then
    // layer 0 when no entry named it.
    std::vector<int32_t> GetDrawOrder() const;
    // The layers a pick tries, top first: the order entries from the last to the first, without layer 0
    // and without entries past the layers.
    std::vector<int32_t> GetPickOrder() const;
    // The k-th node of layers (k from 1), seen through a prototype instance, or null.
    NodeBase* GetLayer(int32_t k) const;
    // Makes the activeLayer's scene (worldScene for layer 0) the browser's pointer scene and, when it can
    // be navigated, its navigation scene; false when activeLayer names no layer, which changes nothing.
    bool SelectInputLayer(BrowserContext& browser, SceneBase* worldScene) const;
    // The activeLayer's scene (worldScene for layer 0), or null when it names no layer.
    SceneBase* GetInputScene(SceneBase* worldScene) const;
    // Makes the activeLayer's scene the navigation scene when it can be navigated, once for each value
    // activeLayer takes, so that a choice made since (a viewpoint menu) holds until the field changes.
    // True when the navigation scene changed.
    bool FollowActiveLayer(BrowserContext& browser, SceneBase* worldScene);

    SF<int32_t>& GetActiveLayerField() { return m_activeLayer; }
    MFNodeDataType<22>& GetLayersField() { return m_layers; }
    MF<int32_t>& GetOrderField() { return m_order; }

    LayerSetRenderCache* GetRenderCache() const { return m_renderCache.get(); }
    void SetRenderCache(std::unique_ptr<LayerSetRenderCache> cache) { m_renderCache = std::move(cache); }

private:
    // The set's own scene has no view: the layers it orders have theirs.
    friend class Scene<LayerSet>;
    NodeBase* GetSceneNode() { return this; }
    AvatarBase* GetSceneAvatar() const { return nullptr; }
    ViewpointBase* GetBoundViewpointNode() const { return nullptr; }
    NavigationInfoBase* GetBoundNavigationInfoNode() const { return nullptr; }
    const std::vector<NodeBase*>& GetSceneViewpoints() const;
    Vec3<float> GetSceneCenter() const { return {}; }
    bool IsSceneNavigable() const { return false; }

    std::unique_ptr<Scene<LayerSet>> m_scene;
    SF<int32_t> m_activeLayer{0};
    MFNodeDataType<22> m_layers;
    MF<int32_t> m_order;
    std::unique_ptr<LayerSetRenderCache> m_renderCache;
    // The activeLayer value last followed; none at first.
    int64_t m_followedLayer = INT64_MIN;
};

} // namespace core
