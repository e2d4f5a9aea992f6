#include "nodes/geometry/LineSet.h"

#include "core/nodetable/NodeTypeNumbers.h"

#include <algorithm>

namespace core {

LineSet::LineSet(RootContext* rootContext) : PointLineSetNode(rootContext) {
    SetNodeType(NodeTypeLineSet);
}

LineSet::~LineSet() {
    SetRenderCache(nullptr);
    DeleteOutputRoutes();
}

void LineSet::BuildFieldTable(FieldTable<LineSet>& table) {
    table.SetName("LineSet");
    table.AddEntry(FieldCode::SFNode, "color", AccessCode::InputOutput, &LineSet::color, &LineSet::SetColor);
    table.AddEntry(FieldCode::SFNode, "coord", AccessCode::InputOutput, &LineSet::coord, &LineSet::SetCoord);
    table.AddEntry(FieldCode::MFInt32, "vertexCount", AccessCode::InputOutput, &LineSet::vertexCount,
                   &LineSet::SetVertexCount);
    table.AddMetadataEntry();
    table.AddEntry(FieldCode::MFNode, "attrib", AccessCode::InputOutput, &LineSet::attrib,
                   &LineSet::SetAttrib);
    table.AddEntry(FieldCode::SFNode, "fogCoord", AccessCode::InputOutput, &LineSet::fogCoord,
                   &LineSet::SetFogCoord);
}

// The cache cuts the polylines from the points again.
void LineSet::SetVertexCount(NodeField* value) {
    if (StoreDelivered(vertexCount, value))
        MarkCache(&LineRenderFlags::coordChanged);
}

bool LineSet::UpdateBounds(bool) {
    if (!HasFlag(FlagChanged | FlagChildChanged))
        return false;
    ClearFlags(FlagChanged | FlagChildChanged);
    const std::vector<Vec3<float>>* points = UpdatedPoints();
    if (points)
        SetBoxOver(*points, nullptr);
    else
        ClearBox();
    return true;
}

std::optional<std::string> LineSet::Validate() {
    const std::vector<int>& counts = vertexCount.GetValue();
    if (std::any_of(counts.begin(), counts.end(), [](int count) { return count < 0; }))
        return "vertexCount contains negative values";
    const PropertyCounts properties = CountProperties();
    if (properties.points == 0)
        return std::nullopt;
    uint64_t sum = 0;
    for (int count : counts)
        sum += static_cast<uint64_t>(count);
    if (properties.points < sum)
        return "There is less Coordinates values than required by the vertexCount";
    if (properties.colors > 0 && properties.colors < properties.points)
        return "There is less Color values than Coordinates";
    if (properties.fogDepths > 0 && properties.fogDepths < sum)
        return "There is less FogCoordinate values than required by the vertexCount";
    if (properties.attribComponentsInvalid)
        return PropertyCounts::kBadComponents;
    if (properties.attribVertices > 0 && properties.attribVertices < sum)
        return "There is less available values in one of the specified vertex attributes than required by "
               "the "
               "vertexCount";
    return std::nullopt;
}

} // namespace core
