#pragma once

#include "core/abstract/LayerBase.h"
#include "core/math/Vec3.h"
#include "core/nodefields/MFNodeDataType.h"
#include "nodes/structure/StructureNode.h"
#include "nodes/structure/SubScene.h"
#include "nodes/structure/Viewport.h"
#include "render/caches/LayerRenderCache.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace core {

class RootContext;

// What every 3D layer class T shares: a separately drawn and navigated scene inside a world, with its
// own children, avatar, bind stacks for backgrounds, fog, navigation info and viewpoints, its own
// viewpoint list and an optional viewport. Instantiated for Layer and LayoutLayer.
// The box of a Layer's or LayoutLayer's children, which its camera frames and its depth range spans (the
// layer itself reports no box, so that nothing culls it); false for any other node.
bool GetLayerContentBox(const NodeBase& node, Vec3<float>& center, Vec3<float>& size);

template <class T> class LayerNode : public StructureNode<T, LayerBase> {
public:
    LayerNode(RootContext* rootContext, uint16_t nodeType);
    ~LayerNode() override;

    bool RequestBind(NodeBase* bindable, bool onlyIfNoneBound) override;
    void RequestUnbind(NodeBase* bindable) override;
    bool RegisterViewpoint(NodeBase* viewpoint) override;
    void UnregisterViewpoint(NodeBase* viewpoint) override;
    bool UpdateBounds(bool callerChanged = false) override;
    SceneBase* GetScene() override;

    // The rectangle the layer is drawn into in a window of the given size (the whole window without a
    // viewport); the layer's scene takes it as its viewport.
    Viewport::Rectangle ApplyViewport(int32_t windowWidth, int32_t windowHeight);

    AvatarBase* GetAvatar() const { return m_subScene.GetAvatar(); }
    StackHandler& GetStackHandler() { return m_subScene.GetStacks(); }
    const StackHandler& GetStackHandler() const { return m_subScene.GetStacks(); }
    const std::vector<NodeBase*>& GetViewpoints() const { return m_subScene.GetViewpoints(); }
    const Vec3<float>& GetComputedCenter() const { return m_center; }
    const Vec3<float>& GetComputedSize() const { return m_size; }

    MFNodeDataType<1>& GetAddChildrenField() { return m_addChildren; }
    MFNodeDataType<1>& GetRemoveChildrenField() { return m_removeChildren; }
    MFNodeDataType<1>& GetChildrenField() { return m_children; }

    LayerRenderCache* GetRenderCache() const { return m_renderCache.get(); }
    void SetRenderCache(std::unique_ptr<LayerRenderCache> cache) { m_renderCache = std::move(cache); }

protected:
    // The children entries and the isPickable and metadata entries that every layer table starts with.
    static void AddLeadingEntries(FieldTable<T>& table);
    static void AddViewportEntry(FieldTable<T>& table);

private:
    // Declared before the fields: children leaving at destruction may still reach its stacks.
    SubScene m_subScene;
    Vec3<float> m_center;
    Vec3<float> m_size;

    MFNodeDataType<1> m_addChildren;
    MFNodeDataType<1> m_removeChildren;
    MFNodeDataType<1> m_children;
    std::unique_ptr<LayerRenderCache> m_renderCache;
};

} // namespace core
