#include "nodes/geometry/IndexedTriangleStripSet.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/geometry/PropertyCounts.h"
#include "nodes/geometry/TriangleSetChecks.h"

#include <algorithm>

namespace core {

IndexedTriangleStripSet::IndexedTriangleStripSet(RootContext* rootContext) : IndexedSetNode(rootContext) {
    SetNodeType(NodeTypeIndexedTriangleStripSet);
}

IndexedTriangleStripSet::~IndexedTriangleStripSet() {
    SetRenderCache(nullptr);
    DeleteOutputRoutes();
}

void IndexedTriangleStripSet::BuildFieldTable(FieldTable<IndexedTriangleStripSet>& table) {
    BuildIndexedSetTable(table, "IndexedTriangleStripSet");
}

std::optional<std::string> IndexedTriangleStripSet::Validate() {
    uint64_t largest = 0;
    uint64_t triangles = 0;
    if (auto message = TriangleSetChecks::SumRuns(
            index.GetValue(), "Each trianglestrip must have at least three vertices", largest, triangles))
        return message;
    SetFaceCount(static_cast<uint32_t>(triangles));
    const PropertyCounts counts = PropertyCounts::Of(*this);
    if (!counts.hasCoordinates || counts.points == 0 || index.GetValue().empty())
        return std::nullopt;
    if (largest >= counts.points)
        return "The coordIndex field includes indexes larger than the size of the available Cooordinate "
               "values";
    return TriangleSetChecks::CheckIndexed(counts, largest, triangles, colorPerVertex.GetValue(),
                                           normalPerVertex.GetValue(), !attrib.IsEmpty());
}

} // namespace core
