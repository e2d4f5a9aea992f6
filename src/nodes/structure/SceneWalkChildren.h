#pragma once

#include <vector>

namespace core {

class NodeBase;

// Which children a scene walk enters below a node: the traversal rules of the grouping nodes in one
// place, for the render, picking, collision, cache-building and bind walks. Every node on the 3D or 2D
// group bases that has no rule of its own (layout and screen groups among them) is walked as a group.
class SceneWalkChildren {
public:
    enum class Walk { Render, Pick, Collide, BuildCaches, Bind };

    // Appends the children to enter, in order, skipping empty entries.
    static void Collect(const NodeBase& node, Walk walk, std::vector<NodeBase*>& out);
};

} // namespace core
