#pragma once

#include "core/abstract/DragSensorBase.h"
#include "core/fields/SF.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/interaction/PointingSensorNode.h"

namespace core {

class RootContext;

// Turns a drag into a free rotation about the sensor's origin, on the sphere through the press point.
class SphereSensor : public PointingSensorNode<SphereSensor, DragSensorBase> {
public:
    explicit SphereSensor(RootContext* rootContext);
    ~SphereSensor() override;

    static void BuildFieldTable(FieldTable<SphereSensor>& table);

    void Press(const Vec3<float>& hitPoint) override;
    void Drag(const Vec3<float>& rayStart, const Vec3<float>& rayEnd) override;
    void ReleasePointer() override;

    SF<Rotation4<float>> offset{Rotation4<float>(0, 1, 0, 0)};
    SF<Rotation4<float>> rotation_changed{Rotation4<float>(0, 1, 0, 0)};

private:
    // The rotation beyond the silhouette, where the ray misses the sphere; false when there is none.
    bool _TurnBeyondSilhouette(const Vec3<float>& o, const Vec3<float>& d, float r2,
                               Rotation4<float>& turn) const;

    Vec3<float> m_press;
};

} // namespace core
