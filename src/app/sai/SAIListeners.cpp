#include "app/sai/SAIListeners.h"

#include <algorithm>

#include "app/sai/SAIPageObject.h"
#include "core/fields/NodeField.h"
#include "core/node/NodeBase.h"
#include "core/routes/DeleteFieldRoutes.h"
#include "services/Registry.h"
#include "services/util/TimeValues.h"

namespace core {

namespace {

// The page's locales: the system default for name look-ups, the user default for calls.
constexpr uint32_t kSAINameLocale = 0x0800;
constexpr uint32_t kSAICallLocale = 0x0400;

void SAICallPage(SAIPageObject* object, const char* method, const std::vector<SAIPageArgument>& arguments) {
    if (!object)
        return;
    int32_t id = 0;
    object->GetIdOfName(method, kSAINameLocale, id);
    object->Invoke(id, kSAICallLocale, arguments);
}

void SAIHold(SAIPageObject* object) {
    if (object)
        object->AddRef();
}

void SAIDrop(SAIPageObject* object) {
    if (object)
        object->Release();
}

} // namespace

SAIBrowserEventListener::SAIBrowserEventListener(SAIPageObject* listener, SAIPageObject* eventObject)
    : m_listener(listener), m_eventObject(eventObject) {
    SAIHold(m_listener);
    SAIHold(m_eventObject);
}

SAIBrowserEventListener::~SAIBrowserEventListener() {
    SAIDrop(m_eventObject);
    SAIDrop(m_listener);
}

void SAIBrowserEventListener::BrowserChanged(int eventId) {
    SAIPageArgument argument;
    argument.type = SAIPageArgument::kInt;
    argument.intValue = eventId;
    SAICallPage(m_listener, "browserChanged", {argument});
}

SAIBrowserListeners::~SAIBrowserListeners() {
    while (!m_listeners.empty())
        Remove(m_listeners.back()->GetListener());
}

void SAIBrowserListeners::Add(SAIPageObject* listener, SAIPageObject* eventObject) {
    if (!listener)
        return;
    m_listeners.push_back(std::make_unique<SAIBrowserEventListener>(listener, eventObject));
    m_registry->GetBrowserListeners().push_back(m_listeners.back().get());
}

bool SAIBrowserListeners::Remove(SAIPageObject* listener) {
    bool removed = false;
    std::vector<BrowserEventListenerBase*>& list = m_registry->GetBrowserListeners();
    for (size_t i = m_listeners.size(); i-- > 0;) {
        if (m_listeners[i]->GetListener() != listener)
            continue;
        list.erase(std::remove(list.begin(), list.end(), m_listeners[i].get()), list.end());
        m_listeners.erase(m_listeners.begin() + static_cast<std::ptrdiff_t>(i));
        removed = true;
    }
    return removed;
}

SAIFieldEventListenerRoute* SAIFieldEventListenerRoute::Create(NodeBase* node, uint16_t index,
                                                               SAIPageObject* listener, SAIPageObject* fieldEvent) {
    if (!node || index == 0xFFFF || !node->GetField(index) || !listener)
        return nullptr;
    return new SAIFieldEventListenerRoute(node, index, listener, fieldEvent);
}

// Only the watched field lists the route: it is no route of the scene, so no writer exports it and no
// cascade queues it.
SAIFieldEventListenerRoute::SAIFieldEventListenerRoute(NodeBase* node, uint16_t index, SAIPageObject* listener,
                                                       SAIPageObject* fieldEvent)
    : m_listener(listener), m_fieldEvent(fieldEvent) {
    m_sourceNode = node;
    m_sourceIndex = index;
    m_sourceField = node->GetField(index);
    m_sourceField->AddRoute(this);
    SAIHold(m_listener);
    SAIHold(m_fieldEvent);
}

SAIFieldEventListenerRoute::~SAIFieldEventListenerRoute() {
    SAIDrop(m_fieldEvent);
    SAIDrop(m_listener);
}

void SAIFieldEventListenerRoute::Deliver() {
    SAIPageArgument event;
    event.type = SAIPageArgument::kObject;
    event.object = m_fieldEvent;
    SAIPageArgument time;
    time.type = SAIPageArgument::kDouble;
    time.doubleValue = TimeNow();
    SAICallPage(m_listener, "readableFieldChanged", {event, time});
}

void SAIFieldEventListenerRoute::Queue() {
    Deliver();
}

size_t RemoveSAIFieldListener(NodeField* field, SAIPageObject* listener) {
    return DeleteFieldRoutes<SAIFieldEventListenerRoute>(
        field, [&](const SAIFieldEventListenerRoute& route) { return route.GetListener() == listener; });
}

SAIHeldNodes::~SAIHeldNodes() {
    // Letting one node go may delete others the page held inside it; take the list out first.
    std::unordered_map<NodeBase*, size_t> holds;
    holds.swap(m_holds);
    for (auto& [node, count] : holds) {
        for (size_t i = 0; i < count; ++i)
            node->Release();
    }
}

void SAIHeldNodes::Hold(NodeBase* node) {
    if (!node)
        return;
    node->AddRef();
    ++m_holds[node];
}

bool SAIHeldNodes::Release(NodeBase* node) {
    const auto found = m_holds.find(node);
    if (found == m_holds.end())
        return false;
    if (--found->second == 0)
        m_holds.erase(found);
    node->Release();
    return true;
}

size_t SAIHeldNodes::Count(NodeBase* node) const {
    const auto found = m_holds.find(node);
    return found == m_holds.end() ? 0 : found->second;
}

} // namespace core
