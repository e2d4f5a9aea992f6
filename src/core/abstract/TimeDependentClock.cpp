#include "core/abstract/TimeDependentClock.h"

#include <cmath>

namespace core {

struct TimeDependentClock::Step {
    const Input& in;
    Events& out;
    float fraction; // f, the fraction of the current cycle at now
    bool active;
    bool paused;

    void Send(Output output, double value) { out.Push(output, value); }
    void SetActive(bool value) {
        active = value;
        Send(Output::IsActive, value ? 1.0 : 0.0);
    }
};

namespace {

float CurrentFraction(double now, double start, double pausedTotal, double interval) {
    double q = (now - start - pausedTotal) / interval;
    if (q > 0) {
        float f = static_cast<float>(q - std::floor(q));
        if (f == 0 && now > start)
            f = 1.0f;
        return f;
    }
    return now > start ? 1.0f : 0.0f;
}

// A positive interval long enough that the cycles between the start and now fit a double (a stop that cuts
// the run lies between them): a shorter one would give fractions of infinity, NaN, so it counts as no
// interval, as a non-positive one does.
bool HasFractions(const TimeDependentClock::Input& in) {
    if (!(in.cycleInterval > 0))
        return false;
    const double span = std::fabs(in.now) + std::fabs(in.startTime);
    return std::isfinite(span / in.cycleInterval);
}

} // namespace

bool TimeDependentClock::Update(const Input& in, Events& out) {
    size_t before = out.Size();
    if (!in.enabled) {
        if (!in.isActive)
            m_finishCycle = false;
        return false;
    }
    if (!HasFractions(in))
        return false;
    // The paused seconds belong to one run: a node that is not running starts its next run without them.
    if (!in.isActive)
        m_pausedTotal = 0;

    Step s{in, out, CurrentFraction(in.now, in.startTime, m_pausedTotal, in.cycleInterval), in.isActive,
           in.isPaused};

    if (in.now < in.startTime) {
        if (s.active)
            s.SetActive(false);
    } else if (in.startTime >= in.stopTime) {
        _RunWithoutStop(s, false);
    } else if (in.now < in.stopTime) {
        _RunWithoutStop(s, true);
    } else if (s.active || in.startTime > in.now - in.frameDuration) {
        _EndAtStop(s);
    }

    if (s.active)
        _PauseAndResume(s);
    else if (s.paused) {
        s.paused = false;
        s.Send(Output::IsPaused, 0.0);
    }
    if (!s.active)
        m_finishCycle = false;
    return out.Size() > before;
}

float TimeDependentClock::FractionAtStop(double cycleInterval, double startTime, double stopTime) const {
    double q = (stopTime - startTime - m_pausedTotal) / cycleInterval;
    if (q > 0) {
        float f = static_cast<float>(q - std::floor(q));
        if (f != 0)
            return f;
    }
    return 1.0f;
}

// The cycles of a node whose stop time is ignored or still ahead.
void TimeDependentClock::_RunWithoutStop(Step& s, bool sendCycleTimeOnFinish) {
    const Input& in = s.in;
    if (in.loop) {
        if (!s.active)
            _Activate(s);
        else if (!s.paused)
            _AdvanceWithCycle(s);
        return;
    }
    if (in.now < in.startTime + in.cycleInterval + m_pausedTotal) {
        if (!s.active)
            _Activate(s);
        else if (!s.paused)
            _Advance(s);
        return;
    }
    if (s.active) {
        if (m_finishCycle)
            _FinishCycleOrAdvance(s, sendCycleTimeOnFinish);
        else
            _EndAtCycleEnd(s);
        return;
    }
    // The whole first cycle fell between the last frame and this one.
    if (in.startTime > in.now - in.frameDuration)
        _EndAtCycleEnd(s);
}

// A node told to finish its cycle stops when its fraction wraps, at the end of the cycle just finished.
void TimeDependentClock::_FinishCycleOrAdvance(Step& s, bool sendCycleTime) {
    const Input& in = s.in;
    if (in.fraction > s.fraction) {
        if (sendCycleTime)
            s.Send(Output::CycleTime, in.now);
        double elapsed = in.now - in.startTime - m_pausedTotal;
        double cycleEnd =
            in.startTime + m_pausedTotal + std::floor(elapsed / in.cycleInterval) * in.cycleInterval;
        s.Send(Output::Fraction, 1.0f);
        s.Send(Output::Time, cycleEnd);
        s.SetActive(false);
        return;
    }
    if (!s.paused)
        _Advance(s);
}

void TimeDependentClock::_Activate(Step& s) {
    s.SetActive(true);
    s.Send(Output::CycleTime, s.in.startTime);
    s.Send(Output::Fraction, s.fraction);
    s.Send(Output::Time, s.in.now);
    m_activationTime = s.in.now;
    m_pausedTotal = 0;
}

void TimeDependentClock::_Advance(Step& s) {
    s.Send(Output::Fraction, s.fraction);
    s.Send(Output::Time, s.in.now);
}

void TimeDependentClock::_AdvanceWithCycle(Step& s) {
    if (s.in.fraction > s.fraction)
        s.Send(Output::CycleTime, s.in.now);
    _Advance(s);
}

void TimeDependentClock::_EndAtCycleEnd(Step& s) {
    s.Send(Output::Fraction, 1.0f);
    s.Send(Output::Time, s.in.startTime + s.in.cycleInterval);
    s.SetActive(false);
}

void TimeDependentClock::_EndAtStop(Step& s) {
    s.Send(Output::Fraction, FractionAtStop(s.in.cycleInterval, s.in.startTime, s.in.stopTime));
    s.Send(Output::Time, s.in.stopTime);
    s.SetActive(false);
}

void TimeDependentClock::_PauseAndResume(Step& s) {
    const Input& in = s.in;
    bool inPause = in.now > in.pauseTime && (in.resumeTime > in.now || in.pauseTime > in.resumeTime);
    if (inPause) {
        if (s.paused)
            return;
        s.paused = true;
        s.Send(Output::IsPaused, 1.0);
        m_pauseStart = in.now;
    } else if (s.paused) {
        s.paused = false;
        s.Send(Output::IsPaused, 0.0);
        m_pausedTotal += in.now - m_pauseStart;
    }
    s.Send(Output::ElapsedTime, in.now - m_activationTime - m_pausedTotal);
}

} // namespace core
