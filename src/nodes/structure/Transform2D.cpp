/*
 * Places 2D children in the plane and computes the box that encloses them. Handlers store a field
 * and mark the node changed; UpdateBounds then refreshes the children, builds the matrix and
 * unites their boxes through it.
 */
#include "nodes/structure/Transform2D.h"

#include "core/abstract/BoxUnion.h"
#include "core/abstract/ChildBounds.h"
#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

namespace {

template <class V, SF<V> Transform2D::*Field> void SetPlanarPlacement(Transform2D& node, NodeField* value) {
    StoreAndMarkChanged(node, node.*Field, value);
}

} // namespace

Transform2D::Transform2D(RootContext* rootContext) : StructureNode(rootContext) {
    SetNodeType(NodeTypeTransform2D);
}

Transform2D::~Transform2D() {
    DeleteOutputRoutes();
}

void Transform2D::BuildFieldTable(FieldTable<Transform2D>& table) {
    using T = Transform2D;
    constexpr int kInOut = AccessCode::InputOutput;
    table.SetName("Transform2D");
    AddChildren2DEntries(table);
    table.AddEntry(FieldCode::SFVec2f, "center", kInOut, &T::center, &SetPlanarPlacement<Vec2<float>, &T::center>);
    table.AddEntry(FieldCode::SFFloat, "rotationAngle", kInOut, &T::rotationAngle,
                   &SetPlanarPlacement<float, &T::rotationAngle>);
    table.AddEntry(FieldCode::SFVec2f, "scale", kInOut, &T::scale, &SetPlanarPlacement<Vec2<float>, &T::scale>);
    table.AddEntry(FieldCode::SFFloat, "scaleOrientation", kInOut, &T::scaleOrientation,
                   &SetPlanarPlacement<float, &T::scaleOrientation>);
    table.AddEntry(FieldCode::SFVec2f, "translation", kInOut, &T::translation,
                   &SetPlanarPlacement<Vec2<float>, &T::translation>);
    table.AddMetadataEntry();
}

Matrix4<float> Transform2D::GetLocalMatrix() const {
    Matrix4<float> matrix;
    const Vec2<float>& c = center.GetValue();
    const Vec2<float>& s = scale.GetValue();
    const float orientation = scaleOrientation.GetValue();
    // The steps stand outermost first, so a child's point meets them from the last to the first:
    // centre to origin, scale, rotate, centre back, translate. With center 1 0, scale 2 2, no
    // rotation and translation 3 0, the point 2 0 becomes 1 0, then 2 0, 3 0 and finally 6 0.
    matrix.Translate(translation.GetValue().x, translation.GetValue().y, 0);
    matrix.Translate(c.x, c.y, 0);
    matrix.Rotate(0, 0, 1, rotationAngle.GetValue());
    // Exactly 0 leaves the two orientation steps out, which keeps the matrix free of rounding.
    if (orientation != 0)
        matrix.Rotate(0, 0, 1, orientation);
    // Lies between the turn by -orientation and the turn back, so the scale acts along the turned
    // axes; z keeps its size.
    matrix.Scale(s.x, s.y, 1);
    if (orientation != 0)
        matrix.Rotate(0, 0, 1, -orientation);
    matrix.Translate(-c.x, -c.y, 0);
    return matrix;
}

bool Transform2D::UpdateBounds(bool) {
    if (!HasFlag(FlagChanged | FlagChildChanged))
        return false;
    // Must come before Unite, which works from the children's own boxes.
    ChildBounds::UpdateChildren(*this, m_children);
    const Matrix4<float> matrix = GetLocalMatrix();
    BoxUnion box;
    // Passing the matrix puts the united box in the parent's coordinates.
    ChildBounds::Unite(m_children, box, &matrix);
    SetComputedBox(box.GetCenter(), box.GetSize());
    // From here on calls return false until the node or a child is marked again.
    ClearFlags(FlagChanged | FlagChildChanged);
    return true;
}

} // namespace core
