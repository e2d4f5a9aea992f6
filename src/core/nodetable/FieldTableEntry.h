#pragma once

#include "core/nodetable/FieldData.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace core {

class NodeField;

// One field of node class T: its description plus how a node of T hands out the field
// (getter) and takes a value for it (input handler). Both are applied to whichever node
// answers, so one entry serves every node of the type. Entries of per-node tables carry
// neither.
template <class T> class FieldTableEntry : public FieldData {
public:
    using Getter = std::function<NodeField*(T&)>;
    using Handler = std::function<void(T&, NodeField*)>;

    FieldTableEntry(int typeCode, std::string name, int accessCode, uint16_t index, Getter getter,
                    Handler handler)
        : FieldData(typeCode, std::move(name), accessCode, index), m_getter(std::move(getter)),
          m_handler(std::move(handler)) {}
    FieldTableEntry(const FieldTableEntry&) = delete;
    FieldTableEntry& operator=(const FieldTableEntry&) = delete;
    ~FieldTableEntry() override = default;

    bool HasGetter() const { return static_cast<bool>(m_getter); }
    bool HasHandler() const { return static_cast<bool>(m_handler); }

    NodeField* GetField(T& node) const { return m_getter ? m_getter(node) : nullptr; }

    // An entry without a handler takes no values.
    void SetField(T& node, NodeField* value) const {
        if (m_handler)
            m_handler(node, value);
    }

private:
    Getter m_getter;
    Handler m_handler;
};

} // namespace core
