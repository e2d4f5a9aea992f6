#include "nodes/structure/Layer3D.h"

#include "core/abstract/NavigationInfoBase.h"
#include "core/abstract/StackHandler.h"
#include "core/abstract/ViewpointBase.h"
#include "core/fields/FieldCodes.h"
#include "core/scene/RootContext.h"
#include "core/scene/RootNode.h"
#include "nodes/registry/NodeTypeNumbers.h"
#include "nodes/structure/Stack3DBinding.h"
#include "runtime/Avatar.h"
#include "services/Registry.h"

#include <algorithm>

namespace core {

namespace {

SceneManagerBase* SceneManagerOf(const NodeBase& node) {
    Registry* registry = node.GetRegistry();
    return registry ? registry->GetSceneManager() : nullptr;
}

template <class T> void StoreNodeAndNotify(T& field, const NodeField* value) {
    if (const auto* delivered = dynamic_cast<const SFGenericNode*>(value))
        field.SetValueAndNotify(*delivered);
}

} // namespace

Layer3D::Layer3D(RootContext* rootContext)
    : StructureNode(rootContext), m_stacks(std::make_unique<StackHandler>()),
      m_scene(std::make_unique<Scene<Layer3D>>(this)), background(this), fog(this), navigationInfo(this),
      viewpoint(this) {
    SetNodeType(NodeTypeLayer3D);
    m_avatar = std::make_unique<Avatar>(dynamic_cast<RootNode*>(rootContext), m_scene.get());
    if (rootContext) {
        rootContext->AddAvatar(m_avatar.get());
        rootContext->AddSceneNode(this);
    }
    // A 2D world whose root cannot be navigated navigates its first 3D layer.
    Registry* registry = GetRegistry();
    if (registry && !registry->GetNavigationScene())
        registry->SetNavigationScene(m_scene.get());
}

Layer3D::~Layer3D() {
    DeleteOutputRoutes();
    m_renderCache.reset();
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

void Layer3D::BuildFieldTable(FieldTable<Layer3D>& table) {
    using L = Layer3D;
    table.SetName("Layer3D");
    AddAddRemoveEntries(table);
    AddChildrenEntry(table);
    table.AddEntry(FieldCode::SFVec2f, "size", AccessCode::InputOutput, &L::size,
                   [](L& node, NodeField* value) { StoreAndMarkChanged(node, node.size, value); });
    table.AddEntry(FieldCode::SFNode, "background", AccessCode::InputOutput, &L::background,
                   [](L& node, NodeField* value) { StoreNodeAndNotify(node.background, value); });
    table.AddEntry(FieldCode::SFNode, "fog", AccessCode::InputOutput, &L::fog,
                   [](L& node, NodeField* value) { StoreNodeAndNotify(node.fog, value); });
    table.AddEntry(FieldCode::SFNode, "navigationInfo", AccessCode::InputOutput, &L::navigationInfo,
                   [](L& node, NodeField* value) { StoreNodeAndNotify(node.navigationInfo, value); });
    table.AddEntry(FieldCode::SFNode, "viewpoint", AccessCode::InputOutput, &L::viewpoint,
                   [](L& node, NodeField* value) { StoreNodeAndNotify(node.viewpoint, value); });
    table.AddMetadataEntry();
    table.AddEntry(FieldCode::SFInt32, "renderAllCounter", AccessCode::InputOutput, &L::renderAllCounter,
                   [](L& node, NodeField* value) { StoreDelivered(node.renderAllCounter, value); });
}

bool Layer3D::RequestBind(NodeBase* bindable, bool onlyIfNoneBound) {
    if (Stack3DBinding::Bind(*m_stacks, SceneManagerOf(*this), m_scene.get(), _Fields(), bindable,
                             onlyIfNoneBound))
        return true;
    return NodeBase::RequestBind(bindable, onlyIfNoneBound);
}

void Layer3D::RequestUnbind(NodeBase* bindable) {
    Stack3DBinding::Unbind(*m_stacks, SceneManagerOf(*this), m_scene.get(), _Fields(), bindable);
}

Stack3DBinding::Fields Layer3D::_Fields() {
    return {background, fog, navigationInfo, viewpoint};
}

bool Layer3D::RegisterViewpoint(NodeBase* node) {
    if (!node || std::find(m_viewpoints.begin(), m_viewpoints.end(), node) != m_viewpoints.end())
        return false;
    m_viewpoints.push_back(node);
    return true;
}

void Layer3D::UnregisterViewpoint(NodeBase* node) {
    std::erase(m_viewpoints, node);
    // Copied: a group may change the list while it forgets the viewpoint.
    std::vector<NodeBase*> groups;
    for (NodeBase* entry : m_viewpoints)
        if (entry && entry->GetNodeType() == NodeTypeViewpointGroup)
            groups.push_back(entry);
    for (NodeBase* group : groups)
        group->UnregisterViewpoint(node);
}

void Layer3D::GetBBoxSize(Vec3<float>& box) const {
    box = Vec3<float>(size.GetValue().x, size.GetValue().y, 0);
}

void Layer3D::GetBBoxCenter(Vec3<float>& center) const {
    NodeBase::GetBBoxCenter(center);
}

Vec3<float> Layer3D::GetChildrenCenter() const {
    Vec3<float> center;
    Group3DBase::GetBBoxCenter(center);
    return center;
}

SceneBase* Layer3D::GetScene() {
    return m_scene.get();
}

bool Layer3D::TakeRenderAllFrame() {
    const int32_t count = renderAllCounter.GetValue();
    if (count <= 0)
        return false;
    renderAllCounter.SetValueAndNotify(count - 1);
    return true;
}

template <> Avatar* Scene<Layer3D>::GetAvatar() const {
    return m_owner->GetAvatar();
}

template <> ViewpointBase* Scene<Layer3D>::GetBoundViewpoint() const {
    return dynamic_cast<ViewpointBase*>(ResolveProtoInstance(m_owner->viewpoint.GetNode()));
}

template <> NavigationInfoBase* Scene<Layer3D>::GetBoundNavigationInfo() const {
    return dynamic_cast<NavigationInfoBase*>(ResolveProtoInstance(m_owner->navigationInfo.GetNode()));
}

template <> NodeBase* Scene<Layer3D>::GetOwnerNode() const {
    return m_owner;
}

template <> const std::vector<NodeBase*>& Scene<Layer3D>::GetViewpoints() const {
    return m_owner->GetViewpoints();
}

template <> Vec3<float> Scene<Layer3D>::GetCenter() const {
    return m_owner->GetChildrenCenter();
}

template <> bool Scene<Layer3D>::IsNavigable() const {
    return true;
}

} // namespace core
