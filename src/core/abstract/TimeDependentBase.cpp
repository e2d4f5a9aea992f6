#include "core/abstract/TimeDependentBase.h"

#include "core/module/BrowserContext.h"
#include "core/scene/RootContext.h"

namespace core {

TimeDependentBase::TimeDependentBase(RootContext* rootContext) : NodeBase(rootContext) {}

TimeDependentBase::~TimeDependentBase() = default;

void TimeDependentBase::GetTypes(std::vector<int>& types) const {
    NodeBase::GetTypes(types);
    types.push_back(59);
}

bool TimeDependentBase::IsOfType(int code) const {
    return code == 59 || NodeBase::IsOfType(code);
}

bool TimeDependentBase::AddParent(NodeField* field) {
    if (!NodeBase::AddParent(field))
        return false;
    if (!IsInProtoDefinition())
        AddToContext();
    return true;
}

double TimeDependentBase::GetEventTime() const {
    const BrowserContext* browser = GetBrowserContext();
    return browser ? browser->GetEventTime() : 0;
}

bool TimeDependentBase::UpdateTime(bool enabled, double cycleInterval, SF<double>& cycleTime,
                                   SF<float>& fraction, SF<double>& time) {
    TimeDependentClock::Input in;
    in.enabled = enabled;
    in.cycleInterval = cycleInterval;
    in.startTime = m_startTime.GetValue();
    in.stopTime = m_stopTime.GetValue();
    in.pauseTime = m_pauseTime.GetValue();
    in.resumeTime = m_resumeTime.GetValue();
    in.loop = m_loop.GetValue();
    in.isActive = m_isActive.GetValue();
    in.isPaused = m_isPaused.GetValue();
    in.fraction = fraction.GetValue();
    if (BrowserContext* browser = GetBrowserContext()) {
        in.now = browser->GetEventTime();
        in.frameDuration = browser->GetFrameTime();
    }

    TimeDependentClock::Events events;
    bool sent = m_clock.Update(in, events);
    for (const TimeDependentClock::Event& event : events) {
        switch (event.output) {
        case TimeDependentClock::Output::IsActive:
            m_isActive.SetValueAndNotify(event.value != 0);
            break;
        case TimeDependentClock::Output::IsPaused:
            m_isPaused.SetValueAndNotify(event.value != 0);
            break;
        case TimeDependentClock::Output::CycleTime:
            cycleTime.SetValueAndNotify(event.value);
            break;
        case TimeDependentClock::Output::Fraction:
            fraction.SetValueAndNotify(static_cast<float>(event.value));
            break;
        case TimeDependentClock::Output::Time:
            time.SetValueAndNotify(event.value);
            break;
        case TimeDependentClock::Output::ElapsedTime:
            m_elapsedTime.SetValueAndNotify(event.value);
            break;
        }
    }
    return sent;
}

float TimeDependentBase::FractionAtStop(double cycleInterval, double startTime, double stopTime) const {
    return m_clock.FractionAtStop(cycleInterval, startTime, stopTime);
}

void TimeDependentBase::AddToContext() {
    if (RootContext* context = GetRootContext(false))
        context->AddToFrameList(RootContext::TimeDependentList, this);
}

void TimeDependentBase::RemoveFromContext() {
    if (RootContext* context = GetRootContext(false))
        context->RemoveFromFrameList(RootContext::TimeDependentList, this);
}

} // namespace core
