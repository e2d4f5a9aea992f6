#include "nodes/appearance/ComposedShader.h"

#include "core/fields/FieldCodes.h"
#include "core/fields/NodeField.h"
#include "core/nodetable/MetadataEntry.h"
#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

ComposedShader::ComposedShader(RootContext* rootContext)
    : ProgrammableShaderNode(rootContext, kTypeName, NodeTypeComposedShader) {
    SetNodeType(NodeTypeComposedShader);
    m_fieldList.AddBuiltIn(&m_activate, "activate", AccessCode::InputOnly);
    m_fieldList.AddBuiltIn(GetMetadataFieldOf(*this), "metadata", AccessCode::InputOutput);
    m_fieldList.AddBuiltIn(&parts, "parts", AccessCode::InputOutput);
    m_fieldList.AddBuiltIn(&m_isSelected, "isSelected", AccessCode::OutputOnly);
    m_fieldList.AddBuiltIn(&m_isValid, "isValid", AccessCode::OutputOnly);
    m_fieldList.AddBuiltIn(&m_language, "language", AccessCode::InitializeOnly);
}

ComposedShader::~ComposedShader() {
    DeleteOutputRoutes();
}

void ComposedShader::GetTypes(std::vector<int>& types) const {
    ShaderBase::GetTypes(types);
    ProgrammableShaderInterface::GetTypes(types);
}

bool ComposedShader::IsOfType(int code) const {
    return ShaderBase::IsOfType(code) || ProgrammableShaderInterface::IsOfType(code);
}

void ComposedShader::SetField(uint16_t index, NodeField* value) {
    NodeField* field = m_fieldList.GetForValue(index, value);
    if (!field)
        return;
    field->SetValue(*value);
    if (m_renderCache)
        m_renderCache->changedFields.Mark(index);
}

} // namespace core
