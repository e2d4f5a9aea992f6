#pragma once

#include "core/abstract/ChildBase.h"
#include "core/fields/MF.h"
#include "core/fields/SF.h"

#include <vector>

namespace core {

class NodeField;
class RootContext;

// Base of the sequencers.
class SequencerBase : public ChildBase {
public:
    explicit SequencerBase(RootContext* rootContext);
    ~SequencerBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
    // Input handlers of next, previous and set_fraction.
    virtual void Next(NodeField* value) = 0;
    virtual void Previous(NodeField* value) = 0;
    virtual void SetFraction(NodeField* value) = 0;

    SF<bool>& GetNextField() { return m_next; }
    const SF<bool>& GetNextField() const { return m_next; }
    SF<bool>& GetPreviousField() { return m_previous; }
    const SF<bool>& GetPreviousField() const { return m_previous; }
    SF<float>& GetSetFractionField() { return m_setFraction; }
    const SF<float>& GetSetFractionField() const { return m_setFraction; }
    MF<float>& GetKeyField() { return m_key; }
    const MF<float>& GetKeyField() const { return m_key; }

protected:
    SF<bool> m_next;
    SF<bool> m_previous;
    SF<float> m_setFraction;
    MF<float> m_key;
};

} // namespace core
