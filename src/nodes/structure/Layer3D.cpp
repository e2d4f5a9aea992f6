/*
 * Implements a 3D layer with its own bind state, drawn into a rectangle. A SubScene answers bind
 * and viewpoint calls, and its stack tops are followed by the background, fog, navigationInfo and
 * viewpoint fields. Two sets of bounds exist side by side: the flat rectangle given to callers of
 * the box methods, and the extent of the children, available through separate getters.
 */
#include "nodes/structure/Layer3D.h"

#include "core/fields/FieldCodes.h"
#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

namespace {

// The layer's box is its rectangle; its scene is centred on the children.
Vec3<float> Layer3DSceneCenter(const NodeBase& layer) {
    return static_cast<const Layer3D&>(layer).GetChildrenCenter();
}

} // namespace

// A 2D world whose root cannot be navigated navigates its first 3D layer.
Layer3D::Layer3D(RootContext* rootContext)
    : StructureNode(rootContext), m_subScene(*this, SubScene::Layer, &Layer3DSceneCenter), background(this),
      fog(this), navigationInfo(this), viewpoint(this) {
    SetNodeType(NodeTypeLayer3D);
    // The four fields are constructed after m_subScene's initializer has run, so they are handed
    // over here.
    m_subScene.FollowTops({background, fog, navigationInfo, viewpoint});
}

// Output routes go first, then the render cache, and the sub-scene is detached last, all before
// any member is destroyed.
Layer3D::~Layer3D() {
    DeleteOutputRoutes();
    m_renderCache.reset();
    m_subScene.Detach();
}

void Layer3D::BuildFieldTable(FieldTable<Layer3D>& table) {
    using L = Layer3D;
    table.SetName("Layer3D");
    AddAddRemoveEntries(table);
    AddChildrenEntry(table);
    table.AddEntry(FieldCode::SFVec2f, "size", AccessCode::InputOutput, &L::size,
                   [](L& node, NodeField* value) { StoreAndMarkChanged(node, node.size, value); });
    AddBoundNodeEntries(table);
    table.AddMetadataEntry();
    table.AddEntry(FieldCode::SFInt32, "renderAllCounter", AccessCode::InputOutput, &L::renderAllCounter,
                   [](L& node, NodeField* value) { StoreDelivered(node.renderAllCounter, value); });
}

bool Layer3D::RequestBind(NodeBase* bindable, bool onlyIfNoneBound) {
    // The base class is asked only if the sub-scene returns false, so a bindable accepted here
    // does not travel further.
    return m_subScene.Bind(bindable, onlyIfNoneBound) || NodeBase::RequestBind(bindable, onlyIfNoneBound);
}

void Layer3D::RequestUnbind(NodeBase* bindable) {
    m_subScene.Unbind(bindable);
}

bool Layer3D::RegisterViewpoint(NodeBase* node) {
    return m_subScene.RegisterViewpoint(node);
}

void Layer3D::UnregisterViewpoint(NodeBase* node) {
    m_subScene.UnregisterViewpoint(node);
}

// The depth is 0 whatever the children's extent; GetChildrenSize gives their real size.
void Layer3D::GetBBoxSize(Vec3<float>& box) const {
    box = Vec3<float>(size.GetValue().x, size.GetValue().y, 0);
}

void Layer3D::GetBBoxCenter(Vec3<float>& center) const {
    // Bypasses Group3DBase on purpose, as its centre is that of the children and not of the
    // rectangle.
    NodeBase::GetBBoxCenter(center);
}

Vec3<float> Layer3D::GetChildrenCenter() const {
    Vec3<float> center;
    Group3DBase::GetBBoxCenter(center);
    return center;
}

Vec3<float> Layer3D::GetChildrenSize() const {
    Vec3<float> size;
    Group3DBase::GetBBoxSize(size);
    return size;
}

SceneBase* Layer3D::GetScene() {
    return m_subScene.GetScene();
}

// Uses up one frame of the counter per call and tells whether there was one. A counter of 2 yields
// true, true, then false, and stays at 0; a negative value yields false and is left alone.
bool Layer3D::TakeRenderAllFrame() {
    const int32_t count = renderAllCounter.GetValue();
    if (count <= 0)
        return false;
    // Stored with notification, so routes from renderAllCounter see each step of the countdown.
    renderAllCounter.SetValueAndNotify(count - 1);
    return true;
}

} // namespace core
