/*
 * Sends key events to KeyboardInteractor and checks how the avatar moves and which binding a key
 * selects. OnKeyDown and OnKeyUp keep one held key and store the modifier bits in the registry;
 * Update then looks up the binding for the avatar's mode, the modifier row and that key, and the
 * avatar's own Update completes the frame. Bindings come from a built-in set or from the settings,
 * where NavigationProfile must have read the modes first.
 */
#include "runtime/support/RuntimeTestEnv.h"

#include "runtime/KeyboardInteractor.h"
#include "runtime/NavigationProfile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using core::KeyboardInteractor;
using core::NavigationProfile;
using core::Vec3;

// Letter keys are numbered by their capital's character code, so W is 87; 38 is the Up arrow.
constexpr int kW = 'W';
constexpr int kUp = 38;

struct KeyboardTest : ::testing::Test {
    KeyboardTest() {
        registry().SetNavigationScene(&env.world->GetRootScene());
        registry().SetFrameTime(0.5f);
        env.Avatar().speed = 2.0f;
    }
    core::Registry& registry() { return env.browser.registry; }
    int Mode(const char* name) { return registry().GetNavigationTypeId(name); }
    // Holds the key for one frame and steps the avatar; answers its new position.
    Vec3<float> Frame() {
        // The interactor goes first, so that the avatar's update in the same frame carries out the
        // motion it asked for.
        keyboard.Update();
        env.Avatar().Update(registry().GetFrameTime());
        return env.Avatar().GetPosition();
    }

    runtimetest::RuntimeTestEnv env{"#X3D V3.0 utf8\nPROFILE Immersive\n", ".x3dv"};
    KeyboardInteractor keyboard{&env.browser.registry};
};

TEST_F(KeyboardTest, WWalksForwardAtTheNavigationSpeedAndShiftRunsTenTimesFaster) {
    env.Avatar().SetNavigationMode(Mode("FLY"));
    keyboard.OnKeyDown(kW, false);
    runtimetest::ExpectNear(Frame(), {0, 0, -1}); // speed 2 x 0.5 s
    EXPECT_FLOAT_EQ(env.Avatar().currentSpeed, -2.0f);
    keyboard.OnKeyDown(KeyboardInteractor::KeyShift, false);
    // Shift adds 10 x 2 x 0.5 = 10 to the 1 already walked.
    runtimetest::ExpectNear(Frame(), {0, 0, -11});
    keyboard.OnKeyDown(kUp, false); // arrows are off by default: the held key moves nothing
    runtimetest::ExpectNear(Frame(), {0, 0, -11});
}

// A released key leaves the avatar standing, and a speed another device set is left alone.
TEST_F(KeyboardTest, ReleasingTheKeyStopsTheReportedSpeed) {
    env.Avatar().SetNavigationMode(Mode("FLY"));
    keyboard.OnKeyDown(kW, false);
    Frame();
    keyboard.OnKeyUp(kW);
    Frame();
    EXPECT_FLOAT_EQ(env.Avatar().currentSpeed, 0.0f);
    // The speed was cleared once, in the frame after the release. Writing 0 on every idle frame
    // would wipe out this 3.
    env.Avatar().currentSpeed = 3.0f;
    Frame();
    EXPECT_FLOAT_EQ(env.Avatar().currentSpeed, 3.0f);
}

TEST_F(KeyboardTest, OnlyTheLastKeyDrivesAndFocusLossStopsEverything) {
    env.Avatar().SetNavigationMode(Mode("FLY"));
    keyboard.OnKeyDown(kW, false);
    keyboard.OnKeyDown('D', false);
    EXPECT_EQ(keyboard.GetHeldKey(), 'D');
    keyboard.OnKeyUp('D');
    EXPECT_EQ(keyboard.GetHeldKey(), 0); // W is still down, but waits for its next repeat
    keyboard.OnKeyDown(kW, true);
    keyboard.OnKeyDown(KeyboardInteractor::KeyAlt, false);
    EXPECT_EQ(registry().modifierKeys, KeyboardInteractor::ModifierAlt);
    // A window without focus may never get the key-up events, so the held key and the shared
    // modifier bits are both dropped here; otherwise the avatar could keep moving.
    keyboard.OnFocusLost();
    EXPECT_EQ(registry().modifierKeys, 0);
    EXPECT_EQ(keyboard.GetHeldKey(), 0);
}

