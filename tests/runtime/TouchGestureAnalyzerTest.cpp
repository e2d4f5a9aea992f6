/*
 * Feeds hand-made contact batches to the touch analyzer and compares the gestures it answers with
 * expected text. The analyzer keeps state between batches, so a test passes them in time order to
 * one instance, and lifting the last finger usually needs a closing batch without contacts before
 * the End gesture appears. The later tests carry the analyzer's result on, first to the mouse
 * interactor's pointer and then, through DeliverTouchBatch, to the GestureSensor nodes of a loaded
 * world.
 */
#include "runtime/TouchGestureAnalyzer.h"

#include "nodes/interaction/InteractionTestEnv.h"
#include "runtime/GestureDelivery.h"
#include "runtime/MouseInteractor.h"
#include "runtime/support/RuntimeTestEnv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using core::TouchGestureAnalyzer;
using core::TouchRecord;

// One batch: the contacts, the milliseconds since the previous batch and the wall clock.
struct Batch {
    std::vector<TouchRecord> contacts;
    float elapsedMs = 0;
    // Separate from elapsedMs because the two measure different things: the double-tap test gives
    // the batches of one tap the same clock value and lets only elapsedMs grow.
    double now = 0;
};

// %g keeps six significant digits and drops trailing zeros, so 0.15 stays "0.15" and a fifteenth
// becomes "0.0666667". The sign of a negative zero survives as "-0", which the expected strings
// have to repeat.
std::string Number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

// The gestures of a run of batches as "code x y [values]", the window's larger side 400 pixels.
std::vector<std::string> Gestures(TouchGestureAnalyzer& analyzer, const std::vector<Batch>& batches) {
    std::vector<std::string> out;
    for (const Batch& batch : batches) {
        // Only the gestures are kept here; the pointer part of the result is checked in the drag
        // test. With a larger side of 400, half the size is 200 pixels, the unit of the drag and
        // manipulate offsets.
        for (const core::TouchGesture& g : analyzer.OnTouch(batch.contacts, batch.elapsedMs, 400, batch.now).gestures) {
            std::string text = std::to_string(g.code) + " " + Number(g.position.x) + " " + Number(g.position.y);
            if (!g.values.empty()) {
                text += " [";
                for (size_t i = 0; i < g.values.size(); ++i)
                    text += (i ? " " : "") + Number(g.values[i]);
                text += "]";
            }
            out.push_back(text);
        }
    }
    return out;
}

// A lifted finger is still listed in its last batch, with up set, and is absent from the next one.
TouchRecord At(float x, float y, bool up = false) {
    return TouchRecord{x, y, up};
}

struct Case {
    const char* name;
    std::vector<Batch> batches;
    std::vector<std::string> gestures;
};

