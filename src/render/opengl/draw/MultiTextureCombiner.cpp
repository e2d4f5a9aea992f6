/*
 * Programs the combiner of one fixed-function texture unit from the mode, source and function
 * fields of a MultiTexture node. UpdateMultiTextureCache makes the cache on the node and parses
 * again the lists whose fields changed; ApplyMode then reads one stage's entries and sends them as
 * texture environment calls. The update therefore has to come first, and the caller has to
 * activate the wanted unit, because nothing here selects one. Colour and alpha are set up one
 * after the other by shared helpers, whose flag picks the half they write.
 */
#include "render/opengl/draw/MultiTextureCombiner.h"

#include <GL/glew.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/module/BrowserContext.h"
#include "nodes/appearance/MultiTexture.h"

namespace core {

namespace {

// Texture leaves the switch to share the final return with values outside the enum, so the result
// is a valid GL source in each case.
GLint SourceToGL(StageSource source) {
    switch (source) {
    case StageSource::Primary:
        return GL_PRIMARY_COLOR;
    case StageSource::Constant:
        return GL_CONSTANT;
    case StageSource::Previous:
        return GL_PREVIOUS;
    case StageSource::Texture:
        break;
    }
    return GL_TEXTURE;
}

GLint OperandToGL(StageOperand operand) {
    switch (operand) {
    case StageOperand::OneMinusSrcColor:
        return GL_ONE_MINUS_SRC_COLOR;
    case StageOperand::SrcAlpha:
        return GL_SRC_ALPHA;
    case StageOperand::OneMinusSrcAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    case StageOperand::SrcColor:
        break;
    }
    return GL_SRC_COLOR;
}

// Null means the parsed list is shorter than the stage number, and ApplyMode then uses a default.
// The pointer leads into the vector, so it must not be kept across another parse.
template <class T> const T* StageEntry(const std::vector<T>& list, uint32_t stage) {
    return stage < list.size() ? &list[stage] : nullptr;
}

void SetEnv(GLenum name, GLint value) {
    glTexEnvi(GL_TEXTURE_ENV, name, value);
}

// Argument 0 the result so far, argument 1 the stage's own.
void TwoArguments(bool alpha, GLint op, GLint source, GLint operand) {
    // The order of the arguments matters for GL_SUBTRACT, which takes argument 1 from argument 0:
    // the stage's own value is subtracted from the result so far. Argument 2 is left alone.
    SetEnv(alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB, op);
    SetEnv(alpha ? GL_SOURCE0_ALPHA : GL_SOURCE0_RGB, GL_PREVIOUS);
    SetEnv(alpha ? GL_OPERAND0_ALPHA : GL_OPERAND0_RGB, alpha ? GL_SRC_ALPHA : GL_SRC_COLOR);
    SetEnv(alpha ? GL_SOURCE1_ALPHA : GL_SOURCE1_RGB, source);
    SetEnv(alpha ? GL_OPERAND1_ALPHA : GL_OPERAND1_RGB, operand);
}

// GL_INTERPOLATE computes arg0 * arg2 + arg1 * (1 - arg2), so the weight's alpha is the share of
// the previous result. With weight 0.25, previous 0.8 and source 0.4 the outcome is 0.2 + 0.3 =
// 0.5.
void Interpolate(bool alpha, GLint source, GLint operand, GLint weight) {
    TwoArguments(alpha, GL_INTERPOLATE, source, operand);
    SetEnv(alpha ? GL_SOURCE2_ALPHA : GL_SOURCE2_RGB, weight);
    SetEnv(alpha ? GL_OPERAND2_ALPHA : GL_OPERAND2_RGB, GL_SRC_ALPHA);
}

// GL_REPLACE reads argument 0 alone, so whatever arguments 1 and 2 still hold from an earlier mode
// has no effect.
void Select(bool alpha, GLint source, GLint operand) {
    SetEnv(alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB, GL_REPLACE);
    SetEnv(alpha ? GL_SOURCE0_ALPHA : GL_SOURCE0_RGB, source);
    SetEnv(alpha ? GL_OPERAND0_ALPHA : GL_OPERAND0_RGB, operand);
}

// Covers just the four modulate-and-add modes. Any other value would get the last name, so callers
// check the range first.
const char* ModeName(int32_t mode) {
    switch (mode) {
    case kModeModulateAlphaAddColor:
        return "MODULATEALPHA_ADDCOLOR";
    case kModeModulateInvAlphaAddColor:
        return "MODULATEINVALPHA_ADDCOLOR";
    case kModeModulateColorAddAlpha:
        return "MODULATECOLOR_ADDALPHA";
    default:
        return "MODULATEINVCOLOR_ADDALPHA";
    }
}

} // namespace

TextureCombiners TextureCombiners::Current() {
    TextureCombiners combiners;
    // Both flags come from GLEW, which fills them in during its initialisation; until then they
    // read as false.
    combiners.nvCombine4 = GLEW_NV_texture_env_combine4 == GL_TRUE;
    combiners.atiCombine3 = GLEW_ATI_texture_env_combine3 == GL_TRUE;
    return combiners;
}

// The modes need a third argument: NVIDIA's combine4 gives arg0 * arg1 + arg2 * arg3 (arg1 is one, from the
// complement of zero), ATI's combine3 arg0 * arg2 + arg1. Each form reads the row's two operands its own way.
std::vector<std::pair<uint32_t, int32_t>> ModulateAddSettings(int32_t mode, int32_t source, int32_t operand,
                                                              const TextureCombiners& combiners) {
    struct Operands {
        GLint combine4[2];
        GLint combine3[2];
    };
    Operands operands{};
    // Traced for MODULATEALPHA_ADDCOLOR with combine4: previous colour 0.2, previous alpha 0.5 and
    // a source value of 0.6 give 0.2 * 1 + 0.5 * 0.6 = 0.5.
    switch (mode) {
    case kModeModulateAlphaAddColor:
        operands = {{GL_SRC_COLOR, GL_SRC_ALPHA}, {GL_SRC_ALPHA, GL_SRC_COLOR}};
        break;
    case kModeModulateInvAlphaAddColor:
        operands = {{GL_SRC_COLOR, GL_ONE_MINUS_SRC_ALPHA}, {GL_ONE_MINUS_SRC_ALPHA, GL_SRC_COLOR}};
        break;
    case kModeModulateColorAddAlpha:
        operands = {{GL_SRC_ALPHA, GL_SRC_COLOR}, {GL_SRC_COLOR, GL_SRC_ALPHA}};
        break;
    case kModeModulateInvColorAddAlpha:
        operands = {{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR}, {GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA}};
        break;
    default:
        return {};
    }
    // combine4 is preferred where both extensions exist. The pairs set the RGB half only; alpha is
    // left to the caller.
    if (combiners.nvCombine4)
        return {{GL_TEXTURE_ENV_MODE, GL_COMBINE4_NV},
                {GL_COMBINE_RGB, GL_ADD},
                {GL_SOURCE0_RGB, GL_PREVIOUS},
                {GL_OPERAND0_RGB, operands.combine4[0]},
                {GL_SOURCE1_RGB, GL_ZERO},
                {GL_OPERAND1_RGB, GL_ONE_MINUS_SRC_COLOR},
                {GL_SOURCE2_RGB, GL_PREVIOUS},
                {GL_OPERAND2_RGB, operands.combine4[1]},
                {GL_SOURCE3_RGB_NV, source},
                {GL_OPERAND3_RGB_NV, operand}};
    if (combiners.atiCombine3)
        return {{GL_TEXTURE_ENV_MODE, GL_COMBINE},
                {GL_COMBINE_RGB, GL_MODULATE_ADD_ATI},
                {GL_SOURCE0_RGB, GL_PREVIOUS},
                {GL_OPERAND0_RGB, operands.combine3[0]},
                {GL_SOURCE1_RGB, source},
                {GL_OPERAND1_RGB, operand},
                {GL_SOURCE2_RGB, GL_PREVIOUS},
                {GL_OPERAND2_RGB, operands.combine3[1]}};
    // An empty list means there is nothing to set, whether the mode is not one of the four or
    // neither extension is present.
    return {};
}

void MultiTextureRenderCacheOpenGL::Update(const MultiTexture& node) {
    BrowserContext* browser = node.GetBrowserContext();
    const MultiTextureStages::Log log = [browser](const std::string& message) {
        if (browser)
            browser->LogContent(message);
    };
    // Each flag is cleared once its list is parsed, so unchanged fields cost nothing on later
    // calls and the parser's messages are not logged again at every drawing.
    if (modeChanged) {
        m_stages.ParseModes(node.mode.GetValue(), log);
        modeChanged = 0;
    }
    if (sourceChanged) {
        m_stages.ParseSources(node.source.GetValue(), log);
        sourceChanged = 0;
    }
    if (functionChanged) {
        m_stages.ParseFunctions(node.function.GetValue(), log);
        functionChanged = 0;
    }
}

// Writes the colour half first and the alpha half second. The order counts, because both halves
// share the unit's one constant colour and the colour half may replace it. A missing colour mode
// makes both halves modulate; a missing alpha mode affects alpha alone.
void MultiTextureRenderCacheOpenGL::ApplyMode(uint32_t stage, const MultiTexture& node,
                                              const TextureCombiners& combiners) const {
    const StageSource* colorSource = StageEntry(m_stages.colorSources, stage);
    const StageSource* alphaSource = StageEntry(m_stages.alphaSources, stage);
    const StageOperand* colorOperand = StageEntry(m_stages.colorOperands, stage);
    const StageOperand* alphaOperand = StageEntry(m_stages.alphaOperands, stage);
    // Where a list has no entry for the stage, the texture's own colour and alpha are used
    // unaltered.
    const GLint sc = colorSource ? SourceToGL(*colorSource) : GL_TEXTURE;
    const GLint sa = alphaSource ? SourceToGL(*alphaSource) : GL_TEXTURE;
    const GLint oc = colorOperand ? OperandToGL(*colorOperand) : GL_SRC_COLOR;
    const GLint oa = alphaOperand ? OperandToGL(*alphaOperand) : GL_SRC_ALPHA;
    const Color3<float>& color = node.color.GetValue();
    const GLfloat factor[4] = {color.r, color.g, color.b, node.alpha.GetValue()};
    const GLfloat opaqueFactor[4] = {color.r, color.g, color.b, 1.0f};
    // A colour part that smooths its addition makes the factor opaque for the rest of the stage.
    const GLfloat* stageFactor = factor;
    // The constant is sent here when either half reads it as a source. Modes that need it only as
    // a blend weight send it themselves when this is false.
    const bool factorSet = sc == GL_CONSTANT || sa == GL_CONSTANT;
    if (factorSet)
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);

