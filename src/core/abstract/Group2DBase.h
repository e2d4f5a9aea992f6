#pragma once

#include "core/abstract/ChildBase.h"
#include "core/abstract/GroupInterface.h"
#include "core/math/Vec3.h"
#include "core/nodefields/MFNodeDataType.h"

namespace core {

class NodeField;
class RootContext;

// Base of the program's own 2D grouping nodes: the children fields with their input handlers, the box
// around the children and the group interface of their sensors and scoped nodes.
class Group2DBase : public ChildBase {
public:
    explicit Group2DBase(RootContext* rootContext);
    ~Group2DBase() override;

    void GetBBoxSize(Vec3<float>& size) const override;
    void GetBBoxCenter(Vec3<float>& center) const override;
    bool UpdateBounds(bool callerChanged = false) override;
    GroupInterface* GetGroupInterface() override { return &m_group; }
    const GroupInterface* GetGroupInterface() const override { return &m_group; }

    // Input handlers: nodes listed in addChildren join children once; removeChildren takes each listed
    // node out and is then emptied without an event; children is replaced.
    virtual void SetAddChildren(NodeField* value);
    virtual void SetRemoveChildren(NodeField* value);
    virtual void SetChildren(NodeField* value);

    MFNodeDataType<0>& GetAddChildrenField() { return m_addChildren; }
    MFNodeDataType<0>& GetRemoveChildrenField() { return m_removeChildren; }
    MFNodeDataType<0>& GetChildrenField() { return m_children; }
    const MFNodeDataType<0>& GetChildrenField() const { return m_children; }

private:
    // Declared before the children: unlinking a child at destruction still reaches the group interface.
    GroupInterface m_group;

protected:
    // For subclasses with their own bounds rule.
    void SetComputedBox(const Vec3<float>& center, const Vec3<float>& size) {
        m_center = center;
        m_size = size;
    }

    MFNodeDataType<0> m_addChildren;
    MFNodeDataType<0> m_removeChildren;
    MFNodeDataType<0> m_children;

private:
    Vec3<float> m_center;
    Vec3<float> m_size;
};

} // namespace core
