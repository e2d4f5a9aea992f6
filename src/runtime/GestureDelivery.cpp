#include "runtime/GestureDelivery.h"

#include "core/scene/RootContext.h"
#include "nodes/interaction/GestureSensor.h"
#include "runtime/MouseInteractor.h"

#include <cmath>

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

void MovePointerWithTouch(MouseInteractor& mouse, const TouchGestureAnalyzer::Result& result) {
    if (result.movePointer)
        mouse.FollowTouch(static_cast<int32_t>(std::lround(result.pointer.x)),
                          static_cast<int32_t>(std::lround(result.pointer.y)));
}

} // namespace core
