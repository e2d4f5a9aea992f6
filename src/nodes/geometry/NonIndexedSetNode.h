#pragma once

#include "core/math/Vec3.h"
#include "nodes/geometry/ComposedGeometryNode.h"
#include "nodes/geometry/CoordinateBase.h"

#include <algorithm>
#include <vector>

namespace core {

class RootContext;

// A composed set that draws its points in list order: its box covers every point of its
// coordinate node.
template <class T> class NonIndexedSetNode : public ComposedGeometryNode<T> {
public:
    explicit NonIndexedSetNode(RootContext* rootContext) : ComposedGeometryNode<T>(rootContext) {}

    void GetBBoxSize(Vec3<float>& size) const override { size = m_bboxSize; }
    void GetBBoxCenter(Vec3<float>& center) const override { center = m_bboxCenter; }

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
        if (points.empty())
            return true;
        Vec3<float> low = points.front(), high = points.front();
        for (const Vec3<float>& p : points) {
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

private:
    Vec3<float> m_bboxSize;
    Vec3<float> m_bboxCenter;
};

} // namespace core
