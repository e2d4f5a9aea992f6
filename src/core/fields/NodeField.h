#pragma once

#include <cstdint>

namespace core {

class FieldRouteList;
class IS;
class Namespace;
class NodeBase;
class Route;

// Base of every field object: holds the routes that listen to the field and
// offers the operations that copy, compare and announce its value.
class NodeField {
public:
    NodeField() = default;
    // Routes belong to the field object, never to its value: copies start without any.
    NodeField(const NodeField&) {}
    NodeField& operator=(const NodeField&) { return *this; }
    virtual ~NodeField();

    // Copies the source's value without sending an event; other type codes leave the
    // value unchanged (string and URL fields convert into each other).
    virtual void Assign(const NodeField& source, Namespace* ns) = 0;
    virtual int GetType() const = 0;
    virtual bool IsSingleValued() const = 0;
    virtual NodeBase* GetOwnerNode() const;
    virtual int GetValueSize() const = 0;

    // Copies the source's value and sends this field's event; a single/multiple mix
    // or an unrelated type does nothing and sends nothing.
    NodeField& SetValue(const NodeField& source);
    bool Equals(const NodeField& other) const;

    // Queues every route that listens to this field.
    void SendEvent() {
        // Most fields have no route: their event costs a test.
        if (m_routes)
            QueueRoutes();
    }
    bool AddRoute(Route* route);
    void RemoveRoute(Route* route);
    // Returns the IS connection from this field into the destination field, made on first use.
    IS* MakeIS(NodeBase* sourceNode, NodeField* destField, NodeBase* destNode, uint16_t destIndex);

    // The list of the field's routes and IS indices, or null when it has neither. A field with one route
    // holds that route alone; asking for the list makes one around it.
    FieldRouteList* GetRouteList() const { return _LoneRoute() ? _ListAroundLoneRoute() : _List(); }
    FieldRouteList& EnsureRouteList();
    bool HasRoutes() const;
    bool HasISIndices() const;
    // Disconnects and deletes every route of the field.
    void DeleteAllRoutes() {
        if (m_routes)
            _DeleteRoutes();
    }

protected:
    // Value equality with a field of the same type code.
    virtual bool ValueEquals(const NodeField& other) const;

private:
    void QueueRoutes();
    FieldRouteList* _ListAroundLoneRoute() const;
    void _DeleteRoutes();

    static constexpr uintptr_t kLoneRoute = 1;
    Route* _LoneRoute() const {
        return (m_routes & kLoneRoute) ? reinterpret_cast<Route*>(m_routes & ~kLoneRoute) : nullptr;
    }
    FieldRouteList* _List() const {
        return (m_routes & kLoneRoute) ? nullptr : reinterpret_cast<FieldRouteList*>(m_routes);
    }

    // Nearly every routed field has one route and no IS index: it holds the route itself, marked by the
    // low bit, so that its event reaches the route without a list's block. Otherwise the list, or 0.
    // Mutable: a read of the list makes one.
    mutable uintptr_t m_routes = 0;
};

} // namespace core
