#pragma once

#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/module/SPtr.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/MFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/structure/StructureNode.h"

#include <string>
#include <vector>

namespace core {

class NodeField;
class RootContext;

// A named group of viewpoints for the viewpoint menu, optionally shown only while the viewer is inside
// its proximity box. The viewpoints and groups below it register here instead of with the layer.
class ViewpointGroup : public StructureNode<ViewpointGroup, NodeBase> {
public:
    explicit ViewpointGroup(RootContext* rootContext);
    ~ViewpointGroup() override;

    static void BuildFieldTable(FieldTable<ViewpointGroup>& table);

    bool AddParent(NodeField* field) override;
    bool RemoveParent(NodeField* field) override;
    bool RegisterViewpoint(NodeBase* viewpoint) override;
    void UnregisterViewpoint(NodeBase* viewpoint) override;

    // Whether a viewer at the given point of the group's own coordinates is inside the proximity box
    // (strictly, on every axis); a size of 0 0 0 puts no limit.
    bool ContainsViewer(const Vec3<float>& localPosition) const;

    // The registered viewpoints and nested groups, in registration order.
    std::vector<NodeBase*> GetViewpoints() const;

    SF<Vec3<float>>& GetCenterField() { return m_center; }
    MFNodeDataType<1>& GetChildrenField() { return m_children; }
    SF<std::string>& GetDescriptionField() { return m_description; }
    SF<bool>& GetDisplayedField() { return m_displayed; }
    SF<Vec3<float>>& GetSizeField() { return m_size; }
    SF<bool>& GetRetainUserOffsetsField() { return m_retainUserOffsets; }

    // Kept by the environment-sensor walk.
    bool visitedThisFrame = false;
    bool insideThisFrame = false;
    bool userInside = false;

private:
    void SetChildren(NodeField* value);

    SF<Vec3<float>> m_center;
    MFNodeDataType<1> m_children;
    SF<std::string> m_description;
    SF<bool> m_displayed{true};
    SF<Vec3<float>> m_size;
    SF<bool> m_retainUserOffsets{false};
    // Held, so that an entry stays valid even when the group is reached by no layer's clean-up.
    std::vector<SPtr<NodeBase>> m_viewpoints;
};

} // namespace core
