#include "nodes/structure/CADFace.h"

#include "core/abstract/ChildBounds.h"
#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

CADFace::CADFace(RootContext* rootContext) : StructureNode(rootContext) {
    SetNodeType(NodeTypeCADFace);
}

CADFace::~CADFace() {
    DeleteOutputRoutes();
}

void CADFace::BuildFieldTable(FieldTable<CADFace>& table) {
    table.SetName("CADFace");
    table.AddEntry(FieldCode::SFNode, "shape", AccessCode::InputOutput, &CADFace::shape, &CADFace::SetShape);
    AddStoredEntry(table, FieldCode::SFString, "name", AccessCode::InputOutput,
                   &ProductStructureChildBase::GetNameField);
    table.AddMetadataEntry();
    AddBoundsEntries(table);
}

void CADFace::GetTypes(std::vector<int>& types) const {
    ChildBase::GetTypes(types);
    ProductStructureChildBase::GetTypes(types);
    BoundedInterface::GetTypes(types);
}

bool CADFace::IsOfType(int code) const {
    return ChildBase::IsOfType(code) || ProductStructureChildBase::IsOfType(code) ||
           BoundedInterface::IsOfType(code);
}

void CADFace::GetBBoxSize(Vec3<float>& size) const {
    ChildBounds::OneChildSize(m_bboxSize.GetValue(), ResolveProtoInstance(shape.GetNode()), size);
}

void CADFace::GetBBoxCenter(Vec3<float>& center) const {
    ChildBounds::OneChildCenter(m_bboxSize.GetValue(), m_bboxCenter.GetValue(),
                                ResolveProtoInstance(shape.GetNode()), center);
}

bool CADFace::UpdateBounds(bool) {
    return ChildBounds::UpdateOneChild(*this, ResolveProtoInstance(shape.GetNode()), m_bboxSize.GetValue());
}

void CADFace::SetShape(NodeField* value) {
    const auto* delivered = dynamic_cast<const SFGenericNode*>(value);
    if (!delivered)
        return;
    shape.SetValueAndNotify(*delivered);
    MarkChildChanged();
}

} // namespace core
