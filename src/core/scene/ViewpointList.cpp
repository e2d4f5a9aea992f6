#include "core/scene/ViewpointList.h"

#include "core/node/NodeBase.h"
#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

bool ViewpointList::Register(NodeBase* viewpoint) {
    if (!m_viewpoints.Add(viewpoint))
        return false;
    if (viewpoint->GetNodeType() == NodeTypeViewpointGroup)
        m_groups.Add(viewpoint);
    if (!m_orderedStale)
        m_ordered.push_back(viewpoint);
    return true;
}

void ViewpointList::Unregister(NodeBase* viewpoint) {
    if (m_viewpoints.Remove(viewpoint)) {
        m_groups.Remove(viewpoint);
        m_orderedStale = true;
    }
    // Copied: a group may change the list while it forgets the viewpoint.
    const std::vector<NodeBase*> groups = m_groups.GetNodes();
    for (NodeBase* group : groups)
        group->UnregisterViewpoint(viewpoint);
}

const std::vector<NodeBase*>& ViewpointList::Get() const {
    if (m_orderedStale) {
        m_ordered = m_viewpoints.GetNodes();
        m_orderedStale = false;
    }
    return m_ordered;
}

} // namespace core
