#pragma once

#include "core/nodetable/FieldTable.h"

#include <cstdint>

namespace core {

class NodeData;
class NodeField;

// The field-table side of a node class T with a shared table: T derives from
// FieldTableNode<T, Base> instead of Base and gets the table pointer that its factory
// sets, and GetField, SetField and GetNodeData answered through it. A clone constructor
// copies the pointer from its source with SetFieldTable.
template <class T, class Base> class FieldTableNode : public Base {
public:
    using Base::Base;

    void SetFieldTable(FieldTable<T>* table) { m_fieldTable = table; }
    FieldTable<T>* GetFieldTable() const { return m_fieldTable; }

    NodeField* GetField(uint16_t index) override {
        return m_fieldTable ? m_fieldTable->GetField(static_cast<T&>(*this), index) : nullptr;
    }
    void SetField(uint16_t index, NodeField* value) override {
        if (m_fieldTable)
            m_fieldTable->SetField(static_cast<T&>(*this), index, value);
    }
    bool HasInputHandler(uint16_t index) const override {
        const auto* entry = m_fieldTable ? m_fieldTable->GetTableEntry(index) : nullptr;
        return entry && entry->HasHandler();
    }
    NodeData* GetNodeData() const override { return m_fieldTable; }

private:
    // Null for a node made by its constructor alone; only the factory's Create and
    // cloning give a node its type's table.
    FieldTable<T>* m_fieldTable = nullptr;
};

} // namespace core
