#pragma once

#include "core/abstract/SensorBase.h"

#include <vector>

namespace core {

class RootContext;

// What the frame needs of a WebSocket sensor: its per-frame step. It answers the abstract types of a
// child node only.
class WebSocketSensorBase : public SensorBase {
public:
    explicit WebSocketSensorBase(RootContext* rootContext) : SensorBase(rootContext) {}

    void GetTypes(std::vector<int>& types) const override { ChildBase::GetTypes(types); }
    bool IsOfType(int code) const override { return ChildBase::IsOfType(code); }

    // The frame's step; true when the sensor counts as served in the frame statistics.
    virtual bool Update() = 0;
};

} // namespace core
