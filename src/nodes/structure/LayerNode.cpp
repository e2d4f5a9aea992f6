/*
 * Implements what the two 3D layer classes share, passing bind requests, viewpoint registration
 * and scene access on to the SubScene member. UpdateBounds unites the children's boxes into a
 * centre and a size; the sub-scene can read the centre back through LayerSceneCenter, and
 * GetLayerContentBox hands both to callers that hold only a NodeBase. The table helpers are
 * separate so that a concrete class can place entries of its own between them.
 */
#include "nodes/structure/LayerNode.h"

#include "core/abstract/BoxUnion.h"
#include "core/abstract/ChildBounds.h"
#include "core/abstract/ChildrenHandlers.h"
#include "core/nodefields/SFGenericNode.h"
#include "nodes/structure/Layer.h"
#include "nodes/structure/LayoutLayer.h"

namespace core {

namespace {

// The centre of the children's boxes, kept by UpdateBounds.
template <class T> Vec3<float> LayerSceneCenter(const NodeBase& layer) {
    // The cast is unchecked: it holds because the constructor of LayerNode<T> gives its sub-scene
    // the instance of this function made for the same T.
    return static_cast<const LayerNode<T>&>(layer).GetComputedCenter();
}

} // namespace

template <class T>
LayerNode<T>::LayerNode(RootContext* rootContext, uint16_t nodeType)
    : StructureNode<T, LayerBase>(rootContext), m_subScene(*this, SubScene::Layer, &LayerSceneCenter<T>),
      m_addChildren(this), m_removeChildren(this), m_children(this) {
    this->SetNodeType(nodeType);
}

template <class T> LayerNode<T>::~LayerNode() {
    // Done in the body, while the children fields and the render cache still exist. Members are
    // destroyed afterwards in reverse order of declaration, so m_subScene outlives the others.
    m_subScene.Detach();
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
            // A value of any other field type makes the cast null and leaves the viewport as it
            // was.
            if (const auto* delivered = dynamic_cast<const SFGenericNode*>(value))
                node.GetViewportField().SetValueAndNotify(*delivered);
        });
}

template <class T> bool LayerNode<T>::RequestBind(NodeBase* bindable, bool onlyIfNoneBound) {
    // The base class sees the request only when the sub-scene returns false for it.
    return m_subScene.Bind(bindable, onlyIfNoneBound) || NodeBase::RequestBind(bindable, onlyIfNoneBound);
}

template <class T> void LayerNode<T>::RequestUnbind(NodeBase* bindable) {
    m_subScene.Unbind(bindable);
}

template <class T> bool LayerNode<T>::RegisterViewpoint(NodeBase* viewpoint) {
    return m_subScene.RegisterViewpoint(viewpoint);
}

template <class T> void LayerNode<T>::UnregisterViewpoint(NodeBase* viewpoint) {
    m_subScene.UnregisterViewpoint(viewpoint);
}

template <class T> bool LayerNode<T>::UpdateBounds(bool) {
    // An unchanged layer also answers true, so the result does not tell whether the box was
    // computed again.
    if (!this->HasFlag(NodeBase::kChangeFlags))
        return true;
    // The children come first, so that the union below reads their updated boxes.
    ChildBounds::UpdateChildren(*this, m_children);
    BoxUnion box;
    ChildBounds::Unite(m_children, box);
    m_center = box.GetCenter();
    m_size = box.GetSize();
    this->ClearFlags(NodeBase::kChangeFlags);
    return true;
}

template <class T> SceneBase* LayerNode<T>::GetScene() {
    return m_subScene.GetScene();
}

template <class T>
Viewport::Rectangle LayerNode<T>::ApplyViewport(int32_t windowWidth, int32_t windowHeight) {
    // The whole window is the starting value and stays when the field yields no Viewport: an 800
    // by 600 window then gives 0, 0, 800, 600.
    Viewport::Rectangle rectangle{0, 0, windowWidth, windowHeight};
    if (const auto* viewport =
            dynamic_cast<const Viewport*>(ResolveProtoInstance(this->GetViewportField().GetNode())))
        rectangle = viewport->GetRectangle(windowWidth, windowHeight);
    // The scene is given the rectangle of this call, so a change of window size or viewport needs
    // another call to reach it.
    m_subScene.GetScene()->SetViewport(rectangle.x, rectangle.y, rectangle.width, rectangle.height);
    return rectangle;
}

bool GetLayerContentBox(const NodeBase& node, Vec3<float>& center, Vec3<float>& size) {
    // The two instantiations are unrelated types, so each needs its own cast. The values are those
    // of the last UpdateBounds that found a change; when the result is false, center and size are
    // left untouched.
    if (const auto* layer = dynamic_cast<const LayerNode<Layer>*>(&node)) {
        center = layer->GetComputedCenter();
        size = layer->GetComputedSize();
        return true;
    }
    if (const auto* layout = dynamic_cast<const LayerNode<LayoutLayer>*>(&node)) {
        center = layout->GetComputedCenter();
        size = layout->GetComputedSize();
        return true;
    }
    return false;
}

// The member bodies are defined only in this source, so a further layer class needs its own line
// here to link.
template class LayerNode<Layer>;
template class LayerNode<LayoutLayer>;

} // namespace core
