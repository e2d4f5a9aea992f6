#include "nodes/appearance/CubeMapTextureNodeClasses.h"

#include "nodes/appearance/ComposedCubeMapTexture.h"
#include "nodes/appearance/GeneratedCubeMapTexture.h"
#include "nodes/appearance/ImageCubeMapTexture.h"
#include "nodes/registry/NodeFactoryList.h"
#include "nodes/registry/NodeTypeNumbers.h"

namespace core {

void AddCubeMapTextureNodeClasses(NodeFactoryList& list) {
    list.Add<ComposedCubeMapTexture>(NodeTypeComposedCubeMapTexture);
    list.Add<GeneratedCubeMapTexture>(NodeTypeGeneratedCubeMapTexture);
    list.Add<ImageCubeMapTexture>(NodeTypeImageCubeMapTexture);
}

} // namespace core
