#pragma once

#include "core/abstract/FollowerBase.h"
#include "core/fields/SF.h"

#include <vector>

namespace core {

class NodeField;
class RootContext;

// Base of the dampers; the order field belongs to each damper.
class DamperBase : public FollowerBase {
public:
    explicit DamperBase(RootContext* rootContext);
    ~DamperBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
    virtual void SetOrder(NodeField* value) = 0;
    virtual NodeField* GetOrder() = 0;

    SF<double>& GetTauField() { return m_tau; }
    const SF<double>& GetTauField() const { return m_tau; }
    SF<float>& GetToleranceField() { return m_tolerance; }
    const SF<float>& GetToleranceField() const { return m_tolerance; }

protected:
    SF<double> m_tau;
    SF<float> m_tolerance;
};

} // namespace core
