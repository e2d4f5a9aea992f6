#include "nodes/geometry/TriangleStripSet.h"

#include "nodes/geometry/PropertyCounts.h"
#include "nodes/geometry/TriangleSetChecks.h"
#include "nodes/registry/NodeTypeNumbers.h"

namespace core {

TriangleStripSet::TriangleStripSet(RootContext* rootContext) : NonIndexedSetNode(rootContext) {
    SetNodeType(NodeTypeTriangleStripSet);
}

TriangleStripSet::~TriangleStripSet() {
    SetRenderCache(nullptr);
    DeleteOutputRoutes();
}

void TriangleStripSet::BuildFieldTable(FieldTable<TriangleStripSet>& table) {
    using C = ComposedGeometryBase;
    table.SetName("TriangleStripSet");
    table.AddEntry(FieldCode::SFNode, "color", AccessCode::InputOutput, &C::GetColor, &C::SetColor);
    table.AddEntry(FieldCode::SFNode, "coord", AccessCode::InputOutput, &C::GetCoord, &C::SetCoord);
    table.AddEntry(FieldCode::SFNode, "normal", AccessCode::InputOutput, &C::GetNormal, &C::SetNormal);
    table.AddEntry(FieldCode::SFNode, "texCoord", AccessCode::InputOutput, &C::GetTexCoord, &C::SetTexCoord);
    table.AddEntry(FieldCode::SFBool, "ccw", AccessCode::InitializeOnly, &C::GetCcw, &C::SetCcw);
    table.AddEntry(FieldCode::SFBool, "colorPerVertex", AccessCode::InitializeOnly, &C::GetColorPerVertex,
                   &C::SetColorPerVertex);
    table.AddEntry(FieldCode::SFBool, "normalPerVertex", AccessCode::InitializeOnly, &C::GetNormalPerVertex,
                   &C::SetNormalPerVertex);
    table.AddEntry(FieldCode::SFBool, "solid", AccessCode::InitializeOnly, &C::GetSolid, &C::SetSolid);
    table.AddEntry(FieldCode::MFInt32, "stripCount", AccessCode::InitializeOnly,
                   &TriangleStripSet::stripCount, &TriangleStripSet::SetStripCount);
    table.AddMetadataEntry();
    table.AddEntry(FieldCode::MFNode, "attrib", AccessCode::InputOutput, &C::GetAttrib, &C::SetAttrib);
    table.AddEntry(FieldCode::SFNode, "fogCoord", AccessCode::InputOutput, &C::GetFogCoord, &C::SetFogCoord);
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
