#pragma once

#include <cstdint>

#include "core/module/RefCounterBase.h"

namespace core {

class NodeVisitorBase;
class ReadVisitorBase;

// The accept side of every node. A node may be read by nested read visits (a visitor that visits a
// node's children from inside its own visit), and is never visited while a modifying visit runs.
class VisitableBase : public RefCounterBase {
public:
    VisitableBase() = default;
    VisitableBase(const VisitableBase& other);
    VisitableBase& operator=(const VisitableBase&) = delete;
    ~VisitableBase() override;

    virtual void Accept(NodeVisitorBase& visitor) = 0;
    virtual void ConstAccept(ReadVisitorBase& visitor) const = 0;

    uint16_t GetReadVisitCount() const { return m_readVisits; }
    bool IsModifyingVisitRunning() const { return m_modifyingVisit != 0; }

    // Holds a read visit open for its lifetime; false (and no count taken) during a modifying visit.
    class ReadVisitGuard {
    public:
        // Inline: every node of every frame's walks passes through one.
        explicit ReadVisitGuard(const VisitableBase& node) {
            if (node.m_modifyingVisit != 0)
                return;
            m_node = &node;
            ++node.m_readVisits;
        }
        ~ReadVisitGuard() {
            if (m_node)
                --m_node->m_readVisits;
        }
        ReadVisitGuard(const ReadVisitGuard&) = delete;
        ReadVisitGuard& operator=(const ReadVisitGuard&) = delete;
        explicit operator bool() const { return m_node != nullptr; }

    private:
        const VisitableBase* m_node = nullptr;
    };

    // Holds a modifying visit open for its lifetime; false while any visit of the node runs.
    class ModifyingVisitGuard {
    public:
        explicit ModifyingVisitGuard(VisitableBase& node);
        ~ModifyingVisitGuard();
        ModifyingVisitGuard(const ModifyingVisitGuard&) = delete;
        ModifyingVisitGuard& operator=(const ModifyingVisitGuard&) = delete;
        explicit operator bool() const { return m_node != nullptr; }

    private:
        VisitableBase* m_node = nullptr;
    };

private:
    mutable uint16_t m_readVisits = 0;
    uint8_t m_modifyingVisit = 0;
};

} // namespace core
