#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace core {

// The description of one field: type code, name, index in its table and access code.
class FieldData {
public:
    FieldData() = default;
    FieldData(int typeCode, std::string name, int accessCode, uint16_t index)
        : m_typeCode(typeCode), m_name(std::move(name)), m_index(index), m_accessCode(accessCode) {}
    FieldData(const FieldData&) = default;
    FieldData& operator=(const FieldData&) = default;
    virtual ~FieldData() = default;

    int GetTypeCode() const { return m_typeCode; }
    const std::string& GetName() const { return m_name; }
    uint16_t GetIndex() const { return m_index; }
    int GetAccessCode() const { return m_accessCode; }
    // The field's input handler stores the delivered list whole and reads nothing of the field's value
    // first, so the field's own object, changed in place, may be delivered to it as the new value.
    bool TakesOwnValue() const { return m_takesOwnValue; }
    void SetTakesOwnValue() { m_takesOwnValue = true; }

    void SetTypeCode(int typeCode) { m_typeCode = typeCode; }
    void SetName(std::string name) { m_name = std::move(name); }
    void SetIndex(uint16_t index) { m_index = index; }
    void SetAccessCode(int accessCode) { m_accessCode = accessCode; }

private:
    int32_t m_typeCode = 63;
    std::string m_name;
    uint16_t m_index = 0xFFFF;
    bool m_takesOwnValue = false;
    int32_t m_accessCode = 0;
};

} // namespace core
