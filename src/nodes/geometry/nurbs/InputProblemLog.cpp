#include "nodes/geometry/nurbs/InputProblemLog.h"

#include "core/module/BrowserContext.h"
#include "core/node/NodeBase.h"
#include "core/nodetable/NodeData.h"

namespace core {

void InputProblemLog::Report(const NodeBase& node, const std::string& problem) {
    if (problem == m_last)
        return;
    m_last = problem;
    BrowserContext* browser = node.GetBrowserContext();
    if (!browser)
        return;
    const NodeData* data = node.GetNodeData();
    browser->LogContent((data ? std::string(data->GetName()) : std::string("node")) + ": " + problem +
                        "; nothing is sent");
}

} // namespace core
