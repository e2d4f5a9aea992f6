#pragma once

#include "render/caches/ChangedFieldSet.h"

namespace core {

// What a ComposedShader leaves for the renderer that builds its program.
class ComposedShaderRenderCache {
public:
    virtual ~ComposedShaderRenderCache() = default;

    ChangedFieldSet changedFields;
};

} // namespace core
