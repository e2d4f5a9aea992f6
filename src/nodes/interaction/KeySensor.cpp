/*
 * Translates key codes into action numbers, typed characters and modifier states. Both handlers
 * sort a key the same way: first the action table, then letters and space, then the modifiers, and
 * a key stops at the first group that claims it. Digits are the exception, as they count as action
 * keys and also yield a character.
 */
#include "nodes/interaction/KeySensor.h"

#include "core/nodetable/NodeTypeNumbers.h"

#include <array>

namespace core {

namespace {

// Indexed by every possible key code, so that codes past the last action key read 0.
constexpr std::array<uint8_t, 256> MakeActionKeys() {
    // The braces set every entry to 0, which callers read as "not an action key". No action may
    // therefore be numbered 0.
    std::array<uint8_t, 256> table{};
    // Codes 112 to 123 map to actions 1 to 12.
    for (int i = 0; i < 12; ++i)
        table[112 + i] = static_cast<uint8_t>(1 + i); // F1 to F12
    // Each pair is a key code followed by its action number, so code 36 gives action 13. A code
    // must appear in just one pair or run, because a later assignment would overwrite an earlier
    // one.
    const int rows[][2] = {{36, 13},  {35, 14},  {33, 15},  {34, 16},  {38, 17},  {40, 18},  {37, 19},
                           {39, 20},  {8, 21},   {9, 22},   {13, 23},  {19, 24},  {20, 25},  {27, 26},
                           {45, 27},  {46, 28},  {106, 50}, {107, 51}, {109, 52}, {110, 53}, {111, 54},
                           {144, 55}, {145, 56}, {91, 57},  {92, 58},  {93, 59}};
    for (const auto& row : rows)
        table[row[0]] = static_cast<uint8_t>(row[1]);
    // Codes 48 to 57 become 30 to 39 and codes 96 to 105 become 40 to 49, so the two sets of
    // digits remain distinguishable by action number.
    for (int i = 0; i < 10; ++i) {
        table[48 + i] = static_cast<uint8_t>(30 + i); // main keyboard digits
        table[96 + i] = static_cast<uint8_t>(40 + i); // keypad digits
    }
    // Codes 186 to 192 become 60 to 66, and the run below continues with 219 to 222 as 67 to 70.
    for (int i = 0; i < 7; ++i)
        table[186 + i] = static_cast<uint8_t>(60 + i);
    for (int i = 0; i < 4; ++i)
        table[219 + i] = static_cast<uint8_t>(67 + i);
    return table;
}

constexpr std::array<uint8_t, 256> kActionKeys = MakeActionKeys();

// The digit a main-keyboard or keypad digit key types, or 0.
char DigitOfKey(uint8_t keyCode) {
    // These codes equal the ASCII characters '0' to '9' and need no conversion. Keypad codes are
    // 48 higher: 101 - 48 = 53, which is '5'.
    if (keyCode >= 48 && keyCode <= 57)
        return static_cast<char>(keyCode);
    if (keyCode >= 96 && keyCode <= 105)
        return static_cast<char>(keyCode - 48);
    return 0;
}

bool IsLetterOrSpaceKey(uint8_t keyCode) {
    return (keyCode >= 65 && keyCode <= 90) || keyCode == 32;
}

} // namespace

KeySensor::KeySensor(RootContext* rootContext) : InteractionNode(rootContext) {
    SetNodeType(NodeTypeKeySensor);
}

KeySensor::~KeySensor() {
    // Must come before the object is gone, as it undoes the AddToContext call made when a parent
    // was added.
    RemoveFromContext();
    DeleteOutputRoutes();
}

int KeySensor::ActionKey(uint8_t keyCode) {
    // An eight-bit code can't index outside the 256 entries, so no range check is needed.
    return kActionKeys[keyCode];
}

void KeySensor::BuildFieldTable(FieldTable<KeySensor>& table) {
    using T = KeySensor;
    table.SetName("KeySensor");
    // Reaches the field through GetEnabled because enabled is held in m_enabled and not in a
    // public member of this class.
    table.AddEntry(
        FieldCode::SFBool, "enabled", AccessCode::InputOutput,
        [](T& node) -> NodeField* { return node.GetEnabled(); },
        [](T& node, NodeField* value) { node.SetEnabled(value); });
    table.AddEntry(FieldCode::SFInt32, "actionKeyPress", AccessCode::OutputOnly, &T::actionKeyPress);
    table.AddEntry(FieldCode::SFInt32, "actionKeyRelease", AccessCode::OutputOnly, &T::actionKeyRelease);
    table.AddEntry(FieldCode::SFBool, "altKey", AccessCode::OutputOnly, &T::altKey);
    table.AddEntry(FieldCode::SFBool, "controlKey", AccessCode::OutputOnly, &T::controlKey);
    AddOutputEntry(table, FieldCode::SFBool, "isActive", &SensorBase::GetIsActiveField);
    table.AddEntry(FieldCode::SFString, "keyPress", AccessCode::OutputOnly, &T::keyPress);
    table.AddEntry(FieldCode::SFString, "keyRelease", AccessCode::OutputOnly, &T::keyRelease);
    table.AddEntry(FieldCode::SFBool, "shiftKey", AccessCode::OutputOnly, &T::shiftKey);
    table.AddMetadataEntry();
}

bool KeySensor::AddParent(NodeField* field) {
    if (!NodeBase::AddParent(field))
        return false;
    AddToContext();
    return true;
}

SF<bool>* KeySensor::_Modifier(uint8_t keyCode) {
    // These three codes have no entry in the action table; given one, they would be claimed
    // earlier and never get here.
    switch (keyCode) {
    case 16:
        return &shiftKey;
    case 17:
        return &controlKey;
    case 18:
        return &altKey;
    default:
        return nullptr;
    }
}

void KeySensor::OnKeyDown(uint8_t keyCode, bool isRepeat) {
    if (!m_enabled.GetValue())
        return;
    // Set ahead of the repeat checks, so automatic repeats of a held key set it too, while
    // keyPress and actionKeyPress react only to the first press.
    m_isActive.SetValueAndNotify(true);
    // Code 53 sends action 35 and then keyPress "5"; keypad code 101 sends action 45 and the same
    // "5".
    if (const int action = ActionKey(keyCode)) {
        if (isRepeat)
            return;
        actionKeyPress.SetValueAndNotify(action);
        if (const char digit = DigitOfKey(keyCode))
            keyPress.SetValueAndNotify(std::string(1, digit));
        return;
    }
    // The code itself is used as the character, so code 65 gives "A" whether or not shift is held.
    if (IsLetterOrSpaceKey(keyCode)) {
        if (!isRepeat)
            keyPress.SetValueAndNotify(std::string(1, static_cast<char>(keyCode)));
        return;
    }
    // The modifier's current value filters repeats here: once it is true, further key-down reports
    // send nothing.
    if (SF<bool>* modifier = _Modifier(keyCode); modifier && !modifier->GetValue())
        modifier->SetValueAndNotify(true);
}

void KeySensor::OnKeyUp(uint8_t keyCode) {
    if (!m_enabled.GetValue())
        return;
    m_isActive.SetValueAndNotify(false);
    // Mirrors the order in OnKeyDown, so a key is released through the same group that reported
    // its press: code 53 sends release of action 35 and then "5".
    if (const int action = ActionKey(keyCode)) {
        actionKeyRelease.SetValueAndNotify(action);
        if (const char digit = DigitOfKey(keyCode))
            keyRelease.SetValueAndNotify(std::string(1, digit));
        return;
    }
    if (IsLetterOrSpaceKey(keyCode)) {
        keyRelease.SetValueAndNotify(std::string(1, static_cast<char>(keyCode)));
        return;
    }
    // A modifier that isn't marked as down sends nothing on release.
    if (SF<bool>* modifier = _Modifier(keyCode); modifier && modifier->GetValue())
        modifier->SetValueAndNotify(false);
}

} // namespace core
