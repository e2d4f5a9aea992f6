#pragma once

#include "core/abstract/ChildBase.h"
#include "core/fields/SF.h"

#include <vector>

namespace core {

class NodeField;
class RootContext;

// Base of the sensor nodes.
class SensorBase : public ChildBase {
public:
    explicit SensorBase(RootContext* rootContext);
    ~SensorBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
    // The input handler of enabled, and the enabled field itself.
    virtual void SetEnabled(NodeField* value) = 0;
    virtual SF<bool>* GetEnabled() = 0;

    SF<bool>& GetIsActiveField() { return m_isActive; }
    const SF<bool>& GetIsActiveField() const { return m_isActive; }

protected:
    SF<bool> m_isActive;
};

} // namespace core
