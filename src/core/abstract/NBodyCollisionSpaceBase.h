#pragma once

#include "core/abstract/BoundedInterface.h"
#include "core/fields/SF.h"
#include "core/node/NodeBase.h"

#include <vector>

namespace core {

class RootContext;

// Base of the collision spaces of the rigid body physics.
class NBodyCollisionSpaceBase : public NodeBase, public BoundedInterface {
public:
    explicit NBodyCollisionSpaceBase(RootContext* rootContext);
    ~NBodyCollisionSpaceBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
    NodeBase* GetNode() override { return this; }

    SF<bool>& GetEnabledField() { return m_enabled; }
    const SF<bool>& GetEnabledField() const { return m_enabled; }

protected:
    SF<bool> m_enabled;
};

} // namespace core
