#include "runtime/GestureDelivery.h"

#include "core/scene/RootContext.h"
#include "nodes/interaction/GestureSensor.h"

namespace core {

void DeliverTouchBatch(RootContext& world, const std::vector<TouchRecord>& records,
                       const TouchGestureAnalyzer::Result& result) {
    if (!GestureSensor::HasSensors(world))
        return;
    std::vector<Vec2<float>> points;
    points.reserve(records.size());
    for (const TouchRecord& record : records)
        points.emplace_back(record.x, record.y);
    GestureSensor::DispatchTouchPoints(world, points);
    for (const TouchGesture& gesture : result.gestures)
        GestureSensor::DispatchGesture(world, gesture.code, gesture.position, gesture.values);
}

} // namespace core
