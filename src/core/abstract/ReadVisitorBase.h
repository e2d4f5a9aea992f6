#pragma once

#include "core/abstract/NodeClassList.h"
#include "core/abstract/NodeVisitorBase.h"

namespace core {

class NodeBase;
class RootNode;
class Group3DBase;
class Group2DBase;
class Proto;
class ParticleSet;

#define KELVRA_DECLARE_NODE_CLASS(Name) class Name;
KELVRA_NODE_CLASSES(KELVRA_DECLARE_NODE_CLASS)
#undef KELVRA_DECLARE_NODE_CLASS

// The visit side of every scene walk: one ConstVisit per node class. A walk overrides the classes it
// handles; every other visit ends in ConstVisitUnknown, the one place where a walk answers for nodes it
// does not know. Prototype instances are seen through: their first body node is visited in their place.
class ReadVisitorBase : public NodeVisitorBase {
public:
    ReadVisitorBase() = default;
    ~ReadVisitorBase() override;

#define KELVRA_DECLARE_CONST_VISIT(Name) virtual void ConstVisit(const Name& node);
    KELVRA_NODE_CLASSES(KELVRA_DECLARE_CONST_VISIT)
#undef KELVRA_DECLARE_CONST_VISIT

    virtual void ConstVisit(const RootNode& node);
    virtual void ConstVisit(const Group3DBase& node);
    virtual void ConstVisit(const Group2DBase& node);
    // The generic visit, which node classes without a visit of their own use.
    virtual void ConstVisit(const NodeBase& node);
    virtual void ConstVisit(const Proto& node);
    // A particle set of a particle system's render data; only the render walk draws it.
    virtual void ConstVisit(const ParticleSet& particles);

    // Does nothing here; walks that report unhandled nodes override it.
    virtual void ConstVisitUnknown(const NodeBase& node);

    // The node whose ConstAccept is running (the innermost one), or null outside a visit.
    const NodeBase* GetVisitedNode() const {
        return m_visited;
    }

    // Marks a node as the one being visited for its lifetime; nested scopes restore the outer node.
    class VisitScope {
    public:
        VisitScope(ReadVisitorBase& visitor, const NodeBase& node)
            : m_visitor(visitor), m_outer(visitor.m_visited) {
            visitor.m_visited = &node;
        }
        ~VisitScope() { m_visitor.m_visited = m_outer; }
        VisitScope(const VisitScope&) = delete;
        VisitScope& operator=(const VisitScope&) = delete;

    private:
        ReadVisitorBase& m_visitor;
        const NodeBase* m_outer;
    };

private:
    void _ForwardToUnknown();

    const NodeBase* m_visited = nullptr;
};

} // namespace core
