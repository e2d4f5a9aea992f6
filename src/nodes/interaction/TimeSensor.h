#pragma once

#include "core/abstract/TimeDependentBase.h"
#include "core/fields/SF.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/interaction/InteractionNode.h"

namespace core {

class NodeField;
class RootContext;

// The clock node: while it runs it sends the fraction of its cycle, the time and the elapsed time once a
// frame, driven by its root context's time-dependent list.
class TimeSensor : public InteractionNode<TimeSensor, TimeDependentBase> {
public:
    explicit TimeSensor(RootContext* rootContext);
    ~TimeSensor() override;

    static void BuildFieldTable(FieldTable<TimeSensor>& table);

    // TimeDependentBase
    void SetLoop(NodeField* value) override;
    SF<bool>* GetLoop() override { return &m_loop; }
    void SetStartTime(NodeField* value) override;
    SF<double>* GetStartTime() override { return &m_startTime; }
    void SetStopTime(NodeField* value) override;
    SF<double>* GetStopTime() override { return &m_stopTime; }
    bool Update() override;

    void SetCycleInterval(NodeField* value);
    void SetEnabled(NodeField* value);

    SF<double> cycleInterval{1.0};
    SF<bool> enabled{true};
    SF<double> cycleTime;
    SF<float> fraction_changed;
    SF<double> time;

private:
    bool _Running() const { return enabled.GetValue() && m_isActive.GetValue(); }
};

} // namespace core
