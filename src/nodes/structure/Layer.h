#pragma once

#include "core/abstract/LayerBase.h"
#include "core/math/Vec3.h"
#include "core/nodefields/MFNodeDataType.h"
#include "core/scene/Scene.h"
#include "nodes/registry/FieldTable.h"
#include "nodes/structure/StructureNode.h"
#include "nodes/structure/Viewport.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace core {

class Avatar;
class NodeField;
class RootContext;
class SceneBase;
class StackHandler;

// A separately drawn and navigated scene inside a world: its own children, avatar, bind stacks for
// backgrounds, fog, navigation info and viewpoints, its own viewpoint list and an optional viewport.
class Layer : public StructureNode<Layer, LayerBase> {
public:
    explicit Layer(RootContext* rootContext);
    ~Layer() override;

    static void BuildFieldTable(FieldTable<Layer>& table);

    bool RequestBind(NodeBase* bindable, bool onlyIfNoneBound) override;
    void RequestUnbind(NodeBase* bindable) override;
    bool RegisterViewpoint(NodeBase* viewpoint) override;
    void UnregisterViewpoint(NodeBase* viewpoint) override;
    bool UpdateBounds(bool callerChanged = false) override;
    SceneBase* GetScene() override;

    // The rectangle the layer is drawn into in a window of the given size (the whole window without a
    // viewport); the layer's scene takes it as its viewport.
    Viewport::Rectangle ApplyViewport(int32_t windowWidth, int32_t windowHeight);

    Avatar* GetAvatar() const { return m_avatar.get(); }
    StackHandler& GetStackHandler() { return *m_stacks; }
    const StackHandler& GetStackHandler() const { return *m_stacks; }
    const std::vector<NodeBase*>& GetViewpoints() const { return m_viewpoints; }
    const Vec3<float>& GetComputedCenter() const { return m_center; }
    const Vec3<float>& GetComputedSize() const { return m_size; }

    MFNodeDataType<1>& GetAddChildrenField() { return m_addChildren; }
    MFNodeDataType<1>& GetRemoveChildrenField() { return m_removeChildren; }
    MFNodeDataType<1>& GetChildrenField() { return m_children; }

private:
    // Declared before the fields: children leaving at destruction may still reach them.
    std::unique_ptr<StackHandler> m_stacks;
    std::unique_ptr<Scene<Layer>> m_scene;
    std::unique_ptr<Avatar> m_avatar;
    std::vector<NodeBase*> m_viewpoints;
    Vec3<float> m_center;
    Vec3<float> m_size;

    MFNodeDataType<1> m_addChildren;
    MFNodeDataType<1> m_removeChildren;
    MFNodeDataType<1> m_children;
};

template <> Avatar* Scene<Layer>::GetAvatar() const;
template <> ViewpointBase* Scene<Layer>::GetBoundViewpoint() const;
template <> NavigationInfoBase* Scene<Layer>::GetBoundNavigationInfo() const;
template <> NodeBase* Scene<Layer>::GetOwnerNode() const;
template <> const std::vector<NodeBase*>& Scene<Layer>::GetViewpoints() const;
template <> Vec3<float> Scene<Layer>::GetCenter() const;
template <> bool Scene<Layer>::IsNavigable() const;

} // namespace core
