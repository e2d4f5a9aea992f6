#include "nodes/geometry/TriangleFanSet.h"

#include "nodes/geometry/PropertyCounts.h"
#include "nodes/geometry/TriangleSetChecks.h"
#include "nodes/registry/NodeTypeNumbers.h"

namespace core {

TriangleFanSet::TriangleFanSet(RootContext* rootContext) : NonIndexedSetNode(rootContext) {
    SetNodeType(NodeTypeTriangleFanSet);
}

TriangleFanSet::~TriangleFanSet() {
    SetRenderCache(nullptr);
    DeleteOutputRoutes();
}

void TriangleFanSet::BuildFieldTable(FieldTable<TriangleFanSet>& table) {
    using C = ComposedGeometryBase;
    table.SetName("TriangleFanSet");
    table.AddEntry(FieldCode::SFNode, "color", AccessCode::InputOutput, &C::GetColor, &C::SetColor);
    table.AddEntry(FieldCode::SFNode, "coord", AccessCode::InputOutput, &C::GetCoord, &C::SetCoord);
    table.AddEntry(FieldCode::SFNode, "normal", AccessCode::InputOutput, &C::GetNormal, &C::SetNormal);
    table.AddEntry(FieldCode::SFNode, "texCoord", AccessCode::InputOutput, &C::GetTexCoord, &C::SetTexCoord);
    table.AddEntry(FieldCode::SFBool, "ccw", AccessCode::InitializeOnly, &C::GetCcw, &C::SetCcw);
    table.AddEntry(FieldCode::SFBool, "colorPerVertex", AccessCode::InitializeOnly, &C::GetColorPerVertex,
                   &C::SetColorPerVertex);
    table.AddEntry(FieldCode::MFInt32, "fanCount", AccessCode::InitializeOnly, &TriangleFanSet::fanCount,
                   &TriangleFanSet::SetFanCount);
    table.AddEntry(FieldCode::SFBool, "normalPerVertex", AccessCode::InitializeOnly, &C::GetNormalPerVertex,
                   &C::SetNormalPerVertex);
    table.AddEntry(FieldCode::SFBool, "solid", AccessCode::InitializeOnly, &C::GetSolid, &C::SetSolid);
    table.AddMetadataEntry();
    table.AddEntry(FieldCode::MFNode, "attrib", AccessCode::InputOutput, &C::GetAttrib, &C::SetAttrib);
    table.AddEntry(FieldCode::SFNode, "fogCoord", AccessCode::InputOutput, &C::GetFogCoord, &C::SetFogCoord);
}

// New counts regroup the points, so the cache must not keep its old runs.
void TriangleFanSet::SetFanCount(NodeField* value) {
    if (!StoreDelivered(fanCount, value))
        return;
    MarkChanged();
    MarkCache(&GeometryRenderFlags::coordChanged);
}

std::optional<std::string> TriangleFanSet::Validate() {
    uint64_t vertices = 0;
    uint64_t triangles = 0;
    if (auto message = TriangleSetChecks::SumCounts(fanCount.GetValue(), "fanCount", vertices, triangles))
        return message;
    SetFaceCount(static_cast<uint32_t>(triangles));
    const PropertyCounts counts = PropertyCounts::Of(*this);
    if (!counts.hasCoordinates || counts.points == 0)
        return std::nullopt;
    if (counts.points < vertices)
        return "There is less Coordinates values than required by the fanCount";
    static const TriangleSetChecks::Texts kTexts = TriangleSetChecks::CountFieldTexts("fanCount");
    return TriangleSetChecks::Check(counts, vertices, triangles, colorPerVertex.GetValue(),
                                    normalPerVertex.GetValue(), !attrib.IsEmpty(), kTexts);
}

} // namespace core
