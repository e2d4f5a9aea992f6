/*
 * Implements the parts both composite textures share. Field handlers turn the two update texts
 * into mode numbers, and a size change drops the render cache. For a frame the renderer asks
 * TakeDrawRequest, draws if told to, then calls FinishDraw, which may put the read-back image into
 * imageData. Bind requests are offered to the sub-scene first, and scene lookups are answered by
 * it.
 */
#include "nodes/structure/CompositeTextureNode.h"

#include "core/fields/FieldCodes.h"
#include "nodes/structure/CompositeTexture2D.h"
#include "nodes/structure/CompositeTexture3D.h"
#include "nodes/structure/CompositeTextureModes.h"

namespace core {

template <class T, class Group>
CompositeTextureNode<T, Group>::CompositeTextureNode(RootContext* rootContext, SubScene::Kind kind)
    : StructureNode<T, Group>(rootContext), m_subScene(*this, kind) {}

template <class T, class Group>
void CompositeTextureNode<T, Group>::AddTargetSizeEntries(FieldTable<T>& table) {
    table.AddEntry(FieldCode::SFInt32, "pixelWidth", AccessCode::InputOutput, &T::pixelWidth,
                   [](T& node, NodeField* value) { node.SetTargetSetting(node.pixelWidth, value); });
    table.AddEntry(FieldCode::SFInt32, "pixelHeight", AccessCode::InputOutput, &T::pixelHeight,
                   [](T& node, NodeField* value) { node.SetTargetSetting(node.pixelHeight, value); });
}

template <class T, class Group> void CompositeTextureNode<T, Group>::AddModeEntries(FieldTable<T>& table) {
    table.AddEntry(FieldCode::SFString, "update", AccessCode::InputOutput, &T::update,
                   [](T& node, NodeField* value) {
                       // Parsing follows a successful store. Text that names no mode stays in the
                       // field while m_updateMode keeps its former value.
                       if (StoreDelivered(node.update, value))
                           CompositeTextureModes::Parse(node.update.GetValue(), node.m_updateMode,
                                                        node.GetBrowserContext());
                   });
    table.AddMetadataEntry();
    table.AddEntry(FieldCode::MFNode, "textureProperties", AccessCode::InitializeOnly, &T::textureProperties,
                   [](T& node, NodeField* value) {
                       // A value that delivers no node list leaves the field as it is.
                       if (const MFGenericNode* delivered = DeliveredNodes(value))
                           node.textureProperties.SetValueAndNotify(*delivered);
                   });
    table.AddEntry(FieldCode::SFBool, "isPickable", AccessCode::InputOutput, &T::isPickable,
                   [](T& node, NodeField* value) { StoreDelivered(node.isPickable, value); });
    table.AddEntry(FieldCode::SFString, "updateImageData", AccessCode::InputOutput, &T::updateImageData,
                   [](T& node, NodeField* value) {
                       if (StoreDelivered(node.updateImageData, value))
                           CompositeTextureModes::Parse(node.updateImageData.GetValue(), node.m_imageDataMode,
                                                        node.GetBrowserContext());
                   });
    table.AddEntry(FieldCode::SFImage, "imageData", AccessCode::OutputOnly, &T::imageData);
}

template <class T, class Group>
NodeBase* CompositeTextureNode<T, Group>::Clone(NodeField* parentField, Namespace* target) {
    auto* copy = static_cast<CompositeTextureNode*>(StructureNode<T, Group>::Clone(parentField, target));
    // The modes are plain members, not fields, so they are copied by hand to keep the copy in step
    // with its source.
    copy->m_updateMode = m_updateMode;
    copy->m_imageDataMode = m_imageDataMode;
    return copy;
}

template <class T, class Group>
bool CompositeTextureNode<T, Group>::RequestBind(NodeBase* bindable, bool onlyIfNoneBound) {
    // The sub-scene gets the first try; a node it does not take goes on to NodeBase's handling.
    return m_subScene.Bind(bindable, onlyIfNoneBound) || NodeBase::RequestBind(bindable, onlyIfNoneBound);
}

template <class T, class Group> void CompositeTextureNode<T, Group>::RequestUnbind(NodeBase* bindable) {
    m_subScene.Unbind(bindable);
}

template <class T, class Group> SceneBase* CompositeTextureNode<T, Group>::GetScene() {
    return m_subScene.GetScene();
}

template <class T, class Group>
void CompositeTextureNode<T, Group>::SetTargetSetting(SF<int32_t>& field, NodeField* value) {
    // The type is tested before anything is dropped, so a value of another type costs no rebuild.
    // The cache goes even when the delivered number equals the current one.
    if (!DeliveredAs<SF<int32_t>>(value))
        return;
    // The cache lives in T, so the call goes through the derived class.
    static_cast<T&>(*this).SetRenderCache(nullptr);
    StoreDelivered(field, value);
}

template <class T, class Group> bool CompositeTextureNode<T, Group>::TakeDrawRequest() {
    return CompositeTextureModes::Take(m_updateMode, update);
}

template <class T, class Group> void CompositeTextureNode<T, Group>::FinishDraw() {
    // Without a render cache imageData stays as it was.
    CompositeTextureModes::FinishDraw(m_imageDataMode, updateImageData,
                                      static_cast<const T&>(*this).GetRenderCache(), imageData);
}

template <class T, class Group>
bool CompositeTextureNode<T, Group>::SetImageData(int32_t width, int32_t height,
                                                  const std::vector<uint8_t>& rgb) {
    return CompositeTextureModes::StoreImage(imageData, width, height, rgb);
}

template <class T, class Group> int32_t CompositeTextureNode<T, Group>::GetTargetWidth() const {
    // The field's default of -1 thus gives a 64-pixel side; the field itself is not rewritten.
    return CompositeTextureModes::TargetSide(pixelWidth.GetValue());
}

template <class T, class Group> int32_t CompositeTextureNode<T, Group>::GetTargetHeight() const {
    return CompositeTextureModes::TargetSide(pixelHeight.GetValue());
}

// The member definitions sit in this source file, so these two instantiations supply the code that
// the extern declarations in the class headers rely on. Another T would need its own line here.
template class CompositeTextureNode<CompositeTexture2D, Group2DBase>;
template class CompositeTextureNode<CompositeTexture3D, Group3DBase>;

} // namespace core
