#pragma once

#include <string>
#include <vector>

#include "core/module/SPtr.h"

namespace core {

class NodeBase;

// The nodes scene text makes for the Script node, read beside its world; false when the text does not parse.
bool NodesFromSceneText(NodeBase* scriptNode, const std::string& text, std::vector<SPtr<NodeBase>>& nodes);

} // namespace core
