#pragma once

#include "render/caches/NodeRenderCache.h"

#include "render/caches/ChangedFieldSet.h"

namespace core {

// What a ComposedShader leaves for the renderer that builds its program.
class ComposedShaderRenderCache : public NodeRenderCache {
public:
    ChangedFieldSet changedFields;
};

} // namespace core
