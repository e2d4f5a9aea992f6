#pragma once

#include "core/abstract/ChildBase.h"
#include "core/fields/SF.h"

#include <vector>

namespace core {

class RootContext;

// Base of the chasers and dampers. The node joins its root context's follower list with its first parent
// outside a prototype declaration and leaves it when destroyed.
class FollowerBase : public ChildBase {
public:
    explicit FollowerBase(RootContext* rootContext);
    ~FollowerBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
    // The per-frame step; true when the follower did something.
    virtual bool Update() = 0;

    void AddToContext();
    void RemoveFromContext();

    SF<bool>& GetIsActiveField() { return m_isActive; }
    const SF<bool>& GetIsActiveField() const { return m_isActive; }

protected:
    SF<bool> m_isActive;
};

} // namespace core
