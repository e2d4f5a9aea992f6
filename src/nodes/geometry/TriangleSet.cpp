#include "nodes/geometry/TriangleSet.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/geometry/PropertyCounts.h"
#include "nodes/geometry/TriangleSetChecks.h"

namespace core {

TriangleSet::TriangleSet(RootContext* rootContext) : NonIndexedSetNode(rootContext) {
    SetNodeType(NodeTypeTriangleSet);
}

TriangleSet::~TriangleSet() {
    SetRenderCache(nullptr);
    DeleteOutputRoutes();
}

void TriangleSet::BuildFieldTable(FieldTable<TriangleSet>& table) {
    BuildPlainSetTable(table, "TriangleSet");
}

std::optional<std::string> TriangleSet::Validate() {
    const PropertyCounts counts = PropertyCounts::Of(*this);
    if (!counts.hasCoordinates)
        return std::nullopt;
    const uint64_t triangles = counts.points / 3;
    SetFaceCount(static_cast<uint32_t>(triangles));
    if (counts.points == 0)
        return std::nullopt;
    return TriangleSetChecks::Check(counts, counts.points, triangles, colorPerVertex.GetValue(),
                                    normalPerVertex.GetValue(), !attrib.IsEmpty(),
                                    TriangleSetChecks::ListTexts());
}

} // namespace core
