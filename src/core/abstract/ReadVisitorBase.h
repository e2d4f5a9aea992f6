#pragma once

#include "core/abstract/NodeClassList.h"
#include "core/abstract/NodeVisitorBase.h"

namespace core {

class NodeBase;
class RootNode;
class Proto;
class ParticleSet;

#define KELVRA_DECLARE_VISITED_CLASS(Name, Base) class Name;
KELVRA_VISIT_BASE_CLASSES(KELVRA_DECLARE_VISITED_CLASS)
KELVRA_NODE_CLASSES(KELVRA_DECLARE_VISITED_CLASS)
#undef KELVRA_DECLARE_VISITED_CLASS

// The visit side of every scene walk: one ConstVisit per node class and per abstract class of
// KELVRA_VISIT_BASE_CLASSES. The default visit of a class forwards to the visit of the base class the
// node list names for it (Transform to Group3DBase to ChildBase to NodeBase), and the NodeBase visit ends
// in ConstVisitUnknown, the one place where a walk answers for nodes it does not know. So a walk
// overrides only the classes it treats specially; one that overrides a single ConstVisit declares
// `using ReadVisitorBase::ConstVisit;` so the other overloads stay visible to its own calls.
// Prototype instances are seen through: their first body node is visited in their place.
class ReadVisitorBase : public NodeVisitorBase {
    // The node being visited, as NodeBase, as its own class and as the base its class forwards to.
    struct Visited {
        const NodeBase* node = nullptr;
        const void* asClass = nullptr;
        const void* asBase = nullptr;
    };

public:
    ReadVisitorBase() = default;
    ~ReadVisitorBase() override;

#define KELVRA_DECLARE_CONST_VISIT(Name, Base) virtual void ConstVisit(const Name& node);
    KELVRA_NODE_CLASSES(KELVRA_DECLARE_CONST_VISIT)
    KELVRA_VISIT_BASE_CLASSES(KELVRA_DECLARE_CONST_VISIT)
#undef KELVRA_DECLARE_CONST_VISIT

    virtual void ConstVisit(const RootNode& node);
    // The end of every forwarding chain; node classes without a visit of their own come here directly.
    virtual void ConstVisit(const NodeBase& node);
    virtual void ConstVisit(const Proto& node);
    // A particle set of a particle system's render data; only the render walk draws it.
    virtual void ConstVisit(const ParticleSet& particles);

    // Does nothing here; walks that report unhandled nodes override it.
    virtual void ConstVisitUnknown(const NodeBase& node);

    // The node whose ConstAccept is running (the innermost one), or null outside a visit.
    const NodeBase* GetVisitedNode() const {
        return m_visited.node;
    }

    // Marks a node as the one being visited for its lifetime; nested scopes restore the outer node.
    // The visit dispatch also hands over the node as its own class and as the base class its default
    // visit forwards to: the visitor sees most node classes only declared, so it cannot convert them.
    class VisitScope {
    public:
        VisitScope(ReadVisitorBase& visitor, const NodeBase& node) : VisitScope(visitor, node, nullptr, nullptr) {}
        VisitScope(ReadVisitorBase& visitor, const NodeBase& node, const void* asClass, const void* asBase)
            : m_visitor(visitor), m_outer(visitor.m_visited) {
            visitor.m_visited = {&node, asClass, asBase};
        }
        ~VisitScope() { m_visitor.m_visited = m_outer; }
        VisitScope(const VisitScope&) = delete;
        VisitScope& operator=(const VisitScope&) = delete;

    private:
        ReadVisitorBase& m_visitor;
        Visited m_outer;
    };

private:
    // The visited node seen as the base its class forwards to, when node is the visited node seen as
    // its own class; null otherwise (a visit called directly rather than through ConstAccept).
    const void* _VisitedAsBase(const void* node) const;
    void _ForwardToUnknown();

    Visited m_visited;
};

} // namespace core
