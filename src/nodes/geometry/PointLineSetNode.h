#pragma once

#include "core/abstract/GeometryBase.h"
#include "core/math/Vec3.h"
#include "core/nodefields/MFNodeDataType.h"
#include "core/nodefields/SFNodeDataType.h"
#include "nodes/geometry/ChildChangeFlags.h"
#include "nodes/geometry/CoordinateBase.h"
#include "nodes/geometry/GeometryNode.h"
#include "nodes/geometry/NodeFieldStore.h"
#include "nodes/geometry/PointBounds.h"
#include "nodes/geometry/PropertyCounts.h"
#include "render/caches/LineRenderFlags.h"

#include <memory>
#include <vector>

namespace core {

class NodeField;
class RootContext;

// What the point and line sets share: their four property-node fields with handlers that
// mark the cache, the render cache of type Cache, the change codes of the property nodes
// and the box over the coordinate node's points.
template <class T, class Cache = LineRenderFlags>
class PointLineSetNode : public GeometryNode<T, GeometryBase> {
public:
    using Flag = LineRenderFlags::Flag;

    explicit PointLineSetNode(RootContext* rootContext) : GeometryNode<T, GeometryBase>(rootContext) {}

    void GetBBoxSize(Vec3<float>& size) const override { size = m_bboxSize; }
    void GetBBoxCenter(Vec3<float>& center) const override { center = m_bboxCenter; }

    void SetColor(NodeField* value) {
        if (StoreDeliveredNode(color, value))
            MarkCache(&LineRenderFlags::colorChanged);
    }
    // New points change the box.
    void SetCoord(NodeField* value) {
        if (!StoreDeliveredNode(coord, value))
            return;
        this->MarkChildChanged();
        MarkCache(&LineRenderFlags::coordChanged);
    }
    void SetAttrib(NodeField* value) {
        if (StoreDeliveredNodes(attrib, value))
            MarkCache(&LineRenderFlags::attribChanged);
    }
    void SetFogCoord(NodeField* value) {
        if (StoreDeliveredNode(fogCoord, value))
            MarkCache(&LineRenderFlags::fogCoordChanged);
    }

    void OnChildChanged(uint16_t kind, uint16_t) override {
        if (Flag flag = ChildChangeFlags::ForLines(kind))
            MarkCache(flag);
    }

    Cache* GetRenderCache() const { return m_renderCache.get(); }
    void SetRenderCache(std::unique_ptr<Cache> cache) { m_renderCache = std::move(cache); }

    SFNodeDataType<10> color{this};
    SFNodeDataType<12> coord{this};
    MFNodeDataType<44> attrib{this};
    SFNodeDataType<17> fogCoord{this};

protected:
    void MarkCache(Flag flag) {
        if (m_renderCache)
            m_renderCache->Mark(flag);
    }

    PropertyCounts CountProperties() {
        PropertyCounts::Holders holders;
        holders.coord = &coord;
        holders.color = &color;
        holders.fogCoord = &fogCoord;
        holders.attrib = &attrib;
        return PropertyCounts::Of(holders);
    }

    // The coordinate node's points after its own bounds update, or null without one.
    const std::vector<Vec3<float>>* UpdatedPoints() {
        auto* coordinate = dynamic_cast<CoordinateBase*>(ResolveProtoInstance(coord.GetNode()));
        if (!coordinate)
            return nullptr;
        coordinate->UpdateBounds();
        return &coordinate->point.GetValue();
    }

    // The box of the points, or of those `indices` names when given (entries outside the
    // list skipped); zero when no point counts.
    void SetBoxOver(const std::vector<Vec3<float>>& points, const std::vector<int>* indices) {
        PointBounds(points, indices, m_bboxSize, m_bboxCenter);
    }
    void SetBoxSize(const Vec3<float>& size) { m_bboxSize = size; }
    void ClearBox() { m_bboxSize = m_bboxCenter = Vec3<float>(); }

private:
    std::unique_ptr<Cache> m_renderCache;
    Vec3<float> m_bboxSize;
    Vec3<float> m_bboxCenter;
};

} // namespace core
