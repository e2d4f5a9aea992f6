#pragma once

namespace core {

class NodeFactoryList;

// Adds the node classes of drawing effects: programmable shaders, shadows, and the
// reflection and refraction textures.
void AddEffectNodeClasses(NodeFactoryList& list);

} // namespace core
