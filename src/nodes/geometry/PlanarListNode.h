#pragma once

#include "core/abstract/GeometryBase.h"
#include "core/fields/MF.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "nodes/geometry/ChildChangeFlags.h"
#include "nodes/geometry/GeometryNode.h"
#include "nodes/geometry/PlanarBounds.h"
#include "render/caches/GeometryRenderFlags.h"

#include <memory>
#include <vector>

namespace core {

class NodeField;
class RootContext;

// What Polyline2D, Polypoint2D and TriangleSet2D share: a list of points in the plane
// z = 0 that gives the box, and a render cache with the geometry flag block that their
// handlers and their property nodes' changes mark. T answers `GetPoints()`.
template <class T> class PlanarListNode : public GeometryNode<T, GeometryBase> {
public:
    using Flag = GeometryRenderFlags::Flag;

    explicit PlanarListNode(RootContext* rootContext) : GeometryNode<T, GeometryBase>(rootContext) {}

    void GetBBoxSize(Vec3<float>& size) const override { size = m_bboxSize; }
    void GetBBoxCenter(Vec3<float>& center) const override { center = m_bboxCenter; }
    bool UpdateBounds(bool = false) override {
        if (!this->HasFlag(NodeBase::FlagChanged | NodeBase::FlagChildChanged))
            return false;
        PointListBounds(static_cast<const T&>(*this).GetPoints(), m_bboxSize, m_bboxCenter);
        this->ClearFlags(NodeBase::FlagChanged | NodeBase::FlagChildChanged);
        return true;
    }

    // New colours, texture coordinates or attribute values in a held node are drawn too.
    void OnChildChanged(uint16_t kind, uint16_t) override {
        if (Flag flag = ChildChangeFlags::ForGeometry(kind))
            MarkCache(flag);
    }

    GeometryRenderFlags* GetRenderCache() const { return m_renderCache.get(); }
    void SetRenderCache(std::unique_ptr<GeometryRenderFlags> cache) { m_renderCache = std::move(cache); }

protected:
    void MarkCache(Flag flag) {
        if (m_renderCache)
            m_renderCache->Mark(flag);
    }

    // Stores a new point list: the box and the cache's points are stale.
    void StorePoints(MF<Vec2<float>>& field, NodeField* value) {
        if (!StoreDelivered(field, value))
            return;
        this->MarkChanged();
        MarkCache(&GeometryRenderFlags::coordChanged);
    }

private:
    std::unique_ptr<GeometryRenderFlags> m_renderCache;
    Vec3<float> m_bboxSize;
    Vec3<float> m_bboxCenter;
};

} // namespace core
