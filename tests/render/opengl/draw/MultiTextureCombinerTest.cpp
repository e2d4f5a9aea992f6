/*
 * Checks how multitexture modes become texture environment state, first as plain data and then in
 * a live context. ModulateAddSettings returns ordered parameter lists that can be compared without
 * any GL call, while the fixture tests run ApplyMode on a node's cache and read the result back
 * with glGetTexEnv. Texture environment state belongs to the active unit and outlives a call, so
 * these tests plant known values first or apply two stages in a row to see what is left behind.
 */
#include <string>
#include <utility>
#include <vector>

#include "nodes/appearance/MultiTexture.h"
#include "render/opengl/draw/DrawTestSupport.h"
#include "render/opengl/draw/MultiTextureCombiner.h"

namespace core {
namespace {

using Settings = std::vector<std::pair<uint32_t, int32_t>>;

TEST(MultiTextureCombinerTest, ModulateAddModesTakeNvidiasCombine4BeforeAtisCombine3) {
    const TextureCombiners both{true, true};
    const TextureCombiners atiOnly{false, true};
    // combine4 reads arg0 * arg1 + arg2 * arg3, with arg1 the complement of zero.
    auto combine4 = [](int32_t operand0, int32_t operand2) {
        // The lists are compared as vectors, so the order of the parameters is fixed along with
        // their values: a reordered but equivalent list would fail.
        return Settings{{GL_TEXTURE_ENV_MODE, GL_COMBINE4_NV}, {GL_COMBINE_RGB, GL_ADD},
                        {GL_SOURCE0_RGB, GL_PREVIOUS},         {GL_OPERAND0_RGB, operand0},
                        {GL_SOURCE1_RGB, GL_ZERO},             {GL_OPERAND1_RGB, GL_ONE_MINUS_SRC_COLOR},
                        {GL_SOURCE2_RGB, GL_PREVIOUS},         {GL_OPERAND2_RGB, operand2},
                        {GL_SOURCE3_RGB_NV, GL_CONSTANT},      {GL_OPERAND3_RGB_NV, GL_ONE_MINUS_SRC_COLOR}};
    };
    // combine3 reads arg0 * arg2 + arg1.
    auto combine3 = [](int32_t operand0, int32_t operand2) {
        return Settings{{GL_TEXTURE_ENV_MODE, GL_COMBINE},      {GL_COMBINE_RGB, GL_MODULATE_ADD_ATI},
                        {GL_SOURCE0_RGB, GL_PREVIOUS},          {GL_OPERAND0_RGB, operand0},
                        {GL_SOURCE1_RGB, GL_CONSTANT},          {GL_OPERAND1_RGB, GL_ONE_MINUS_SRC_COLOR},
                        {GL_SOURCE2_RGB, GL_PREVIOUS},          {GL_OPERAND2_RGB, operand2}};
    };
    // Each row gives one mode and the full list expected from either extension. Only operands 0
    // and 2 vary between rows; the mode's own argument sits in source 3 for combine4 and in source
    // 1 for combine3.
    const struct {
        int32_t mode;
        Settings nvidia;
        Settings ati;
    } cases[] = {
        {kModeModulateAlphaAddColor, combine4(GL_SRC_COLOR, GL_SRC_ALPHA), combine3(GL_SRC_ALPHA, GL_SRC_COLOR)},
        {kModeModulateInvAlphaAddColor, combine4(GL_SRC_COLOR, GL_ONE_MINUS_SRC_ALPHA),
         combine3(GL_ONE_MINUS_SRC_ALPHA, GL_SRC_COLOR)},
        {kModeModulateColorAddAlpha, combine4(GL_SRC_ALPHA, GL_SRC_COLOR), combine3(GL_SRC_COLOR, GL_SRC_ALPHA)},
        {kModeModulateInvColorAddAlpha, combine4(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR),
         combine3(GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // The argument is GL_CONSTANT with a complemented operand, which differs from the
        // GL_PREVIOUS sources, so an argument put in the wrong place shows up in the comparison.
        EXPECT_EQ(c.nvidia, ModulateAddSettings(c.mode, GL_CONSTANT, GL_ONE_MINUS_SRC_COLOR, both));
        EXPECT_EQ(c.ati, ModulateAddSettings(c.mode, GL_CONSTANT, GL_ONE_MINUS_SRC_COLOR, atiOnly));
        EXPECT_TRUE(ModulateAddSettings(c.mode, GL_CONSTANT, GL_ONE_MINUS_SRC_COLOR, TextureCombiners{}).empty());
    }
    // An empty list also answers a mode outside the modulate-add family, even with both extensions
    // present.
    EXPECT_TRUE(ModulateAddSettings(kModeAdd, GL_TEXTURE, GL_SRC_COLOR, both).empty());
}

class MultiTextureApplyTest : public kelvra_draw_test::DrawPixelTest {
protected:
    // Puts the environment mode back to GL's default before the base class tears down, so that a
    // combiner mode set here does not carry on. A skipped test makes no GL call of its own here.
    void TearDown() override {
        if (!IsSkipped())
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        DrawPixelTest::TearDown();
    }
    static GLint Env(GLenum name) {
        GLint value = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, name, &value);
        return value;
    }
};

TEST_F(MultiTextureApplyTest, WithoutEitherCombinerEachModulateAddModeSaysSoItsOwnWayAndKeepsTheUnit) {
    auto node = nodes.MakeNode<MultiTexture>("MultiTexture");
    node->mode.GetValue() = {"MODULATEALPHA_ADDCOLOR", "MODULATEINVALPHA_ADDCOLOR", "MODULATECOLOR_ADDALPHA",
                             "MODULATEINVCOLOR_ADDALPHA"};
    MultiTextureRenderCacheOpenGL* cache = UpdateMultiTextureCache(*node);
    ASSERT_NE(nullptr, cache);
    const struct {
        const char* colour;
        const char* alpha;
    } stages[] = {
        {"CONTENT: MultiTexture unnsupported mode MODULATEALPHA_ADDCOLOR\r\n",
         "MultiTextureRenderCacheOpenGL::ApplyMode - MODULATEALPHA_ADDCOLOR not supported\r\n"},
        // A plain log line, not a content message.
        {"MultiTexture unnsupported mode MODULATEINVALPHA_ADDCOLOR\r\n",
         "MultiTextureRenderCacheOpenGL::ApplyMode - MODULATEINVALPHA_ADDCOLOR not supported\r\n"},
        {"CONTENT: MultiTexture unnsupported mode MODULATECOLOR_ADDALPHA\r\n",
         "MultiTextureRenderCacheOpenGL::ApplyMode - MODULATECOLOR_ADDALPHA not supported\r\n"},
        // No colour message at all.
        {"", "MultiTextureRenderCacheOpenGL::ApplyMode - MODULATEINVCOLOR_ADDALPHA not supported\r\n"},
    };
    // Drops whatever was logged while the node and its cache were made, so that the first
    // comparison sees stage 0's messages alone.
    nodes.TakeLog();
    for (uint32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // GL_SUBTRACT and GL_ADD are markers, planted anew for each stage. Reading them back
        // unchanged after ApplyMode shows that an unsupported mode leaves the unit's combiners as
        // they were.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_SUBTRACT);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_ADD);
        cache->ApplyMode(i, *node, TextureCombiners{});
        EXPECT_EQ(std::string(stages[i].colour) + stages[i].alpha, nodes.TakeLog());
        EXPECT_EQ(GL_SUBTRACT, Env(GL_COMBINE_RGB));
        EXPECT_EQ(GL_ADD, Env(GL_COMBINE_ALPHA));
    }
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());

    // The context's own combiner takes the mode: NVIDIA's where it exists (Mesa has both).
    const TextureCombiners here = TextureCombiners::Current();
    // The second entry hides NVIDIA's combiner, so the ATI path is exercised even in a context
    // that has both. A context with neither skips both rounds.
    for (const TextureCombiners& combiners : {here, TextureCombiners{false, here.atiCombine3}}) {
        if (!combiners.nvCombine4 && !combiners.atiCombine3)
            continue;
        SCOPED_TRACE(combiners.nvCombine4);
        cache->ApplyMode(0, *node, combiners);
        EXPECT_EQ(combiners.nvCombine4 ? GL_COMBINE4_NV : GL_COMBINE, Env(GL_TEXTURE_ENV_MODE));
        EXPECT_EQ(combiners.nvCombine4 ? GL_ADD : GL_MODULATE_ADD_ATI, Env(GL_COMBINE_RGB));
        EXPECT_EQ(combiners.nvCombine4 ? GL_SRC_COLOR : GL_SRC_ALPHA, Env(GL_OPERAND0_RGB));
        EXPECT_EQ(combiners.nvCombine4 ? GL_SRC_ALPHA : GL_SRC_COLOR, Env(GL_OPERAND2_RGB));
        EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    }
}

TEST_F(MultiTextureApplyTest, AColourPartThatAddsSmoothlyLeavesTheFactorOpaqueForTheAlphaPart) {
    auto node = nodes.MakeNode<MultiTexture>("MultiTexture");
    node->mode.GetValue() = {"ADDSMOOTH,BLENDFACTORALPHA", "MODULATE,BLENDFACTORALPHA"};
    node->color.GetValue() = Color3<float>(1.0f, 0.5f, 0.0f);
    node->alpha.GetValue() = 0.25f;
    MultiTextureRenderCacheOpenGL* cache = UpdateMultiTextureCache(*node);
    ASSERT_NE(nullptr, cache);
    // Both stages share the node's alpha of 0.25, yet stage 0 must read back 1.0 since its colour
    // part is ADDSMOOTH, while stage 1 modulates and keeps 0.25. The alpha part interpolates with
    // the constant as its third source, so a factor of 1 there selects the first source entirely.
    for (const auto& [stage, alpha] : {std::pair{0u, 1.0f}, std::pair{1u, 0.25f}}) {
        SCOPED_TRACE(stage);
        cache->ApplyMode(stage, *node);
        GLfloat colour[4] = {};
        glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, colour);
        EXPECT_FLOAT_EQ(1.0f, colour[0]);
        EXPECT_FLOAT_EQ(0.5f, colour[1]);
        EXPECT_FLOAT_EQ(alpha, colour[3]);
        EXPECT_EQ(GL_INTERPOLATE, Env(GL_COMBINE_ALPHA));
        EXPECT_EQ(GL_CONSTANT, Env(GL_SOURCE2_ALPHA));
    }
}

// A stage without a mode modulates at scale 1: a unit that drew a doubling stage before does not lend it
// its scale.
TEST_F(MultiTextureApplyTest, AStageWithoutAModeDoesNotKeepTheScaleOfTheStageBefore) {
    auto node = nodes.MakeNode<MultiTexture>("MultiTexture");
    node->mode.GetValue() = {"MODULATE4X"};
    MultiTextureRenderCacheOpenGL* cache = UpdateMultiTextureCache(*node);
    ASSERT_NE(nullptr, cache);
    auto scales = [] {
        GLfloat rgb = 0;
        GLfloat alpha = 0;
        glGetTexEnvfv(GL_TEXTURE_ENV, GL_RGB_SCALE, &rgb);
        glGetTexEnvfv(GL_TEXTURE_ENV, GL_ALPHA_SCALE, &alpha);
        return std::pair{rgb, alpha};
    };
    // The mode list has one entry, so stage 1 is past its end. Both calls are made without the
    // test changing the active unit, which means a scale of 4 left by stage 0 would still be read
    // after stage 1 unless ApplyMode wrote 1 over it.
    cache->ApplyMode(0, *node);
    EXPECT_EQ((std::pair{4.0f, 4.0f}), scales());
    cache->ApplyMode(1, *node);
    EXPECT_EQ((std::pair{1.0f, 1.0f}), scales());
    EXPECT_EQ(GL_MODULATE, Env(GL_COMBINE_RGB));
    EXPECT_EQ(GL_MODULATE, Env(GL_COMBINE_ALPHA));
}

} // namespace
} // namespace core
