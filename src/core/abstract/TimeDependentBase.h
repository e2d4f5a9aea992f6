#pragma once

#include "core/abstract/TimeDependentClock.h"
#include "core/fields/SF.h"
#include "core/node/NodeBase.h"

#include <vector>

namespace core {

class NodeField;
class RootContext;

// Base of the nodes the frame drives by time (TimeSensor, and through SoundSourceBase AudioClip and
// MovieTexture). The node joins its root context's time-dependent list with its first parent outside a
// prototype declaration and leaves it when destroyed.
class TimeDependentBase : public NodeBase {
public:
    explicit TimeDependentBase(RootContext* rootContext);
    ~TimeDependentBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
    // The frame drives the node once it has a parent outside a prototype declaration.
    bool AddParent(NodeField* field) override;

    virtual void SetLoop(NodeField* value) = 0;
    virtual SF<bool>* GetLoop() = 0;
    virtual void SetStartTime(NodeField* value) = 0;
    virtual SF<double>* GetStartTime() = 0;
    virtual void SetStopTime(NodeField* value) = 0;
    virtual SF<double>* GetStopTime() = 0;
    // The per-frame step; true when it sent events.
    virtual bool Update() = 0;

    // The shared time update: activation, cycles, stop, pause and resume, sent through the node's
    // fields and the three outputs it is given. True when it sent at least one event.
    bool UpdateTime(bool enabled, double cycleInterval, SF<double>& cycleTime, SF<float>& fraction,
                    SF<double>& time);
    // The fraction at which a stop at stopTime cuts the current cycle.
    float FractionAtStop(double cycleInterval, double startTime, double stopTime) const;

    void AddToContext();
    void RemoveFromContext();

    // Set when loop turns FALSE while the node runs: it then stops at the end of its current cycle.
    void SetFinishCycle(bool finish) { m_clock.SetFinishCycle(finish); }
    bool GetFinishCycle() const { return m_clock.GetFinishCycle(); }

    SF<bool>& GetLoopField() { return m_loop; }
    SF<double>& GetPauseTimeField() { return m_pauseTime; }
    SF<double>& GetResumeTimeField() { return m_resumeTime; }
    SF<double>& GetStartTimeField() { return m_startTime; }
    SF<double>& GetStopTimeField() { return m_stopTime; }
    SF<double>& GetElapsedTimeField() { return m_elapsedTime; }
    SF<bool>& GetIsActiveField() { return m_isActive; }
    const SF<bool>& GetIsActiveField() const { return m_isActive; }
    SF<bool>& GetIsPausedField() { return m_isPaused; }
    const SF<bool>& GetIsPausedField() const { return m_isPaused; }

protected:
    // The browser's event time, 0 without a browser.
    double GetEventTime() const;

    SF<bool> m_loop;
    SF<double> m_pauseTime;
    SF<double> m_resumeTime;
    SF<double> m_startTime;
    SF<double> m_stopTime;
    SF<double> m_elapsedTime;
    SF<bool> m_isActive;
    SF<bool> m_isPaused;

private:
    TimeDependentClock m_clock;
};

} // namespace core
