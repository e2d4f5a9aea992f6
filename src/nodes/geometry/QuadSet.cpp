#include "nodes/geometry/QuadSet.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/geometry/PropertyCounts.h"
#include "nodes/geometry/TriangleSetChecks.h"

#include <algorithm>

namespace core {

QuadSet::QuadSet(RootContext* rootContext) : NonIndexedSetNode(rootContext) {
    SetNodeType(NodeTypeQuadSet);
}

QuadSet::~QuadSet() {
    SetRenderCache(nullptr);
    DeleteOutputRoutes();
}

void QuadSet::BuildFieldTable(FieldTable<QuadSet>& table) {
    BuildPlainSetTable(table, "QuadSet");
}

std::optional<std::string> QuadSet::Validate() {
    const PropertyCounts counts = PropertyCounts::Of(*this);
    const uint64_t quads = counts.points / 4;
    SetFaceCount(static_cast<uint32_t>(2 * quads));
    if (counts.points == 0)
        return std::nullopt;
    static const TriangleSetChecks::Texts kTexts = {
        "There is less Color values than Coordinates", "There is less Normal values than Coordinates",
        "There is less TextureCoordinate values than Coordinates",
        "There is less FogCoordinate values than Coordinates",
        "There is less available values in one of the specified vertex attributes than Coordinates"};
    return TriangleSetChecks::Check(counts, counts.points, quads, colorPerVertex.GetValue(),
                                    normalPerVertex.GetValue(), !attrib.IsEmpty(), kTexts, "quads");
}

} // namespace core
