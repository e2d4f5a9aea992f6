#pragma once

#include "core/fields/CreateField.h"
#include "core/fields/FieldCodes.h"
#include "core/fields/NodeField.h"
#include "core/nodetable/FieldTable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace core {

class NodeBase;

// The field table and field objects of one node whose fields the scene may extend: the
// built-in fields come first and stay members of the node; declared fields follow in the
// order of declaration and belong to this list.
template <class T> class DeclaredFieldList {
public:
    DeclaredFieldList(NodeBase& owner, const char* name, int typeNumber)
        : m_owner(owner), m_table(std::make_unique<FieldTable<T>>()) {
        m_table->SetName(name);
        m_table->SetTypeNumber(typeNumber);
    }

    void AddBuiltIn(NodeField* field, const char* name, int accessCode) {
        m_table->AddEntry(field->GetType(), name, accessCode);
        m_fields.push_back(field);
        m_builtInCount = m_fields.size();
    }

    // False, with nothing changed, when the name is taken, the type has no field class or the
    // index space is full.
    bool Declare(int typeCode, const std::string& name, int accessCode) {
        if (m_table->GetFieldIndex(name) != kNoIndex || m_fields.size() >= kNoIndex)
            return false;
        std::unique_ptr<NodeField> field(CreateField(typeCode, &m_owner));
        if (!field)
            return false;
        m_table->AddEntry(typeCode, name, accessCode);
        m_fields.push_back(field.get());
        m_declared.push_back(std::move(field));
        return true;
    }

    // A clone's list: the source's declarations with empty values, in the same order; the
    // values follow when the clone copies its fields.
    void DeclareLike(const DeclaredFieldList& source) {
        for (size_t i = source.m_builtInCount; i < source.m_fields.size(); ++i) {
            const FieldData* entry = source.m_table->GetEntry(static_cast<uint16_t>(i));
            if (Declare(entry->GetTypeCode(), entry->GetName(), entry->GetAccessCode()) &&
                entry->TakesOwnValue())
                m_table->LastEntryTakesOwnValue();
        }
    }

    // The field at the index when a value of that type may be stored in it (a url list also
    // takes plain strings); null otherwise, so a mistyped delivery changes nothing.
    NodeField* GetForValue(uint16_t index, const NodeField* value) const {
        NodeField* field = Get(index);
        if (!field || !value)
            return nullptr;
        const int want = field->GetType();
        const int got = value->GetType();
        if (want == got || (want == FieldCode::MFURL && got == FieldCode::MFString))
            return field;
        return nullptr;
    }

    NodeField* Get(uint16_t index) const { return index < m_fields.size() ? m_fields[index] : nullptr; }
    FieldTable<T>* GetTable() const { return m_table.get(); }
    size_t GetCount() const { return m_fields.size(); }

private:
    static constexpr uint16_t kNoIndex = 0xFFFF;

    NodeBase& m_owner;
    std::unique_ptr<FieldTable<T>> m_table;
    std::vector<NodeField*> m_fields;
    std::vector<std::unique_ptr<NodeField>> m_declared;
    size_t m_builtInCount = 0;
};

} // namespace core
