#include "core/abstract/VisitableBase.h"

namespace core {

// A copy is a new node: no visit of the source runs on it.
VisitableBase::VisitableBase(const VisitableBase& other) : RefCounterBase(other) {}

VisitableBase::~VisitableBase() = default;

VisitableBase::ModifyingVisitGuard::ModifyingVisitGuard(VisitableBase& node) {
    if (node.m_modifyingVisit != 0 || node.m_readVisits != 0)
        return;
    m_node = &node;
    node.m_modifyingVisit = 1;
}

VisitableBase::ModifyingVisitGuard::~ModifyingVisitGuard() {
    if (m_node)
        m_node->m_modifyingVisit = 0;
}

} // namespace core
