/*
 * Parses the texts of a MultiTexture into per-stage lists and works out from them whether a
 * stage's result is transparent. Each parse method empties its own lists, splits every text into a
 * colour and an alpha part and appends one entry to both lists, so index i is stage i in each.
 * StageTransparent reads only the alpha modes and alpha sources, so both must be parsed before it
 * is asked. Stages past the end of a list get a default there.
 */
#include "render/caches/MultiTextureStages.h"

#include <array>
#include <string_view>

namespace core {

namespace {

// The position of a keyword is its MultiTextureMode value, so this order must match the enum:
// "ADD" at index 4 is kModeAdd. An insertion in only one of the two shifts the modes after it.
constexpr std::array<std::string_view, 21> kModeKeywords = {"MODULATE",
                                                            "REPLACE",
                                                            "MODULATE2X",
                                                            "MODULATE4X",
                                                            "ADD",
                                                            "ADDSIGNED",
                                                            "ADDSIGNED2X",
                                                            "SUBTRACT",
                                                            "ADDSMOOTH",
                                                            "BLENDDIFFUSEALPHA",
                                                            "BLENDTEXTUREALPHA",
                                                            "BLENDFACTORALPHA",
                                                            "BLENDCURRENTALPHA",
                                                            "MODULATEALPHA_ADDCOLOR",
                                                            "MODULATEINVALPHA_ADDCOLOR",
                                                            "MODULATECOLOR_ADDALPHA",
                                                            "MODULATEINVCOLOR_ADDALPHA",
                                                            "OFF",
                                                            "SELECTARG1",
                                                            "SELECTARG2",
                                                            "DOTPRODUCT3"};

// Splits "a,b" at its first comma; without one both parts are the whole text.
void SplitPair(const std::string& text, std::string& first, std::string& second) {
    const size_t comma = text.find(',');
    if (comma == std::string::npos) {
        first = second = text;
        return;
    }
    // Only the first comma splits, and spaces are kept: "ADD, OFF" gives "ADD" and " OFF", and the
    // latter matches no keyword.
    first = text.substr(0, comma);
    second = text.substr(comma + 1);
}

int32_t ParseMode(const std::string& text, const MultiTextureStages::Log& log) {
    for (size_t i = 0; i < kModeKeywords.size(); ++i)
        if (kModeKeywords[i] == text)
            return static_cast<int32_t>(i);
    // An empty part falls back silently; only a text that is present but not known is reported.
    if (!text.empty() && log)
        log("MultiTexture contains unknown mode " + text);
    return kModeModulate;
}

StageSource ParseSource(const std::string& text, int32_t& lightingComponents, const MultiTextureStages::Log& log) {
    if (text == "DIFFUSE" || text == "SPECULAR" || text == "PRIMARY")
        return StageSource::Primary;
    if (text == "FACTOR")
        return StageSource::Constant;
    if (text == "PREVIOUS")
        return StageSource::Previous;
    // WHITE changes the lighting, not the source: it sets the caller's count to 3 and still reads
    // the texture. Other keywords leave the count alone, so one WHITE in any stage is enough.
    if (text == "WHITE")
        lightingComponents = 3;
    else if (!text.empty() && text != "TEXTURE" && log)
        log("MultiTexture contains unknown source " + text);
    return StageSource::Texture;
}

StageOperand ParseColorFunction(const std::string& text, const MultiTextureStages::Log& log) {
    if (text == "COMPLEMENT")
        return StageOperand::OneMinusSrcColor;
    if (text == "ALPHAREPLICATE")
        return StageOperand::SrcAlpha;
    if (text == "ALPHACOMPLEMENTREPLICATE")
        return StageOperand::OneMinusSrcAlpha;
    if (!text.empty() && log)
        log("MultiTexture contains unknown rgb function " + text);
    return StageOperand::SrcColor;
}

// Alpha has no colour operands, so COMPLEMENT means one minus alpha here, and ALPHAREPLICATE
// equals the default and is accepted without a report.
StageOperand ParseAlphaFunction(const std::string& text, const MultiTextureStages::Log& log) {
    if (text == "COMPLEMENT" || text == "ALPHACOMPLEMENTREPLICATE")
        return StageOperand::OneMinusSrcAlpha;
    if (!text.empty() && text != "ALPHAREPLICATE" && log)
        log("MultiTexture contains unknown alpha function " + text);
    return StageOperand::SrcAlpha;
}

} // namespace

void MultiTextureStages::ParseModes(const std::vector<std::string>& texts, const Log& log) {
    colorModes.clear();
    alphaModes.clear();
    std::string color;
    std::string alpha;
    for (const std::string& text : texts) {
        SplitPair(text, color, alpha);
        colorModes.push_back(ParseMode(color, log));
        // A text without a comma is one keyword: report it once.
        alphaModes.push_back(color == text ? colorModes.back() : ParseMode(alpha, log));
    }
}

void MultiTextureStages::ParseSources(const std::vector<std::string>& texts, const Log& log) {
    colorSources.clear();
    alphaSources.clear();
    // Reset on each parse, since ParseSource only ever raises it and an earlier WHITE would
    // otherwise persist.
    lightingComponents = 1;
    std::string color;
    std::string alpha;
    for (size_t i = 0; i < texts.size(); ++i) {
        // A copy, because the prefix may be cut off before the split.
        std::string text = texts[i];
        // Only the first stage may ask for a white base.
        if (i == 0 && text.rfind("WHITE_", 0) == 0) {
            // "WHITE_DIFFUSE" sets the count to 3 and goes on as "DIFFUSE", which gives Primary
            // for both parts. In a later stage the same text is an unknown source and falls back
            // to the texture.
            lightingComponents = 3;
            text.erase(0, 6);
        }
        SplitPair(text, color, alpha);
        colorSources.push_back(ParseSource(color, lightingComponents, log));
        // Compares with the text after the prefix was cut, so a single keyword is parsed and
        // reported once.
        alphaSources.push_back(color == text ? colorSources.back() : ParseSource(alpha, lightingComponents, log));
    }
}

void MultiTextureStages::ParseFunctions(const std::vector<std::string>& texts, const Log& log) {
    colorOperands.clear();
    alphaOperands.clear();
    std::string color;
    std::string alpha;
    for (const std::string& text : texts) {
        // Both parts are always parsed, because the same keyword maps differently: "COMPLEMENT"
        // gives OneMinusSrcColor for colour and OneMinusSrcAlpha for alpha.
        SplitPair(text, color, alpha);
        colorOperands.push_back(ParseColorFunction(color, log));
        alphaOperands.push_back(ParseAlphaFunction(alpha, log));
    }
}

bool MultiTextureStages::StageTransparent(size_t stage, bool previous, bool material, bool textureAlpha,
                                          float alpha) const {
    // The texture decides unless the stage names another alpha source.
    bool stageAlpha = textureAlpha;
    if (stage < alphaSources.size()) {
        switch (alphaSources[stage]) {
        case StageSource::Constant:
            // Only a factor of exactly 1 counts as opaque.
            stageAlpha = alpha != 1.0f;
            break;
        case StageSource::Primary:
            stageAlpha = material;
            break;
        case StageSource::Previous:
            stageAlpha = previous;
            break;
        case StageSource::Texture:
            break;
        }
    }
    // A stage without a mode is treated like MODULATE, where transparency on either side is
    // enough.
    if (stage >= alphaModes.size())
        return stageAlpha || previous;
    switch (alphaModes[stage]) {
    case kModeReplace:
        // The earlier result is replaced, so its transparency no longer matters.
        return stageAlpha;
    case kModeAdd:
        // A sum with an opaque alpha stays opaque once clamped to 1, so both sides must be
        // transparent.
        return stageAlpha && previous;
    case kModeOff:
    case kModeSelectArg1:
    case kModeSelectArg2:
        return previous;
    default:
        return stageAlpha || previous;
    }
}

} // namespace core
