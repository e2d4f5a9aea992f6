#pragma once

#include "core/abstract/ParametricGeometryBase.h"
#include "core/fields/MFDouble.h"
#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/nodefields/SFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/GeometryNode.h"
#include "render/caches/NurbsCurveRenderFlags.h"

#include <cstdint>
#include <memory>

namespace core {

class NodeField;
class RootContext;

// A NURBS curve in space over the points of a coordinate node, drawn as a polyline that
// its render cache evaluates.
class NurbsCurve : public GeometryNode<NurbsCurve, ParametricGeometryBase> {
public:
    explicit NurbsCurve(RootContext* rootContext);
    ~NurbsCurve() override;

    static void BuildFieldTable(FieldTable<NurbsCurve>& table);

    void GetBBoxSize(Vec3<float>& size) const override { size = m_bboxSize; }
    void GetBBoxCenter(Vec3<float>& center) const override { center = m_bboxCenter; }
    bool UpdateBounds(bool callerChanged = false) override;
    void OnChildChanged(uint16_t kind, uint16_t detail) override;

    void SetControlPoint(NodeField* value);
    void SetTessellation(NodeField* value);
    void SetWeight(NodeField* value);
    void SetClosed(NodeField* value);
    void SetKnot(NodeField* value);
    void SetOrder(NodeField* value);

    NurbsCurveRenderFlags* GetRenderCache() const { return m_renderCache.get(); }
    void SetRenderCache(std::unique_ptr<NurbsCurveRenderFlags> cache) { m_renderCache = std::move(cache); }

    SFNodeDataType<12> controlPoint{this};
    SF<int> tessellation{0};
    MFDouble weight;
    SF<bool> closed{false};
    MFDouble knot;
    SF<int> order{3};

private:
    std::unique_ptr<NurbsCurveRenderFlags> m_renderCache;
    Vec3<float> m_bboxSize;
    Vec3<float> m_bboxCenter;
};

} // namespace core
