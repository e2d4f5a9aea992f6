#pragma once

#include "core/scene/Scene.h"
#include "nodes/registry/FieldTable.h"
#include "nodes/structure/LayerNode.h"

#include <vector>

namespace core {

class Avatar;
class NavigationInfoBase;
class RootContext;
class ViewpointBase;

// A separately drawn and navigated scene inside a world (see LayerNode).
class Layer : public LayerNode<Layer> {
public:
    explicit Layer(RootContext* rootContext);
    ~Layer() override;

    static void BuildFieldTable(FieldTable<Layer>& table);
};

template <> Avatar* Scene<LayerNode<Layer>>::GetAvatar() const;
template <> ViewpointBase* Scene<LayerNode<Layer>>::GetBoundViewpoint() const;
template <> NavigationInfoBase* Scene<LayerNode<Layer>>::GetBoundNavigationInfo() const;
template <> NodeBase* Scene<LayerNode<Layer>>::GetOwnerNode() const;
template <> const std::vector<NodeBase*>& Scene<LayerNode<Layer>>::GetViewpoints() const;
template <> Vec3<float> Scene<LayerNode<Layer>>::GetCenter() const;
template <> bool Scene<LayerNode<Layer>>::IsNavigable() const;

extern template class LayerNode<Layer>;

} // namespace core
