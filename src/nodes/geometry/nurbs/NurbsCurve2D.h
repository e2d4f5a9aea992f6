#pragma once

#include "core/abstract/NurbsControlCurveBase.h"
#include "core/fields/MF.h"
#include "core/fields/MFDouble.h"
#include "core/fields/SF.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/GeometryNode.h"
#include "render/caches/NurbsCurveRenderFlags.h"

#include <memory>

namespace core {

class NodeField;
class RootContext;

// A NURBS curve in the parameter plane of a surface: a trimming curve, or drawn alone.
// Changes of its points and weights reach the surfaces it trims through its parents.
class NurbsCurve2D : public GeometryNode<NurbsCurve2D, NurbsControlCurveBase> {
public:
    explicit NurbsCurve2D(RootContext* rootContext);
    ~NurbsCurve2D() override;

    static void BuildFieldTable(FieldTable<NurbsCurve2D>& table);

    void GetBBoxSize(Vec3<float>& size) const override { size = m_bboxSize; }
    void GetBBoxCenter(Vec3<float>& center) const override { center = m_bboxCenter; }
    bool UpdateBounds(bool callerChanged = false) override;

    void SetControlPoint(NodeField* value) override;
    NodeField* GetControlPoint() override { return &controlPoint; }
    void SetTessellation(NodeField* value);
    void SetWeight(NodeField* value);
    void SetKnot(NodeField* value);
    void SetOrder(NodeField* value);
    void SetClosed(NodeField* value);

    NurbsCurveRenderFlags* GetRenderCache() const { return m_renderCache.get(); }
    void SetRenderCache(std::unique_ptr<NurbsCurveRenderFlags> cache) { m_renderCache = std::move(cache); }

    MF<Vec2<float>> controlPoint;
    SF<int> tessellation{0};
    MFDouble weight;
    MFDouble knot;
    SF<int> order{3};
    SF<bool> closed{false};

private:
    std::unique_ptr<NurbsCurveRenderFlags> m_renderCache;
    Vec3<float> m_bboxSize;
    Vec3<float> m_bboxCenter;
};

} // namespace core
