#pragma once

#include "core/math/Matrix4.h"
#include "core/math/Vec3.h"

namespace core {

class BoxUnion;
class MFGenericNode;
class NodeBase;

// The steps of the grouping bounds rule that the structure nodes share.
class ChildBounds {
public:
    // While the owner is marked child-changed: updates every child's bounds and gathers their subtree
    // flags (no-cull, environmental sensors) in place of the owner's own.
    static void UpdateChildren(NodeBase& owner, const MFGenericNode& children);
    // The same whatever the owner's marks.
    static void GatherChildren(NodeBase& owner, const MFGenericNode& children);
    // Adds every child's box to the union, carried through the matrix when one is given.
    static void Unite(const MFGenericNode& children, BoxUnion& box, const Matrix4<float>* matrix = nullptr);
    // The axis-aligned box around a box carried through the matrix.
    static void Carry(const Matrix4<float>& matrix, Vec3<float>& center, Vec3<float>& size);
    // The box of a group that places its children with a matrix: the declared box carried by the matrix,
    // or the union of the children's boxes; true when it came from the children.
    static bool PlacedBox(const MFGenericNode& children, const Matrix4<float>& matrix,
                          const Vec3<float>& declaredCenter, const Vec3<float>& declaredSize, Vec3<float>& center,
                          Vec3<float>& size);
    // For a node that holds one child (a shape): the declared box, or the child's when the declared
    // size asks for it to be computed.
    static void OneChildSize(const Vec3<float>& declaredSize, const NodeBase* child, Vec3<float>& size);
    static void OneChildCenter(const Vec3<float>& declaredSize, const Vec3<float>& declaredCenter,
                               const NodeBase* child, Vec3<float>& center);
    // Its bounds step: updates the child and takes the child's subtree flags; answers whether the box
    // may have changed.
    static bool UpdateOneChild(NodeBase& owner, NodeBase* child, const Vec3<float>& declaredSize);
    // A bboxSize of exactly -1 -1 -1 asks for the box to be computed from the children.
    static bool IsComputedSize(const Vec3<float>& size) {
        return size.x == -1 && size.y == -1 && size.z == -1;
    }
};

} // namespace core
