/*
 * Runs one shader program node whose built-in and scene-declared fields share a field list
 * belonging to the node. SetField finds the target in that list, stores the value and reports the
 * index to the parents with a stage code taken from the type text. The kind is refreshed
 * separately, by UpdateShaderKind.
 */
#include "nodes/appearance/ShaderProgram.h"

#include "core/fields/FieldCodes.h"
#include "core/fields/NodeField.h"
#include "core/nodetable/MetadataEntry.h"
#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

ShaderProgram::ShaderProgram(RootContext* rootContext)
    : ProgrammableShaderNode(rootContext, kTypeName, NodeTypeShaderProgram), UrlInterface(this),
      url(rootContext) {
    SetNodeType(NodeTypeShaderProgram);
    type.SetValueAndNotify("VERTEX");
    geometryInputType.SetValueAndNotify("LINES");
    geometryOutputType.SetValueAndNotify("LINE_STRIP");
    geometryVerticesOut.SetValueAndNotify(0);
    // Added here and not in the base constructor, because the entries point to members that are
    // built after the base. The order gives the indices: metadata is 0, url is 1, as
    // GetUrlFieldIndex returns, and type is 2. The number of calls must match kBuiltInFieldCount,
    // which is 6.
    m_fieldList.AddBuiltIn(GetMetadataFieldOf(*this), "metadata", AccessCode::InputOutput);
    m_fieldList.AddBuiltIn(&url, "url", AccessCode::InputOutput);
    m_fieldList.AddBuiltIn(&type, "type", AccessCode::InitializeOnly);
    m_fieldList.AddBuiltIn(&geometryInputType, "geometryInputType", AccessCode::InitializeOnly);
    m_fieldList.AddBuiltIn(&geometryOutputType, "geometryOutputType", AccessCode::InitializeOnly);
    m_fieldList.AddBuiltIn(&geometryVerticesOut, "geometryVerticesOut", AccessCode::InitializeOnly);
}

ShaderProgram::~ShaderProgram() {
    DeleteOutputRoutes();
}

void ShaderProgram::GetTypes(std::vector<int>& types) const {
    NodeBase::GetTypes(types);
    ProgrammableShaderInterface::GetTypes(types);
    UrlInterface::GetTypes(types);
}

bool ShaderProgram::IsOfType(int code) const {
    return NodeBase::IsOfType(code) || ProgrammableShaderInterface::IsOfType(code) ||
           UrlInterface::IsOfType(code);
}

void ShaderProgram::SetField(uint16_t index, NodeField* value) {
    NodeField* field = m_fieldList.GetForValue(index, value);
    // Without a field for this index and value, the call ends before `value` is dereferenced and
    // the parents hear nothing.
    if (!field)
        return;
    field->SetValue(*value);
    // The value is already stored, so setting type (index 2) to "FRAGMENT" reports code 1, and a
    // ProgramShader parent with a render cache marks index 2 as a fragment change.
    NotifyParentsChanged(0, index);
}

void ShaderProgram::NotifyParentsChanged(uint16_t, uint16_t fieldIndex) {
    NotifyShaderParents(*this, type.GetValue(), fieldIndex);
}

void ShaderProgram::SetUrl(const NodeField& source) {
    url.SetValue(source);
}

float ShaderProgram::GetLoadProgress() const {
    return const_cast<ShaderProgram*>(this)->GetUrlProgress();
}

void ShaderProgram::UpdateShaderKind() {
    UpdateShaderKindFrom(*this, "ShaderProgram", type.GetValue(), m_kind);
}

} // namespace core
