#include "nodes/geometry/TriangleStripSet.h"

#include "core/nodetable/NodeTypeNumbers.h"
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
    static const TriangleSetChecks::Texts kTexts = TriangleSetChecks::CountFieldTexts("stripCount");
    return ValidateCountedRuns(stripCount.GetValue(), "stripCount", kTexts);
}

} // namespace core
