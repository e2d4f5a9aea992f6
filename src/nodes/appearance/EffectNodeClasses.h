#pragma once

namespace core {

class NodeFactoryList;

// Adds the node classes of drawing effects: programmable shaders, shadows, the reflection and
// refraction textures, and the render shape, group and buffer.
void AddEffectNodeClasses(NodeFactoryList& list);

} // namespace core
