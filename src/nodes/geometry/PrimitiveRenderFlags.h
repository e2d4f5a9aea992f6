#pragma once

#include <cstdint>

namespace core {

// The change flag of a primitive's render cache (Box, Cone, Cylinder, Sphere). The cache
// starts stale and clears the flag after it tessellated; the node only ever sets it. A
// render cache class derives from it, so the node owns its cache through this type.
class PrimitiveRenderFlags {
public:
    PrimitiveRenderFlags() = default;
    PrimitiveRenderFlags(const PrimitiveRenderFlags&) = delete;
    PrimitiveRenderFlags& operator=(const PrimitiveRenderFlags&) = delete;
    virtual ~PrimitiveRenderFlags();

    uint8_t changed = 1;
};

} // namespace core
