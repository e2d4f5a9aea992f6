#include "nodes/structure/LayerNode.h"

#include "core/abstract/BoxUnion.h"
#include "core/abstract/ChildrenHandlers.h"
#include "core/abstract/NavigationInfoBase.h"
#include "core/abstract/StackHandler.h"
#include "core/abstract/ViewpointBase.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/scene/RootContext.h"
#include "core/scene/RootNode.h"
#include "nodes/registry/NodeTypeNumbers.h"
#include "nodes/structure/Layer.h"
#include "nodes/structure/LayoutLayer.h"
#include "runtime/Avatar.h"
#include "services/Registry.h"

#include <algorithm>

namespace core {

namespace {

constexpr uint8_t kSubtreeFlags = NodeBase::FlagPreprocess | NodeBase::FlagEnvSensor;
constexpr uint8_t kChangeFlags = NodeBase::FlagChanged | NodeBase::FlagChildChanged;

SceneManagerBase* SceneManagerOf(const NodeBase& node) {
    Registry* registry = node.GetRegistry();
    return registry ? registry->GetSceneManager() : nullptr;
}

} // namespace

template <class T>
LayerNode<T>::LayerNode(RootContext* rootContext, uint16_t nodeType)
    : StructureNode<T, LayerBase>(rootContext), m_stacks(std::make_unique<StackHandler>()),
      m_scene(std::make_unique<Scene<LayerNode>>(this)), m_addChildren(this), m_removeChildren(this),
      m_children(this) {
    this->SetNodeType(nodeType);
    m_avatar = std::make_unique<Avatar>(dynamic_cast<RootNode*>(rootContext), m_scene.get());
    if (rootContext) {
        rootContext->AddAvatar(m_avatar.get());
        rootContext->AddSceneNode(this);
    }
    Registry* registry = this->GetRegistry();
    if (registry && !registry->GetNavigationScene())
        registry->SetNavigationScene(m_scene.get());
}

template <class T> LayerNode<T>::~LayerNode() {
    if (RootContext* context = this->GetRootContext(false)) {
        context->RemoveSceneNode(this);
        context->RemoveAvatar(m_avatar.get());
    }
    if (Registry* registry = this->GetRegistry()) {
        if (registry->GetNavigationScene() == m_scene.get())
            registry->SetNavigationScene(nullptr);
        if (registry->GetCurrentScene() == m_scene.get())
            registry->SetCurrentScene(nullptr);
    }
}

template <class T> void LayerNode<T>::AddLeadingEntries(FieldTable<T>& table) {
    table.AddEntry(
        FieldCode::MFNode, "addChildren", AccessCode::InputOnly,
        [](T& node) -> NodeField* { return &node.m_addChildren; },
        [](T& node, NodeField* value) { ChildrenHandlers::Add(node.m_addChildren, node.m_children, value); });
    table.AddEntry(
        FieldCode::MFNode, "removeChildren", AccessCode::InputOnly,
        [](T& node) -> NodeField* { return &node.m_removeChildren; },
        [](T& node, NodeField* value) {
            ChildrenHandlers::Remove(node.m_removeChildren, node.m_children, value);
        });
    table.AddEntry(
        FieldCode::MFNode, "children", AccessCode::InputOutput,
        [](T& node) -> NodeField* { return &node.m_children; },
        [](T& node, NodeField* value) { ChildrenHandlers::Set(node.m_children, value); });
    AddStoredEntry(table, FieldCode::SFBool, "isPickable", AccessCode::InputOutput,
                   &LayerBase::GetIsPickableField);
    table.AddMetadataEntry();
}

template <class T> void LayerNode<T>::AddViewportEntry(FieldTable<T>& table) {
    table.AddEntry(
        FieldCode::SFNode, "viewport", AccessCode::InputOutput,
        [](T& node) -> NodeField* { return &node.GetViewportField(); },
        [](T& node, NodeField* value) {
            if (const auto* delivered = dynamic_cast<const SFGenericNode*>(value))
                node.GetViewportField().SetValueAndNotify(*delivered);
        });
}

template <class T> bool LayerNode<T>::RequestBind(NodeBase* bindable, bool onlyIfNoneBound) {
    if (!bindable)
        return false;
    switch (bindable->GetNodeType()) {
    case NodeTypeBackground:
    case NodeTypeFog:
    case NodeTypeNavigationInfo:
    case NodeTypeOrthoViewpoint:
    case NodeTypeTextureBackground:
    case NodeTypeViewpoint:
        m_stacks->Bind(SceneManagerOf(*this), m_scene.get(), bindable, onlyIfNoneBound);
        return true;
    default:
        return NodeBase::RequestBind(bindable, onlyIfNoneBound);
    }
}

template <class T> void LayerNode<T>::RequestUnbind(NodeBase* bindable) {
    m_stacks->Unbind(SceneManagerOf(*this), m_scene.get(), bindable);
}

template <class T> bool LayerNode<T>::RegisterViewpoint(NodeBase* viewpoint) {
    if (!viewpoint || std::find(m_viewpoints.begin(), m_viewpoints.end(), viewpoint) != m_viewpoints.end())
        return false;
    m_viewpoints.push_back(viewpoint);
    return true;
}

template <class T> void LayerNode<T>::UnregisterViewpoint(NodeBase* viewpoint) {
    std::erase(m_viewpoints, viewpoint);
    // Copied: a group may change the list while it forgets the viewpoint.
    std::vector<NodeBase*> groups;
    for (NodeBase* entry : m_viewpoints) {
        if (entry && entry->GetNodeType() == NodeTypeViewpointGroup)
            groups.push_back(entry);
    }
    for (NodeBase* group : groups)
        group->UnregisterViewpoint(viewpoint);
}

template <class T> bool LayerNode<T>::UpdateBounds(bool) {
    if (!this->HasFlag(kChangeFlags))
        return true;
    if (this->HasFlag(NodeBase::FlagChildChanged)) {
        this->ClearFlags(kSubtreeFlags);
        for (uint64_t i = 0; i < m_children.GetCount(); ++i) {
            NodeBase* child = m_children.GetNode(i);
            if (!child)
                continue;
            child->UpdateBounds();
            this->SetFlags(child->GetFlags() & kSubtreeFlags);
        }
    }
    BoxUnion box;
    for (uint64_t i = 0; i < m_children.GetCount(); ++i) {
        NodeBase* child = m_children.GetNode(i);
        if (!child)
            continue;
        Vec3<float> size;
        Vec3<float> center;
        child->GetBBoxSize(size);
        child->GetBBoxCenter(center);
        box.Add(center, size);
    }
    m_center = box.GetCenter();
    m_size = box.GetSize();
    this->ClearFlags(kChangeFlags);
    return true;
}

template <class T> SceneBase* LayerNode<T>::GetScene() {
    return m_scene.get();
}

template <class T>
Viewport::Rectangle LayerNode<T>::ApplyViewport(int32_t windowWidth, int32_t windowHeight) {
    Viewport::Rectangle rectangle{0, 0, windowWidth, windowHeight};
    if (const auto* viewport =
            dynamic_cast<const Viewport*>(ResolveProtoInstance(this->GetViewportField().GetNode())))
        rectangle = viewport->GetRectangle(windowWidth, windowHeight);
    m_scene->SetViewport(rectangle.x, rectangle.y, rectangle.width, rectangle.height);
    return rectangle;
}

// The view of a layer's scene: its own avatar, the tops of its stacks, its viewpoints and its box centre.
#define KELVRA_DEFINE_LAYER_SCENE(T)                                                                         \
    template <> Avatar* Scene<T>::GetAvatar() const {                                                        \
        return m_owner->GetAvatar();                                                                         \
    }                                                                                                        \
    template <> ViewpointBase* Scene<T>::GetBoundViewpoint() const {                                         \
        return dynamic_cast<ViewpointBase*>(m_owner->GetStackHandler().GetTop(StackHandler::Viewpoints));    \
    }                                                                                                        \
    template <> NavigationInfoBase* Scene<T>::GetBoundNavigationInfo() const {                               \
        return dynamic_cast<NavigationInfoBase*>(                                                            \
            m_owner->GetStackHandler().GetTop(StackHandler::NavigationInfos));                               \
    }                                                                                                        \
    template <> NodeBase* Scene<T>::GetOwnerNode() const {                                                   \
        return m_owner;                                                                                      \
    }                                                                                                        \
    template <> const std::vector<NodeBase*>& Scene<T>::GetViewpoints() const {                              \
        return m_owner->GetViewpoints();                                                                     \
    }                                                                                                        \
    template <> Vec3<float> Scene<T>::GetCenter() const {                                                    \
        return m_owner->GetComputedCenter();                                                                 \
    }                                                                                                        \
    template <> bool Scene<T>::IsNavigable() const {                                                         \
        return true;                                                                                         \
    }

KELVRA_DEFINE_LAYER_SCENE(LayerNode<Layer>)
KELVRA_DEFINE_LAYER_SCENE(LayerNode<LayoutLayer>)
#undef KELVRA_DEFINE_LAYER_SCENE

template class LayerNode<Layer>;
template class LayerNode<LayoutLayer>;

} // namespace core
