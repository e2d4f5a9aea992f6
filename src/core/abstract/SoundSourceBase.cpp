#include "core/abstract/SoundSourceBase.h"

#include "core/abstract/IncomingValue.h"
#include "core/fields/NodeField.h"

#include <cmath>

namespace core {

SoundSourceBase::SoundSourceBase(RootContext* rootContext) : TimeDependentBase(rootContext) {}

SoundSourceBase::~SoundSourceBase() = default;

void SoundSourceBase::GetTypes(std::vector<int>& types) const {
    TimeDependentBase::GetTypes(types);
    types.push_back(53);
}

bool SoundSourceBase::IsOfType(int code) const {
    return code == 53 || TimeDependentBase::IsOfType(code);
}

void SoundSourceBase::SetLoop(NodeField* value) {
    const auto* incoming = IncomingValue<SF<bool>>(value);
    if (!incoming)
        return;
    if (m_isActive.GetValue() && !incoming->GetValue())
        SetFinishCycle(true);
    m_loop.SetValueAndNotify(incoming->GetValue());
}

void SoundSourceBase::SetStartTime(NodeField* value) {
    const auto* incoming = IncomingValue<SF<double>>(value);
    if (!incoming || m_isActive.GetValue())
        return;
    m_startTime.SetValueAndNotify(incoming->GetValue());
}

void SoundSourceBase::SetStopTime(NodeField* value) {
    // The type code alone would let a same-coded field of another class through.
    const auto* delivered =
        value && value->GetType() == SF<double>::kTypeCode ? dynamic_cast<const SF<double>*>(value) : nullptr;
    if (!delivered)
        return;
    const double stop = delivered->GetValue();
    if (m_isActive.GetValue()) {
        const double start = m_startTime.GetValue();
        if (stop <= start)
            return;
        const double now = GetEventTime();
        if (stop <= now) {
            // Cycles run so far; with a length of 0 or rate 0 there is no cycle to cut.
            const double cycles = (now - start) / (static_cast<double>(m_duration) / GetCycleRate());
            if (std::isfinite(cycles) && cycles > 0)
                SetCycleFraction(static_cast<float>(cycles - std::floor(cycles)));
            m_isActive.SetValueAndNotify(false);
            m_stopTime.SetValueAndNotify(stop);
            SetFinishCycle(false);
            OnStopped();
            return;
        }
    }
    m_stopTime.SetValueAndNotify(stop);
}

bool SoundSourceBase::UpdateCycle(float cycleSeconds) {
    // An endless cycle (rate 0) still runs: the source becomes active and holds its place.
    if (!(cycleSeconds > 0))
        return false;
    const bool wasActive = m_isActive.GetValue();
    // Sources have no cycle-time, fraction or time outputs; the update writes them into scratch fields.
    SF<double> cycleTime;
    SF<double> time;
    SF<float> fraction(GetCycleFraction());
    UpdateTime(true, cycleSeconds, cycleTime, fraction, time);
    SetCycleFraction(fraction.GetValue());
    if (wasActive && !m_isActive.GetValue())
        OnStopped();
    return wasActive || m_isActive.GetValue();
}

} // namespace core
