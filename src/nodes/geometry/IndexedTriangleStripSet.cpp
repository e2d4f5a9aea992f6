#include "nodes/geometry/IndexedTriangleStripSet.h"

#include "nodes/geometry/PropertyCounts.h"
#include "nodes/geometry/TriangleSetChecks.h"
#include "nodes/registry/NodeTypeNumbers.h"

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
    using C = ComposedGeometryBase;
    table.SetName("IndexedTriangleStripSet");
    table.AddEntry(FieldCode::MFInt32, "set_index", AccessCode::InputOnly,
                   &IndexedTriangleStripSet::set_index, &IndexedTriangleStripSet::SetSetIndex);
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
    table.AddEntry(FieldCode::MFInt32, "index", AccessCode::InitializeOnly, &IndexedTriangleStripSet::index,
                   &IndexedTriangleStripSet::SetIndex);
    table.AddMetadataEntry();
    table.AddEntry(FieldCode::MFNode, "attrib", AccessCode::InputOutput, &C::GetAttrib, &C::SetAttrib);
    table.AddEntry(FieldCode::SFNode, "fogCoord", AccessCode::InputOutput, &C::GetFogCoord, &C::SetFogCoord);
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
