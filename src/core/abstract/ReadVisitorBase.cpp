#include "core/abstract/ReadVisitorBase.h"

#include "core/proto/Proto.h"

namespace core {

ReadVisitorBase::~ReadVisitorBase() = default;

void ReadVisitorBase::_ForwardToUnknown() {
    if (m_visited)
        ConstVisitUnknown(*m_visited);
}

#define KELVRA_DEFINE_CONST_VISIT(Name)                                                                      \
    void ReadVisitorBase::ConstVisit(const Name&) {                                                          \
        _ForwardToUnknown();                                                                                 \
    }
KELVRA_NODE_CLASSES(KELVRA_DEFINE_CONST_VISIT)
#undef KELVRA_DEFINE_CONST_VISIT

void ReadVisitorBase::ConstVisit(const RootNode&) {
    _ForwardToUnknown();
}
void ReadVisitorBase::ConstVisit(const Group3DBase&) {
    _ForwardToUnknown();
}
void ReadVisitorBase::ConstVisit(const Group2DBase&) {
    _ForwardToUnknown();
}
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
