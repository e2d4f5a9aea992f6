#pragma once

#include "core/scene/NodeList.h"

#include <vector>

namespace core {

class NodeBase;

// The viewpoints registered with a scene or a layer, each once, in the order they came. The
// ViewpointGroups among them hear of every viewpoint that leaves, so that they forget it too.
class ViewpointList {
public:
    ViewpointList() = default;
    ViewpointList(const ViewpointList&) = delete;
    ViewpointList& operator=(const ViewpointList&) = delete;

    // False when the viewpoint is null or listed already.
    bool Register(NodeBase* viewpoint);
    void Unregister(NodeBase* viewpoint);
    const std::vector<NodeBase*>& Get() const;

private:
    NodeList m_viewpoints;
    NodeList m_groups;
    // The list as a plain vector, made again on the first read after a removal.
    mutable std::vector<NodeBase*> m_ordered;
    mutable bool m_orderedStale = false;
};

} // namespace core
