#pragma once

#include "core/routes/Route.h"

namespace core {

// Ties a prototype interface field to a body field: delivers at once, inside the
// source's SendEvent, guarded against bouncing back through its partner.
class IS final : public Route {
public:
    IS(NodeField* sourceField, NodeBase* sourceNode, NodeBase* destNode, uint16_t destIndex);
    ~IS() override;

    void Disconnect() override;
    void Deliver() override;
    void Queue() override { Deliver(); }
    bool IsImmediate() const override { return true; }

    IS* GetPartner() const { return m_partner; }
    // Makes the two connections each other's partner.
    static void Pair(IS* a, IS* b);

private:
    IS* m_partner = nullptr;
};

} // namespace core
