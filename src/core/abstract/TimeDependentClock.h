#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace core {

// The time line of a time-dependent node (activation, cycles, stop, pause and resume) as a pure state
// machine: it reads the node's time fields and tells which output events to send, in order. The node
// applies the events to its fields.
class TimeDependentClock {
public:
    enum class Output : uint8_t { IsActive, CycleTime, Fraction, Time, IsPaused, ElapsedTime };

    struct Event {
        Output output;
        double value; // 0 or 1 for the two booleans
    };

    // Never more than six events come out of one update; the spare room keeps the bound obvious.
    class Events {
    public:
        void Push(Output output, double value) {
            if (m_count < m_events.size())
                m_events[m_count++] = Event{output, value};
        }
        size_t Size() const { return m_count; }
        const Event& operator[](size_t i) const { return m_events[i]; }
        const Event* begin() const { return m_events.data(); }
        const Event* end() const { return m_events.data() + m_count; }

    private:
        std::array<Event, 8> m_events;
        size_t m_count = 0;
    };

    struct Input {
        bool enabled = true;
        double cycleInterval = 0; // I
        double startTime = 0;     // S
        double stopTime = 0;      // T
        double pauseTime = 0;     // P
        double resumeTime = 0;    // R
        bool loop = false;
        bool isActive = false;
        bool isPaused = false;
        float fraction = 0;      // the fraction field's current value
        double now = 0;          // the event time
        float frameDuration = 0; // seconds since the previous frame
    };

    // One frame's update; true when at least one event was produced.
    bool Update(const Input& in, Events& out);

    // The fraction at which a stop at stopTime cuts the current cycle.
    float FractionAtStop(double cycleInterval, double startTime, double stopTime) const;

    bool GetFinishCycle() const { return m_finishCycle; }
    void SetFinishCycle(bool finish) { m_finishCycle = finish; }
    double GetActivationTime() const { return m_activationTime; }
    double GetPausedTotal() const { return m_pausedTotal; }

private:
    struct Step;

    void _Activate(Step& s);
    void _Advance(Step& s);
    void _AdvanceWithCycle(Step& s);
    void _EndAtCycleEnd(Step& s);
    void _EndAtStop(Step& s);
    void _FinishCycleOrAdvance(Step& s, bool sendCycleTime);
    void _RunWithoutStop(Step& s, bool sendCycleTimeOnFinish);
    void _PauseAndResume(Step& s);

    bool m_finishCycle = false;
    double m_activationTime = 0;
    double m_pauseStart = 0;
    double m_pausedTotal = 0;
};

} // namespace core
