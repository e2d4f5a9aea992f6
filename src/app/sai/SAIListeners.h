#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/abstract/BrowserEventListenerBase.h"
#include "core/routes/Route.h"

namespace core {

class Registry;
class SAIPageObject;

// A page's browser listener, told "browserChanged" with the event number. Holds a reference to the page
// objects while it is registered.
class SAIBrowserEventListener final : public BrowserEventListenerBase {
public:
    SAIBrowserEventListener(SAIPageObject* listener, SAIPageObject* eventObject);
    ~SAIBrowserEventListener() override;
    void BrowserChanged(int eventId) override;
    SAIPageObject* GetListener() const { return m_listener; }

private:
    SAIPageObject* m_listener;
    SAIPageObject* m_eventObject;
};

// The page browser listeners of one application: entered in its registry's list and owned here until
// removed or until the application shuts down.
class SAIBrowserListeners {
public:
    explicit SAIBrowserListeners(Registry* registry) : m_registry(registry) {}
    ~SAIBrowserListeners();
    SAIBrowserListeners(const SAIBrowserListeners&) = delete;
    SAIBrowserListeners& operator=(const SAIBrowserListeners&) = delete;

    void Add(SAIPageObject* listener, SAIPageObject* eventObject);
    // Takes out every registration of the listener; false when there was none.
    bool Remove(SAIPageObject* listener);

private:
    Registry* m_registry;
    std::vector<std::unique_ptr<SAIBrowserEventListener>> m_listeners;
};

// Tells a page "readableFieldChanged" (event object, time) at the moment the field sends its event.
class SAIFieldEventListenerRoute final : public Route {
public:
    // Null unless the node has a field at the index.
    static SAIFieldEventListenerRoute* Create(NodeBase* node, uint16_t index, SAIPageObject* listener,
                                              SAIPageObject* fieldEvent);
    ~SAIFieldEventListenerRoute() override;
    void Deliver() override;
    void Queue() override;
    bool IsImmediate() const override { return true; }
    SAIPageObject* GetListener() const { return m_listener; }

private:
    SAIFieldEventListenerRoute(NodeBase* node, uint16_t index, SAIPageObject* listener, SAIPageObject* fieldEvent);

    SAIPageObject* m_listener;
    SAIPageObject* m_fieldEvent;
};

// Disconnects and deletes the listener's routes on the field; the number removed.
size_t RemoveSAIFieldListener(NodeField* field, SAIPageObject* listener);

// The nodes an embedding page's objects stand for: each hold keeps one reference until the page lets the
// node go or the application shuts down, so no page object is left with a deleted node.
class SAIHeldNodes {
public:
    SAIHeldNodes() = default;
    SAIHeldNodes(const SAIHeldNodes&) = delete;
    SAIHeldNodes& operator=(const SAIHeldNodes&) = delete;
    ~SAIHeldNodes();

    void Hold(NodeBase* node);
    // False when the page holds the node no more times.
    bool Release(NodeBase* node);
    size_t Count(NodeBase* node) const;

private:
    std::unordered_map<NodeBase*, size_t> m_holds;
};

} // namespace core
