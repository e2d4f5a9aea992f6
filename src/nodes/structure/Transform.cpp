/*
 * Places a group's children by translation, rotation and scale about a centre. The table's
 * handlers store a new field value and mark the node changed; UpdateBounds acts on that mark and
 * builds the matrix afresh from the fields. MultLeftLocalMatrix serves callers that accumulate
 * matrices and takes a shortcut for pure translations.
 */
#include "nodes/structure/Transform.h"

#include "core/abstract/ChildBounds.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/structure/PlacementMatrix.h"

namespace core {

namespace {

// Each placement field stores, sends and marks the node changed.
template <SF<Vec3<float>> Transform::*Field> void SetVec(Transform& node, NodeField* value) {
    // The field is a template argument, so that each one gets a handler of its own with the plain
    // signature the table takes.
    StoreAndMarkChanged(node, node.*Field, value);
}
template <SF<Rotation4<float>> Transform::*Field> void SetRotation(Transform& node, NodeField* value) {
    StoreAndMarkChanged(node, node.*Field, value);
}

} // namespace

Transform::Transform(RootContext* rootContext) : StructureNode(rootContext) {
    // ReadTransformFields picks its static_cast by this number, so it must match the class.
    SetNodeType(NodeTypeTransform);
}

Transform::~Transform() {
    // Done in this body because the placement fields are destroyed before the base destructor
    // runs.
    DeleteOutputRoutes();
}

void Transform::BuildFieldTable(FieldTable<Transform>& table) {
    constexpr int kInOut = AccessCode::InputOutput;
    table.SetName("Transform");
    AddAddRemoveEntries(table);
    table.AddEntry(FieldCode::SFVec3f, "center", kInOut, &Transform::center, &SetVec<&Transform::center>);
    AddChildrenEntry(table);
    table.AddEntry(FieldCode::SFRotation, "rotation", kInOut, &Transform::rotation,
                   &SetRotation<&Transform::rotation>);
    table.AddEntry(FieldCode::SFVec3f, "scale", kInOut, &Transform::scale, &SetVec<&Transform::scale>);
    table.AddEntry(FieldCode::SFRotation, "scaleOrientation", kInOut, &Transform::scaleOrientation,
                   &SetRotation<&Transform::scaleOrientation>);
    table.AddEntry(FieldCode::SFVec3f, "translation", kInOut, &Transform::translation,
                   &SetVec<&Transform::translation>);
    table.AddMetadataEntry();
    AddBoundsEntries(table);
}

Matrix4<float> Transform::GetLocalMatrix() const {
    return PlacementMatrix::Build(translation.GetValue(), center.GetValue(), rotation.GetValue(),
                                  scale.GetValue(), scaleOrientation.GetValue());
}

void Transform::MultLeftLocalMatrix(Matrix4<float>& matrix) const {
    const Vec3<float>& s = scale.GetValue();
    const Vec3<float>& c = center.GetValue();
    // The comparisons are exact: a scale of 1.0001 takes the full product. The rotation axes are
    // not looked at, since an angle of 0 turns nothing about any axis. With translation 5 0 0 and
    // the other fields at their defaults, one Translate by 5 0 0 is all that is left.
    if (rotation.GetValue().angle == 0 && scaleOrientation.GetValue().angle == 0 && s.x == 1 && s.y == 1 &&
        s.z == 1 && c.x == 0 && c.y == 0 && c.z == 0) {
        matrix.Translate(translation.GetValue());
        return;
    }
    matrix.MultLeft(GetLocalMatrix());
}

bool Transform::UpdateBounds(bool) {
    // The node's own flags decide, not the argument; an unmarked node costs no matrix.
    if (!HasFlag(FlagChanged | FlagChildChanged))
        return false;
    // An empty transform's computed box is empty wherever it is placed: an animated one skips the matrix.
    if (GetChildrenField().GetNodes().empty() && ChildBounds::IsComputedSize(GetBboxSizeField().GetValue()))
        return UpdateEmptyPlacedBounds();
    return UpdatePlacedBounds(GetLocalMatrix());
}

} // namespace core
