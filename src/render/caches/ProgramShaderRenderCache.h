#pragma once

#include "render/caches/NodeRenderCache.h"

#include "render/caches/ChangedFieldSet.h"

#include <cstdint>

namespace core {

// What a ProgramShader leaves for the renderer: a new program list and, per stage, the
// declared fields of its programs that changed.
class ProgramShaderRenderCache : public NodeRenderCache {
public:
    uint8_t programListChanged = 0;
    ChangedFieldSet vertexChangedFields;
    ChangedFieldSet fragmentChangedFields;
};

} // namespace core
