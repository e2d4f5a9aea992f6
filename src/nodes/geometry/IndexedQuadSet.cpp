#include "nodes/geometry/IndexedQuadSet.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/geometry/PropertyCounts.h"
#include "nodes/geometry/TriangleSetChecks.h"

#include <algorithm>

namespace core {

IndexedQuadSet::IndexedQuadSet(RootContext* rootContext) : IndexedSetNode(rootContext) {
    SetNodeType(NodeTypeIndexedQuadSet);
}

IndexedQuadSet::~IndexedQuadSet() {
    SetRenderCache(nullptr);
    DeleteOutputRoutes();
}

void IndexedQuadSet::BuildFieldTable(FieldTable<IndexedQuadSet>& table) {
    BuildIndexedSetTable(table, "IndexedQuadSet");
}

// Fog depths and attribute values are checked against the indices too: the cache reads
// them by index.
std::optional<std::string> IndexedQuadSet::Validate() {
    uint64_t largest = 0;
    for (int i : index.GetValue()) {
        if (i < 0)
            return "The index field includes negative values";
        largest = std::max<uint64_t>(largest, static_cast<uint64_t>(i));
    }
    const uint64_t quads = index.GetValue().size() / 4;
    SetFaceCount(static_cast<uint32_t>(2 * quads));
    const PropertyCounts counts = PropertyCounts::Of(*this);
    if (!counts.hasCoordinates || counts.points == 0 || index.GetValue().empty())
        return std::nullopt;
    if (largest >= counts.points)
        return "The coordIndex field includes indexes larger than the size of the available Cooordinate "
               "values";
    return TriangleSetChecks::CheckIndexed(counts, largest, quads, colorPerVertex.GetValue(),
                                           normalPerVertex.GetValue(), !attrib.IsEmpty(), "quads");
}

} // namespace core
