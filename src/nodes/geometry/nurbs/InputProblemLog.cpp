#include "nodes/geometry/nurbs/InputProblemLog.h"

#include "core/node/NodeBase.h"
#include "core/nodetable/NodeData.h"
#include "services/Registry.h"

namespace core {

void InputProblemLog::Report(const NodeBase& node, const std::string& problem) {
    if (problem == m_last)
        return;
    m_last = problem;
    Registry* registry = node.GetRegistry();
    if (!registry)
        return;
    const NodeData* data = node.GetNodeData();
    registry->LogContent((data ? std::string(data->GetName()) : std::string("node")) + ": " + problem +
                         "; nothing is sent");
}

} // namespace core
