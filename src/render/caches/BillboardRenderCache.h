#pragma once

#include "render/caches/NodeRenderCache.h"

#include "core/math/Quaternion.h"

namespace core {

// What the render engine keeps in a Billboard: the rotation that turns the children towards the viewer,
// renewed every frame and applied by picking and collision too. The engine's own cache derives from it.
class BillboardRenderCache : public NodeRenderCache {
public:
    Quaternion<float> rotation;
};

} // namespace core
