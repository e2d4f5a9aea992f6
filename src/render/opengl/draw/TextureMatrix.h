#pragma once

#include "core/math/Matrix4.h"

namespace core {

class NodeBase;

// The matrix a TextureTransform, TextureTransform3D or TextureTransformMatrix3D applies to texture
// coordinates (row vectors, so its elements go to the GL as they are): translation first, then the
// rotation and scale about the centre. Identity for null or any other node.
Matrix4<float> TextureTransformMatrix(const NodeBase* transform);

// The texture matrix of an image texture: the transform, then t turned into 1 - t, since images are
// stored top row first.
Matrix4<float> ImageTextureMatrix(const NodeBase* transform);

} // namespace core
