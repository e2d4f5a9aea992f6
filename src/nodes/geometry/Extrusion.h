#pragma once

#include "core/abstract/GeometryBase.h"
#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/GeometryNode.h"
#include "render/caches/ExtrusionRenderFlags.h"

#include <memory>

namespace core {

class NodeField;
class RootContext;

// A swept surface: a 2D cross-section placed, scaled and rotated at each point of a 3D
// spine, joined into a surface and optionally closed by caps.
class Extrusion : public GeometryNode<Extrusion, GeometryBase> {
public:
    explicit Extrusion(RootContext* rootContext);
    ~Extrusion() override;

    static void BuildFieldTable(FieldTable<Extrusion>& table);

    void GetBBoxSize(Vec3<float>& size) const override { size = m_bboxSize; }
    void GetBBoxCenter(Vec3<float>& center) const override { center = m_bboxCenter; }
    // A cube around each spine point large enough for the scaled cross-section in any
    // orientation.
    bool UpdateBounds(bool callerChanged = false) override;

    void SetSetCrossSection(NodeField* value);
    void SetSetOrientation(NodeField* value);
    void SetSetScale(NodeField* value);
    void SetSetSpine(NodeField* value);
    void SetCrossSection(NodeField* value);
    void SetOrientation(NodeField* value);
    void SetScale(NodeField* value);
    void SetSpine(NodeField* value);
    void SetConvex(NodeField* value);

    ExtrusionRenderFlags* GetRenderCache() const { return m_renderCache.get(); }
    void SetRenderCache(std::unique_ptr<ExtrusionRenderFlags> cache) { m_renderCache = std::move(cache); }

    MF<Vec2<float>> set_crossSection;
    MF<Rotation4<float>> set_orientation;
    MF<Vec2<float>> set_scale;
    MF<Vec3<float>> set_spine;
    SF<bool> beginCap{true};
    SF<bool> ccw{true};
    SF<bool> convex{true};
    SF<float> creaseAngle{0.0f};
    MF<Vec2<float>> crossSection;
    SF<bool> endCap{true};
    MF<Rotation4<float>> orientation;
    MF<Vec2<float>> scale;
    SF<bool> solid{true};
    MF<Vec3<float>> spine;

private:
    void MarkInput(ExtrusionRenderFlags::Flag flag);

    std::unique_ptr<ExtrusionRenderFlags> m_renderCache;
    Vec3<float> m_bboxSize;
    Vec3<float> m_bboxCenter;
};

} // namespace core
