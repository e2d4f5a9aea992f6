#include "nodes/structure/Layer2D.h"

#include "core/fields/FieldCodes.h"
#include "core/scene/RootContext.h"
#include "nodes/registry/NodeTypeNumbers.h"
#include "nodes/structure/Background2DStack.h"
#include "services/Registry.h"

namespace core {

namespace {

template <class T> void StoreNodeAndNotify(T& field, const NodeField* value) {
    if (const auto* delivered = dynamic_cast<const SFGenericNode*>(value))
        field.SetValueAndNotify(*delivered);
}

} // namespace

Layer2D::Layer2D(RootContext* rootContext)
    : StructureNode(rootContext), m_scene(std::make_unique<Scene<Layer2D>>(this)), background(this),
      viewport(this) {
    SetNodeType(NodeTypeLayer2D);
    if (rootContext)
        rootContext->AddSceneNode(this);
}

Layer2D::~Layer2D() {
    DeleteOutputRoutes();
    m_renderCache.reset();
    if (RootContext* context = GetRootContext(false))
        context->RemoveSceneNode(this);
    if (Registry* registry = GetRegistry())
        if (registry->GetCurrentScene() == m_scene.get())
            registry->SetCurrentScene(nullptr);
}

void Layer2D::BuildFieldTable(FieldTable<Layer2D>& table) {
    using L = Layer2D;
    table.SetName("Layer2D");
    AddChildren2DEntries(table);
    table.AddEntry(FieldCode::SFVec2f, "size", AccessCode::InputOutput, &L::size,
                   [](L& node, NodeField* value) { StoreAndMarkChanged(node, node.size, value); });
    table.AddEntry(FieldCode::SFNode, "background", AccessCode::InputOutput, &L::background,
                   [](L& node, NodeField* value) { StoreNodeAndNotify(node.background, value); });
    table.AddEntry(FieldCode::SFNode, "viewport", AccessCode::InputOutput, &L::viewport,
                   [](L& node, NodeField* value) { StoreNodeAndNotify(node.viewport, value); });
    table.AddMetadataEntry();
}

bool Layer2D::RequestBind(NodeBase* bindable, bool onlyIfNoneBound) {
    if (Background2DStack::Bind(m_stack, background, bindable, onlyIfNoneBound))
        return true;
    return NodeBase::RequestBind(bindable, onlyIfNoneBound);
}

void Layer2D::RequestUnbind(NodeBase* bindable) {
    Background2DStack::Unbind(m_stack, background, bindable);
}

void Layer2D::GetBBoxSize(Vec3<float>& box) const {
    box = Vec3<float>(size.GetValue().x, size.GetValue().y, 0);
}

void Layer2D::GetBBoxCenter(Vec3<float>& center) const {
    NodeBase::GetBBoxCenter(center);
}

Vec3<float> Layer2D::GetChildrenCenter() const {
    Vec3<float> center;
    Group2DBase::GetBBoxCenter(center);
    return center;
}

SceneBase* Layer2D::GetScene() {
    return m_scene.get();
}

template <> Avatar* Scene<Layer2D>::GetAvatar() const {
    return nullptr;
}

template <> ViewpointBase* Scene<Layer2D>::GetBoundViewpoint() const {
    return nullptr;
}

template <> NavigationInfoBase* Scene<Layer2D>::GetBoundNavigationInfo() const {
    return nullptr;
}

template <> NodeBase* Scene<Layer2D>::GetOwnerNode() const {
    return m_owner;
}

template <> const std::vector<NodeBase*>& Scene<Layer2D>::GetViewpoints() const {
    static const std::vector<NodeBase*> kNone;
    return kNone;
}

template <> Vec3<float> Scene<Layer2D>::GetCenter() const {
    return m_owner->GetChildrenCenter();
}

template <> bool Scene<Layer2D>::IsNavigable() const {
    return false;
}

} // namespace core
