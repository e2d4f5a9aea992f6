#include "nodes/structure/CADAssembly.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

CADAssembly::CADAssembly(RootContext* rootContext) : StructureNode(rootContext) {
    SetNodeType(NodeTypeCADAssembly);
}

CADAssembly::~CADAssembly() {
    DeleteOutputRoutes();
}

void CADAssembly::BuildFieldTable(FieldTable<CADAssembly>& table) {
    table.SetName("CADAssembly");
    AddAddRemoveEntries(table);
    AddChildrenEntry(table);
    AddStoredEntry(table, FieldCode::SFString, "name", AccessCode::InputOutput,
                   &ProductStructureChildBase::GetNameField);
    table.AddMetadataEntry();
    AddBoundsEntries(table);
}

void CADAssembly::GetTypes(std::vector<int>& types) const {
    Group3DBase::GetTypes(types);
    ProductStructureChildBase::GetTypes(types);
}

bool CADAssembly::IsOfType(int code) const {
    return Group3DBase::IsOfType(code) || ProductStructureChildBase::IsOfType(code);
}

} // namespace core
