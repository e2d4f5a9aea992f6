/*
 * Stores the fields of a closed arc and keeps its box and mesh in step with them. The closure
 * string is parsed once, when it is set, into chordClosure, which UpdateBounds reads instead of
 * the string. Setters flag the mesh for building, and the box too where the outline changes; the
 * work itself waits until it is asked for.
 */
#include "nodes/geometry/ArcClose2D.h"

#include "core/module/BrowserContext.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/geometry/PlanarBounds.h"

#include <utility>

namespace core {

ArcClose2D::ArcClose2D(RootContext* rootContext) : GeometryNode(rootContext) {
    SetNodeType(NodeTypeArcClose2D);
}

ArcClose2D::~ArcClose2D() {
    DeleteOutputRoutes();
}

void ArcClose2D::BuildFieldTable(FieldTable<ArcClose2D>& table) {
    table.SetName("ArcClose2D");
    for (auto [name, field] :
         {std::pair{"radius", &ArcClose2D::radius}, std::pair{"startAngle", &ArcClose2D::startAngle},
          std::pair{"endAngle", &ArcClose2D::endAngle}})
        table.AddEntry(
            FieldCode::SFFloat, name, AccessCode::InitializeOnly, field,
            [field = field](ArcClose2D& node, NodeField* value) { node.SetShapeField(node.*field, value); });
    table.AddEntry(FieldCode::SFString, "closureType", AccessCode::InitializeOnly, &ArcClose2D::closureType,
                   &ArcClose2D::SetClosureType);
    table.AddEntry(FieldCode::SFBool, "solid", AccessCode::InitializeOnly, &ArcClose2D::solid,
                   &ArcClose2D::SetSolid);
    table.AddMetadataEntry();
    table.AddEntry(FieldCode::SFInt32, "resolution", AccessCode::InitializeOnly, &ArcClose2D::resolution,
                   &ArcClose2D::SetResolution);
}

bool ArcClose2D::UpdateBounds(bool) {
    if (!HasFlag(FlagChanged | FlagChildChanged))
        return false;
    // A pie also reaches the origin, so its box can be larger than the chord's. With radius 1 from
    // 45 to 135 degrees, a pie spans y from 0 to 1, a chord only about 0.707 to 1.
    ArcBounds(radius.GetValue(), startAngle.GetValue(), endAngle.GetValue(), chordClosure == 0, m_bboxSize,
              m_bboxCenter);
    ClearFlags(FlagChanged | FlagChildChanged);
    return true;
}

NodeBase* ArcClose2D::Clone(NodeField* parentField, Namespace* target) {
    auto* copy = static_cast<ArcClose2D*>(GeometryNode::Clone(parentField, target));
    // Parsing the copied string again would not be enough: if "CHORD" was followed by an unknown
    // value, the source still has 1, while a fresh copy would stay at its default 0.
    copy->chordClosure = chordClosure;
    return copy;
}

void ArcClose2D::SetShapeField(SF<float>& field, NodeField* value) {
    if (!StoreDelivered(field, value))
        return;
    MarkChanged();
    mesh.needsBuild = true;
}

void ArcClose2D::SetClosureType(NodeField* value) {
    if (!StoreDelivered(closureType, value))
        return;
    // The closure is derived before the marks are set, so a reader reacting to them finds the new
    // one.
    ParseClosureType();
    MarkChanged();
    mesh.needsBuild = true;
}

// Read at every draw.
void ArcClose2D::SetSolid(NodeField* value) {
    StoreDelivered(solid, value);
}

// The box does not depend on it; the triangles do.
void ArcClose2D::SetResolution(NodeField* value) {
    if (StoreDelivered(resolution, value))
        mesh.needsBuild = true;
}

// The comparison is exact and case-sensitive, so "pie" counts as unknown. The field keeps such a
// string while chordClosure stays as it was.
void ArcClose2D::ParseClosureType() {
    const std::string& type = closureType.GetValue();
    if (type == "PIE") {
        chordClosure = 0;
        return;
    }
    if (type == "CHORD") {
        chordClosure = 1;
        return;
    }
    // Without a browser context the unknown type passes unlogged.
    if (BrowserContext* browser = GetBrowserContext())
        browser->LogContent("ArcClose2D: Unknown closure type: " + type);
}

} // namespace core
