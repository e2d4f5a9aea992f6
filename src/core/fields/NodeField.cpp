#include "core/fields/NodeField.h"

#include "core/fields/MFField.h"
#include "core/fields/SFField.h"
#include "core/node/NodeBase.h"
#include "core/routes/FieldRouteList.h"
#include "core/routes/IS.h"

namespace core {

NodeField::~NodeField() {
    if (!m_routeList)
        return;
    m_routeList->DeleteAllRoutes();
    delete m_routeList;
    m_routeList = nullptr;
}

NodeBase* NodeField::GetOwnerNode() const {
    return nullptr;
}

bool NodeField::ValueEquals(const NodeField&) const {
    return false;
}

NodeField& NodeField::SetValue(const NodeField& source) {
    const bool single = IsSingleValued();
    if (single != source.IsSingleValued())
        return *this;
    if (single)
        static_cast<SFField&>(*this).SetValue(static_cast<const SFField&>(source));
    else
        static_cast<MFField&>(*this).SetValue(static_cast<const MFField&>(source));
    return *this;
}

bool NodeField::Equals(const NodeField& other) const {
    const bool single = IsSingleValued();
    if (single != other.IsSingleValued())
        return false;
    if (single)
        return static_cast<const SFField&>(*this).Equals(static_cast<const SFField&>(other));
    return static_cast<const MFField&>(*this).Equals(static_cast<const MFField&>(other));
}

void NodeField::SendEvent() {
    if (m_routeList)
        m_routeList->QueueAll();
}

bool NodeField::AddRoute(Route* route) {
    EnsureRouteList().AddRoute(route);
    return true;
}

void NodeField::RemoveRoute(Route* route) {
    if (m_routeList)
        m_routeList->RemoveRoute(route);
}

FieldRouteList& NodeField::EnsureRouteList() {
    if (!m_routeList)
        m_routeList = new FieldRouteList();
    return *m_routeList;
}

bool NodeField::HasISIndices() const {
    return m_routeList && m_routeList->HasISIndices();
}

IS* NodeField::MakeIS(NodeBase* sourceNode, NodeField* destField, NodeBase* destNode, uint16_t destIndex) {
    if (m_routeList) {
        for (size_t i = 0; i < m_routeList->GetRouteCount(); ++i) {
            Route* route = m_routeList->GetRoute(i);
            if (!route->IsImmediate() || !route->GetDestinationNode())
                continue;
            IS* is = dynamic_cast<IS*>(route);
            if (is && is->GetDestinationNode()->GetField(is->GetDestinationIndex()) == destField)
                return is;
        }
    }
    return new IS(this, sourceNode, destNode, destIndex);
}

} // namespace core
