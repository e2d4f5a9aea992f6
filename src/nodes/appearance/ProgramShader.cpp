/*
 * Connects a list of shader programs to the renderer through change marks in the render cache. A
 * new program list raises one flag, while a changed field inside a program is marked by its index
 * under the stage that reported it. Without a render cache, neither path leaves a mark.
 */
#include "nodes/appearance/ProgramShader.h"

#include "core/fields/FieldCodes.h"
#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

ProgramShader::ProgramShader(RootContext* rootContext) : AppearanceNode(rootContext) {
    SetNodeType(NodeTypeProgramShader);
}

ProgramShader::~ProgramShader() {
    DeleteOutputRoutes();
}

void ProgramShader::BuildFieldTable(FieldTable<ProgramShader>& table) {
    table.SetName("ProgramShader");
    table.AddEntry(FieldCode::MFNode, "programs", AccessCode::InputOutput, &ProgramShader::programs,
                   [](ProgramShader& node, NodeField* value) { node.SetPrograms(value); });
    table.AddEntry(FieldCode::SFBool, "isSelected", AccessCode::OutputOnly, &ProgramShader::m_isSelected);
    table.AddEntry(FieldCode::SFBool, "isValid", AccessCode::OutputOnly, &ProgramShader::m_isValid);
    AddPlainEntry(table, "activate", AccessCode::InputOnly, &ProgramShader::m_activate);
    AddPlainEntry(table, "language", AccessCode::InitializeOnly, &ProgramShader::m_language);
    table.AddMetadataEntry();
}

void ProgramShader::SetPrograms(NodeField* value) {
    // The list is stored whether or not there is a cache; the flag also needs StoreNodes to return
    // true.
    if (StoreNodes(programs, value) && m_renderCache)
        m_renderCache->programListChanged = 1;
}

void ProgramShader::OnChildChanged(uint16_t code, uint16_t fieldIndex) {
    if (!m_renderCache)
        return;
    // Geometry and tessellation programs also report 0, so their fields land in the vertex marks.
    // Field 1 of a fragment program becomes mark 1 in fragmentChangedFields.
    if (code == 0)
        m_renderCache->vertexChangedFields.Mark(fieldIndex);
    else if (code == 1)
        m_renderCache->fragmentChangedFields.Mark(fieldIndex);
}

} // namespace core
