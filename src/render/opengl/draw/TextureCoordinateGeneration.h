#pragma once

#include "nodes/appearance/TextureCoordinateGenerator.h"
#include "render/caches/NodeRenderCache.h"

namespace core {

template <typename T> class Matrix4;

// The generation a TextureCoordinateGenerator's mode asked for when the node was first drawn; later mode
// changes are not seen (the planes of the parameter field are read at every draw).
class TextureCoordinateGeneratorRenderCacheOpenGL final : public NodeRenderCache {
public:
    explicit TextureCoordinateGeneratorRenderCacheOpenGL(const TextureCoordinateGenerator::Setup& setup)
        : generation(setup.generation) {}
    TextureCoordinateGenerator::Generation generation;
};

// Switches on the node's coordinate generation on the active texture unit; `modelView` is the object's
// matrix (the reflection map turns its vectors back to world orientation with it).
void ApplyTextureCoordinateGeneration(const TextureCoordinateGenerator& node, const Matrix4<float>& modelView);

} // namespace core
