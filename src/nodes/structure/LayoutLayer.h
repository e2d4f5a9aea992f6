#pragma once

#include "core/nodefields/SFNodeDataType.h"
#include "core/scene/Scene.h"
#include "nodes/registry/FieldTable.h"
#include "nodes/structure/LayerNode.h"

#include <vector>

namespace core {

class Avatar;
class NavigationInfoBase;
class RootContext;
class ViewpointBase;

// A layer that also carries a Layout; it is drawn, navigated and bound exactly like a Layer (the
// layout is kept for the renderer, which does not apply it yet).
class LayoutLayer : public LayerNode<LayoutLayer> {
public:
    explicit LayoutLayer(RootContext* rootContext);
    ~LayoutLayer() override;

    static void BuildFieldTable(FieldTable<LayoutLayer>& table);

    SFNodeDataType<23> layout{this};
};

template <> Avatar* Scene<LayerNode<LayoutLayer>>::GetAvatar() const;
template <> ViewpointBase* Scene<LayerNode<LayoutLayer>>::GetBoundViewpoint() const;
template <> NavigationInfoBase* Scene<LayerNode<LayoutLayer>>::GetBoundNavigationInfo() const;
template <> NodeBase* Scene<LayerNode<LayoutLayer>>::GetOwnerNode() const;
template <> const std::vector<NodeBase*>& Scene<LayerNode<LayoutLayer>>::GetViewpoints() const;
template <> Vec3<float> Scene<LayerNode<LayoutLayer>>::GetCenter() const;
template <> bool Scene<LayerNode<LayoutLayer>>::IsNavigable() const;

extern template class LayerNode<LayoutLayer>;

} // namespace core
