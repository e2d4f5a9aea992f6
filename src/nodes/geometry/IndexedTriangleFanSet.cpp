#include "nodes/geometry/IndexedTriangleFanSet.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/geometry/PropertyCounts.h"
#include "nodes/geometry/TriangleSetChecks.h"

#include <algorithm>

namespace core {

IndexedTriangleFanSet::IndexedTriangleFanSet(RootContext* rootContext) : IndexedSetNode(rootContext) {
    SetNodeType(NodeTypeIndexedTriangleFanSet);
}

IndexedTriangleFanSet::~IndexedTriangleFanSet() {
    SetRenderCache(nullptr);
    DeleteOutputRoutes();
}

void IndexedTriangleFanSet::BuildFieldTable(FieldTable<IndexedTriangleFanSet>& table) {
    BuildIndexedSetTable(table, "IndexedTriangleFanSet");
}

std::optional<std::string> IndexedTriangleFanSet::Validate() {
    uint64_t largest = 0;
    uint64_t triangles = 0;
    if (auto message = TriangleSetChecks::SumRuns(
            index.GetValue(), "Each trianglefan must have at least three vertices", largest, triangles))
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
