#pragma once

#include "core/fields/SF.h"
#include "core/node/NodeBase.h"

#include <vector>

namespace core {

class RootContext;

// Base of the bindable nodes (backgrounds, fog, navigation info, viewpoints): set_bind moves the node on
// or off the stacks of the nearest layer owner, which tells the old and new tops through SetBound.
class BindableBase : public NodeBase {
public:
    explicit BindableBase(RootContext* rootContext);
    ~BindableBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;

    // The stack's notice that the node became (bound) or stopped being the top; byRequest is TRUE only
    // when the node left the top because it was itself unbound.
    virtual void SetBound(bool bound, bool byRequest) = 0;

    // The set_bind handler's work once the value is stored and sent.
    void SetBind();

    SF<bool>& GetSetBindField() { return m_setBind; }
    SF<double>& GetBindTimeField() { return m_bindTime; }
    SF<bool>& GetIsBoundField() { return m_isBound; }
    const SF<bool>& GetIsBoundField() const { return m_isBound; }

protected:
    // isBound takes the value and is sent, then bindTime takes the event time and is sent.
    void SendBound(bool bound);

    SF<bool> m_setBind;
    SF<double> m_bindTime;
    SF<bool> m_isBound;
};

} // namespace core
