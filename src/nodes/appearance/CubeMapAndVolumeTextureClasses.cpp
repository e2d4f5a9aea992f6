#include "nodes/appearance/CubeMapAndVolumeTextureClasses.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/appearance/ComposedCubeMapTexture.h"
#include "nodes/appearance/ComposedTexture3D.h"
#include "nodes/appearance/GeneratedCubeMapTexture.h"
#include "nodes/appearance/ImageCubeMapTexture.h"
#include "nodes/appearance/ImageTexture3D.h"
#include "nodes/appearance/PixelTexture3D.h"
#include "nodes/registry/NodeFactoryList.h"

namespace core {

void AddCubeMapAndVolumeTextureClasses(NodeFactoryList& list) {
    list.Add<ComposedCubeMapTexture>(NodeTypeComposedCubeMapTexture);
    list.Add<GeneratedCubeMapTexture>(NodeTypeGeneratedCubeMapTexture);
    list.Add<ImageCubeMapTexture>(NodeTypeImageCubeMapTexture);
    list.Add<ComposedTexture3D>(NodeTypeComposedTexture3D);
    list.Add<ImageTexture3D>(NodeTypeImageTexture3D);
    list.Add<PixelTexture3D>(NodeTypePixelTexture3D);
}

} // namespace core
