#include "nodes/geometry/IndexedTriangleSet.h"

#include "nodes/geometry/PropertyCounts.h"
#include "nodes/geometry/TriangleSetChecks.h"
#include "nodes/registry/NodeTypeNumbers.h"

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
    using C = ComposedGeometryBase;
    table.SetName("IndexedTriangleSet");
    table.AddEntry(FieldCode::MFInt32, "set_index", AccessCode::InputOnly, &IndexedTriangleSet::set_index,
                   &IndexedTriangleSet::SetSetIndex);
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
    table.AddEntry(FieldCode::MFInt32, "index", AccessCode::InitializeOnly, &IndexedTriangleSet::index,
                   &IndexedTriangleSet::SetIndex);
    table.AddMetadataEntry();
    table.AddEntry(FieldCode::MFNode, "attrib", AccessCode::InputOutput, &C::GetAttrib, &C::SetAttrib);
    table.AddEntry(FieldCode::SFNode, "fogCoord", AccessCode::InputOutput, &C::GetFogCoord, &C::SetFogCoord);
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
