#pragma once

#include "core/abstract/KeyDeviceSensorBase.h"
#include "core/fields/SF.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/interaction/InteractionNode.h"

#include <cstdint>
#include <string>

namespace core {

class NodeField;
class RootContext;

// Reports single key presses and releases: action keys by number, letters, digits and space as
// one-character strings, and the states of Shift, Control and Alt.
class KeySensor : public InteractionNode<KeySensor, KeyDeviceSensorBase> {
public:
    explicit KeySensor(RootContext* rootContext);
    ~KeySensor() override;

    static void BuildFieldTable(FieldTable<KeySensor>& table);
    // The action-key number of a virtual-key code, 0 for a key that is no action key.
    static int ActionKey(uint8_t keyCode);

    bool AddParent(NodeField* field) override;
    void OnKeyDown(uint8_t keyCode, bool isRepeat) override;
    void OnKeyUp(uint8_t keyCode) override;
    void OnCharacter(uint16_t) override {}

    SF<int> actionKeyPress;
    SF<int> actionKeyRelease;
    SF<bool> altKey;
    SF<bool> controlKey;
    SF<std::string> keyPress;
    SF<std::string> keyRelease;
    SF<bool> shiftKey;

private:
    SF<bool>* _Modifier(uint8_t keyCode);
};

} // namespace core
