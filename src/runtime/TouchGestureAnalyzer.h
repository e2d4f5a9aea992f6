#pragma once

#include "core/math/Vec2.h"

#include <vector>

namespace core {

// One contact of a touch batch, in client pixels (y downward); up is set in the batch that reports the lift.
struct TouchRecord {
    float x = 0.0f;
    float y = 0.0f;
    bool up = false;
};

// A recognised gesture: its code, a position and values whose meaning depend on the code.
struct TouchGesture {
    int code = 0;
    Vec2<float> position;
    std::vector<float> values;

    bool operator==(const TouchGesture&) const = default;
};

// Recognises gestures in batches of touch contacts with a state machine of its own. It is a pure function
// of the batches, the time between them, the window size and the wall clock handed in: the caller routes
// the gestures (to the gesture sensors and the touch interactor) and moves the pointer during a drag.
class TouchGestureAnalyzer {
public:
    enum class State { Idle, OneFinger, LateSecondFinger, Drag, TwoFingers, Manipulate, MultiFinger };
    enum Code {
        Begin = 1,
        End,
        Tap,
        DoubleTap,
        PressAndHold,
        Flick,
        Drag,
        TwoFingerTap,
        TwoFingerFlick,
        PressAndTap,
        Manipulate,
        MultiTap,
        MultiManipulate,
        MultiFlick,
    };

    struct Result {
        std::vector<TouchGesture> gestures;
        // Set while one finger drags: the pointer follows the contact.
        bool movePointer = false;
        Vec2<float> pointer;
    };

    // One batch: the records in client pixels, the milliseconds since the previous batch, the larger side
    // of the window in pixels and the wall-clock time in seconds. A batch without records follows the
    // last lift.
    Result OnTouch(const std::vector<TouchRecord>& records, float elapsedMs, float size, double now);
    // Leaving idle sends begin, entering it sends end (a lost focus ends a gesture this way).
    void SetState(State state, Result& result);
    State GetState() const { return m_state; }
    int GetActiveCount() const { return m_active; }
    // Whether the touch interactor, and not only the gesture sensors, receives the gesture.
    static bool ReachesInteractor(int code);

private:
    void _Send(Result& result, int code, const Vec2<float>& position, std::vector<float> values = {});
    Vec2<float> _HalfSize(const Vec2<float>& offset) const;
    Vec2<float> _Contact(size_t index) const;
    void _StartOne();
    void _StartTwo();
    void _StartMulti();
    void _DirectionTest(Result& result);
    void _Idle(Result& result);
    void _OneFinger(Result& result, float elapsedMs, double now);
    void _LateSecondFinger(Result& result, float elapsedMs);
    void _TwoFingers(Result& result, float elapsedMs);
    void _Drag(Result& result);
    void _Manipulate(Result& result);
    void _MultiFinger(Result& result, float elapsedMs);

    std::vector<TouchRecord> m_records;
    int m_active = 0;
    State m_state = State::Idle;
    float m_size = 0.0f;
    // The first contact of the gesture: the reference of the multi-finger offsets.
    Vec2<float> m_origin;
    float m_oneTime = 0.0f;
    Vec2<float> m_start;
    Vec2<float> m_current;
    double m_lastTap = -1.0e9;
    float m_twoTime = 0.0f;
    float m_initialDistance = 0.0f;
    Vec2<float> m_initialMid;
    Vec2<float> m_currentMid;
    Vec2<float> m_reference;
    float m_multiTime = 0.0f;
    Vec2<float> m_initialCentroid;
    Vec2<float> m_currentCentroid;
    float m_spread = 0.0f;
};

} // namespace core
