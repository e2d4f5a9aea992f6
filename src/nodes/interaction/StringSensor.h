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

// Collects typed characters into a UTF-8 string that Enter finishes.
class StringSensor : public InteractionNode<StringSensor, KeyDeviceSensorBase> {
public:
    explicit StringSensor(RootContext* rootContext);
    ~StringSensor() override;

    static void BuildFieldTable(FieldTable<StringSensor>& table);

    bool AddParent(NodeField* field) override;
    void OnKeyDown(uint8_t keyCode, bool isRepeat) override;
    void OnKeyUp(uint8_t) override {}
    void OnCharacter(uint16_t code) override;

    SF<bool> deletionAllowed{true};
    SF<std::string> enteredText;
    SF<std::string> finalText;

private:
    void _Append(uint32_t codePoint);

    // The first half of a surrogate pair, waiting for its second half.
    uint16_t m_highSurrogate = 0;
};

} // namespace core