    const int32_t* colorMode = StageEntry(m_stages.colorModes, stage);
    const int32_t* alphaMode = StageEntry(m_stages.alphaModes, stage);
    if (!colorMode) {
        SetEnv(GL_TEXTURE_ENV_MODE, GL_COMBINE);
        // The scales are reset because they are state of the unit, and a doubling left by an
        // earlier mode would otherwise brighten this stage.
        glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, 1.0f);
        glTexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, 1.0f);
        TwoArguments(false, GL_MODULATE, sc, oc);
        TwoArguments(true, GL_MODULATE, sa, oa);
        return;
    }

    BrowserContext* browser = node.GetBrowserContext();
    const int32_t mode = *colorMode;
    // The range test needs the four modulate-and-add constants to be numbered in a row, with no
    // other mode between the first and the last.
    const bool modulateAdd = mode >= kModeModulateAlphaAddColor && mode <= kModeModulateInvColorAddAlpha;
    if (modulateAdd) {
        const std::vector<std::pair<uint32_t, int32_t>> settings = ModulateAddSettings(mode, sc, oc, combiners);
        for (const auto& [name, value] : settings)
            SetEnv(name, value);
        // Without either combiner the unit keeps what it held; the modes say so each in their own way.
        if (settings.empty() && browser) {
            const std::string message = std::string("MultiTexture unnsupported mode ") + ModeName(mode);
            if (mode == kModeModulateInvAlphaAddColor)
                browser->Log(message);
            else if (mode != kModeModulateInvColorAddAlpha)
                browser->LogContent(message);
        }
    } else {
        // The GL multiplies the combined value by this scale and then clamps it to 1. MODULATE4X
        // with 0.5 and 0.4 gives 0.2 * 4 = 0.8. The other modes set 1 so that no older scale
        // remains.
        float scale = 1.0f;
        if (mode == kModeModulate2X || mode == kModeAddSigned2X)
            scale = 2.0f;
        else if (mode == kModeModulate4X)
            scale = 4.0f;
        glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, scale);
        SetEnv(GL_TEXTURE_ENV_MODE, GL_COMBINE);
        switch (mode) {
        case kModeReplace:
        case kModeSelectArg2:
            Select(false, sc, oc);
            break;
        case kModeAdd:
            TwoArguments(false, GL_ADD, sc, oc);
            break;
        case kModeAddSigned:
        case kModeAddSigned2X:
            // GL_ADD_SIGNED takes 0.5 off the sum: 0.6 and 0.5 give 0.6, which the 2X form doubles
            // to 1.2 and the GL clamps to 1.
            TwoArguments(false, GL_ADD_SIGNED, sc, oc);
            break;
        case kModeSubtract:
            TwoArguments(false, GL_SUBTRACT, sc, oc);
            break;
        case kModeAddSmooth:
            glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, opaqueFactor);
            stageFactor = opaqueFactor;
            // This call has to precede the three below, which overwrite part of what it sets. With
            // argument 0 at the opaque constant's alpha of 1 and the previous colour as argument
            // 2, the result is previous + source * (1 - previous): 0.5 and 0.4 give 0.5 + 0.4 *
            // 0.5 = 0.7, which cannot pass 1 for inputs up to 1.
            Interpolate(false, sc, oc, GL_PREVIOUS);
            // The weight is the constant's alpha, the blend runs from the stage's argument to the result.
            SetEnv(GL_SOURCE0_RGB, GL_CONSTANT);
            SetEnv(GL_OPERAND0_RGB, GL_SRC_ALPHA);
            SetEnv(GL_OPERAND2_RGB, GL_SRC_COLOR);
            break;
        case kModeBlendDiffuseAlpha:
            Interpolate(false, sc, oc, GL_PRIMARY_COLOR);
            break;
        case kModeBlendTextureAlpha:
            Interpolate(false, sc, oc, GL_TEXTURE);
            break;
        case kModeBlendFactorAlpha:
            if (!factorSet)
                glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);
            Interpolate(false, sc, oc, GL_CONSTANT);
            break;
        case kModeBlendCurrentAlpha:
            Interpolate(false, sc, oc, GL_PREVIOUS);
            break;
        case kModeOff:
        case kModeSelectArg1:
            // The unit is not disabled; it hands the previous result on unchanged.
            Select(false, GL_PREVIOUS, GL_SRC_COLOR);
            break;
        case kModeDotProduct3:
            // GL_DOT3_RGBA writes the dot product into alpha as well, overriding the alpha
            // function. That is why the alpha half below returns at once for this mode. Each
            // component is shifted by 0.5 and the sum multiplied by 4, so (0.5, 0.5, 1) with
            // itself gives 4 * 0.25 = 1.
            TwoArguments(false, alphaMode && *alphaMode == kModeDotProduct3 ? GL_DOT3_RGBA : GL_DOT3_RGB, sc, oc);
            break;
        default:
            TwoArguments(false, GL_MODULATE, sc, oc);
            break;
        }
    }

    const int32_t alpha = alphaMode ? *alphaMode : kModeModulate;
    if (alpha == kModeDotProduct3)
        return;
    // The alpha half has no form for these modes: its settings stay as they were, and the message
    // is logged at each call.
    if (alpha >= kModeModulateAlphaAddColor && alpha <= kModeModulateInvColorAddAlpha) {
        if (browser)
            browser->Log(std::string("MultiTextureRenderCacheOpenGL::ApplyMode - ") + ModeName(alpha) +
                         " not supported");
        return;
    }
    // Alpha has a scale of its own, so a doubled colour leaves alpha undoubled unless the alpha
    // mode asks for it too.
    float alphaScale = 1.0f;
    if (alpha == kModeModulate2X || alpha == kModeAddSigned2X)
        alphaScale = 2.0f;
    else if (alpha == kModeModulate4X)
        alphaScale = 4.0f;
    glTexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, alphaScale);
    SetEnv(GL_TEXTURE_ENV_MODE, GL_COMBINE);
    switch (alpha) {
    case kModeReplace:
    case kModeSelectArg2:
        Select(true, sa, oa);
        break;
    case kModeAdd:
        TwoArguments(true, GL_ADD, sa, oa);
        break;
    case kModeAddSigned:
    case kModeAddSigned2X:
        TwoArguments(true, GL_ADD_SIGNED, sa, oa);
        break;
    case kModeSubtract:
        TwoArguments(true, GL_SUBTRACT, sa, oa);
        break;
    case kModeAddSmooth:
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, opaqueFactor);
        // Alpha operands are already in place for this half, so only the source of argument 0 has
        // to change to get the same smooth addition as for colour.
        Interpolate(true, sa, oa, GL_PREVIOUS);
        SetEnv(GL_SOURCE0_ALPHA, GL_CONSTANT);
        break;
    case kModeBlendDiffuseAlpha:
        Interpolate(true, sa, oa, GL_PRIMARY_COLOR);
        break;
    case kModeBlendTextureAlpha:
        Interpolate(true, sa, oa, GL_TEXTURE);
        break;
    case kModeBlendFactorAlpha:
        if (!factorSet)
            glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, stageFactor);
        // After a smooth addition in the colour half the constant's alpha is 1, so this blend
        // keeps the previous alpha whole. Otherwise the node's alpha is the weight.
        Interpolate(true, sa, oa, GL_CONSTANT);
        break;
    case kModeBlendCurrentAlpha:
        Interpolate(true, sa, oa, GL_PREVIOUS);
        break;
    case kModeOff:
    case kModeSelectArg1:
        Select(true, GL_PREVIOUS, GL_SRC_ALPHA);
        break;
    default:
        TwoArguments(true, GL_MODULATE, sa, oa);
        break;
    }
}

MultiTextureRenderCacheOpenGL* UpdateMultiTextureCache(const MultiTexture& constNode) {
    auto& node = const_cast<MultiTexture&>(constNode);
    if (!node.GetRenderCache())
        node.SetRenderCache(std::make_unique<MultiTextureRenderCacheOpenGL>());
    // The cast is unchecked and relies on the node's render cache being of this class.
    auto* cache = static_cast<MultiTextureRenderCacheOpenGL*>(node.GetRenderCache());
    cache->Update(node);
    return cache;
}

} // namespace core