TEST_F(KeyboardTest, ExamineOrbitsAndModifierRowsFallBackToRowZero) {
    const int examine = Mode("EXAMINE");
    struct Case {
        int mode;
        uint8_t modifiers;
        int action;
        float multiplier;
    };
    const Case cases[] = {
        {examine, 0, 10, 1.57f},         {examine, 1, 10, 3.14f},          {examine, 4, 10, 0.1f},
        {Mode("WALK"), 4, 2, -1.0f},     {Mode("FLY"), 4, 2, -1.0f},       {Mode("WALK"), 6, 2, -1.0f},
    };
    for (const Case& c : cases) {
        // The modifier bits are themselves the row number, and a row the mode lacks becomes row 0.
        // EXAMINE has a row 4 for Alt with multiplier 0.1; WALK has none, so 4 and 6 both end at
        // row 0 with -1.
        const size_t row = NavigationProfile::ChooseRow(keyboard.GetRowCount(c.mode), c.modifiers);
        const KeyboardInteractor::Binding binding = keyboard.GetBinding(c.mode, static_cast<int>(row), kW);
        EXPECT_TRUE(binding.enabled);
        EXPECT_EQ(binding.action, c.action) << c.mode << " " << int(c.modifiers);
        EXPECT_FLOAT_EQ(binding.multiplier, c.multiplier) << c.mode << " " << int(c.modifiers);
    }
}

TEST_F(KeyboardTest, KeyNamesFollowTheirCharacterCodes) {
    struct Case {
        const char* name;
        bool parsed;
        int code;
    };
    // A single character gives its own code without case folding, and bracketed names must be in
    // capitals. The last name is one byte above 127, read as a signed char: 195 - 256 = -61.
    const Case cases[] = {{"W", true, 87}, {"w", true, 119}, {"[UP]", true, 38}, {"[up]", false, 0},
                          {"[F12]", true, 123}, {"", false, 0}, {"\xC3", true, -61}};
    for (const Case& c : cases) {
        int code = 0;
        EXPECT_EQ(KeyboardInteractor::ParseKeyName(c.name, code), c.parsed) << c.name;
        if (c.parsed) {
            EXPECT_EQ(code, c.code) << c.name;
        }
    }
}

TEST_F(KeyboardTest, SettingsProfileReplacesTheModesAndAddsItsBindings) {
    auto& r = registry();
    r.SetSetting("config/interface/navigationModes/WALK/keyboard/fwd/action", 2);
    // A lower-case w parses to 119, which as a key code is F8 (F12 is 123), not the W key.
    r.SetSetting("config/interface/navigationModes/WALK/keyboard/fwd/key", std::string("w"));
    r.SetSetting("config/interface/navigationModes/WALK/keyboard/fwd/multiplier", -3.0f);
    r.SetSetting("config/interface/navigationModes/WALK/keyboard/bad/action", 2);
    r.SetSetting("config/interface/navigationModes/WALK/keyboard/bad/key", std::string("S"));
    r.SetSetting("config/interface/navigationModes/WALK/keyboard/bad/multiplier", 3); // an Int: passed over
    r.SetSetting("config/interface/navigationModes/EXAMINE/collision", false);
    NavigationProfile::ReadNavigationModes(r);
    // The modes named in the settings replace the built-in ones instead of joining them. One
    // collision entry is enough to make EXAMINE a mode.
    EXPECT_EQ(r.GetNavigationTypeCount(), 2u);
    EXPECT_EQ(r.GetNavigationTypeId("EXAMINE"), 1);
    EXPECT_EQ(r.GetNavigationTypeId("NONE"), -1);
    EXPECT_FALSE(r.GetNavigationTypeGravity(0)); // WALK without a gravity entry
    EXPECT_FALSE(r.GetNavigationTypeCollision(1));

    // The fixture's interactor was built before the profile was read, so a new one is needed to
    // pick up these bindings.
    KeyboardInteractor fromSettings(&r);
    EXPECT_EQ(fromSettings.GetRowCount(0), 1u);
    const KeyboardInteractor::Binding f8 = fromSettings.GetBinding(0, 0, 119);
    EXPECT_TRUE(f8.enabled);
    EXPECT_FLOAT_EQ(f8.multiplier, -3.0f);
    EXPECT_FALSE(fromSettings.GetBinding(0, 0, kW).enabled);
    // The Int multiplier drops the whole binding; it does not fall back to a default factor.
    EXPECT_FALSE(fromSettings.GetBinding(0, 0, 'S').enabled);
}

TEST_F(KeyboardTest, KeyboardNavigationNeedsTheAvatarsKeyboardBit) {
    env.Avatar().SetNavigationMode(Mode("FLY"));
    // The same key in the same mode moves the avatar by -1 in the first test, so the 0 below comes
    // from the device setting alone.
    env.Avatar().SetNavigationDevices({"DISABLE:KEYBOARD"});
    keyboard.OnKeyDown(kW, false);
    runtimetest::ExpectNear(Frame(), {0, 0, 0});
}

} // namespace
