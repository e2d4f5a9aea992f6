#include "core/routes/IS.h"

#include "core/fields/NodeField.h"
#include "core/node/NodeBase.h"
#include "core/routes/RouteDeliveryWatch.h"

namespace core {

IS::IS(NodeField* sourceField, NodeBase* sourceNode, NodeBase* destNode, uint16_t destIndex) {
    m_sourceField = sourceField;
    m_sourceNode = sourceNode;
    m_destNode = destNode;
    m_destIndex = destIndex;
    if (m_sourceField)
        m_sourceField->AddRoute(this);
    if (m_destNode)
        m_destNode->AddIncomingRoute(this);
}

IS::~IS() {
    if (m_partner && m_partner->m_partner == this)
        m_partner->m_partner = nullptr;
}

void IS::Disconnect() {
    if (m_sourceField)
        m_sourceField->RemoveRoute(this);
    if (m_destNode)
        m_destNode->RemoveIncomingRoute(this);
}

void IS::Deliver() {
    if (m_delivering || !m_destNode || !m_sourceField)
        return;
    m_delivering = 1;
    IS* partner = m_partner;
    if (partner)
        partner->m_delivering = 1;
    DeliverToNode(*m_destNode, m_destIndex, m_sourceField);
    // The partner may have been deleted by the delivery; it clears our pointer when it goes.
    if (m_partner)
        m_partner->m_delivering = 0;
    m_delivering = 0;
}

void IS::Pair(IS* a, IS* b) {
    if (!a || !b || a == b)
        return;
    a->m_partner = b;
    b->m_partner = a;
}

} // namespace core
