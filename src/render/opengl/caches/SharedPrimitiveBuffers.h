#pragma once

#include <array>
#include <functional>
#include <memory>

#include "render/caches/GeometryArrays.h"

namespace core {

class MeshBuffers;
class RenderBackend;

// What a primitive's arrays are built from: its node type and the numbers its build reads (sizes,
// radii, a resolved tessellation, the parts it has as bits), unused places left 0.
struct PrimitiveKey {
    int nodeType = 0;
    std::array<float, 4> numbers{};
};

// Equal primitives (the same kind built from the same numbers) draw from one set of buffers per backend.
// A world of ten thousand equal boxes uploads one box, and the driver sees the same vertex buffer bound
// from one shape to the next instead of a switch per shape, which was most of the cost of drawing many
// small shapes. The buffers are never changed once shared: a node whose numbers change gets those of its
// new numbers, and the others keep theirs. The table holds no buffers itself; they live while a node's
// cache holds them. Render thread only, as every other use of a backend.
std::shared_ptr<const MeshBuffers> SharedPrimitiveBuffers(RenderBackend& backend, const PrimitiveKey& key,
                                                          const std::function<GeometryArrays()>& build);

} // namespace core
