#pragma once

#include "core/math/Vec3.h"
#include "core/module/SPtr.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodetable/NodeTypeNumbers.h"

#include <initializer_list>

namespace core::layout_test {

// A 2D child (a Shape by its number) with a fixed box, for the layout and bounds of 2D groups.
class BoxChild : public NodeBase {
public:
    BoxChild(RootContext* context, Vec3<float> size, Vec3<float> center = Vec3<float>())
        : NodeBase(context), m_size(size), m_center(center) {
        SetNodeType(NodeTypeShape);
    }
    void GetBBoxSize(Vec3<float>& size) const override { size = m_size; }
    void GetBBoxCenter(Vec3<float>& center) const override { center = m_center; }
    NodeField* GetField(uint16_t) override { return nullptr; }
    void SetField(uint16_t, NodeField*) override {}
    NodeData* GetNodeData() const override { return nullptr; }
    NodeBase* Clone(NodeField*, Namespace*) override { return nullptr; }
    void Accept(NodeVisitorBase&) override {}
    void ConstAccept(ReadVisitorBase&) const override {}

private:
    Vec3<float> m_size;
    Vec3<float> m_center;
};

// Delivers the nodes to the field of that name through its input handler, as a route does.
inline void SetNodes(NodeBase& node, const char* field, std::initializer_list<NodeBase*> nodes) {
    MFGenericNode list(nullptr);
    for (NodeBase* entry : nodes)
        list.NodeInsert(entry);
    node.SetField(node.GetFieldIndex(field), &list);
}

} // namespace core::layout_test
