#pragma once

#include "core/abstract/EnvironmentalSensorBase.h"
#include "core/fields/SF.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/interaction/InteractionNode.h"

namespace core {

class RootContext;

// Reports the viewer inside its box, with the viewer's position and orientation in the sensor's
// coordinates. The environmental-sensor walk evaluates it once a frame and writes its outputs.
class ProximitySensor : public InteractionNode<ProximitySensor, EnvironmentalSensorBase> {
public:
    explicit ProximitySensor(RootContext* rootContext);
    ~ProximitySensor() override;

    static void BuildFieldTable(FieldTable<ProximitySensor>& table);

    SF<Vec3<float>> position_changed;
    SF<Rotation4<float>> orientation_changed{Rotation4<float>(0, 0, 1, 0)};
    SF<Vec3<float>> centerOfRotation_changed;
    // TRUE keeps the sensor evaluated while the viewer is in a viewpoint transition.
    SF<bool> alwaysOutput{false};
};

} // namespace core
