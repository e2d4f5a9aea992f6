#include "core/abstract/ChildBounds.h"

#include "core/abstract/BoxUnion.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/MFGenericNode.h"

#include <cmath>

namespace core {

void ChildBounds::UpdateChildren(NodeBase& owner, const MFGenericNode& children) {
    if (owner.HasFlag(NodeBase::FlagChildChanged))
        GatherChildren(owner, children);
}

void ChildBounds::GatherChildren(NodeBase& owner, const MFGenericNode& children) {
    constexpr uint8_t kSubtreeFlags = NodeBase::FlagPreprocess | NodeBase::FlagEnvSensor;
    owner.ClearFlags(kSubtreeFlags);
    // The count is read again after each child: a child's update may change the list.
    for (uint64_t i = 0; i < children.GetCount(); ++i) {
        NodeBase* child = children.GetNode(i);
        if (!child)
            continue;
        child->UpdateBounds();
        owner.SetFlags(child->GetFlags() & kSubtreeFlags);
    }
}

void ChildBounds::OneChildSize(const Vec3<float>& declaredSize, const NodeBase* child, Vec3<float>& size) {
    if (!IsComputedSize(declaredSize)) {
        size = declaredSize;
        return;
    }
    size = Vec3<float>(0, 0, 0);
    if (child)
        child->GetBBoxSize(size);
}

void ChildBounds::OneChildCenter(const Vec3<float>& declaredSize, const Vec3<float>& declaredCenter,
                                 const NodeBase* child, Vec3<float>& center) {
    if (!IsComputedSize(declaredSize)) {
        center = declaredCenter;
        return;
    }
    center = Vec3<float>(0, 0, 0);
    if (child)
        child->GetBBoxCenter(center);
}

bool ChildBounds::UpdateOneChild(NodeBase& owner, NodeBase* child, const Vec3<float>& declaredSize) {
    constexpr uint8_t kSubtreeFlags = NodeBase::FlagPreprocess | NodeBase::FlagEnvSensor;
    constexpr uint8_t kChangeFlags = NodeBase::FlagChanged | NodeBase::FlagChildChanged;
    if (!owner.HasFlag(kChangeFlags))
        return false;
    const bool wasChanged = owner.HasFlag(NodeBase::FlagChanged);
    owner.ClearFlags(kSubtreeFlags);
    if (!child) {
        owner.ClearFlags(kChangeFlags);
        return true;
    }
    const bool updated = child->UpdateBounds();
    owner.SetFlags(child->GetFlags() & kSubtreeFlags);
    owner.ClearFlags(kChangeFlags);
    return IsComputedSize(declaredSize) ? updated : wasChanged;
}

void ChildBounds::Unite(const MFGenericNode& children, BoxUnion& box, const Matrix4<float>* matrix) {
    for (uint64_t i = 0; i < children.GetCount(); ++i) {
        NodeBase* child = children.GetNode(i);
        if (!child)
            continue;
        Vec3<float> size;
        Vec3<float> center;
        child->GetBBoxSize(size);
        // The zero test belongs to the child's own size, before any carrying.
        if (size.x == 0 && size.y == 0 && size.z == 0)
            continue;
        child->GetBBoxCenter(center);
        if (matrix)
            Carry(*matrix, center, size);
        box.Include(center, size);
    }
}

void ChildBounds::Carry(const Matrix4<float>& matrix, Vec3<float>& center, Vec3<float>& size) {
    matrix.TransformPoint(center);
    Vec3<float> carried;
    for (int j = 0; j < 3; ++j)
        carried[j] = std::fabs(matrix.At(0, j)) * size.x + std::fabs(matrix.At(1, j)) * size.y +
                     std::fabs(matrix.At(2, j)) * size.z;
    size = carried;
}

bool ChildBounds::PlacedBox(const MFGenericNode& children, const Matrix4<float>& matrix,
                            const Vec3<float>& declaredCenter, const Vec3<float>& declaredSize, Vec3<float>& center,
                            Vec3<float>& size) {
    if (!IsComputedSize(declaredSize)) {
        center = declaredCenter;
        size = declaredSize;
        Carry(matrix, center, size);
        return false;
    }
    BoxUnion box;
    Unite(children, box, &matrix);
    center = box.GetCenter();
    size = box.GetSize();
    return true;
}

} // namespace core
