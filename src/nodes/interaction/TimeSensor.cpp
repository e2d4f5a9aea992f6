#include "nodes/interaction/TimeSensor.h"

#include "core/nodetable/NodeTypeNumbers.h"

#include <cmath>

namespace core {

TimeSensor::TimeSensor(RootContext* rootContext) : InteractionNode(rootContext) {
    SetNodeType(NodeTypeTimeSensor);
}

TimeSensor::~TimeSensor() {
    RemoveFromContext();
    DeleteOutputRoutes();
}

void TimeSensor::BuildFieldTable(FieldTable<TimeSensor>& table) {
    using T = TimeSensor;
    table.SetName("TimeSensor");
    table.AddEntry(FieldCode::SFTime, "cycleInterval", AccessCode::InputOutput, &T::cycleInterval,
                   [](T& node, NodeField* value) { node.SetCycleInterval(value); });
    table.AddEntry(FieldCode::SFBool, "enabled", AccessCode::InputOutput, &T::enabled,
                   [](T& node, NodeField* value) { node.SetEnabled(value); });
    table.AddEntry(
        FieldCode::SFBool, "loop", AccessCode::InputOutput,
        [](T& node) -> NodeField* { return node.GetLoop(); },
        [](T& node, NodeField* value) { node.SetLoop(value); });
    table.AddEntry(
        FieldCode::SFTime, "startTime", AccessCode::InputOutput,
        [](T& node) -> NodeField* { return node.GetStartTime(); },
        [](T& node, NodeField* value) { node.SetStartTime(value); });
    table.AddEntry(
        FieldCode::SFTime, "stopTime", AccessCode::InputOutput,
        [](T& node) -> NodeField* { return node.GetStopTime(); },
        [](T& node, NodeField* value) { node.SetStopTime(value); });
    table.AddEntry(FieldCode::SFTime, "cycleTime", AccessCode::OutputOnly, &T::cycleTime);
    table.AddEntry(FieldCode::SFFloat, "fraction_changed", AccessCode::OutputOnly, &T::fraction_changed);
    AddOutputEntry(table, FieldCode::SFBool, "isActive", &TimeDependentBase::GetIsActiveField);
    table.AddEntry(FieldCode::SFTime, "time", AccessCode::OutputOnly, &T::time);
    AddStoredEntry(table, FieldCode::SFTime, "pauseTime", AccessCode::InputOutput,
                   &TimeDependentBase::GetPauseTimeField);
    AddStoredEntry(table, FieldCode::SFTime, "resumeTime", AccessCode::InputOutput,
                   &TimeDependentBase::GetResumeTimeField);
    AddOutputEntry(table, FieldCode::SFBool, "isPaused", &TimeDependentBase::GetIsPausedField);
    AddOutputEntry(table, FieldCode::SFTime, "elapsedTime", &TimeDependentBase::GetElapsedTimeField);
    table.AddMetadataEntry();
}

bool TimeSensor::Update() {
    return UpdateTime(enabled.GetValue(), cycleInterval.GetValue(), cycleTime, fraction_changed, time);
}

void TimeSensor::SetCycleInterval(NodeField* value) {
    const auto* incoming = IncomingValue<SF<double>>(value);
    if (!incoming || _Running())
        return;
    cycleInterval.SetValueAndNotify(incoming->GetValue());
}

void TimeSensor::SetEnabled(NodeField* value) {
    const auto* incoming = IncomingValue<SF<bool>>(value);
    if (!incoming)
        return;
    if (_Running() && !incoming->GetValue()) {
        // The run ends with the values of this moment, as a frame would have sent them.
        UpdateTime(true, cycleInterval.GetValue(), cycleTime, fraction_changed, time);
        m_isActive.SetValueAndNotify(false);
        SetFinishCycle(false);
    }
    enabled.SetValueAndNotify(incoming->GetValue());
}

void TimeSensor::SetLoop(NodeField* value) {
    const auto* incoming = IncomingValue<SF<bool>>(value);
    if (!incoming)
        return;
    if (_Running() && !incoming->GetValue())
        SetFinishCycle(true);
    m_loop.SetValueAndNotify(incoming->GetValue());
}

void TimeSensor::SetStartTime(NodeField* value) {
    const auto* incoming = IncomingValue<SF<double>>(value);
    if (!incoming || _Running())
        return;
    m_startTime.SetValueAndNotify(incoming->GetValue());
}

void TimeSensor::SetStopTime(NodeField* value) {
    const auto* incoming = IncomingValue<SF<double>>(value);
    if (!incoming)
        return;
    const double stop = incoming->GetValue();
    if (_Running()) {
        const double start = m_startTime.GetValue();
        if (stop <= start)
            return;
        const double now = GetEventTime();
        if (stop <= now) {
            // The paused time is not taken off here: the cut falls where the plain clock says.
            const double g = (now - start) / cycleInterval.GetValue();
            float fraction = 1.0f;
            if (g > 0) {
                const auto f = static_cast<float>(g - std::floor(g));
                if (f != 0)
                    fraction = f;
            }
            fraction_changed.SetValueAndNotify(fraction);
            time.SetValueAndNotify(now);
            m_isActive.SetValueAndNotify(false);
            m_stopTime.SetValueAndNotify(stop);
            SetFinishCycle(false);
            return;
        }
    }
    m_stopTime.SetValueAndNotify(stop);
}

} // namespace core
