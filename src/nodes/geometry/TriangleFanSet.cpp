#include "nodes/geometry/TriangleFanSet.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/geometry/PropertyCounts.h"
#include "nodes/geometry/TriangleSetChecks.h"

namespace core {

TriangleFanSet::TriangleFanSet(RootContext* rootContext) : NonIndexedSetNode(rootContext) {
    SetNodeType(NodeTypeTriangleFanSet);
}

TriangleFanSet::~TriangleFanSet() {
    SetRenderCache(nullptr);
    DeleteOutputRoutes();
}

void TriangleFanSet::BuildFieldTable(FieldTable<TriangleFanSet>& table) {
    table.SetName("TriangleFanSet");
    AddPropertyNodeEntries(table);
    AddCcwAndColorPerVertexEntries(table);
    table.AddEntry(FieldCode::MFInt32, "fanCount", AccessCode::InitializeOnly, &TriangleFanSet::fanCount,
                   &TriangleFanSet::SetFanCount);
    AddNormalPerVertexAndSolidEntries(table);
    AddTrailingEntries(table);
}

// New counts regroup the points, so the cache must not keep its old runs.
void TriangleFanSet::SetFanCount(NodeField* value) {
    if (!StoreDelivered(fanCount, value))
        return;
    MarkChanged();
    MarkCache(&GeometryRenderFlags::coordChanged);
}

std::optional<std::string> TriangleFanSet::Validate() {
    uint64_t vertices = 0;
    uint64_t triangles = 0;
    if (auto message = TriangleSetChecks::SumCounts(fanCount.GetValue(), "fanCount", vertices, triangles))
        return message;
    SetFaceCount(static_cast<uint32_t>(triangles));
    const PropertyCounts counts = PropertyCounts::Of(*this);
    if (!counts.hasCoordinates || counts.points == 0)
        return std::nullopt;
    if (counts.points < vertices)
        return "There is less Coordinates values than required by the fanCount";
    static const TriangleSetChecks::Texts kTexts = TriangleSetChecks::CountFieldTexts("fanCount");
    return TriangleSetChecks::Check(counts, vertices, triangles, colorPerVertex.GetValue(),
                                    normalPerVertex.GetValue(), !attrib.IsEmpty(), kTexts);
}

} // namespace core
