#pragma once

#include "core/math/Quaternion.h"

namespace core {

// What the render engine keeps in a Billboard: the rotation that turns the children towards the viewer,
// renewed every frame and applied by picking and collision too. The engine's own cache derives from it.
class BillboardRenderCache {
public:
    BillboardRenderCache() = default;
    BillboardRenderCache(const BillboardRenderCache&) = delete;
    BillboardRenderCache& operator=(const BillboardRenderCache&) = delete;
    virtual ~BillboardRenderCache() = default;

    Quaternion<float> rotation;
};

} // namespace core
