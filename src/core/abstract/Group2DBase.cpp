#include "core/abstract/Group2DBase.h"

#include "core/abstract/BoxUnion.h"
#include "core/abstract/ChildBounds.h"
#include "core/fields/FieldCodes.h"

#include <unordered_set>

namespace core {

namespace {

const MFGenericNode* IncomingNodes(const NodeField* value) {
    if (!value || value->GetType() != FieldCode::MFNode)
        return nullptr;
    return static_cast<const MFGenericNode*>(value);
}

} // namespace

Group2DBase::Group2DBase(RootContext* rootContext)
    : ChildBase(rootContext), m_addChildren(this), m_removeChildren(this), m_children(this) {}

Group2DBase::~Group2DBase() = default;

void Group2DBase::GetBBoxSize(Vec3<float>& size) const {
    size = m_size;
}

void Group2DBase::GetBBoxCenter(Vec3<float>& center) const {
    center = m_center;
}

bool Group2DBase::UpdateBounds(bool) {
    if (!HasFlag(kChangeFlags))
        return false;
    ChildBounds::UpdateChildren(*this, m_children);
    BoxUnion box;
    ChildBounds::Unite(m_children, box);
    m_size = box.GetSize();
    m_center = box.GetCenter();
    ClearFlags(kChangeFlags);
    return true;
}

void Group2DBase::SetAddChildren(NodeField* value) {
    const MFGenericNode* incoming = IncomingNodes(value);
    if (!incoming)
        return;
    m_addChildren.SetValueAndNotify(*incoming);
    std::unordered_set<const NodeBase*> present;
    for (const SPtr<NodeBase>& child : m_children.GetNodes())
        present.insert(child.Get());
    for (const SPtr<NodeBase>& node : m_addChildren.GetNodes()) {
        if (node && present.insert(node.Get()).second)
            m_children.AddNode(node.Get());
    }
    MarkChildChanged();
}

void Group2DBase::SetRemoveChildren(NodeField* value) {
    const MFGenericNode* incoming = IncomingNodes(value);
    if (!incoming)
        return;
    m_removeChildren.SetValueAndNotify(*incoming);
    std::vector<SPtr<NodeBase>> removed = m_removeChildren.GetNodes();
    for (const SPtr<NodeBase>& node : removed)
        m_children.RemoveNode(node.Get());
    m_removeChildren.Clear();
    MarkChildChanged();
}

void Group2DBase::SetChildren(NodeField* value) {
    const MFGenericNode* incoming = IncomingNodes(value);
    if (!incoming)
        return;
    m_children.SetValueAndNotify(*incoming);
    MarkChildChanged();
}

} // namespace core
