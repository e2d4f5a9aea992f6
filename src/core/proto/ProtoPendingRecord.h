#pragma once

#include <cstdint>
#include <vector>

namespace core {

class ProtoDefinition;

// What an instance of an EXTERNPROTO remembers while its definition is loading: the declaration
// it waits for and which interface fields the scene set on it.
class ProtoPendingRecord {
public:
    ProtoPendingRecord(ProtoDefinition* declaration, size_t fieldCount)
        : m_declaration(declaration), m_setFields(fieldCount, false) {}

    ProtoDefinition* GetDeclaration() const { return m_declaration; }
    void MarkSet(size_t index) {
        if (index < m_setFields.size())
            m_setFields[index] = true;
    }
    bool IsSet(size_t index) const { return index < m_setFields.size() && m_setFields[index]; }

private:
    ProtoDefinition* m_declaration;
    std::vector<bool> m_setFields;
};

} // namespace core
