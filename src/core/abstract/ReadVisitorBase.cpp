#include "core/abstract/ReadVisitorBase.h"

#include "core/abstract/BindableBase.h"
#include "core/abstract/ChildBase.h"
#include "core/abstract/GeometryBase.h"
#include "core/abstract/Group2DBase.h"
#include "core/abstract/Group3DBase.h"
#include "core/abstract/LightBase.h"
#include "core/abstract/SensorBase.h"
#include "core/abstract/ShapeBase.h"
#include "core/abstract/TextureBase.h"
#include "core/abstract/ViewpointBase.h"
#include "core/proto/Proto.h"

#include <type_traits>

namespace core {

namespace {

// The default visit of an abstract class: the visit of its base. A mixin that is no node itself
// reaches the node it is mixed into through the node's dynamic type.
template <class Base, class Abstract> void VisitAsBase(ReadVisitorBase& visitor, const Abstract& node) {
    if constexpr (std::is_base_of_v<Base, Abstract>) {
        visitor.ConstVisit(static_cast<const Base&>(node));
    } else {
        static_assert(std::is_same_v<Base, NodeBase> && std::is_polymorphic_v<Abstract>,
                      "an abstract visited class forwards to a base of its own, or from a mixin to NodeBase");
        if (const auto* asNode = dynamic_cast<const NodeBase*>(&node))
            visitor.ConstVisit(*asNode);
    }
}

} // namespace

ReadVisitorBase::~ReadVisitorBase() = default;

const void* ReadVisitorBase::_VisitedAsBase(const void* node) const {
    return node && node == m_visited.asClass ? m_visited.asBase : nullptr;
}

void ReadVisitorBase::_ForwardToUnknown() {
    if (m_visited.node)
        ConstVisitUnknown(*m_visited.node);
}

// The concrete classes are only declared here, so the dispatch hands over the visited node as its
// base; a visit called without it ends where the node's own visit would, in the unknown handler.
#define KELVRA_DEFINE_CONST_VISIT(Name, Base)                                                                \
    void ReadVisitorBase::ConstVisit(const Name& node) {                                                     \
        if (const void* base = _VisitedAsBase(&node))                                                        \
            ConstVisit(*static_cast<const Base*>(base));                                                     \
        else                                                                                                 \
            _ForwardToUnknown();                                                                             \
    }
KELVRA_NODE_CLASSES(KELVRA_DEFINE_CONST_VISIT)
KELVRA_DEFINE_CONST_VISIT(RootNode, NodeBase)
#undef KELVRA_DEFINE_CONST_VISIT

#define KELVRA_DEFINE_CONST_VISIT(Name, Base)                                                                \
    void ReadVisitorBase::ConstVisit(const Name& node) {                                                     \
        VisitAsBase<Base>(*this, node);                                                                      \
    }
KELVRA_VISIT_BASE_CLASSES(KELVRA_DEFINE_CONST_VISIT)
#undef KELVRA_DEFINE_CONST_VISIT

void ReadVisitorBase::ConstVisit(const NodeBase& node) {
    ConstVisitUnknown(node);
}
// A walk that does not handle prototype instances sees through them to the first body node.
void ReadVisitorBase::ConstVisit(const Proto& node) {
    if (NodeBase* first = node.GetFirstBodyNode())
        first->ConstAccept(*this);
}
void ReadVisitorBase::ConstVisit(const ParticleSet&) {}

void ReadVisitorBase::ConstVisitUnknown(const NodeBase&) {}

} // namespace core
