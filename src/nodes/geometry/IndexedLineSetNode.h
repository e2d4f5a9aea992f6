/*
 * Holds the fields, change handling, bounds and validation that the indexed line nodes share,
 * while the concrete class T supplies the type number and table name. A value sent to a set_ field
 * is stored there, then handed to the handler of the matching index field, which stores it again
 * and marks the render cache. A new coordIndex also marks the node as changed, so that the next
 * UpdateBounds rebuilds the box.
 */
#pragma once

#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/IndexedLineChecks.h"
#include "nodes/geometry/PointLineSetNode.h"

#include <optional>
#include <string>
#include <type_traits>

namespace core {

class NodeField;
class RootContext;

// The indexed line sets: polylines given by coordIndex, -1 ending each, with colours per
// vertex or per polyline. The index lists change at run time only through their set_ events.
template <class T, class Cache> class IndexedLineSetNode : public PointLineSetNode<T, Cache> {
public:
    using Base = PointLineSetNode<T, Cache>;

    explicit IndexedLineSetNode(RootContext* rootContext) : Base(rootContext) {}

    // The box of the points that coordIndex uses.
    bool UpdateBounds(bool = false) override {
        // The argument is ignored: only the node's own flags decide. They are cleared below, so a
        // second call returns false until something marks the node again.
        if (!this->HasFlag(NodeBase::FlagChanged | NodeBase::FlagChildChanged))
            return false;
        this->ClearFlags(NodeBase::FlagChanged | NodeBase::FlagChildChanged);
        const std::vector<Vec3<float>>* points = this->UpdatedPoints();
        // Without points the box is cleared rather than left at its old extent, and the result is
        // still true because the bounds were brought up to date.
        if (points)
            this->SetBoxOver(*points, &coordIndex.GetValue());
        else
            this->ClearBox();
        return true;
    }

    std::optional<std::string> Validate() override {
        return IndexedLineChecks::Check(this->CountProperties(), coordIndex.GetValue(), colorIndex.GetValue(),
                                        colorPerVertex.GetValue());
    }

    // Colours do not affect the box, so the cache is marked but the node is not marked as changed.
    void SetColorIndex(NodeField* value) {
        if (StoreDelivered(colorIndex, value))
            this->MarkCache(&LineRenderFlags::colorChanged);
    }
    void SetColorPerVertex(NodeField* value) {
        if (StoreDelivered(colorPerVertex, value))
            this->MarkCache(&LineRenderFlags::colorChanged);
    }
    void SetCoordIndex(NodeField* value) {
        if (!StoreDelivered(coordIndex, value))
            return;
        // The box covers just the points that coordIndex names, so a new list can move it even
        // when the points stay the same.
        this->MarkChanged();
        this->MarkCache(&LineRenderFlags::coordChanged);
        // The extra flag exists only in caches built on IndexedLineRenderFlags; for other cache
        // types this block is discarded at compile time. The cache pointer may be null, in which
        // case there is nothing to mark.
        if constexpr (std::is_base_of_v<IndexedLineRenderFlags, Cache>) {
            if (Cache* cache = this->GetRenderCache())
                cache->coordIndexChanged = 1;
        }
    }
    // Each event keeps its own value and is passed on to the index field it names.
    void SetSetColorIndex(NodeField* value) {
        if (StoreDelivered(set_colorIndex, value))
            SetColorIndex(&set_colorIndex);
    }
    void SetSetCoordIndex(NodeField* value) {
        if (StoreDelivered(set_coordIndex, value))
            SetCoordIndex(&set_coordIndex);
    }

    // Members are named through T, so the entries are typed for the concrete node. Both index
    // lists are InitializeOnly here, which is why each has an InputOnly set_ entry; colorPerVertex
    // has none.
    static void BuildIndexedLineTable(FieldTable<T>& table, const char* name) {
        table.SetName(name);
        table.AddEntry(FieldCode::MFInt32, "set_colorIndex", AccessCode::InputOnly, &T::set_colorIndex,
                       &T::SetSetColorIndex);
        table.AddEntry(FieldCode::MFInt32, "set_coordIndex", AccessCode::InputOnly, &T::set_coordIndex,
                       &T::SetSetCoordIndex);
        table.AddEntry(FieldCode::SFNode, "color", AccessCode::InputOutput, &T::color, &T::SetColor);
        table.AddEntry(FieldCode::SFNode, "coord", AccessCode::InputOutput, &T::coord, &T::SetCoord);
        table.AddEntry(FieldCode::MFInt32, "colorIndex", AccessCode::InitializeOnly, &T::colorIndex,
                       &T::SetColorIndex);
        table.AddEntry(FieldCode::SFBool, "colorPerVertex", AccessCode::InitializeOnly, &T::colorPerVertex,
                       &T::SetColorPerVertex);
        table.AddEntry(FieldCode::MFInt32, "coordIndex", AccessCode::InitializeOnly, &T::coordIndex,
                       &T::SetCoordIndex);
        table.AddMetadataEntry();
        table.AddEntry(FieldCode::MFNode, "attrib", AccessCode::InputOutput, &T::attrib, &T::SetAttrib);
        table.AddEntry(FieldCode::SFNode, "fogCoord", AccessCode::InputOutput, &T::fogCoord, &T::SetFogCoord);
    }

    MF<int> set_colorIndex;
    MF<int> set_coordIndex;
    MF<int> colorIndex;
    SF<bool> colorPerVertex{true};
    MF<int> coordIndex;
};

} // namespace core
