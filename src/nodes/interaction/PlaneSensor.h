#pragma once

#include "core/abstract/DragSensorBase.h"
#include "core/fields/SF.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/interaction/PointingSensorNode.h"

namespace core {

class RootContext;

// Turns a drag into a translation in a plane (the x-y plane of its axis frame), or along a line when one
// pair of bounds is equal.
class PlaneSensor : public PointingSensorNode<PlaneSensor, DragSensorBase> {
public:
    explicit PlaneSensor(RootContext* rootContext);
    ~PlaneSensor() override;

    static void BuildFieldTable(FieldTable<PlaneSensor>& table);

    // A press restarts the drag, also on an active sensor.
    void Press(const Vec3<float>& hitPoint) override;
    void Drag(const Vec3<float>& rayStart, const Vec3<float>& rayEnd) override;
    void ReleasePointer() override;

    SF<Vec2<float>> maxPosition{Vec2<float>(-1, -1)};
    SF<Vec2<float>> minPosition;
    SF<Vec3<float>> offset;
    SF<Vec3<float>> translation_changed;
    SF<Rotation4<float>> axisRotation{Rotation4<float>(0, 1, 0, 0)};

private:
    Vec3<float> m_press;
};

} // namespace core
