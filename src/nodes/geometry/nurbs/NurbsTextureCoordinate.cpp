/*
 * Registers the fields of a texture-space NURBS node and routes their input through two shared
 * handlers. SetPlain checks, stores and sends a value; SetFlagged does the same and then raises
 * one byte in the node's render cache. The table binds each field to one of the two by means of
 * small lambda factories, so there is no setter per field.
 */
#include "nodes/geometry/nurbs/NurbsTextureCoordinate.h"

#include "core/nodetable/NodeTypeNumbers.h"

#include <utility>

namespace core {

NurbsTextureCoordinate::NurbsTextureCoordinate(RootContext* rootContext) : GeometryNode(rootContext) {
    SetNodeType(NodeTypeNurbsTextureCoordinate);
}

NurbsTextureCoordinate::~NurbsTextureCoordinate() {
    SetRenderCache(nullptr);
    DeleteOutputRoutes();
}

void NurbsTextureCoordinate::BuildFieldTable(FieldTable<NurbsTextureCoordinate>& table) {
    using Self = NurbsTextureCoordinate;
    using Flags = NurbsTextureCoordinateRenderFlags;
    constexpr int kInit = AccessCode::InitializeOnly;
    constexpr int kInOut = AccessCode::InputOutput;
    // Captures the member pointer and the flag by value, because the returned handler outlives
    // this function inside the table. The node itself arrives with each call.
    auto flagged = [](auto member, uint8_t Flags::*flag) {
        return [member, flag](Self& node, NodeField* value) { node.SetFlagged(node.*member, value, flag); };
    };
    auto plain = [](auto member) {
        return [member](Self& node, NodeField* value) { node.SetPlain(node.*member, value); };
    };
    table.SetName("NurbsTextureCoordinate");
    table.AddEntry(FieldCode::MFVec2f, "controlPoint", kInOut, &Self::controlPoint,
                   flagged(&Self::controlPoint, &Flags::controlPointChanged));
    table.AddEntry(FieldCode::MFFloat, "weight", kInOut, &Self::weight,
                   flagged(&Self::weight, &Flags::weightChanged));
    // Dimensions and orders raise no flag, unlike the control points, weights and knots, so a
    // change to one of them alone leaves the cache unmarked.
    table.AddEntry(FieldCode::SFInt32, "uDimension", kInit, &Self::uDimension, plain(&Self::uDimension));
    table.AddEntry(FieldCode::SFInt32, "vDimension", kInit, &Self::vDimension, plain(&Self::vDimension));
    table.AddEntry(FieldCode::MFDouble, "uKnot", kInit, &Self::uKnot,
                   flagged(&Self::uKnot, &Flags::uKnotChanged));
    table.AddEntry(FieldCode::MFDouble, "vKnot", kInit, &Self::vKnot,
                   flagged(&Self::vKnot, &Flags::vKnotChanged));
    table.AddEntry(FieldCode::SFInt32, "uOrder", kInit, &Self::uOrder, plain(&Self::uOrder));
    table.AddEntry(FieldCode::SFInt32, "vOrder", kInit, &Self::vOrder, plain(&Self::vOrder));
    table.AddMetadataEntry();
}

// Only this node's own cache is told; the surfaces read it when they tessellate.
void NurbsTextureCoordinate::SetFlagged(NodeField& field, NodeField* value,
                                        uint8_t NurbsTextureCoordinateRenderFlags::*flag) {
    // SetPlain repeats this test but returns nothing, so without it here a null or mistyped value
    // would still raise the flag.
    if (!value || value->GetType() != field.GetType())
        return;
    SetPlain(field, value);
    if (m_renderCache)
        m_renderCache.get()->*flag = 1;
}

void NurbsTextureCoordinate::SetPlain(NodeField& field, NodeField* value) {
    if (!value || value->GetType() != field.GetType())
        return;
    field.Assign(*value, nullptr);
    field.SendEvent();
}

} // namespace core
