#include "nodes/geometry/PointSet.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/geometry/TriangleSetChecks.h"

namespace core {

PointSet::PointSet(RootContext* rootContext) : PointLineSetNode(rootContext) {
    SetNodeType(NodeTypePointSet);
}

PointSet::~PointSet() {
    SetRenderCache(nullptr);
    DeleteOutputRoutes();
}

void PointSet::BuildFieldTable(FieldTable<PointSet>& table) {
    table.SetName("PointSet");
    table.AddEntry(FieldCode::SFNode, "color", AccessCode::InputOutput, &PointSet::color,
                   &PointSet::SetColor);
    table.AddEntry(FieldCode::SFNode, "coord", AccessCode::InputOutput, &PointSet::coord,
                   &PointSet::SetCoord);
    table.AddMetadataEntry();
    table.AddEntry(FieldCode::MFNode, "attrib", AccessCode::InputOutput, &PointSet::attrib,
                   &PointSet::SetAttrib);
    table.AddEntry(FieldCode::SFNode, "fogCoord", AccessCode::InputOutput, &PointSet::fogCoord,
                   &PointSet::SetFogCoord);
    // Applied at every draw.
    table.AddEntry(FieldCode::SFNode, "pointProperties", AccessCode::InputOutput, &PointSet::pointProperties,
                   [](PointSet& node, NodeField* value) { StoreDeliveredNode(node.pointProperties, value); });
}

bool PointSet::UpdateBounds(bool) {
    if (!HasFlag(FlagChanged | FlagChildChanged))
        return false;
    ClearFlags(FlagChanged | FlagChildChanged);
    // Without a coordinate node nothing is drawn, so no old box may linger.
    const std::vector<Vec3<float>>* points = UpdatedPoints();
    if (!points) {
        ClearBox();
        return true;
    }
    SetBoxOver(*points, nullptr);
    if (points->size() == 1)
        SetBoxSize(Vec3<float>(0.0001f, 0.0001f, 0.0001f));
    return true;
}

std::optional<std::string> PointSet::Validate() {
    const PropertyCounts counts = CountProperties();
    if (counts.points == 0)
        return std::nullopt;
    static const TriangleSetChecks::Texts kTexts = {
        "There is less Color values than Coordinates", "", "",
        "There is less FogCoordinate values than Coordinates",
        "There is less available values in one of the specified vertex attributes than Coordinates"};
    return TriangleSetChecks::Check(counts, counts.points, 0, true, true, !attrib.IsEmpty(), kTexts);
}

} // namespace core
