#pragma once

#include "core/abstract/IncomingValue.h"
#include "core/abstract/SensorBase.h"
#include "core/fields/SF.h"

#include <vector>

namespace core {

class RootContext;

// Base of the network sensors.
class NetworkSensorBase : public SensorBase {
public:
    explicit NetworkSensorBase(RootContext* rootContext);
    ~NetworkSensorBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
    // Stores and sends every value, an unchanged one included; FALSE also runs OnDisabled.
    void SetEnabled(NodeField* value) override;
    SF<bool>* GetEnabled() override { return &m_enabled; }
    // Does nothing here; the load sensor resets its state in it.
    virtual void OnDisabled() {}

protected:
    SF<bool> m_enabled;
};

} // namespace core
