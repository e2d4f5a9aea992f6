#pragma once

#include "core/abstract/DragSensor2DBase.h"
#include "core/fields/SF.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/structure/StructureNode.h"

namespace core {

class Namespace;
class NodeField;
class RootContext;

// A drag sensor that turns pointer motion into an angle about its local origin, in its local x-y plane.
class DiscSensor : public StructureNode<DiscSensor, DragSensor2DBase> {
public:
    explicit DiscSensor(RootContext* rootContext);
    ~DiscSensor() override;

    static void BuildFieldTable(FieldTable<DiscSensor>& table);

    NodeBase* Clone(NodeField* parentField, Namespace* target) override;

    void Press(const Vec3<float>& hitPoint) override;
    void Drag2D(const Vec2<float>& point) override;
    void ReleasePointer() override;

    // The signed angle from the press direction to the point's direction, in (-pi, pi]; 0 when either
    // point lies on the origin.
    static float AngleBetween(const Vec2<float>& press, const Vec2<float>& point);

    float GetCurrentAngle() const { return m_angle; }

    SF<float> maxAngle{-1.0f};
    SF<float> minAngle{-1.0f};
    SF<float> offset{0.0f};
    SF<float> rotation_changed{0.0f};

private:
    void _Start(const Vec3<float>& point);

    float m_angle = 0.0f;
};

} // namespace core
