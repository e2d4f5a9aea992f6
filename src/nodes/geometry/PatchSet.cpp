#include "nodes/geometry/PatchSet.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

PatchSet::PatchSet(RootContext* rootContext) : NonIndexedSetNode(rootContext) {
    SetNodeType(NodeTypePatchSet);
}

PatchSet::~PatchSet() {
    SetRenderCache(nullptr);
    DeleteOutputRoutes();
}

void PatchSet::BuildFieldTable(FieldTable<PatchSet>& table) {
    BuildPlainSetTable(table, "PatchSet");
    table.AddEntry(FieldCode::SFInt32, "patchVertices", AccessCode::InputOutput, &PatchSet::patchVertices,
                   &PatchSet::SetPatchVertices);
}

std::optional<std::string> PatchSet::Validate() {
    return ValidateListFaces(4, 2, "quads");
}

} // namespace core
