#pragma once

#include <string>
#include <vector>

#include "core/module/SPtr.h"

namespace core {

class NodeBase;

// Which readers scene text is given to: the classic one alone, or the XML one after it when it refuses.
enum class SceneTextReaders { Classic, ClassicThenXml };

// The nodes scene text makes for the Script node, read beside its world; false when the text does not parse.
bool NodesFromSceneText(NodeBase* scriptNode, const std::string& text, std::vector<SPtr<NodeBase>>& nodes,
                        SceneTextReaders readers);

// Why no scene text can be read for the Script node at all (it has left its world, or no reader is
// registered); empty when it can, and a failure is the text's own.
std::string SceneTextUnreadableBecause(const NodeBase* scriptNode);

} // namespace core