// Offsets are divided by 200 and y is turned upwards. The drag to (30, -40) counts from the first
// contact: 30 / 200 = 0.15 and 40 / 200 = 0.2. The spreading fingers end 140 pixels apart, 140 /
// 400 = 0.35, while their midpoint stays put and the offset is zero. The batch that starts a drag
// or a manipulation reports no gesture itself.
TEST(TouchGestureAnalyzerTest, GestureSequences) {
    // With three fingers the mean of the contacts counts: (20, 13.33) gives 0.1 and -0.0666667.
    // The held fingers have their mean at (10, 10), and the value 19.6212 is their mean distance
    // from it in pixels, (14.142 + 22.361 + 22.361) / 3. That run has no End because no batch
    // without contacts follows. In the press and tap, the first finger outlasts the gesture, so
    // its remaining records begin a new one after the End.
    const std::vector<Case> cases = {
        {"tap",
         {{{At(100, 50)}, 0, 1.0}, {{At(100, 50, true)}, 100, 1.1}, {{}, 0, 1.1}},
         {"1 0 0", "3 100 50", "2 0 0 [0]"}},
        {"flick: 60 pixels in 100 ms",
         {{{At(0, 0)}, 0, 1.0}, {{At(60, 0, true)}, 100, 1.1}, {{}, 0, 1.1}},
         {"1 0 0", "6 60 0 [1 0]", "2 0 0 [0]"}},
        {"drag after 250 ms and 20 pixels, offsets in half-size units",
         {{{At(0, 0)}, 0, 1.0}, {{At(20, 0)}, 250, 1.25}, {{At(30, -40)}, 20, 1.27}, {{}, 0, 1.3}},
         {"1 0 0", "7 0.15 0.2", "2 0 0 [0]"}},
        {"two fingers spreading: manipulate with distance over size",
         {{{At(100, 100), At(200, 100)}, 0, 1.0},
          {{At(90, 100), At(210, 100)}, 20, 1.02},
          {{At(80, 100), At(220, 100)}, 20, 1.04},
          {{}, 20, 1.06}},
         {"1 0 0", "11 0 -0 [0.35 0]", "8 150 100", "2 0 0 [0]"}}, // the two-finger time stopped at 20 ms
        {"press and tap: second finger after 100 ms, lifted within 200 ms",
         {{{At(0, 0)}, 0, 1.0},
          {{At(0, 0)}, 100, 1.1},
          {{At(0, 0), At(50, 0)}, 10, 1.11},
          {{At(0, 0), At(50, 0, true)}, 50, 1.16},
          {{At(0, 0)}, 10, 1.17},
          {{At(0, 0, true)}, 10, 1.18}},
         {"1 0 0", "10 0 0", "2 0 0 [0]", "1 0 0"}},
        {"two-finger tap at the initial midpoint",
         {{{At(100, 100), At(200, 120)}, 0, 1.0}, {{At(100, 100, true), At(200, 120, true)}, 100, 1.1}, {{}, 0, 1.1}},
         {"1 0 0", "8 150 110", "2 0 0 [0]"}},
        {"three fingers lifted at once: multi tap",
         {{{At(0, 0), At(40, 0), At(20, 40)}, 0, 1.0}, {{}, 50, 1.05}},
         {"1 0 0", "12 0.1 -0.0666667", "2 0 0 [0]"}},
        {"three fingers held: multi manipulate from 250 ms on",
         {{{At(0, 0), At(30, 0), At(0, 30)}, 0, 1.0},
          {{At(0, 0), At(30, 0), At(0, 30)}, 200, 1.2},
          {{At(0, 0), At(30, 0), At(0, 30)}, 100, 1.3}},
         {"1 0 0", "13 0.05 -0.05 [19.6212]"}},
    };
    for (const Case& c : cases) {
        // A fresh analyzer for each case, or the tap time left by one case could turn a tap in the
        // next into a double tap.
        TouchGestureAnalyzer analyzer;
        EXPECT_EQ(Gestures(analyzer, c.batches), c.gestures) << c.name;
    }
}

TEST(TouchGestureAnalyzerTest, QuickSecondTapsAreDoubleTapsAndOnlySingleTapsSetTheTapTime) {
    TouchGestureAnalyzer analyzer;
    std::vector<std::string> codes;
    // The third tap is 0.4 s after the second but 0.8 s after the last single tap.
    for (double start : {1.0, 1.4, 1.8}) {
        // The same analyzer runs through all three taps, since the tap time must carry over. Begin
        // and End are filtered out by their first character, which would also hide the codes 10 to
        // 13; a single finger tapping yields none of these.
        for (const std::string& g : Gestures(analyzer, {{{At(5, 5)}, 0, start}, {{At(5, 5, true)}, 100, start}, {{}, 0, start}}))
            if (g[0] != '1' && g[0] != '2')
                codes.push_back(g.substr(0, 1));
    }
    EXPECT_EQ(codes, (std::vector<std::string>{"3", "4", "3"}));
}

