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

    // A key went down or up; codes are Windows virtual-key codes, repeat marks an auto-repeated press.
    virtual void OnKeyPress(int keyCode, bool repeat) {
        (void)keyCode, (void)repeat;
    }
    virtual void OnKeyRelease(int keyCode) { (void)keyCode; }
};

} // namespace core
