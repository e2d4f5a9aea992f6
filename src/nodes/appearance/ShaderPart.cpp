/*
 * Handles the source and settings of one shader stage and passes changes made through SetField up
 * to the parents. The report takes its stage from the type text as it stands at that moment, while
 * m_kind follows the text only when UpdateShaderKind runs. A clone takes over the kind along with
 * the fields.
 */
#include "nodes/appearance/ShaderPart.h"

#include "core/fields/FieldCodes.h"
#include "core/fields/NodeField.h"
#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

ShaderPart::ShaderPart(RootContext* rootContext)
    : AppearanceNode(rootContext), UrlInterface(this), url(rootContext) {
    SetNodeType(NodeTypeShaderPart);
}

ShaderPart::~ShaderPart() {
    DeleteOutputRoutes();
}

void ShaderPart::BuildFieldTable(FieldTable<ShaderPart>& table) {
    table.SetName("ShaderPart");
    table.AddEntry(FieldCode::MFURL, "url", AccessCode::InputOutput, &ShaderPart::url,
                   [](ShaderPart& node, NodeField* value) {
                       // A null value is ignored; anything else goes through SetUrl, which checks
                       // its type.
                       if (value)
                           node.SetUrl(*value);
                   });
    AddPlainEntry(table, "type", AccessCode::InitializeOnly, &ShaderPart::type);
    table.AddMetadataEntry();
    AddPlainEntry(table, "geometryInputType", AccessCode::InitializeOnly, &ShaderPart::geometryInputType);
    AddPlainEntry(table, "geometryOutputType", AccessCode::InitializeOnly, &ShaderPart::geometryOutputType);
    AddPlainEntry(table, "geometryVerticesOut", AccessCode::InitializeOnly, &ShaderPart::geometryVerticesOut);
}

void ShaderPart::GetTypes(std::vector<int>& types) const {
    NodeBase::GetTypes(types);
    UrlInterface::GetTypes(types);
}

bool ShaderPart::IsOfType(int code) const {
    return NodeBase::IsOfType(code) || UrlInterface::IsOfType(code);
}

void ShaderPart::SetField(uint16_t index, NodeField* value) {
    AppearanceNode::SetField(index, value);
    // Sent after the handler has run, so that the stage code reflects a newly stored type. The 0
    // is a filler that the override ignores.
    NotifyParentsChanged(0, index);
}

void ShaderPart::NotifyParentsChanged(uint16_t, uint16_t fieldIndex) {
    NotifyShaderParents(*this, type.GetValue(), fieldIndex);
}

void ShaderPart::SetUrl(const NodeField& source) {
    // A value of another type is dropped without a message, and url keeps its content.
    if (source.GetType() == FieldCode::MFURL || source.GetType() == FieldCode::MFString)
        url.SetValue(source);
}

float ShaderPart::GetLoadProgress() const {
    return const_cast<ShaderPart*>(this)->GetUrlProgress();
}

NodeBase* ShaderPart::Clone(NodeField* parentField, Namespace* target) {
    auto* copy = static_cast<ShaderPart*>(AppearanceNode::Clone(parentField, target));
    // The kind is not a field, so it is copied by hand. A copy of a Fragment part would otherwise
    // answer Vertex until its first UpdateShaderKind.
    copy->m_kind = m_kind;
    return copy;
}

void ShaderPart::UpdateShaderKind() {
    UpdateShaderKindFrom(*this, "ShaderPart", type.GetValue(), m_kind);
}

} // namespace core
