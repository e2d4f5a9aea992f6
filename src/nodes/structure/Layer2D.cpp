/*
 * Implements a flat layer that holds its bind state in a SubScene of its own. Bind requests are
 * offered to that sub-scene first and reach the base class only when it declines. To the outside
 * the layer's bounds are its rectangle, while the sub-scene gets the centre of the children
 * through a callback.
 */
#include "nodes/structure/Layer2D.h"

#include "core/fields/FieldCodes.h"
#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

namespace {

// The layer's box is its rectangle; its scene is centred on the children.
Vec3<float> Layer2DSceneCenter(const NodeBase& layer) {
    return static_cast<const Layer2D&>(layer).GetChildrenCenter();
}

} // namespace

Layer2D::Layer2D(RootContext* rootContext)
    : StructureNode(rootContext), m_subScene(*this, SubScene::Flat, &Layer2DSceneCenter), background(this),
      viewport(this) {
    SetNodeType(NodeTypeLayer2D);
    // Done in the body because m_subScene is constructed before the background field, which does
    // not exist yet in its initializer.
    m_subScene.FollowBackground2D(background);
}

Layer2D::~Layer2D() {
    DeleteOutputRoutes();
    // The cache goes while the sub-scene is still attached to the layer.
    m_renderCache.reset();
    m_subScene.Detach();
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
    return m_subScene.Bind(bindable, onlyIfNoneBound) || NodeBase::RequestBind(bindable, onlyIfNoneBound);
}

void Layer2D::RequestUnbind(NodeBase* bindable) {
    m_subScene.Unbind(bindable);
}

void Layer2D::GetBBoxSize(Vec3<float>& box) const {
    // Taken straight from the field, so the default size of (-1, -1) is reported as it is.
    box = Vec3<float>(size.GetValue().x, size.GetValue().y, 0);
}

void Layer2D::GetBBoxCenter(Vec3<float>& center) const {
    // Names NodeBase to skip the group's version, which GetChildrenCenter uses for the centre of
    // the children.
    NodeBase::GetBBoxCenter(center);
}

Vec3<float> Layer2D::GetChildrenCenter() const {
    Vec3<float> center;
    Group2DBase::GetBBoxCenter(center);
    return center;
}

SceneBase* Layer2D::GetScene() {
    return m_subScene.GetScene();
}

} // namespace core
