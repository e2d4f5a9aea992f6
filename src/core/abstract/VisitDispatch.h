#pragma once

#include "core/abstract/ReadVisitorBase.h"
#include "core/abstract/VisitableBase.h"

#include <type_traits>

namespace core {

// The class whose visit the default visit of Node forwards to, as the node list names it.
template <class Node> struct VisitBaseOf {};

#define KELVRA_VISIT_BASE_OF(Name, Base)                                                                     \
    template <> struct VisitBaseOf<Name> {                                                                   \
        using Type = Base;                                                                                   \
    };
KELVRA_NODE_CLASSES(KELVRA_VISIT_BASE_OF)
KELVRA_VISIT_BASE_CLASSES(KELVRA_VISIT_BASE_OF)
KELVRA_VISIT_BASE_OF(RootNode, NodeBase)
#undef KELVRA_VISIT_BASE_OF

template <class Node>
concept HasVisitBase = requires { typename VisitBaseOf<Node>::Type; };

// Whether Target lies on the forwarding chain that starts at From.
template <class From, class Target> consteval bool OnVisitChain() {
    if constexpr (std::is_same_v<From, Target>)
        return true;
    else if constexpr (HasVisitBase<From>)
        return OnVisitChain<typename VisitBaseOf<From>::Type, Target>();
    else
        return false;
}

// Whether every abstract visited class Node derives from is met on the way from Base to NodeBase, so
// that the forwarding passes each visit the class's real hierarchy offers.
template <class Node, class Base> consteval bool ForwardsThroughEveryVisitedBase() {
    bool passes = true;
#define KELVRA_CHECK_VISITED_BASE(Abstract, AbstractBase)                                                    \
    if constexpr (std::is_base_of_v<Abstract, Node>)                                                         \
        passes = passes && OnVisitChain<Base, Abstract>();
    KELVRA_VISIT_BASE_CLASSES(KELVRA_CHECK_VISITED_BASE)
#undef KELVRA_CHECK_VISITED_BASE
    return passes;
}

// The body of every concrete node's ConstAccept: visit the node as its own class under the visit guard.
// Include only in node sources; Node must be a complete class derived from NodeBase there. A class of
// the node list hands the visitor its base view too, which the default visit forwards to.
template <class Node> void DispatchConstVisit(const Node& node, ReadVisitorBase& visitor) {
    VisitableBase::ReadVisitGuard guard(node);
    if (!guard)
        return;
    if constexpr (HasVisitBase<Node>) {
        using Base = typename VisitBaseOf<Node>::Type;
        static_assert(std::is_base_of_v<Base, Node>, "the node list names a base this class does not have");
        static_assert(ForwardsThroughEveryVisitedBase<Node, Base>(),
                      "the node list names a base above a visited base class of this class");
        ReadVisitorBase::VisitScope scope(visitor, node, &node, static_cast<const Base*>(&node));
        visitor.ConstVisit(node);
    } else {
        ReadVisitorBase::VisitScope scope(visitor, node);
        visitor.ConstVisit(node);
    }
}

} // namespace core
