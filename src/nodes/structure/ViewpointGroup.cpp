/*
 * Collects the viewpoints and nested groups below it in a list of its own, and registers itself
 * with whatever holds it. AddParent and RemoveParent keep that outer registration in step with the
 * placing parents, while RegisterViewpoint and UnregisterViewpoint maintain the inner list.
 * ContainsViewer answers the proximity question from center and size.
 */
#include "nodes/structure/ViewpointGroup.h"

#include "core/abstract/ChildrenHandlers.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/RootContext.h"

#include <algorithm>
#include <cmath>

namespace core {

ViewpointGroup::ViewpointGroup(RootContext* rootContext) : StructureNode(rootContext), m_children(this) {
    SetNodeType(NodeTypeViewpointGroup);
    // The environment-sensor walk enters the group to evaluate its proximity.
    SetFlags(FlagEnvSensor);
}

ViewpointGroup::~ViewpointGroup() {
    DeleteOutputRoutes();
    if (RootContext* context = GetRootContext(false))
        context->RemoveViewpointFromLayers(this);
    // Moved to a local first, so m_viewpoints is already empty when the references are dropped and
    // a clean-up that comes back here finds nothing to walk.
    std::vector<SPtr<NodeBase>> entries;
    entries.swap(m_viewpoints);
}

void ViewpointGroup::BuildFieldTable(FieldTable<ViewpointGroup>& table) {
    using G = ViewpointGroup;
    constexpr int kInOut = AccessCode::InputOutput;
    table.SetName("ViewpointGroup");
    AddStoredEntry(table, FieldCode::SFVec3f, "center", kInOut, &G::GetCenterField);
    table.AddEntry(FieldCode::MFNode, "children", kInOut, &G::m_children, &G::SetChildren);
    AddStoredEntry(table, FieldCode::SFString, "description", kInOut, &G::GetDescriptionField);
    AddStoredEntry(table, FieldCode::SFBool, "displayed", kInOut, &G::GetDisplayedField);
    AddStoredEntry(table, FieldCode::SFVec3f, "size", kInOut, &G::GetSizeField);
    AddStoredEntry(table, FieldCode::SFBool, "retainUserOffsets", kInOut, &G::GetRetainUserOffsetsField);
    table.AddMetadataEntry();
}

bool ViewpointGroup::AddParent(NodeField* field) {
    if (!NodeBase::AddParent(field))
        return false;
    // The group itself is listed with whatever holds it; its own list is not the place. A script's
    // reference places it nowhere.
    if (!IsReferenceLink(field))
        NodeBase::RegisterViewpoint(this);
    return true;
}

bool ViewpointGroup::RemoveParent(NodeField* field) {
    // The removed parent may have held the last reference; this one keeps the group alive for the
    // lines below.
    SPtr<NodeBase> self(this);
    bool removed = NodeBase::RemoveParent(field);
    // A group under two placing parents stays listed when one goes and leaves the lists with the
    // second.
    if (!NodeBase::IsReferenceLink(field) && !HasPlacingParent()) {
        if (RootContext* context = GetRootContext(false))
            context->RemoveViewpointFromLayers(this);
    }
    return removed;
}

bool ViewpointGroup::RegisterViewpoint(NodeBase* viewpoint) {
    if (!viewpoint)
        return false;
    // A second registration of the same node returns false and leaves the order unchanged.
    for (const SPtr<NodeBase>& entry : m_viewpoints) {
        if (entry.Get() == viewpoint)
            return false;
    }
    m_viewpoints.emplace_back(viewpoint);
    return true;
}

void ViewpointGroup::UnregisterViewpoint(NodeBase* viewpoint) {
    // Released only on return: the list may hold the last reference, and the node's clean-up walks
    // the lists again.
    std::vector<SPtr<NodeBase>> removed;
    std::vector<SPtr<NodeBase>> kept;
    kept.reserve(m_viewpoints.size());
    for (SPtr<NodeBase>& entry : m_viewpoints)
        (entry.Get() == viewpoint ? removed : kept).push_back(std::move(entry));
    m_viewpoints.swap(kept);
    // The walk uses a copy that holds its entries, because the nested calls may lead to changes in
    // m_viewpoints.
    const std::vector<SPtr<NodeBase>> nested = m_viewpoints;
    for (const SPtr<NodeBase>& entry : nested) {
        if (entry && entry->GetNodeType() == NodeTypeViewpointGroup)
            entry->UnregisterViewpoint(viewpoint);
    }
}

bool ViewpointGroup::ContainsViewer(const Vec3<float>& localPosition) const {
    const Vec3<float>& size = m_size.GetValue();
    // Only three zeros lift the limit. A size of 10 0 10 contains no viewer, since no distance is
    // less than 0.
    if (size.x == 0 && size.y == 0 && size.z == 0)
        return true;
    const Vec3<float>& center = m_center.GetValue();
    for (int axis = 0; axis < 3; ++axis) {
        // With center 0 and size 10, a distance of 4.9 is inside and 5 is outside. The negated
        // comparison also puts a NaN position outside.
        if (!(std::fabs(localPosition[axis] - center[axis]) < size[axis] * 0.5f))
            return false;
    }
    return true;
}

// The pointers are not counted references, so they are good only while the group or another holder
// keeps the nodes.
std::vector<NodeBase*> ViewpointGroup::GetViewpoints() const {
    std::vector<NodeBase*> list;
    list.reserve(m_viewpoints.size());
    for (const SPtr<NodeBase>& entry : m_viewpoints)
        list.push_back(entry.Get());
    return list;
}

void ViewpointGroup::SetChildren(NodeField* value) {
    ChildrenHandlers::Set(m_children, value);
}

} // namespace core
