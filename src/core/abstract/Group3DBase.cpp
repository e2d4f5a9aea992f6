#include "core/abstract/Group3DBase.h"

#include "core/abstract/BoxUnion.h"
#include "core/abstract/ChildBounds.h"
#include "core/abstract/ChildrenHandlers.h"
#include "core/math/Matrix4.h"

namespace core {

Group3DBase::Group3DBase(RootContext* rootContext)
    : ChildBase(rootContext), BoundedInterface(), m_group(), m_addChildren(this), m_removeChildren(this),
      m_children(this) {}

Group3DBase::~Group3DBase() = default;

void Group3DBase::GetTypes(std::vector<int>& types) const {
    BoundedInterface::GetTypes(types);
    ChildBase::GetTypes(types);
    types.push_back(21);
}

bool Group3DBase::IsOfType(int code) const {
    return code == 21 || BoundedInterface::IsOfType(code) || ChildBase::IsOfType(code);
}

void Group3DBase::GetBBoxSize(Vec3<float>& size) const {
    size = m_size;
}

void Group3DBase::GetBBoxCenter(Vec3<float>& center) const {
    center = m_center;
}

bool Group3DBase::UpdateBounds(bool) {
    if (!HasFlag(kChangeFlags))
        return false;
    ChildBounds::UpdateChildren(*this, m_children);
    ClearFlags(kChangeFlags);
    const Vec3<float>& explicitSize = m_bboxSize.GetValue();
    if (!ChildBounds::IsComputedSize(explicitSize)) {
        m_size = explicitSize;
        m_center = m_bboxCenter.GetValue();
        return false;
    }
    BoxUnion box;
    ChildBounds::Unite(m_children, box);
    m_size = box.GetSize();
    m_center = box.GetCenter();
    return true;
}

bool Group3DBase::UpdatePlacedBounds(const Matrix4<float>& local) {
    ChildBounds::UpdateChildren(*this, m_children);
    ClearFlags(kChangeFlags);
    Vec3<float> center;
    Vec3<float> size;
    const bool fromChildren = ChildBounds::PlacedBox(m_children, local, m_bboxCenter.GetValue(),
                                                     m_bboxSize.GetValue(), center, size);
    SetComputedBox(center, size);
    return fromChildren;
}

bool Group3DBase::UpdateEmptyPlacedBounds() {
    ChildBounds::UpdateChildren(*this, m_children);
    ClearFlags(kChangeFlags);
    SetComputedBox(Vec3<float>(), Vec3<float>());
    return true;
}

void Group3DBase::RemoveChildren() {
    // A copy of the list: removing a child may release nodes the list holds too.
    std::vector<SPtr<NodeBase>> removed = m_removeChildren.GetNodes();
    for (const SPtr<NodeBase>& node : removed)
        m_children.RemoveNode(node.Get());
}

void Group3DBase::SetAddChildren(NodeField* value) {
    ChildrenHandlers::Add(m_addChildren, m_children, value);
}

void Group3DBase::SetRemoveChildren(NodeField* value) {
    ChildrenHandlers::Remove(m_removeChildren, m_children, value);
}

void Group3DBase::SetChildren(NodeField* value) {
    ChildrenHandlers::Set(m_children, value);
}

} // namespace core
