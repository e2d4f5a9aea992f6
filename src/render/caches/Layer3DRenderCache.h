#pragma once

namespace core {

// What the renderer keeps for a Layer3D: its rectangle and the parent rotation it undoes.
class Layer3DRenderCache {
public:
    virtual ~Layer3DRenderCache() = default;

    float undoneRotation = 0.0f;
};

} // namespace core
