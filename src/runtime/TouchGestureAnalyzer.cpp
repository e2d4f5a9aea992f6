/*
 * Turns batches of touch contacts into gestures with a state machine. OnTouch stores the batch,
 * works out how many contacts are down and runs the handler of the current state, which measures
 * movement and time and appends gestures to the Result. State changes go through SetState, which
 * brackets each sequence with Begin and End, so a handler must send its closing gesture before it
 * returns to Idle. Positions and timers live in members, because a gesture is often recognised
 * after its contacts have gone.
 */
#include "runtime/TouchGestureAnalyzer.h"

#include <cmath>
#include <utility>

namespace core {

namespace {

// A second finger landing after the first has been down longer than this leads to
// LateSecondFinger, where a press-and-tap is possible.
constexpr float kGestureLateSecondFingerMs = 50.0f;
constexpr float kGestureDragHoldMs = 200.0f;
constexpr float kGestureDragDistance = 10.0f;
constexpr float kGestureFlickSpeed = 200.0f; // pixels per second
constexpr double kGestureDoubleTapSeconds = 0.5;
constexpr float kGestureTapMs = 200.0f;
constexpr float kGestureShiftDistance = 10.0f;
constexpr float kGestureMultiHoldMs = 250.0f;

// The unit vector, or the vector itself when it has no length.
Vec2<float> GestureUnit(const Vec2<float>& v) {
    const float length = v.Length();
    return length > 0.0f ? v / length : v;
}

} // namespace

// Codes outside this list, such as Tap, DoubleTap and Drag, give false; a drag moves the pointer
// through the Result instead.
bool TouchGestureAnalyzer::ReachesInteractor(int code) {
    switch (code) {
    case Begin:
    case End:
    case Flick:
    case TwoFingerTap:
    case PressAndTap:
    case Manipulate:
        return true;
    default:
        return false;
    }
}

void TouchGestureAnalyzer::_Send(Result& result, int code, const Vec2<float>& position, std::vector<float> values) {
    result.gestures.push_back(TouchGesture{code, position, std::move(values)});
}

// Scales a pixel offset so that half of m_size becomes 1, and flips y. With size 800, (200, 100)
// becomes (0.5, -0.25). A size of zero or less gives a zero vector.
Vec2<float> TouchGestureAnalyzer::_HalfSize(const Vec2<float>& offset) const {
    if (m_size <= 0.0f)
        return Vec2<float>();
    return Vec2<float>(2.0f * offset.x / m_size, -2.0f * offset.y / m_size);
}

// An index past the current batch gives a zero vector, so the handlers keep their own copy of the
// last position for use after a lift.
Vec2<float> TouchGestureAnalyzer::_Contact(size_t index) const {
    return index < m_records.size() ? Vec2<float>(m_records[index].x, m_records[index].y) : Vec2<float>();
}

// Asking for the current state does nothing, so a handler may request the same change twice in one
// batch. Leaving Idle also records the first contact as the origin for multi-finger offsets.
void TouchGestureAnalyzer::SetState(State state, Result& result) {
    if (state == m_state)
        return;
    if (m_state == State::Idle) {
        m_origin = _Contact(0);
        _Send(result, Begin, Vec2<float>());
    }
    if (state == State::Idle)
        _Send(result, End, Vec2<float>(), {0.0f});
    m_state = state;
}

TouchGestureAnalyzer::Result TouchGestureAnalyzer::OnTouch(const std::vector<TouchRecord>& records, float elapsedMs,
                                                           float size, double now) {
    Result result;
    m_size = size;
    m_active = static_cast<int>(records.size());
    m_records.resize(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        // A contact that went up is counted in the batch reporting it and drops out one batch later.
        if (m_records[i].up)
            --m_active;
        m_records[i] = records[i];
    }
    if (m_active < 0)
        m_active = 0;
    // Three contacts take over from any other state. The start values are taken from this batch,
    // and the handler first runs on the next one.
    if (m_active >= 3 && m_state != State::MultiFinger) {
        _StartMulti();
        SetState(State::MultiFinger, result);
        return result;
    }
    switch (m_state) {
    case State::Idle:
        _Idle(result);
        break;
    case State::OneFinger:
        _OneFinger(result, elapsedMs, now);
        break;
    case State::LateSecondFinger:
        _LateSecondFinger(result, elapsedMs);
        break;
    case State::TwoFingers:
        _TwoFingers(result, elapsedMs);
        break;
    case State::Drag:
        _Drag(result);
        break;
    case State::Manipulate:
        _Manipulate(result);
        break;
    case State::MultiFinger:
        _MultiFinger(result, elapsedMs);
        break;
    }
    return result;
}

void TouchGestureAnalyzer::_StartOne() {
    m_oneTime = 0.0f;
    m_start = m_current = _Contact(0);
}

// Keeps the distance, midpoint and direction between the two contacts as the baseline for
// recognising pinches, turns and shifts.
void TouchGestureAnalyzer::_StartTwo() {
    m_twoTime = 0.0f;
    const Vec2<float> d = _Contact(0) - _Contact(1);
    m_initialDistance = d.Length();
    m_initialMid = m_currentMid = (_Contact(0) + _Contact(1)) * 0.5f;
    m_reference = GestureUnit(d);
}

void TouchGestureAnalyzer::_StartMulti() {
    const size_t count = m_records.size();
    m_initialCentroid = Vec2<float>();
    for (size_t i = 0; i < count; ++i)
        m_initialCentroid += _Contact(i);
    if (count > 0)
        m_initialCentroid = m_initialCentroid / static_cast<float>(count);
    // The spread is the mean distance of the contacts from their centroid.
    m_spread = 0.0f;
    for (size_t i = 0; i < count; ++i)
        m_spread += (_Contact(i) - m_initialCentroid).Length();
    if (count > 0)
        m_spread /= static_cast<float>(count);
    m_currentCentroid = m_initialCentroid;
    m_multiTime = 0.0f;
}

void TouchGestureAnalyzer::_Idle(Result& result) {
    if (m_active == 1) {
        _StartOne();
        SetState(State::OneFinger, result);
    } else if (m_active == 2) {
        _StartTwo();
        SetState(State::TwoFingers, result);
    }
}

void TouchGestureAnalyzer::_OneFinger(Result& result, float elapsedMs, double now) {
    if (m_active == 1) {
        m_oneTime += elapsedMs;
        m_current = _Contact(0);
        // Both time and distance must be exceeded. A quick movement stays in OneFinger, so that
        // lifting the finger can still make it a flick.
        if (m_oneTime > kGestureDragHoldMs && (m_current - m_start).Length() > kGestureDragDistance)
            SetState(State::Drag, result);
    } else if (m_active == 2) {
        SetState(m_oneTime > kGestureLateSecondFingerMs ? State::LateSecondFinger : State::TwoFingers, result);
        _StartTwo();
    } else if (m_active == 0) {
        // Uses the last position seen while the finger was down. 60 pixels in 150 ms is 400 pixels
        // per second and a flick; 20 pixels in the same time is about 133 and a tap.
        const Vec2<float> d = m_current - m_start;
        const float speed = m_oneTime > 0.0f ? d.Length() * 1000.0f / m_oneTime : 0.0f;
        if (speed > kGestureFlickSpeed) {
            const Vec2<float> u = GestureUnit(d);
            _Send(result, Flick, m_current, {u.x, u.y});
        } else if (now - m_lastTap < kGestureDoubleTapSeconds) {
            _Send(result, DoubleTap, m_current);
        } else {
            _Send(result, Tap, m_current);
            m_lastTap = now;
        }
        SetState(State::Idle, result);
    }
}

void TouchGestureAnalyzer::_DirectionTest(Result& result) {
    const Vec2<float> d = _Contact(0) - _Contact(1);
    const float distance = d.Length();
    // The absolute cosine between the present and the reference direction, so swapping the two
    // contacts makes no difference.
    const float k = std::fabs(GestureUnit(d).Dot(m_reference));
    const bool pinch = m_initialDistance > 0.0f && std::fabs(distance / m_initialDistance - 1.0f) > 0.05f;
    // Starts on a pinch with almost no turn, such as 100 pixels growing to 106, or on a turn
    // beyond about 8 degrees. At 5 degrees the cosine is about 0.996, which meets neither
    // condition, so the test waits.
    if ((k > 0.999f && pinch) || k < 0.99f)
        SetState(State::Manipulate, result);
}

void TouchGestureAnalyzer::_LateSecondFinger(Result& result, float elapsedMs) {
    // Ends as soon as one finger lifts, with a PressAndTap if the second was down briefly. If the
    // other finger stays, the next batch starts a new sequence from Idle.
    if (m_active <= 1) {
        if (m_twoTime < kGestureTapMs)
            _Send(result, PressAndTap, Vec2<float>());
        SetState(State::Idle, result);
    } else {
        _DirectionTest(result);
    }
    m_twoTime += elapsedMs;
}

void TouchGestureAnalyzer::_TwoFingers(Result& result, float elapsedMs) {
    if (m_active == 2) {
        m_currentMid = (_Contact(0) + _Contact(1)) * 0.5f;
        _DirectionTest(result);
        // A shift of both fingers together changes neither distance nor direction, so the midpoint
        // is tested separately.
        if ((m_currentMid - m_initialMid).Length() > kGestureShiftDistance)
            SetState(State::Manipulate, result);
        m_twoTime += elapsedMs;
    } else if (m_active == 1) {
        SetState(State::Idle, result);
    } else if (m_active == 0) {
        const Vec2<float> d = m_currentMid - m_initialMid;
        const float speed = m_twoTime > 0.0f ? d.Length() * 1000.0f / m_twoTime : 0.0f;
        if (speed > kGestureFlickSpeed) {
            const Vec2<float> u = GestureUnit(d);
            _Send(result, TwoFingerFlick, _HalfSize(d), {u.x, u.y});
        } else if (m_twoTime < kGestureTapMs) {
            _Send(result, TwoFingerTap, m_initialMid);
        }
        SetState(State::Idle, result);
    }
}

void TouchGestureAnalyzer::_Drag(Result& result) {
    if (m_active == 1) {
        const Vec2<float> contact = _Contact(0);
        // The offset is measured from where the finger first landed, not from the previous batch.
        // A second contact during a drag sends nothing and leaves the state alone.
        _Send(result, Drag, _HalfSize(contact - m_start));
        result.movePointer = true;
        result.pointer = contact;
    } else if (m_active == 0) {
        SetState(State::Idle, result);
    }
}

void TouchGestureAnalyzer::_Manipulate(Result& result) {
    if (m_active == 2) {
        const Vec2<float> mid = (_Contact(0) + _Contact(1)) * 0.5f;
        const Vec2<float> d = _Contact(0) - _Contact(1);
        // The scale is the finger distance as a share of the size, not of the starting distance:
        // 200 pixels at size 800 gives 0.25.
        const float scale = m_size > 0.0f ? d.Length() / m_size : 0.0f;
        const Vec2<float> u = GestureUnit(d);
        const float turn = std::atan2(m_reference.y, m_reference.x) - std::atan2(u.y, u.x);
        // The reference moves on just after a turn above 0.01 radians, so slow turns add up across
        // batches. At 0.006 per batch the values are 0.006, then 0.012, after which the count
        // restarts.
        if (std::fabs(turn) > 0.01f)
            m_reference = u;
        _Send(result, Manipulate, _HalfSize(mid - m_initialMid), {scale, turn});
    } else if (m_active == 1) {
        SetState(State::Idle, result);
    } else if (m_active == 0) {
        if (m_twoTime < kGestureTapMs)
            _Send(result, TwoFingerTap, m_initialMid);
        SetState(State::Idle, result);
    }
}

void TouchGestureAnalyzer::_MultiFinger(Result& result, float elapsedMs) {
    // Falling to two contacts ends the sequence; the remaining fingers are taken up from Idle in
    // the next batch.
    if (m_active <= 2) {
        if (m_multiTime < kGestureTapMs)
            _Send(result, MultiTap, _HalfSize(m_initialCentroid - m_origin));
        SetState(State::Idle, result);
        return;
    }
    m_multiTime += elapsedMs;
    // Nothing is sent until the hold time is reached, so a sequence ending between 200 and 250 ms
    // gives neither MultiTap nor MultiManipulate.
    if (m_multiTime < kGestureMultiHoldMs)
        return;
    const size_t count = m_records.size();
    Vec2<float> centroid;
    for (size_t i = 0; i < count; ++i)
        centroid += _Contact(i);
    // count cannot be zero here, since more than two active contacts mean at least three records.
    m_currentCentroid = centroid / static_cast<float>(count);
    float spread = 0.0f;
    for (size_t i = 0; i < count; ++i)
        spread += (_Contact(i) - m_initialCentroid).Length();
    m_spread = spread / static_cast<float>(count);
    _Send(result, MultiManipulate, _HalfSize(m_currentCentroid - m_origin), {m_spread});
}

} // namespace core
