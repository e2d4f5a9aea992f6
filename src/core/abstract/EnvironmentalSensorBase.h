#pragma once

#include "core/abstract/IncomingValue.h"
#include "core/abstract/SensorBase.h"
#include "core/fields/SF.h"
#include "core/math/Vec3.h"

#include <vector>

namespace core {

class RootContext;

// Base of the environmental sensors (proximity, transform and visibility sensors).
class EnvironmentalSensorBase : public SensorBase {
public:
    explicit EnvironmentalSensorBase(RootContext* rootContext);
    ~EnvironmentalSensorBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
    // Stores and sends every value, an unchanged one included.
    void SetEnabled(NodeField* value) override;
    SF<bool>* GetEnabled() override { return &m_enabled; }

    SF<Vec3<float>>& GetCenterField() { return m_center; }
    const SF<Vec3<float>>& GetCenterField() const { return m_center; }
    SF<Vec3<float>>& GetSizeField() { return m_size; }
    const SF<Vec3<float>>& GetSizeField() const { return m_size; }
    SF<double>& GetEnterTimeField() { return m_enterTime; }
    const SF<double>& GetEnterTimeField() const { return m_enterTime; }
    SF<double>& GetExitTimeField() { return m_exitTime; }
    const SF<double>& GetExitTimeField() const { return m_exitTime; }

protected:
    SF<Vec3<float>> m_center;
    SF<Vec3<float>> m_size;
    SF<bool> m_enabled;
    SF<double> m_enterTime;
    SF<double> m_exitTime;
};

} // namespace core
