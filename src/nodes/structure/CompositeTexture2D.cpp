#include "nodes/structure/CompositeTexture2D.h"

#include "core/fields/FieldCodes.h"
#include "nodes/registry/NodeTypeNumbers.h"
#include "nodes/structure/CompositeTextureModes.h"

namespace core {

namespace {

template <class T> void StoreNodeAndNotify(T& field, const NodeField* value) {
    if (const auto* delivered = dynamic_cast<const SFGenericNode*>(value))
        field.SetValueAndNotify(*delivered);
}

} // namespace

CompositeTexture2D::CompositeTexture2D(RootContext* rootContext)
    : StructureNode(rootContext), m_subScene(*this, SubScene::Flat), background(this), viewport(this),
      textureProperties(this) {
    SetNodeType(NodeTypeCompositeTexture2D);
    m_subScene.FollowBackground2D(background);
}

CompositeTexture2D::~CompositeTexture2D() {
    m_renderCache.reset();
    m_subScene.Detach();
    DeleteOutputRoutes();
}

void CompositeTexture2D::BuildFieldTable(FieldTable<CompositeTexture2D>& table) {
    using C = CompositeTexture2D;
    table.SetName("CompositeTexture2D");
    AddChildren2DEntries(table);
    table.AddEntry(FieldCode::SFInt32, "pixelWidth", AccessCode::InputOutput, &C::pixelWidth,
                   [](C& node, NodeField* value) { node.SetPixelSize(node.pixelWidth, value); });
    table.AddEntry(FieldCode::SFInt32, "pixelHeight", AccessCode::InputOutput, &C::pixelHeight,
                   [](C& node, NodeField* value) { node.SetPixelSize(node.pixelHeight, value); });
    // The sample count takes effect when the target is next built.
    table.AddEntry(FieldCode::SFInt32, "samples", AccessCode::InputOutput, &C::samples,
                   [](C& node, NodeField* value) { StoreDelivered(node.samples, value); });
    table.AddEntry(FieldCode::SFNode, "background", AccessCode::InputOutput, &C::background,
                   [](C& node, NodeField* value) { StoreNodeAndNotify(node.background, value); });
    table.AddEntry(FieldCode::SFNode, "viewport", AccessCode::InputOutput, &C::viewport,
                   [](C& node, NodeField* value) { StoreNodeAndNotify(node.viewport, value); });
    table.AddEntry(FieldCode::SFString, "update", AccessCode::InputOutput, &C::update,
                   [](C& node, NodeField* value) {
                       if (StoreDelivered(node.update, value))
                           CompositeTextureModes::Parse(node.update.GetValue(), node.m_updateMode,
                                                        "CompositeTexture2D", node.GetRegistry());
                   });
    table.AddMetadataEntry();
    table.AddEntry(FieldCode::MFNode, "textureProperties", AccessCode::InitializeOnly, &C::textureProperties,
                   [](C& node, NodeField* value) {
                       if (const MFGenericNode* delivered = DeliveredNodes(value))
                           node.textureProperties.SetValueAndNotify(*delivered);
                   });
    table.AddEntry(FieldCode::SFBool, "isPickable", AccessCode::InputOutput, &C::isPickable,
                   [](C& node, NodeField* value) { StoreDelivered(node.isPickable, value); });
    table.AddEntry(FieldCode::SFString, "updateImageData", AccessCode::InputOutput, &C::updateImageData,
                   [](C& node, NodeField* value) {
                       if (StoreDelivered(node.updateImageData, value))
                           CompositeTextureModes::Parse(node.updateImageData.GetValue(), node.m_imageDataMode,
                                                        "CompositeTexture2D", node.GetRegistry());
                   });
    table.AddEntry(FieldCode::SFImage, "imageData", AccessCode::OutputOnly, &C::imageData);
}

NodeBase* CompositeTexture2D::Clone(NodeField* parentField, Namespace* target) {
    auto* copy = static_cast<CompositeTexture2D*>(StructureNode::Clone(parentField, target));
    copy->m_updateMode = m_updateMode;
    copy->m_imageDataMode = m_imageDataMode;
    return copy;
}

bool CompositeTexture2D::RequestBind(NodeBase* bindable, bool onlyIfNoneBound) {
    return m_subScene.Bind(bindable, onlyIfNoneBound) || NodeBase::RequestBind(bindable, onlyIfNoneBound);
}

void CompositeTexture2D::RequestUnbind(NodeBase* bindable) {
    m_subScene.Unbind(bindable);
}

SceneBase* CompositeTexture2D::GetScene() {
    return m_subScene.GetScene();
}

void CompositeTexture2D::SetPixelSize(SF<int32_t>& field, NodeField* value) {
    if (!DeliveredAs<SF<int32_t>>(value))
        return;
    m_renderCache.reset();
    StoreDelivered(field, value);
}

bool CompositeTexture2D::TakeDrawRequest() {
    return CompositeTextureModes::Take(m_updateMode, update);
}

void CompositeTexture2D::FinishDraw() {
    CompositeTextureModes::FinishDraw(m_imageDataMode, updateImageData, m_renderCache.get(), imageData);
}

bool CompositeTexture2D::SetImageData(int32_t width, int32_t height, const std::vector<uint8_t>& rgb) {
    return CompositeTextureModes::StoreImage(imageData, width, height, rgb);
}

int32_t CompositeTexture2D::GetTargetWidth() const {
    return CompositeTextureModes::TargetSide(pixelWidth.GetValue());
}

int32_t CompositeTexture2D::GetTargetHeight() const {
    return CompositeTextureModes::TargetSide(pixelHeight.GetValue());
}

// The drawn region, not the unit square: a pick lands on the child drawn under the texture coordinate.
Vec2<float> CompositeTexture2D::GetPickPoint(const Vec2<float>& texCoord) const {
    const float width = static_cast<float>(GetTargetWidth());
    const float height = static_cast<float>(GetTargetHeight());
    const float halfX = height < width ? 1.0f : width / height;
    const float halfY = height < width ? height / width : 1.0f;
    return Vec2<float>((2.0f * texCoord.x - 1.0f) * halfX, (2.0f * texCoord.y - 1.0f) * halfY);
}

} // namespace core
