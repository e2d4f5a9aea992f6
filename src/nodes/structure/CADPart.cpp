#include "nodes/structure/CADPart.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/structure/PlacementMatrix.h"

namespace core {

namespace {

template <class F, F CADPart::*Field> void SetPartPlacement(CADPart& node, NodeField* value) {
    StoreAndMarkChanged(node, node.*Field, value);
}

} // namespace

CADPart::CADPart(RootContext* rootContext) : StructureNode(rootContext) {
    SetNodeType(NodeTypeCADPart);
}

CADPart::~CADPart() {
    DeleteOutputRoutes();
}

void CADPart::BuildFieldTable(FieldTable<CADPart>& table) {
    using V = SF<Vec3<float>>;
    using R = SF<Rotation4<float>>;
    constexpr int kInOut = AccessCode::InputOutput;
    table.SetName("CADPart");
    AddAddRemoveEntries(table);
    table.AddEntry(FieldCode::SFVec3f, "center", kInOut, &CADPart::center,
                   &SetPartPlacement<V, &CADPart::center>);
    AddChildrenEntry(table);
    table.AddEntry(FieldCode::SFRotation, "rotation", kInOut, &CADPart::rotation,
                   &SetPartPlacement<R, &CADPart::rotation>);
    table.AddEntry(FieldCode::SFVec3f, "scale", kInOut, &CADPart::scale, &SetPartPlacement<V, &CADPart::scale>);
    table.AddEntry(FieldCode::SFRotation, "scaleOrientation", kInOut, &CADPart::scaleOrientation,
                   &SetPartPlacement<R, &CADPart::scaleOrientation>);
    table.AddEntry(FieldCode::SFVec3f, "translation", kInOut, &CADPart::translation,
                   &SetPartPlacement<V, &CADPart::translation>);
    AddStoredEntry(table, FieldCode::SFString, "name", kInOut, &ProductStructureChildBase::GetNameField);
    table.AddMetadataEntry();
    AddBoundsEntries(table);
}

void CADPart::GetTypes(std::vector<int>& types) const {
    Group3DBase::GetTypes(types);
    ProductStructureChildBase::GetTypes(types);
}

bool CADPart::IsOfType(int code) const {
    return Group3DBase::IsOfType(code) || ProductStructureChildBase::IsOfType(code);
}

Matrix4<float> CADPart::GetLocalMatrix() const {
    return PlacementMatrix::Build(translation.GetValue(), center.GetValue(), rotation.GetValue(),
                                  scale.GetValue(), scaleOrientation.GetValue());
}

bool CADPart::UpdateBounds(bool) {
    if (!HasFlag(FlagChanged | FlagChildChanged))
        return false;
    return UpdatePlacedBounds(GetLocalMatrix());
}

} // namespace core
