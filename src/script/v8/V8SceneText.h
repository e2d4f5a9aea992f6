#pragma once

#include <string>

namespace core {

class MFGenericNode;
class NodeBase;

// Which readers scene text is given to: the classic one alone, or the XML one after it when it refuses.
enum class SceneTextReaders { Classic, ClassicThenXml };

// The nodes scene text makes for the Script node, read beside its world into `holder`, a field of the Script
// node; false when the text does not parse. A node keeps its DEF name while a field holds it: the caller
// hands the nodes to the script's value before the holder lets them go, so that the routes of the text
// can still be found by name (a world of copies of them keeps the routes).
bool NodesFromSceneText(NodeBase* scriptNode, const std::string& text, MFGenericNode& holder,
                        SceneTextReaders readers);

// Why no scene text can be read for the Script node at all (it has left its world, or no reader is
// registered); empty when it can, and a failure is the text's own.
std::string SceneTextUnreadableBecause(const NodeBase* scriptNode);

} // namespace core
