/*
 * Dispatches copy and compare to the single- or multiple-value base and manages the routes
 * attached to a field. All route state sits in m_routes: 0 for none, a route pointer with the low
 * bit set for one, or a plain pointer to a list. A second route or a request for the list turns
 * the lone form into a list, and nothing here turns a list back. Code therefore reads the word
 * through _LoneRoute and _List.
 */
#include "core/fields/NodeField.h"

#include "core/fields/MFField.h"
#include "core/fields/SFField.h"
#include "core/node/NodeBase.h"
#include "core/routes/FieldRouteList.h"
#include "core/routes/IS.h"

namespace core {

NodeField::~NodeField() {
    if (!m_routes)
        return;
    // The routes go first; what is left in m_routes is then a list or 0, and deleting null does
    // nothing.
    _DeleteRoutes();
    delete _List();
    m_routes = 0;
}

NodeBase* NodeField::GetOwnerNode() const {
    return nullptr;
}

bool NodeField::ValueEquals(const NodeField&) const {
    return false;
}

NodeField& NodeField::SetValue(const NodeField& source) {
    const bool single = IsSingleValued();
    // The casts below rest on this flag, so a mix of the two kinds has to be turned away first.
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

void NodeField::QueueRoutes() {
    if (Route* route = _LoneRoute())
        route->Queue();
    else if (FieldRouteList* list = _List())
        list->QueueAll();
}

bool NodeField::AddRoute(Route* route) {
    if (m_routes == 0) {
        m_routes = reinterpret_cast<uintptr_t>(route) | kLoneRoute;
        return true;
    }
    EnsureRouteList().AddRoute(route);
    return true;
}

void NodeField::RemoveRoute(Route* route) {
    if (Route* lone = _LoneRoute()) {
        if (lone == route)
            m_routes = 0;
        return;
    }
    if (FieldRouteList* list = _List())
        list->RemoveRoute(route);
}

FieldRouteList* NodeField::_ListAroundLoneRoute() const {
    auto* list = new FieldRouteList();
    // The route is read out of m_routes before that word is overwritten with the list pointer.
    list->AddRoute(_LoneRoute());
    m_routes = reinterpret_cast<uintptr_t>(list);
    return list;
}

FieldRouteList& NodeField::EnsureRouteList() {
    if (m_routes == 0)
        m_routes = reinterpret_cast<uintptr_t>(new FieldRouteList());
    return *GetRouteList();
}

bool NodeField::HasRoutes() const {
    if (_LoneRoute())
        return true;
    // A list can exist without routes, for example right after EnsureRouteList made it.
    const FieldRouteList* list = _List();
    return list && !list->IsEmpty();
}

bool NodeField::HasISIndices() const {
    const FieldRouteList* list = _List();
    return list && list->HasISIndices();
}

void NodeField::_DeleteRoutes() {
    // A loop, because m_routes is read again after each disconnect and may hold a different route
    // by then.
    while (Route* lone = _LoneRoute()) {
        lone->Disconnect();
        // A route that did not leave the field by itself must not be met again.
        if (_LoneRoute() == lone)
            m_routes = 0;
        delete lone;
    }
    if (FieldRouteList* list = _List())
        list->DeleteAllRoutes();
}

IS* NodeField::MakeIS(NodeBase* sourceNode, NodeField* destField, NodeBase* destNode, uint16_t destIndex) {
    // Accepts an existing route if it is immediate, is an IS and ends in destField. The
    // destination node is tested for null first because the last step looks the field up through
    // it. destNode and destIndex play no part in the match.
    const auto into = [destField](Route* route) -> IS* {
        if (!route->IsImmediate() || !route->GetDestinationNode())
            return nullptr;
        auto* is = dynamic_cast<IS*>(route);
        if (!is || is->GetDestinationNode()->GetField(is->GetDestinationIndex()) != destField)
            return nullptr;
        return is;
    };
    if (Route* lone = _LoneRoute()) {
        if (IS* is = into(lone))
            return is;
    } else if (const FieldRouteList* list = _List()) {
        for (size_t i = 0; i < list->GetRouteCount(); ++i)
            if (IS* is = into(list->GetRoute(i)))
                return is;
    }
    return new IS(this, sourceNode, destNode, destIndex);
}

} // namespace core
