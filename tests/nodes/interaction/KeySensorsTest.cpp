/*
 * Feeds key and character codes to the world and checks what KeySensor and StringSensor send in
 * answer. The dispatch functions take the world rather than a sensor, so the tests also cover how
 * the key sensor list is filled, ordered and emptied. KeyFixture owns the world and the log, and
 * its Add both places a sensor and watches the named outputs.
 */
#include "InteractionTestEnv.h"

#include "core/abstract/KeyDeviceSensorBase.h"
#include "core/scene/NodeList.h"
#include "nodes/interaction/KeySensor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace core;
using namespace core::interaction_test;

namespace {

using Events = std::vector<std::string>;
using Env = InteractionTestEnv;

constexpr uint8_t kShift = 16;
constexpr uint8_t kUp = 38;
constexpr uint8_t kEnter = 13;
constexpr uint8_t kBackspace = 8;

struct KeyFixture : ::testing::Test {
    // The world keeps the node alive, so tests that need no further access to it ignore the
    // result.
    SPtr<NodeBase> Add(const char* type, std::initializer_list<const char*> outputs) {
        SPtr<NodeBase> node = env.Add(type);
        for (const char* output : outputs)
            log.Watch(*node, output);
        return node;
    }
    void Down(uint8_t key, bool repeat = false) { DispatchKeyDown(*env.world, key, repeat); }
    void Up(uint8_t key) { DispatchKeyUp(*env.world, key); }
    void Type(uint16_t code) { DispatchCharacter(*env.world, code); }
    // This body runs before the members are destroyed, and log goes before env. Clearing the
    // children here lets the sensors leave while the log still exists.
    ~KeyFixture() override { env.world->GetChildren().Clear(); }

    Env env;
    ValueLog log;
};

const std::initializer_list<const char*> kKeyOutputs = {"isActive",   "actionKeyPress", "actionKeyRelease",
                                                        "keyPress",   "keyRelease",     "shiftKey",
                                                        "controlKey", "altKey"};

// A repeated key sends isActive TRUE again but no second press. The up arrow is no character, so
// it reports through the action outputs, as number 17, and sends no keyPress.
TEST_F(KeyFixture, HeldLettersAndActionKeysPressOnceAndRepeatOnlyActivity) {
    Add("KeySensor", kKeyOutputs);
    Down('A');
    Down('A', true);
    Up('A');
    Down(kUp);
    Down(kUp, true);
    Up(kUp);
    EXPECT_EQ(log.Take(), (Events{"isActive TRUE", "keyPress A", "isActive TRUE", "isActive FALSE",
                                  "keyRelease A", "isActive TRUE", "actionKeyPress 17", "isActive TRUE",
                                  "isActive FALSE", "actionKeyRelease 17"}));
}

TEST_F(KeyFixture, DigitsSendTheirActionKeyThenTheirCharacter) {
    Add("KeySensor", {"actionKeyPress", "keyPress", "actionKeyRelease", "keyRelease"});
    // This key is still held when the keypad key goes down, and both presses are reported. The
    // character is 7 for both; the action numbers 37 and 47 tell them apart.
    Down('7');
    Down(103); // keypad 7
    Up(103);
    EXPECT_EQ(log.Take(), (Events{"actionKeyPress 37", "keyPress 7", "actionKeyPress 47", "keyPress 7",
                                  "actionKeyRelease 47", "keyRelease 7"}));
}

TEST_F(KeyFixture, ModifiersReportChangesOnlyAndSurviveDisabling) {
    auto sensor = Add("KeySensor", kKeyOutputs);
    Down(kShift);
    Down(kShift, true);
    Down('A');
    Up('A');
    EXPECT_EQ(log.Take(), (Events{"isActive TRUE", "shiftKey TRUE", "isActive TRUE", "isActive TRUE",
                                  "keyPress A", "isActive FALSE", "keyRelease A"}));
    Env::Put(*sensor, "enabled", false);
    // The disabled sensor does not take part in this release, so shiftKey keeps the TRUE of the
    // earlier press.
    Up(kShift);
    EXPECT_EQ(log.Take(), Events{});
    EXPECT_EQ(Env::Read(*sensor, "shiftKey"), "TRUE");
}

TEST_F(KeyFixture, CodesBeyondTheActionKeysAreNoActionKeys) {
    Add("KeySensor", {"isActive", "actionKeyPress", "keyPress"});
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    // The range holds 33 codes, each of which sends activity alone.
    for (int code = 223; code <= 255; ++code)
        Down(static_cast<uint8_t>(code));
    EXPECT_EQ(log.Take(), Events(33, "isActive TRUE"));
    EXPECT_EQ(KeySensor::ActionKey(222), 70);
    EXPECT_EQ(KeySensor::ActionKey(255), 0);
}

TEST_F(KeyFixture, EverySensorOfTheWorldReceivesEveryKeyInOrderAndOnlyWhileItLives) {
    auto first = Add("KeySensor", {});
    auto second = Add("KeySensor", {});
    log.Watch(*first, "keyPress", "first");
    log.Watch(*second, "keyPress", "second");
    Down('B');
    EXPECT_EQ(log.Take(), (Events{"first B", "second B"}));
    const NodeList& list = env.world->GetFrameList(RootContext::KeySensorList);
    // The two local pointers still hold the sensors, so they stay listed until these are reset.
    env.world->GetChildren().Clear();
    EXPECT_EQ(list.GetCount(), 2u); // losing its parent does not stop a sensor
    first = SPtr<NodeBase>();
    second = SPtr<NodeBase>();
    EXPECT_EQ(list.GetCount(), 0u);
    // Dispatching to the now empty list must not reach the destroyed sensors.
    Down('B');
}

TEST_F(KeyFixture, AStringSensorCollectsTextUntilEnter) {
    Add("StringSensor", {"isActive", "enteredText", "finalText"});
    Type('a');
    Type('b');
    Down(kBackspace);
    Type('c');
    Type('\t');
    Down(kEnter);
    // The first Enter sent the text and emptied it, so this one sends an empty finalText, logged
    // as the bare name. No second isActive FALSE comes, since activity had already ended.
    Down(kEnter);
    EXPECT_EQ(log.Take(),
              (Events{"isActive TRUE", "enteredText a", "enteredText ab", "enteredText a", "enteredText ac",
                      "enteredText ac\t", "isActive FALSE", "finalText ac\t", "finalText"})); // an empty text
}

TEST_F(KeyFixture, BackspaceRemovesWholeCharactersAndSurrogatePairsAreOneCharacter) {
    auto sensor = Add("StringSensor", {});
    Type(0xE9);   // é, two bytes
    Type(0xD83D); // the two halves of U+1F600, four bytes
    Type(0xDE00);
    Type(0xDE01); // a second half alone is dropped
    // The pair joins as 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The text is now two characters
    // in six bytes, and one backspace has to take off the last four together.
    EXPECT_EQ(Env::Read(*sensor, "enteredText"), "\xC3\xA9\xF0\x9F\x98\x80");
    Down(kBackspace);
    EXPECT_EQ(Env::Read(*sensor, "enteredText"), "\xC3\xA9");
    Down(kBackspace);
    EXPECT_EQ(Env::Read(*sensor, "enteredText"), "");
    Env::Put(*sensor, "deletionAllowed", false);
    Type('x');
    Down(kBackspace);
    EXPECT_EQ(Env::Read(*sensor, "enteredText"), "x");
}

} // namespace
