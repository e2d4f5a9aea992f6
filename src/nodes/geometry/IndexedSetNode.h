#pragma once

#include "core/fields/MF.h"
#include "core/math/Vec3.h"
#include "nodes/geometry/ComposedGeometryNode.h"
#include "nodes/geometry/CoordinateBase.h"
#include "nodes/geometry/PointBounds.h"
#include "nodes/geometry/PropertyCounts.h"
#include "nodes/geometry/TriangleSetChecks.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace core {

class NodeField;
class RootContext;

// A composed set that draws the points its `index` list names: the index fields, their
// handlers and a box over the indexed points.
template <class T> class IndexedSetNode : public ComposedGeometryNode<T> {
public:
    explicit IndexedSetNode(RootContext* rootContext) : ComposedGeometryNode<T>(rootContext) {}

    void GetBBoxSize(Vec3<float>& size) const override { size = m_bboxSize; }
    void GetBBoxCenter(Vec3<float>& center) const override { center = m_bboxCenter; }

    // A new list changes which triangles the cache draws, not only the box.
    void SetIndex(NodeField* value) {
        if (!StoreDelivered(index, value))
            return;
        this->MarkChanged();
        this->MarkCache(&GeometryRenderFlags::coordChanged);
    }
    void SetSetIndex(NodeField* value) {
        if (StoreDelivered(set_index, value))
            SetIndex(&set_index);
    }

    bool UpdateBounds(bool = false) override {
        if (!this->HasFlag(NodeBase::FlagChanged | NodeBase::FlagChildChanged))
            return false;
        this->ClearFlags(NodeBase::FlagChanged | NodeBase::FlagChildChanged);
        m_bboxSize = m_bboxCenter = Vec3<float>();
        auto* coordinate = dynamic_cast<CoordinateBase*>(ResolveProtoInstance(this->coord.GetNode()));
        if (!coordinate)
            return true;
        coordinate->UpdateBounds();
        PointBounds(coordinate->point.GetValue(), &index.GetValue(), m_bboxSize, m_bboxCenter);
        return true;
    }

    // The table every indexed set shares; a set with fields of its own adds them after.
    static void BuildIndexedSetTable(FieldTable<T>& table, const char* name) {
        using Base = ComposedGeometryNode<T>;
        table.SetName(name);
        table.AddEntry(FieldCode::MFInt32, "set_index", AccessCode::InputOnly, &IndexedSetNode::set_index,
                       &IndexedSetNode::SetSetIndex);
        Base::AddPropertyNodeEntries(table);
        Base::AddCcwAndColorPerVertexEntries(table);
        Base::AddNormalPerVertexAndSolidEntries(table);
        table.AddEntry(FieldCode::MFInt32, "index", AccessCode::InitializeOnly, &IndexedSetNode::index,
                       &IndexedSetNode::SetIndex);
        Base::AddTrailingEntries(table);
    }

    MF<int> set_index;
    MF<int> index;

protected:
    static constexpr const char* kCoordIndexPastPoints =
        "The coordIndex field includes indexes larger than the size of the available Cooordinate values";

    // Validation of a set whose faces take `perFace` indices each, `trianglesPerFace` triangles when drawn.
    std::optional<std::string> ValidateFixedFaces(uint64_t perFace, uint64_t trianglesPerFace,
                                                  const char* faceText, const char* pastPointsText) {
        uint64_t largest = 0;
        for (int i : index.GetValue()) {
            if (i < 0)
                return "The index field includes negative values";
            largest = std::max<uint64_t>(largest, static_cast<uint64_t>(i));
        }
        const uint64_t faces = index.GetValue().size() / perFace;
        this->SetFaceCount(static_cast<uint32_t>(trianglesPerFace * faces));
        return CheckIndexedFaces(largest, faces, faceText, pastPointsText);
    }

    // The tests once the faces are counted: every index up to `largest` needs a point, and the property
    // nodes must cover the indices or the faces.
    std::optional<std::string> CheckIndexedFaces(uint64_t largest, uint64_t faces, const char* faceText,
                                                 const char* pastPointsText) {
        const PropertyCounts counts = PropertyCounts::Of(*this);
        if (!counts.hasCoordinates || counts.points == 0 || index.GetValue().empty())
            return std::nullopt;
        if (largest >= counts.points)
            return pastPointsText;
        return TriangleSetChecks::CheckIndexed(counts, largest, faces, this->colorPerVertex.GetValue(),
                                               this->normalPerVertex.GetValue(), !this->attrib.IsEmpty(),
                                               faceText);
    }

private:
    Vec3<float> m_bboxSize;
    Vec3<float> m_bboxCenter;
};

} // namespace core
