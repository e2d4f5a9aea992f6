#pragma once

namespace core {

class NodeFactoryList;

// Adds the cube-map texture node classes.
void AddCubeMapTextureNodeClasses(NodeFactoryList& list);

} // namespace core
