#pragma once

#include "core/math/Vec2.h"
#include "render/caches/NodeRenderCache.h"

#include <vector>

namespace core {

// What the renderer draws a Form with: per child, the offset that moves it onto its place in the form,
// already snapped when the form asks for whole positions. The form writes them at every layout.
class FormRenderCache : public NodeRenderCache {
public:
    std::vector<Vec2<float>> childOffsets;
};

} // namespace core
