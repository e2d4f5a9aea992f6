/*
 * Stores the fields of an open arc and derives its box and tessellation resolution from them.
 * Delivered values reach the setters through the field table; a shape change marks both box and
 * tessellation stale, a resolution change only the tessellation. UpdateBounds then recomputes the
 * box on demand, and the box getters return that stored result.
 */
#include "nodes/geometry/Arc2D.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/geometry/PlanarBounds.h"

#include <utility>

namespace core {

Arc2D::Arc2D(RootContext* rootContext) : PrimitiveNode(rootContext) {
    SetNodeType(NodeTypeArc2D);
}

Arc2D::~Arc2D() {
    SetRenderCache(nullptr);
    DeleteOutputRoutes();
}

void Arc2D::BuildFieldTable(FieldTable<Arc2D>& table) {
    table.SetName("Arc2D");
    // The init capture copies the member pointer into each lambda; before C++20 a structured
    // binding cannot be captured by name.
    for (auto [name, field] :
         {std::pair{"radius", &Arc2D::radius}, std::pair{"startAngle", &Arc2D::startAngle},
          std::pair{"endAngle", &Arc2D::endAngle}})
        table.AddEntry(
            FieldCode::SFFloat, name, AccessCode::InitializeOnly, field,
            [field = field](Arc2D& node, NodeField* value) { node.SetShapeField(node.*field, value); });
    table.AddMetadataEntry();
    table.AddEntry(FieldCode::SFInt32, "resolution", AccessCode::InitializeOnly, &Arc2D::resolution,
                   &Arc2D::SetResolution);
}

bool Arc2D::UpdateBounds(bool) {
    if (!HasFlag(FlagChanged | FlagChildChanged))
        return false;
    // An open arc has no edge to the centre, so it passes false, as ArcClose2D does for a chord.
    ArcBounds(radius.GetValue(), startAngle.GetValue(), endAngle.GetValue(), false, m_bboxSize, m_bboxCenter);
    ClearFlags(FlagChanged | FlagChildChanged);
    return true;
}

int Arc2D::GetTessellationResolution(int defaultResolution) const {
    return ResolveResolution(resolution.GetValue(), defaultResolution, kMaxResolution, "Arc2D");
}

void Arc2D::SetShapeField(SF<float>& field, NodeField* value) {
    if (!StoreDelivered(field, value))
        return;
    MarkChanged();
    MarkRebuild();
}

void Arc2D::SetResolution(NodeField* value) {
    if (StoreDelivered(resolution, value))
        MarkRebuild();
}

} // namespace core
