#include "nodes/structure/CompositeTexture3D.h"

#include "core/fields/FieldCodes.h"
#include "nodes/registry/NodeTypeNumbers.h"
#include "nodes/structure/CompositeTextureModes.h"

namespace core {

namespace {

constexpr const char* kClassName = "CompositeTexture3D";

template <class T> void StoreNodeAndNotify(T& field, const NodeField* value) {
    if (const auto* delivered = dynamic_cast<const SFGenericNode*>(value))
        field.SetValueAndNotify(*delivered);
}

} // namespace

CompositeTexture3D::CompositeTexture3D(RootContext* rootContext)
    : StructureNode(rootContext), m_subScene(*this, SubScene::Navigable), background(this), fog(this),
      navigationInfo(this), viewpoint(this), textureProperties(this) {
    SetNodeType(NodeTypeCompositeTexture3D);
    m_subScene.FollowTops({background, fog, navigationInfo, viewpoint});
}

CompositeTexture3D::~CompositeTexture3D() {
    m_renderCache.reset();
    m_subScene.Detach();
    DeleteOutputRoutes();
}

void CompositeTexture3D::BuildFieldTable(FieldTable<CompositeTexture3D>& table) {
    using C = CompositeTexture3D;
    table.SetName(kClassName);
    AddAddRemoveEntries(table);
    AddChildrenEntry(table);
    table.AddEntry(FieldCode::SFInt32, "pixelWidth", AccessCode::InputOutput, &C::pixelWidth,
                   [](C& node, NodeField* value) { node.SetTargetSetting(node.pixelWidth, value); });
    table.AddEntry(FieldCode::SFInt32, "pixelHeight", AccessCode::InputOutput, &C::pixelHeight,
                   [](C& node, NodeField* value) { node.SetTargetSetting(node.pixelHeight, value); });
    table.AddEntry(FieldCode::SFInt32, "samples", AccessCode::InputOutput, &C::samples,
                   [](C& node, NodeField* value) { node.SetTargetSetting(node.samples, value); });
    table.AddEntry(FieldCode::SFNode, "background", AccessCode::InputOutput, &C::background,
                   [](C& node, NodeField* value) { StoreNodeAndNotify(node.background, value); });
    table.AddEntry(FieldCode::SFNode, "fog", AccessCode::InputOutput, &C::fog,
                   [](C& node, NodeField* value) { StoreNodeAndNotify(node.fog, value); });
    table.AddEntry(FieldCode::SFNode, "navigationInfo", AccessCode::InputOutput, &C::navigationInfo,
                   [](C& node, NodeField* value) { StoreNodeAndNotify(node.navigationInfo, value); });
    table.AddEntry(FieldCode::SFNode, "viewpoint", AccessCode::InputOutput, &C::viewpoint,
                   [](C& node, NodeField* value) { StoreNodeAndNotify(node.viewpoint, value); });
    table.AddEntry(FieldCode::SFString, "update", AccessCode::InputOutput, &C::update,
                   [](C& node, NodeField* value) {
                       if (StoreDelivered(node.update, value))
                           CompositeTextureModes::Parse(node.update.GetValue(), node.m_updateMode, kClassName,
                                                        node.GetRegistry());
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
                                                        kClassName, node.GetRegistry());
                   });
    table.AddEntry(FieldCode::SFImage, "imageData", AccessCode::OutputOnly, &C::imageData);
}

NodeBase* CompositeTexture3D::Clone(NodeField* parentField, Namespace* target) {
    auto* copy = static_cast<CompositeTexture3D*>(StructureNode::Clone(parentField, target));
    copy->m_updateMode = m_updateMode;
    copy->m_imageDataMode = m_imageDataMode;
    return copy;
}

bool CompositeTexture3D::RequestBind(NodeBase* bindable, bool onlyIfNoneBound) {
    return m_subScene.Bind(bindable, onlyIfNoneBound) || NodeBase::RequestBind(bindable, onlyIfNoneBound);
}

void CompositeTexture3D::RequestUnbind(NodeBase* bindable) {
    m_subScene.Unbind(bindable);
}

SceneBase* CompositeTexture3D::GetScene() {
    return m_subScene.GetScene();
}

void CompositeTexture3D::SetTargetSetting(SF<int32_t>& field, NodeField* value) {
    if (!DeliveredAs<SF<int32_t>>(value))
        return;
    m_renderCache.reset();
    StoreDelivered(field, value);
}

bool CompositeTexture3D::TakeDrawRequest() {
    return CompositeTextureModes::Take(m_updateMode, update);
}

void CompositeTexture3D::FinishDraw() {
    CompositeTextureModes::FinishDraw(m_imageDataMode, updateImageData, m_renderCache.get(), imageData);
}

bool CompositeTexture3D::SetImageData(int32_t width, int32_t height, const std::vector<uint8_t>& rgb) {
    return CompositeTextureModes::StoreImage(imageData, width, height, rgb);
}

} // namespace core
