#pragma once

namespace core {

class NodeFactoryList;

// Adds the cube-map and volume texture node classes.
void AddCubeMapAndVolumeTextureClasses(NodeFactoryList& list);

} // namespace core
