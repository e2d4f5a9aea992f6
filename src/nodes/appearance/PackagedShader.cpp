/*
 * Sets up a shader node whose fields are registered per object, and passes type, url and progress
 * requests on to its bases. The constructor puts the addresses of this object's fields into the
 * field list, and SetField later finds its target there by index.
 */
#include "nodes/appearance/PackagedShader.h"

#include "core/fields/FieldCodes.h"
#include "core/fields/NodeField.h"
#include "core/nodetable/MetadataEntry.h"
#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

// Bases are built before members, so url does not exist yet when UrlInterface receives this
// pointer.
PackagedShader::PackagedShader(RootContext* rootContext)
    : ProgrammableShaderNode(rootContext, kTypeName, NodeTypePackagedShader), UrlInterface(this),
      url(rootContext) {
    SetNodeType(NodeTypePackagedShader);
    m_fieldList.AddBuiltIn(&m_activate, "activate", AccessCode::InputOnly);
    m_fieldList.AddBuiltIn(GetMetadataFieldOf(*this), "metadata", AccessCode::InputOutput);
    // Third in this order, counted from 0 as index 2, which GetUrlFieldIndex returns; moving the
    // line means changing that number too.
    m_fieldList.AddBuiltIn(&url, "url", AccessCode::InputOutput);
    m_fieldList.AddBuiltIn(&m_isSelected, "isSelected", AccessCode::OutputOnly);
    m_fieldList.AddBuiltIn(&m_isValid, "isValid", AccessCode::OutputOnly);
    m_fieldList.AddBuiltIn(&m_language, "language", AccessCode::InitializeOnly);
}

PackagedShader::~PackagedShader() {
    DeleteOutputRoutes();
}

void PackagedShader::GetTypes(std::vector<int>& types) const {
    ShaderBase::GetTypes(types);
    ProgrammableShaderInterface::GetTypes(types);
    UrlInterface::GetTypes(types);
}

// Asks the same three bases as GetTypes; the two have to be changed together to agree.
bool PackagedShader::IsOfType(int code) const {
    return ShaderBase::IsOfType(code) || ProgrammableShaderInterface::IsOfType(code) ||
           UrlInterface::IsOfType(code);
}

void PackagedShader::SetField(uint16_t index, NodeField* value) {
    // The value is dereferenced only once the list has returned a field for it.
    if (NodeField* field = m_fieldList.GetForValue(index, value))
        field->SetValue(*value);
}

void PackagedShader::SetUrl(const NodeField& source) {
    url.SetValue(source);
}

float PackagedShader::GetLoadProgress() const {
    return const_cast<PackagedShader*>(this)->GetUrlProgress();
}

} // namespace core
