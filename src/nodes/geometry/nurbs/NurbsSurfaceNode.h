/*
 * Holds the state common to two kinds of NURBS surface node and turns incoming field values into
 * stored values, events and change flags. A setter stores the delivered value and, where the
 * renderer must redo work, raises one byte in the render cache through a pointer to member. Bounds
 * take a separate path: node flags tell UpdateBounds to recompute the box, and the two getters
 * return the last result. Derived classes build their field table from the two entry helpers,
 * placing their own entries around them.
 */
#pragma once

#include "core/abstract/NurbsSurfaceGeometryBase.h"
#include "core/fields/MFDouble.h"
#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/nodefields/SFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/geometry/DeliveredNodes.h"
#include "nodes/geometry/GeometryNode.h"
#include "nodes/geometry/nurbs/ControlPointBounds.h"
#include "render/caches/NurbsSurfaceRenderFlags.h"

#include <cstdint>
#include <memory>

namespace core {

class NodeField;
class RootContext;

// The fourteen surface fields NurbsPatchSurface and NurbsTrimmedSurface share, their
// handlers, the box of the control points and the render cache the handlers mark.
// T says `static constexpr bool kSendsUnchangedTessellation`: whether an unchanged
// tessellation value is still stored, sent and flagged.
template <class T> class NurbsSurfaceNode : public GeometryNode<T, NurbsSurfaceGeometryBase> {
public:
    using Flag = uint8_t NurbsSurfaceRenderFlags::*;

    // Sets no node type; that is left to the derived constructor, as NurbsTrimmedSurface does.
    explicit NurbsSurfaceNode(RootContext* rootContext)
        : GeometryNode<T, NurbsSurfaceGeometryBase>(rootContext) {}

    // Returns the stored box, which is as fresh as the last UpdateBounds that returned true.
    void GetBBoxSize(Vec3<float>& size) const override { size = m_bboxSize; }
    void GetBBoxCenter(Vec3<float>& center) const override { center = m_bboxCenter; }
    // The box of the control points; weights, knots, orders and trimming do not enter.
    bool UpdateBounds(bool = false) override {
        // Either flag is enough to force a recompute. With neither set the stored box stands, and
        // false tells the caller that nothing was recomputed.
        if (!this->HasFlag(NodeBase::FlagChanged | NodeBase::FlagChildChanged))
            return false;
        ControlPointBounds(controlPoint, m_bboxSize, m_bboxCenter);
        // Both flags are cleared together, so a second call straight after this one returns false
        // until something marks the node again.
        this->ClearFlags(NodeBase::FlagChanged | NodeBase::FlagChildChanged);
        return true;
    }

    // A change inside the coordinate node leaves the controlPoint field itself untouched, so
    // SetControlPoint does not run and the flag has to be raised here. Other kinds are ignored at
    // this level; a derived class handles its own kinds first and passes the rest on.
    void OnChildChanged(uint16_t kind, uint16_t) override {
        if (kind == NodeTypeCoordinate)
            MarkCache(&NurbsSurfaceRenderFlags::controlPointChanged);
    }

    void SetControlPoint(NodeField* value) override {
        // A value that is not stored must leave both the cache and the bounds alone, hence the
        // early return.
        if (!StoreDeliveredNode(controlPoint, value))
            return;
        MarkCache(&NurbsSurfaceRenderFlags::controlPointChanged);
        // The other setters skip this step because the control points are the one input of the
        // box. A new weight, for example, flags the cache but leaves the bounds valid.
        this->MarkChildChanged();
    }
    NodeField* GetControlPoint() override { return &controlPoint; }
    // The texture coordinates come from another surface, or from none.
    void SetTexCoord(NodeField* value) override {
        if (StoreDeliveredNode(texCoord, value))
            MarkCache(&NurbsSurfaceRenderFlags::texCoordChanged);
    }
    NodeField* GetTexCoord() override { return &texCoord; }
    void SetUTessellation(NodeField* value) override {
        SetTessellation(uTessellation, value, &NurbsSurfaceRenderFlags::uTessellationChanged);
    }
    NodeField* GetUTessellation() override { return &uTessellation; }
    void SetVTessellation(NodeField* value) override {
        SetTessellation(vTessellation, value, &NurbsSurfaceRenderFlags::vTessellationChanged);
    }
    NodeField* GetVTessellation() override { return &vTessellation; }
    void SetWeight(NodeField* value) override {
        if (StoreDelivered(weight, value))
            MarkCache(&NurbsSurfaceRenderFlags::weightChanged);
    }
    NodeField* GetWeight() override { return &weight; }
    // Read at every draw.
    void SetSolid(NodeField* value) override { StoreDelivered(solid, value); }
    NodeField* GetSolid() override { return &solid; }
    // None of these raises a flag: the knots are fixed when the cache is made, the orders and dimensions
    // are read at its next tessellation, and closure is not read.
    void SetUClosed(NodeField* value) override { StoreDelivered(uClosed, value); }
    NodeField* GetUClosed() override { return &uClosed; }
    void SetUDimension(NodeField* value) override { StoreDelivered(uDimension, value); }
    NodeField* GetUDimension() override { return &uDimension; }
    void SetUKnot(NodeField* value) override { StoreDelivered(uKnot, value); }
    NodeField* GetUKnot() override { return &uKnot; }
    void SetUOrder(NodeField* value) override { StoreDelivered(uOrder, value); }
    NodeField* GetUOrder() override { return &uOrder; }
    void SetVClosed(NodeField* value) override { StoreDelivered(vClosed, value); }
    NodeField* GetVClosed() override { return &vClosed; }
    void SetVDimension(NodeField* value) override { StoreDelivered(vDimension, value); }
    NodeField* GetVDimension() override { return &vDimension; }
    void SetVKnot(NodeField* value) override { StoreDelivered(vKnot, value); }
    NodeField* GetVKnot() override { return &vKnot; }
    void SetVOrder(NodeField* value) override { StoreDelivered(vOrder, value); }
    NodeField* GetVOrder() override { return &vOrder; }

    // Null until SetRenderCache has been given a cache. The node keeps ownership, so the pointer
    // is good only until the next SetRenderCache call or the node's destruction.
    NurbsSurfaceRenderFlags* GetRenderCache() const { return m_renderCache.get(); }
    // Takes ownership and destroys the cache held before; passing null just drops it, which
    // NurbsTrimmedSurface does in its destructor.
    void SetRenderCache(std::unique_ptr<NurbsSurfaceRenderFlags> cache) { m_renderCache = std::move(cache); }

    // The table entries of controlPoint and texCoord.
    static void AddControlPointEntries(FieldTable<T>& table) {
        using B = NurbsSurfaceGeometryBase;
        // The accessors are named through the base class but are virtual, so a call through these
        // pointers reaches the overrides above.
        table.AddEntry(FieldCode::SFNode, "controlPoint", AccessCode::InputOutput, &B::GetControlPoint,
                       &B::SetControlPoint);
        table.AddEntry(FieldCode::SFNode, "texCoord", AccessCode::InputOutput, &B::GetTexCoord,
                       &B::SetTexCoord);
    }
    // The entries from uTessellation to vOrder, then metadata.
    static void AddTrailingEntries(FieldTable<T>& table) {
        using B = NurbsSurfaceGeometryBase;
        // Entries from solid to vOrder use this access code but still register a setter, through
        // which their values are stored.
        constexpr int kInit = AccessCode::InitializeOnly;
        constexpr int kInOut = AccessCode::InputOutput;
        table.AddEntry(FieldCode::SFInt32, "uTessellation", kInOut, &B::GetUTessellation,
                       &B::SetUTessellation);
        table.AddEntry(FieldCode::SFInt32, "vTessellation", kInOut, &B::GetVTessellation,
                       &B::SetVTessellation);
        table.AddEntry(FieldCode::MFDouble, "weight", kInOut, &B::GetWeight, &B::SetWeight);
        table.AddEntry(FieldCode::SFBool, "solid", kInit, &B::GetSolid, &B::SetSolid);
        table.AddEntry(FieldCode::SFBool, "uClosed", kInit, &B::GetUClosed, &B::SetUClosed);
        table.AddEntry(FieldCode::SFInt32, "uDimension", kInit, &B::GetUDimension, &B::SetUDimension);
        table.AddEntry(FieldCode::MFDouble, "uKnot", kInit, &B::GetUKnot, &B::SetUKnot);
        table.AddEntry(FieldCode::SFInt32, "uOrder", kInit, &B::GetUOrder, &B::SetUOrder);
        table.AddEntry(FieldCode::SFBool, "vClosed", kInit, &B::GetVClosed, &B::SetVClosed);
        table.AddEntry(FieldCode::SFInt32, "vDimension", kInit, &B::GetVDimension, &B::SetVDimension);
        table.AddEntry(FieldCode::MFDouble, "vKnot", kInit, &B::GetVKnot, &B::SetVKnot);
        table.AddEntry(FieldCode::SFInt32, "vOrder", kInit, &B::GetVOrder, &B::SetVOrder);
        table.AddMetadataEntry();
    }

    SFNodeDataType<12> controlPoint{this};
    SFNodeDataType<42> texCoord{this};
    SF<int> uTessellation{0};
    SF<int> vTessellation{0};
    MFDouble weight;
    SF<bool> solid{true};
    SF<bool> uClosed{false};
    SF<int> uDimension{0};
    MFDouble uKnot;
    SF<int> uOrder{3};
    SF<bool> vClosed{false};
    SF<int> vDimension{0};
    MFDouble vKnot;
    SF<int> vOrder{3};

protected:
    // Does nothing without a cache, so a change made before one exists leaves no trace here; a new
    // cache has to start from the current field values. Flags are set to 1 and not counted, so
    // several changes before the next look merge into one.
    void MarkCache(Flag flag) {
        if (m_renderCache)
            m_renderCache.get()->*flag = 1;
    }

private:
    // Shared by the u and v handlers, which differ only in the field and the flag they pass. Both
    // tests come before the store, so an ignored value causes neither an event nor a flag.
    void SetTessellation(SF<int>& field, NodeField* value, Flag flag) {
        const auto* delivered = DeliveredAs<SF<int>>(value);
        if (!delivered)
            return;
        // With 8 stored and 8 delivered, a class whose constant is false stops here, while one
        // whose constant is true sends 8 again and flags the cache. A delivered 9 passes in both
        // cases.
        if (!T::kSendsUnchangedTessellation && delivered->GetValue() == field.GetValue())
            return;
        field.SetValueAndNotify(delivered->GetValue());
        MarkCache(flag);
    }

    // Sole owner of the cache; the handlers reach it through MarkCache, which tests for null.
    std::unique_ptr<NurbsSurfaceRenderFlags> m_renderCache;
    Vec3<float> m_bboxSize;
    Vec3<float> m_bboxCenter;
};

} // namespace core
