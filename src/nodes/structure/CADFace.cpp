#include "nodes/structure/CADFace.h"

#include "nodes/registry/NodeTypeNumbers.h"
#include "nodes/structure/ChildBounds.h"

namespace core {

namespace {

constexpr uint8_t kSubtreeFlags = NodeBase::FlagPreprocess | NodeBase::FlagEnvSensor;
constexpr uint8_t kChangeFlags = NodeBase::FlagChanged | NodeBase::FlagChildChanged;

} // namespace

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
    if (!ChildBounds::IsComputedSize(m_bboxSize.GetValue())) {
        size = m_bboxSize.GetValue();
        return;
    }
    size = Vec3<float>(0, 0, 0);
    if (NodeBase* node = ResolveProtoInstance(shape.GetNode()))
        node->GetBBoxSize(size);
}

void CADFace::GetBBoxCenter(Vec3<float>& center) const {
    if (!ChildBounds::IsComputedSize(m_bboxSize.GetValue())) {
        center = m_bboxCenter.GetValue();
        return;
    }
    center = Vec3<float>(0, 0, 0);
    if (NodeBase* node = ResolveProtoInstance(shape.GetNode()))
        node->GetBBoxCenter(center);
}

bool CADFace::UpdateBounds(bool) {
    if (!HasFlag(kChangeFlags))
        return false;
    const bool wasChanged = HasFlag(FlagChanged);
    ClearFlags(kSubtreeFlags);
    NodeBase* node = ResolveProtoInstance(shape.GetNode());
    if (!node) {
        ClearFlags(kChangeFlags);
        return true;
    }
    const bool updated = node->UpdateBounds();
    SetFlags(node->GetFlags() & kSubtreeFlags);
    ClearFlags(kChangeFlags);
    return ChildBounds::IsComputedSize(m_bboxSize.GetValue()) ? updated : wasChanged;
}

void CADFace::SetShape(NodeField* value) {
    const auto* delivered = dynamic_cast<const SFGenericNode*>(value);
    if (!delivered)
        return;
    shape.SetValueAndNotify(*delivered);
    MarkChildChanged();
}

} // namespace core
