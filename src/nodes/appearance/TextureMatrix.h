#pragma once

#include "core/math/Matrix4.h"

namespace core {

class NodeBase;

// The texture matrix of one texture unit as the renderer loads it, applied to row vectors: the
// transform node's steps, then the vertical flip for textures whose pixels are held top row first.
class TextureMatrix {
public:
    // A transform node of any other kind, or none, adds nothing beyond the flip.
    static Matrix4<float> Build(const NodeBase* transform, bool topRowFirst);
};

} // namespace core
