#pragma once

#include "core/abstract/BoundedInterface.h"
#include "core/abstract/ChildBase.h"
#include "core/abstract/GroupInterface.h"
#include "core/math/Vec3.h"
#include "core/nodefields/MFNodeDataType.h"

#include <vector>

namespace core {

class NodeField;
class RootContext;
template <typename T> class Matrix4;

// Base of the 3D grouping nodes: the children fields, the box computed from the children (unless an
// explicit bboxSize is given) and the group interface of the children's sensors and scoped nodes.
class Group3DBase : public ChildBase, public BoundedInterface {
public:
    explicit Group3DBase(RootContext* rootContext);
    ~Group3DBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
    NodeBase* GetNode() override { return this; }

    void GetBBoxSize(Vec3<float>& size) const override;
    void GetBBoxCenter(Vec3<float>& center) const override;
    bool UpdateBounds(bool callerChanged = false) override;
    GroupInterface* GetGroupInterface() override { return &m_group; }
    const GroupInterface* GetGroupInterface() const override { return &m_group; }

    // The removeChildren handler's work once the value is stored: each listed node leaves children.
    void RemoveChildren();

    // Input handlers: nodes listed in addChildren join children once; removeChildren takes each listed
    // node out; children is replaced. The input-only lists are emptied afterwards, so a node that left
    // children keeps no link to the group through them.
    void SetAddChildren(NodeField* value);
    void SetRemoveChildren(NodeField* value);
    void SetChildren(NodeField* value);

    MFNodeDataType<1>& GetAddChildrenField() { return m_addChildren; }
    MFNodeDataType<1>& GetRemoveChildrenField() { return m_removeChildren; }
    MFNodeDataType<1>& GetChildrenField() { return m_children; }
    const MFNodeDataType<1>& GetChildrenField() const { return m_children; }

private:
    // Declared before the children: unlinking a child at destruction still reaches the group interface.
    GroupInterface m_group;

protected:
    // For subclasses with their own bounds rule.
    void SetComputedBox(const Vec3<float>& center, const Vec3<float>& size) {
        m_center = center;
        m_size = size;
    }
    // The bounds rule of a group that places its children with its own matrix, once the caller has found
    // it changed: the declared box carried by the matrix, or the children's boxes carried by it. True when
    // the box came from the children.
    bool UpdatePlacedBounds(const Matrix4<float>& local);
    // The same rule for a group without children whose box is computed: the empty box wherever the matrix
    // places it, so an animated empty group builds no matrix and unites nothing.
    bool UpdateEmptyPlacedBounds();

    MFNodeDataType<1> m_addChildren;
    MFNodeDataType<1> m_removeChildren;
    MFNodeDataType<1> m_children;

private:
    Vec3<float> m_center;
    Vec3<float> m_size;
};

} // namespace core
