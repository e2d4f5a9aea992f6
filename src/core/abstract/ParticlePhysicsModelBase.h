#pragma once

#include "core/fields/SF.h"
#include "core/node/NodeBase.h"

#include <vector>

namespace core {

class RootContext;

// Base of the particle physics models.
class ParticlePhysicsModelBase : public NodeBase {
public:
    explicit ParticlePhysicsModelBase(RootContext* rootContext);
    ~ParticlePhysicsModelBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;

    SF<bool>& GetEnabledField() { return m_enabled; }
    const SF<bool>& GetEnabledField() const { return m_enabled; }

protected:
    SF<bool> m_enabled;
};

} // namespace core
