#include "nodes/geometry/PatchSet.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/geometry/PropertyCounts.h"
#include "nodes/geometry/TriangleSetChecks.h"

#include <algorithm>

namespace core {

PatchSet::PatchSet(RootContext* rootContext) : NonIndexedSetNode(rootContext) {
    SetNodeType(NodeTypePatchSet);
}

PatchSet::~PatchSet() {
    SetRenderCache(nullptr);
    DeleteOutputRoutes();
}

void PatchSet::BuildFieldTable(FieldTable<PatchSet>& table) {
    BuildPlainSetTable(table, "PatchSet");
    table.AddEntry(FieldCode::SFInt32, "patchVertices", AccessCode::InputOutput, &PatchSet::patchVertices,
                   &PatchSet::SetPatchVertices);
}

std::optional<std::string> PatchSet::Validate() {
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
