#pragma once

#include "core/abstract/SensorBase.h"

#include <vector>

namespace core {

class RootContext;

// Base of the key device sensors.
class KeyDeviceSensorBase : public SensorBase {
public:
    explicit KeyDeviceSensorBase(RootContext* rootContext);
    ~KeyDeviceSensorBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
};

} // namespace core
