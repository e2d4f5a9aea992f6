#pragma once

#include "core/fields/MF.h"
#include "core/math/Vec3.h"
#include "nodes/geometry/ComposedGeometryNode.h"
#include "nodes/geometry/CoordinateBase.h"

#include <algorithm>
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
        const std::vector<Vec3<float>>& points = coordinate->point.GetValue();
        bool first = true;
        Vec3<float> low, high;
        for (int i : index.GetValue()) {
            if (i < 0 || static_cast<size_t>(i) >= points.size())
                continue;
            const Vec3<float>& p = points[static_cast<size_t>(i)];
            if (first) {
                low = high = p;
                first = false;
            }
            for (int axis = 0; axis < 3; ++axis) {
                low[axis] = std::min(low[axis], p[axis]);
                high[axis] = std::max(high[axis], p[axis]);
            }
        }
        for (int axis = 0; axis < 3; ++axis) {
            m_bboxSize[axis] = high[axis] - low[axis];
            m_bboxCenter[axis] = low[axis] + m_bboxSize[axis] * 0.5f;
        }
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

private:
    Vec3<float> m_bboxSize;
    Vec3<float> m_bboxCenter;
};

} // namespace core