TEST(TouchGestureAnalyzerTest, TheDragMovesThePointerAndLosingFocusEndsTheGesture) {
    TouchGestureAnalyzer analyzer;
    analyzer.OnTouch({At(0, 0)}, 0, 400, 1.0);
    // 250 ms and 20 pixels are just enough to enter the drag state; the pointer is checked on the
    // batch after it.
    analyzer.OnTouch({At(20, 0)}, 250, 400, 1.25);
    EXPECT_EQ(analyzer.GetState(), TouchGestureAnalyzer::State::Drag);
    const TouchGestureAnalyzer::Result moved = analyzer.OnTouch({At(25, 7)}, 20, 400, 1.27);
    EXPECT_TRUE(moved.movePointer);
    // The pointer is in window pixels, not in the half-size units of the drag gesture.
    EXPECT_EQ(moved.pointer, core::Vec2<float>(25, 7));
    // The mouse interactor's pointer follows the finger, and only a new place counts as a change.
    runtimetest::RuntimeTestEnv env{"#X3D V3.0 utf8\nPROFILE Immersive\n", ".x3dv"};
    core::MouseInteractor mouse(&env.browser.registry);
    core::MovePointerWithTouch(mouse, moved);
    EXPECT_EQ(mouse.GetPointerX(), 25);
    EXPECT_EQ(mouse.GetPointerY(), 7);
    EXPECT_TRUE(mouse.HasChanged());
    // Update takes in the first move, so the next HasChanged tells only about the batch that
    // repeats the same place.
    mouse.Update();
    core::MovePointerWithTouch(mouse, analyzer.OnTouch({At(25, 7)}, 20, 400, 1.29));
    EXPECT_FALSE(mouse.HasChanged());
    // A forced change to Idle has no touch batch to answer, so the End gesture is written into the
    // result passed in.
    TouchGestureAnalyzer::Result lost;
    analyzer.SetState(TouchGestureAnalyzer::State::Idle, lost);
    ASSERT_EQ(lost.gestures.size(), 1u);
    EXPECT_EQ(lost.gestures[0].code, TouchGestureAnalyzer::End);
    EXPECT_TRUE(TouchGestureAnalyzer::ReachesInteractor(TouchGestureAnalyzer::Manipulate));
    EXPECT_FALSE(TouchGestureAnalyzer::ReachesInteractor(TouchGestureAnalyzer::Drag));
}

} // namespace

namespace {

TEST(GestureSensorTest, ATapReachesEveryEnabledSensorInOrder) {
    runtimetest::RuntimeTestEnv env("#X3D V3.0 utf8\nPROFILE Immersive\n"
                                    "DEF A GestureSensor {}\nDEF B GestureSensor {}\nDEF OFF GestureSensor { enabled FALSE }\n",
                                    ".x3dv");
    core::interaction_test::ValueLog log;
    for (const char* name : {"A", "B", "OFF"})
        for (const char* field : {"points", "begin", "tap", "flick", "end"})
            log.Watch(*env.Node(name), field, std::string(name) + "." + field);
    TouchGestureAnalyzer analyzer;
    // The finger drifts by (1, 2) pixels and it is still a tap; the sensors report the place where
    // it was lifted, not where it went down.
    const std::vector<Batch> batches = {{{At(100, 50)}, 0, 1.0}, {{At(101, 52, true)}, 100, 1.1}, {{}, 0, 1.1}};
    for (const Batch& batch : batches)
        core::DeliverTouchBatch(*env.world, batch.contacts, analyzer.OnTouch(batch.contacts, batch.elapsedMs, 400, batch.now));
    // In each batch the points go out before the gestures, and each gesture reaches A and B before
    // the next gesture starts. The lifted finger still counts as a point in the second batch; the
    // empty points, the tap and the end all come with the third. OFF is watched too, so an event
    // from the disabled sensor would show up as an extra entry.
    EXPECT_EQ(log.Take(), (std::vector<std::string>{
                              "A.points 100 50", "B.points 100 50", "A.begin TRUE", "B.begin TRUE", // touch down
                              "A.points 101 52", "B.points 101 52", // still one finger
                              "A.points", "B.points", "A.tap 101 52", "B.tap 101 52", "A.end 0", "B.end 0"}));
}

} // namespace
