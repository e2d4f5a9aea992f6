#include "core/routes/Route.h"

#include "core/fields/NodeField.h"
#include "core/names/Namespace.h"
#include "core/node/NodeBase.h"
#include "core/node/RootContextLink.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/routes/RouteDeliveryWatch.h"
#include "core/routes/RouteVector.h"
#include "core/scene/RootContext.h"

namespace core {

namespace {

bool IsProtoInstance(const NodeBase* node) {
    return node->GetNodeType() == NodeTypeProto;
}

} // namespace

Route::Route(uint16_t sourceIndex, NodeBase* sourceNode, uint16_t destIndex, NodeBase* destNode)
    : m_destNode(destNode), m_destIndex(destIndex), m_sourceIndex(sourceIndex), m_sourceNode(sourceNode) {
    m_sourceField = sourceNode ? sourceNode->GetField(sourceIndex) : nullptr;
    if (m_sourceField)
        m_sourceField->AddRoute(this);
    RegisterInNamespace();
    if (m_destNode) {
        m_destNode->AddIncomingRoute(this);
        // The link the destination holds: its context, or nothing once that context is gone.
        if (RootContext* context = m_destNode->GetRootContext(true))
            m_contextLink = context->ShareLink();
    }
}

Route::~Route() {
    if (m_alive)
        *m_alive = false;
    UnregisterFromNamespace();
    if (m_contextLink)
        m_contextLink->Release();
}

std::shared_ptr<const bool> Route::GetLiveness() {
    if (!m_alive)
        m_alive = std::make_shared<bool>(true);
    return m_alive;
}

inline RootContext* Route::PendingContext() const {
    if (m_contextLink)
        return m_contextLink->Get();
    return m_destNode ? m_destNode->GetRootContext(true) : nullptr;
}

void Route::Disconnect() {
    if (m_sourceField)
        m_sourceField->RemoveRoute(this);
    if (m_destNode) {
        if (RootContext* context = PendingContext())
            context->RemovePendingRoute(this);
        m_destNode->RemoveIncomingRoute(this);
    }
    UnregisterFromNamespace();
}

void Route::Deliver() {
    m_eventCount = -1;
    // A route made empty names no field and delivers nothing.
    if (m_destNode && m_sourceField && m_destIndex != 0xFFFF)
        DeliverToNode(*m_destNode, m_destIndex, m_sourceField);
}

void Route::Queue() {
    if (m_destNode)
        if (RootContext* context = PendingContext()) {
            context->QueueRoute(this);
            return;
        }
    // Nowhere to deliver: only counted.
    if (m_eventCount >= 0)
        ++m_eventCount;
}

Namespace* Route::GetNamespace() const {
    if (!m_sourceNode || !m_destNode)
        return nullptr;
    Namespace* innerS = m_sourceNode->GetNamespace(false);
    Namespace* innerD = m_destNode->GetNamespace(false);
    const bool sourceIsInstance = IsProtoInstance(m_sourceNode);
    const bool destIsInstance = IsProtoInstance(m_destNode);
    if (!sourceIsInstance && !destIsInstance)
        return innerD;
    if (!sourceIsInstance)
        return innerD == innerS ? innerD : innerS;
    if (!destIsInstance)
        return innerS == innerD ? innerS : innerD;
    Namespace* outerS = m_sourceNode->GetNamespace(true);
    Namespace* outerD = m_destNode->GetNamespace(true);
    if (outerD == innerS)
        return innerS;
    if (outerS == innerD)
        return innerS;
    return outerD;
}

void Route::SetSource(NodeField* field, uint16_t index) {
    if (m_sourceField)
        m_sourceField->RemoveRoute(this);
    m_sourceField = field;
    m_sourceIndex = index;
    if (m_sourceField)
        m_sourceField->AddRoute(this);
}

void Route::RegisterInNamespace() {
    m_namespace = GetNamespace();
    if (m_namespace)
        m_namespace->GetRouteVector().Add(this);
}

void Route::UnregisterFromNamespace() {
    if (!m_namespace)
        return;
    m_namespace->GetRouteVector().Remove(this);
    m_namespace = nullptr;
}

} // namespace core
