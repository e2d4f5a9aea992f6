/*
 * Adds the fan sizes to the common set node and has them checked as runs of points. The field
 * table is put together from shared helpers around the one entry of its own. A new fanCount goes
 * through its setter, which stores it and marks the node and its cache.
 */
#include "nodes/geometry/TriangleFanSet.h"

#include "core/nodetable/NodeTypeNumbers.h"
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
    // The points themselves are unchanged, but coordChanged is the flag that makes the cache
    // regroup them.
    MarkCache(&GeometryRenderFlags::coordChanged);
}

std::optional<std::string> TriangleFanSet::Validate() {
    // Built on the first call and then shared by all fan sets.
    static const TriangleSetChecks::Texts kTexts = TriangleSetChecks::CountFieldTexts("fanCount");
    return ValidateCountedRuns(fanCount.GetValue(), "fanCount", kTexts);
}

} // namespace core
