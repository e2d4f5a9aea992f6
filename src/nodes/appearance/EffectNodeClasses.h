#pragma once

namespace core {

class NodeFactoryList;

// Adds the node classes of drawing effects: programmable shaders and shadows.
void AddEffectNodeClasses(NodeFactoryList& list);

} // namespace core
