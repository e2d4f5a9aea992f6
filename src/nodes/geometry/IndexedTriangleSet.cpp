#include "nodes/geometry/IndexedTriangleSet.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/geometry/PropertyCounts.h"
#include "nodes/geometry/TriangleSetChecks.h"

#include <algorithm>

namespace core {

IndexedTriangleSet::IndexedTriangleSet(RootContext* rootContext) : IndexedSetNode(rootContext) {
    SetNodeType(NodeTypeIndexedTriangleSet);
}

IndexedTriangleSet::~IndexedTriangleSet() {
    SetRenderCache(nullptr);
    DeleteOutputRoutes();
}

void IndexedTriangleSet::BuildFieldTable(FieldTable<IndexedTriangleSet>& table) {
    BuildIndexedSetTable(table, "IndexedTriangleSet");
}

std::optional<std::string> IndexedTriangleSet::Validate() {
    uint64_t largest = 0;
    for (int i : index.GetValue()) {
        if (i < 0)
            return "The index field includes negative values";
        largest = std::max<uint64_t>(largest, static_cast<uint64_t>(i));
    }
    const uint64_t triangles = index.GetValue().size() / 3;
    SetFaceCount(static_cast<uint32_t>(triangles));
    const PropertyCounts counts = PropertyCounts::Of(*this);
    if (!counts.hasCoordinates || counts.points == 0 || index.GetValue().empty())
        return std::nullopt;
    if (largest >= counts.points)
        return "The index field includes indexes larger than the size of the available Cooordinate values";
    return TriangleSetChecks::CheckIndexed(counts, largest, triangles, colorPerVertex.GetValue(),
                                           normalPerVertex.GetValue(), !attrib.IsEmpty());
}

} // namespace core
