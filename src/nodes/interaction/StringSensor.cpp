#include "nodes/interaction/StringSensor.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

namespace {

bool IsHighSurrogate(uint16_t code) {
    return code >= 0xD800 && code <= 0xDBFF;
}

bool IsLowSurrogate(uint16_t code) {
    return code >= 0xDC00 && code <= 0xDFFF;
}

void AppendTypedCharacter(std::string& text, uint32_t c) {
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Drops the last whole UTF-8 character: its continuation bytes and the byte that leads them.
void EraseLastCharacter(std::string& text) {
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
        text.pop_back();
    if (!text.empty())
        text.pop_back();
}

} // namespace

StringSensor::StringSensor(RootContext* rootContext) : InteractionNode(rootContext) {
    SetNodeType(NodeTypeStringSensor);
}

StringSensor::~StringSensor() {
    RemoveFromContext();
    DeleteOutputRoutes();
}

void StringSensor::BuildFieldTable(FieldTable<StringSensor>& table) {
    using T = StringSensor;
    table.SetName("StringSensor");
    table.AddEntry(FieldCode::SFBool, "deletionAllowed", AccessCode::InputOutput, &T::deletionAllowed,
                   [](T& node, NodeField* value) { StoreDelivered(node.deletionAllowed, value); });
    table.AddEntry(
        FieldCode::SFBool, "enabled", AccessCode::InputOutput,
        [](T& node) -> NodeField* { return node.GetEnabled(); },
        [](T& node, NodeField* value) { node.SetEnabled(value); });
    table.AddEntry(FieldCode::SFString, "enteredText", AccessCode::OutputOnly, &T::enteredText);
    table.AddEntry(FieldCode::SFString, "finalText", AccessCode::OutputOnly, &T::finalText);
    AddOutputEntry(table, FieldCode::SFBool, "isActive", &SensorBase::GetIsActiveField);
    table.AddMetadataEntry();
}

bool StringSensor::AddParent(NodeField* field) {
    if (!NodeBase::AddParent(field))
        return false;
    AddToContext();
    return true;
}

void StringSensor::OnKeyDown(uint8_t keyCode, bool) {
    if (!m_enabled.GetValue())
        return;
    if (keyCode == 13) {
        if (m_isActive.GetValue())
            m_isActive.SetValueAndNotify(false);
        finalText.SetValueAndNotify(enteredText.GetValue());
        enteredText.GetValue().clear();
        m_highSurrogate = 0;
        return;
    }
    if (keyCode == 8 && deletionAllowed.GetValue() && !enteredText.GetValue().empty()) {
        EraseLastCharacter(enteredText.GetValue());
        enteredText.SendEvent();
    }
}

void StringSensor::OnCharacter(uint16_t code) {
    if (!m_enabled.GetValue() || code == 0 || code == 8 || code == 13)
        return;
    if (IsHighSurrogate(code)) {
        m_highSurrogate = code;
        return;
    }
    if (IsLowSurrogate(code)) {
        // A second half without its first is no character.
        if (!m_highSurrogate)
            return;
        const uint32_t codePoint = 0x10000 + ((uint32_t(m_highSurrogate) - 0xD800) << 10) + (code - 0xDC00);
        m_highSurrogate = 0;
        _Append(codePoint);
        return;
    }
    m_highSurrogate = 0;
    _Append(code);
}

void StringSensor::_Append(uint32_t codePoint) {
    if (!m_isActive.GetValue())
        m_isActive.SetValueAndNotify(true);
    AppendTypedCharacter(enteredText.GetValue(), codePoint);
    enteredText.SendEvent();
}

} // namespace core
