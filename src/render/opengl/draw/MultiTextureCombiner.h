#pragma once

#include <cstdint>

#include "render/caches/MultiTextureRenderFlags.h"
#include "render/caches/MultiTextureStages.h"

namespace core {

class MultiTexture;
class Registry;

// A MultiTexture's stages as texture-environment combiners of the fixed-function units.
class MultiTextureRenderCacheOpenGL final : public MultiTextureRenderFlags {
public:
    // Parses again the lists the node flagged since the last call.
    void Update(const MultiTexture& node);
    // Sets the combiner of the active unit for stage `stage`; colour and alpha are read from the node.
    void ApplyMode(uint32_t stage, const MultiTexture& node) const;

    int32_t GetLightingComponents() const { return m_stages.lightingComponents; }
    const MultiTextureStages& GetStages() const { return m_stages; }

private:
    MultiTextureStages m_stages;
};

// The node's cache, made on first use and updated.
MultiTextureRenderCacheOpenGL* UpdateMultiTextureCache(const MultiTexture& node);

} // namespace core
