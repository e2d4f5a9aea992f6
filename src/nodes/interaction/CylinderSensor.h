#pragma once

#include "core/abstract/DragSensorBase.h"
#include "core/fields/SF.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/interaction/PointingSensorNode.h"

namespace core {

class RootContext;

// Turns a drag into a rotation about its axis: on a cylinder through the press point, or as a disk when
// the pointer looked along the axis at the press.
class CylinderSensor : public PointingSensorNode<CylinderSensor, DragSensorBase> {
public:
    explicit CylinderSensor(RootContext* rootContext);
    ~CylinderSensor() override;

    static void BuildFieldTable(FieldTable<CylinderSensor>& table);

    // The direction of the pick ray, given just before a press: it chooses between cylinder and disk.
    void SetBearing(const Vec3<float>& direction);
    bool IsDisk() const { return m_disk; }

    void Press(const Vec3<float>& hitPoint) override;
    void Drag(const Vec3<float>& rayStart, const Vec3<float>& rayEnd) override;
    void ReleasePointer() override;

    SF<float> diskAngle{0.262f};
    SF<float> maxAngle{-1.0f};
    SF<float> minAngle;
    SF<float> offset;
    SF<Rotation4<float>> rotation_changed{Rotation4<float>(0, 1, 0, 0)};
    SF<Rotation4<float>> axisRotation{Rotation4<float>(0, 1, 0, 0)};

private:
    // The angle beyond the silhouette, where the ray misses the cylinder; false when there is none.
    bool _AngleBeyondSilhouette(const Vec3<float>& o, const Vec3<float>& d, const Vec3<float>& p, float r2,
                                float& angle) const;

    Vec3<float> m_press;
    float m_angle = 0;
    float m_previousAngle = 0;
    bool m_disk = false;
};

} // namespace core
