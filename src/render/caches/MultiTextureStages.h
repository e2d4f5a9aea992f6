#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace core {

// Combiner modes of a MultiTexture stage, in keyword order (MODULATE 0 ... DOTPRODUCT3 20).
enum MultiTextureMode : int32_t {
    kModeModulate = 0,
    kModeReplace,
    kModeModulate2X,
    kModeModulate4X,
    kModeAdd,
    kModeAddSigned,
    kModeAddSigned2X,
    kModeSubtract,
    kModeAddSmooth,
    kModeBlendDiffuseAlpha,
    kModeBlendTextureAlpha,
    kModeBlendFactorAlpha,
    kModeBlendCurrentAlpha,
    kModeModulateAlphaAddColor,
    kModeModulateInvAlphaAddColor,
    kModeModulateColorAddAlpha,
    kModeModulateInvColorAddAlpha,
    kModeOff,
    kModeSelectArg1,
    kModeSelectArg2,
    kModeDotProduct3,
};

// Where a stage's argument comes from.
enum class StageSource : uint8_t { Texture, Primary, Constant, Previous };
// How the argument is read: its colour or alpha, straight or complemented.
enum class StageOperand : uint8_t { SrcColor, OneMinusSrcColor, SrcAlpha, OneMinusSrcAlpha };

// The mode, source and function lists of a MultiTexture parsed per stage. A text "a,b" gives its colour
// part a and its alpha part b; a text without a comma gives both. Unknown keywords report through `log`
// and fall back to MODULATE, TEXTURE and the plain operands.
struct MultiTextureStages {
    std::vector<int32_t> colorModes;
    std::vector<int32_t> alphaModes;
    std::vector<StageSource> colorSources;
    std::vector<StageSource> alphaSources;
    std::vector<StageOperand> colorOperands;
    std::vector<StageOperand> alphaOperands;
    // 3 when a source asks for a white base (the lighting then ignores the material's diffuse colour).
    int32_t lightingComponents = 1;

    using Log = std::function<void(const std::string&)>;
    void ParseModes(const std::vector<std::string>& texts, const Log& log);
    void ParseSources(const std::vector<std::string>& texts, const Log& log);
    void ParseFunctions(const std::vector<std::string>& texts, const Log& log);

    // Whether the result after stage `stage` is transparent, given the result before it (`previous`), the
    // appearance's transparency before the MultiTexture (`material`), whether the stage's texture has
    // alpha, and the node's alpha factor.
    bool StageTransparent(size_t stage, bool previous, bool material, bool textureAlpha, float alpha) const;
};

} // namespace core
