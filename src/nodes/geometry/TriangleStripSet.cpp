#include "nodes/geometry/TriangleStripSet.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/geometry/PropertyCounts.h"
#include "nodes/geometry/TriangleSetChecks.h"

namespace core {

TriangleStripSet::TriangleStripSet(RootContext* rootContext) : NonIndexedSetNode(rootContext) {
    SetNodeType(NodeTypeTriangleStripSet);
}

TriangleStripSet::~TriangleStripSet() {
    SetRenderCache(nullptr);
    DeleteOutputRoutes();
}

void TriangleStripSet::BuildFieldTable(FieldTable<TriangleStripSet>& table) {
    table.SetName("TriangleStripSet");
    AddPropertyNodeEntries(table);
    AddCcwAndColorPerVertexEntries(table);
    AddNormalPerVertexAndSolidEntries(table);
    table.AddEntry(FieldCode::MFInt32, "stripCount", AccessCode::InitializeOnly,
                   &TriangleStripSet::stripCount, &TriangleStripSet::SetStripCount);
    AddTrailingEntries(table);
}

// New counts regroup the points, so the cache must not keep its old runs.
void TriangleStripSet::SetStripCount(NodeField* value) {
    if (!StoreDelivered(stripCount, value))
        return;
    MarkChanged();
    MarkCache(&GeometryRenderFlags::coordChanged);
}

std::optional<std::string> TriangleStripSet::Validate() {
    uint64_t vertices = 0;
    uint64_t triangles = 0;
    if (auto message = TriangleSetChecks::SumCounts(stripCount.GetValue(), "stripCount", vertices, triangles))
        return message;
    SetFaceCount(static_cast<uint32_t>(triangles));
    const PropertyCounts counts = PropertyCounts::Of(*this);
    if (!counts.hasCoordinates || counts.points == 0)
        return std::nullopt;
    if (counts.points < vertices)
        return "There is less Coordinates values than required by the stripCount";
    static const TriangleSetChecks::Texts kTexts = TriangleSetChecks::CountFieldTexts("stripCount");
    return TriangleSetChecks::Check(counts, vertices, triangles, colorPerVertex.GetValue(),
                                    normalPerVertex.GetValue(), !attrib.IsEmpty(), kTexts);
}

} // namespace core
