#pragma once

#include "core/abstract/EnvironmentalSensorBase.h"
#include "core/fields/SF.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec3.h"
#include "core/nodefields/SFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/interaction/InteractionNode.h"

namespace core {

class RootContext;

// Reports the bounding box of its target object overlapping its own box, with the target's position and
// orientation in the sensor's coordinates; evaluated once a frame by the environmental-sensor walk.
class TransformSensor : public InteractionNode<TransformSensor, EnvironmentalSensorBase> {
public:
    explicit TransformSensor(RootContext* rootContext);
    ~TransformSensor() override;

    static void BuildFieldTable(FieldTable<TransformSensor>& table);

    SFNodeDataType<1> targetObject{this};
    SF<Rotation4<float>> orientation_changed{Rotation4<float>(0, 0, 1, 0)};
    SF<Vec3<float>> position_changed;

    // Set while the environmental-sensor walk finds the target inside; unlike the other environmental
    // sensors' marks it carries over from frame to frame, so the walk itself ends the sensor when the
    // target is first found outside.
    bool insideMark = false;
};

} // namespace core
