#include "nodes/structure/Layer.h"

#include "core/abstract/BoxUnion.h"
#include "core/abstract/NavigationInfoBase.h"
#include "core/abstract/StackHandler.h"
#include "core/abstract/ViewpointBase.h"
#include "core/scene/RootContext.h"
#include "core/scene/RootNode.h"
#include "nodes/registry/NodeTypeNumbers.h"
#include "core/abstract/ChildrenHandlers.h"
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

Layer::Layer(RootContext* rootContext)
    : StructureNode(rootContext), m_stacks(std::make_unique<StackHandler>()),
      m_scene(std::make_unique<Scene<Layer>>(this)), m_addChildren(this), m_removeChildren(this),
      m_children(this) {
    SetNodeType(NodeTypeLayer);
    m_avatar = std::make_unique<Avatar>(dynamic_cast<RootNode*>(rootContext), m_scene.get());
    if (rootContext) {
        rootContext->AddAvatar(m_avatar.get());
        rootContext->AddSceneNode(this);
    }
    Registry* registry = GetRegistry();
    if (registry && !registry->GetNavigationScene())
        registry->SetNavigationScene(m_scene.get());
}

Layer::~Layer() {
    DeleteOutputRoutes();
    if (RootContext* context = GetRootContext(false)) {
        context->RemoveSceneNode(this);
        context->RemoveAvatar(m_avatar.get());
    }
    if (Registry* registry = GetRegistry()) {
        if (registry->GetNavigationScene() == m_scene.get())
            registry->SetNavigationScene(nullptr);
        if (registry->GetCurrentScene() == m_scene.get())
            registry->SetCurrentScene(nullptr);
    }
}

void Layer::BuildFieldTable(FieldTable<Layer>& table) {
    using L = Layer;
    table.SetName("Layer");
    table.AddEntry(
        FieldCode::MFNode, "addChildren", AccessCode::InputOnly, &L::m_addChildren,
        [](L& node, NodeField* value) { ChildrenHandlers::Add(node.m_addChildren, node.m_children, value); });
    table.AddEntry(FieldCode::MFNode, "removeChildren", AccessCode::InputOnly, &L::m_removeChildren,
                   [](L& node, NodeField* value) {
                       ChildrenHandlers::Remove(node.m_removeChildren, node.m_children, value);
                   });
    table.AddEntry(FieldCode::MFNode, "children", AccessCode::InputOutput, &L::m_children,
                   [](L& node, NodeField* value) { ChildrenHandlers::Set(node.m_children, value); });
    AddStoredEntry(table, FieldCode::SFBool, "isPickable", AccessCode::InputOutput,
                   &LayerBase::GetIsPickableField);
    table.AddMetadataEntry();
    table.AddEntry(
        FieldCode::SFNode, "viewport", AccessCode::InputOutput,
        [](L& node) -> NodeField* { return &node.GetViewportField(); },
        [](L& node, NodeField* value) {
            if (const auto* delivered = dynamic_cast<const SFGenericNode*>(value))
                node.GetViewportField().SetValueAndNotify(*delivered);
        });
}

bool Layer::RequestBind(NodeBase* bindable, bool onlyIfNoneBound) {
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

void Layer::RequestUnbind(NodeBase* bindable) {
    m_stacks->Unbind(SceneManagerOf(*this), m_scene.get(), bindable);
}

bool Layer::RegisterViewpoint(NodeBase* viewpoint) {
    if (!viewpoint || std::find(m_viewpoints.begin(), m_viewpoints.end(), viewpoint) != m_viewpoints.end())
        return false;
    m_viewpoints.push_back(viewpoint);
    return true;
}

void Layer::UnregisterViewpoint(NodeBase* viewpoint) {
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

bool Layer::UpdateBounds(bool) {
    if (!HasFlag(kChangeFlags))
        return true;
    if (HasFlag(FlagChildChanged)) {
        ClearFlags(kSubtreeFlags);
        for (uint64_t i = 0; i < m_children.GetCount(); ++i) {
            NodeBase* child = m_children.GetNode(i);
            if (!child)
                continue;
            child->UpdateBounds();
            SetFlags(child->GetFlags() & kSubtreeFlags);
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
    ClearFlags(kChangeFlags);
    return true;
}

SceneBase* Layer::GetScene() {
    return m_scene.get();
}

Viewport::Rectangle Layer::ApplyViewport(int32_t windowWidth, int32_t windowHeight) {
    Viewport::Rectangle rectangle{0, 0, windowWidth, windowHeight};
    if (const auto* viewport =
            dynamic_cast<const Viewport*>(ResolveProtoInstance(GetViewportField().GetNode())))
        rectangle = viewport->GetRectangle(windowWidth, windowHeight);
    m_scene->SetViewport(rectangle.x, rectangle.y, rectangle.width, rectangle.height);
    return rectangle;
}

template <> Avatar* Scene<Layer>::GetAvatar() const {
    return m_owner->GetAvatar();
}

template <> ViewpointBase* Scene<Layer>::GetBoundViewpoint() const {
    return dynamic_cast<ViewpointBase*>(m_owner->GetStackHandler().GetTop(StackHandler::Viewpoints));
}

template <> NavigationInfoBase* Scene<Layer>::GetBoundNavigationInfo() const {
    return dynamic_cast<NavigationInfoBase*>(
        m_owner->GetStackHandler().GetTop(StackHandler::NavigationInfos));
}

template <> NodeBase* Scene<Layer>::GetOwnerNode() const {
    return m_owner;
}

template <> const std::vector<NodeBase*>& Scene<Layer>::GetViewpoints() const {
    return m_owner->GetViewpoints();
}

template <> Vec3<float> Scene<Layer>::GetCenter() const {
    return m_owner->GetComputedCenter();
}

template <> bool Scene<Layer>::IsNavigable() const {
    return true;
}

} // namespace core
