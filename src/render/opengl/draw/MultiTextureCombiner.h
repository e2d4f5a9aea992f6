#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "render/caches/MultiTextureRenderFlags.h"
#include "render/caches/MultiTextureStages.h"

namespace core {

class MultiTexture;
class Registry;

// The extensions that give a texture unit the third argument the "modulate then add" modes need.
struct TextureCombiners {
    bool nvCombine4 = false;
    bool atiCombine3 = false;
    // Those of the current context.
    static TextureCombiners Current();
};

// The texture-environment settings (name, value) of the colour part of a "modulate then add" mode
// (MODULATEALPHA_ADDCOLOR to MODULATEINVCOLOR_ADDALPHA) with the stage's source and operand, in the form
// the first of NVIDIA's combine4 and ATI's combine3 that the unit has; empty when it has neither.
std::vector<std::pair<uint32_t, int32_t>> ModulateAddSettings(int32_t mode, int32_t source, int32_t operand,
                                                              const TextureCombiners& combiners);

// A MultiTexture's stages as texture-environment combiners of the fixed-function units.
class MultiTextureRenderCacheOpenGL final : public MultiTextureRenderFlags {
public:
    // Parses again the lists the node flagged since the last call.
    void Update(const MultiTexture& node);
    // Sets the combiner of the active unit for stage `stage`; colour and alpha are read from the node.
    void ApplyMode(uint32_t stage, const MultiTexture& node) const {
        ApplyMode(stage, node, TextureCombiners::Current());
    }
    void ApplyMode(uint32_t stage, const MultiTexture& node, const TextureCombiners& combiners) const;

    int32_t GetLightingComponents() const { return m_stages.lightingComponents; }
    const MultiTextureStages& GetStages() const { return m_stages; }

private:
    MultiTextureStages m_stages;
};

// The node's cache, made on first use and updated.
MultiTextureRenderCacheOpenGL* UpdateMultiTextureCache(const MultiTexture& node);

} // namespace core
