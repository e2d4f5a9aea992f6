#include "render/caches/MultiTextureStages.h"
#include "render/caches/TextureSampling.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace core {
namespace {

TEST(TextureSampling, FilterKeywordsMapExactlyAndUnknownTextFallsBackToFastest) {
    struct Case {
        const char* keyword;
        int32_t code;
        bool mipmaps;
        bool linear;
    };
    const Case cases[] = {
        {"AVG_PIXEL", kMinAvgPixel, false, true},
        {"AVG_PIXEL_NEAREST_MIPMAP", kMinAvgPixelNearestMipmap, true, true},
        {"DEFAULT", kMinDefault, false, false},
        {"NEAREST_PIXEL_AVG_MIPMAP", kMinNearestPixelAvgMipmap, true, false},
        {"NICEST", kMinNicest, true, true},
        {"NEAREST_MIPMAP_NEAREST", kMinNearestMipmapNearest, true, false},
        {"nicest", kMinFastest, false, false},
        {"", kMinFastest, false, false},
    };
    for (const Case& c : cases) {
        const int32_t code = ParseMinificationFilter(c.keyword);
        EXPECT_EQ(c.code, code) << c.keyword;
        EXPECT_EQ(c.mipmaps, MinificationUsesMipmaps(code)) << c.keyword;
        EXPECT_EQ(c.linear, MinificationIsLinear(code)) << c.keyword;
    }
    EXPECT_TRUE(MinificationBlendsLevels(ParseMinificationFilter("NICEST")));
    EXPECT_FALSE(MinificationBlendsLevels(ParseMinificationFilter("LINEAR_MIPMAP_NEAREST")));
    EXPECT_TRUE(MagnificationIsLinear(ParseMagnificationFilter("NICEST")));
    EXPECT_FALSE(MagnificationIsLinear(ParseMagnificationFilter("FASTEST")));
    EXPECT_FALSE(MagnificationIsLinear(ParseMagnificationFilter("bogus")));
}

TEST(TextureSampling, BoundaryAndCompressionKeywords) {
    EXPECT_EQ(kBoundaryClampToBorder, ParseBoundaryMode("CLAMP_TO_BORDER"));
    EXPECT_EQ(kBoundaryClampToBorder, ParseBoundaryMode("CLAMP_TO_BOUNDARY"));
    EXPECT_EQ(kBoundaryMirroredRepeat, ParseBoundaryMode("MIRRORED_REPEAT"));
    EXPECT_EQ(kBoundaryRepeat, ParseBoundaryMode("clamp"));
    // DEFAULT takes the caller's default; LOW, NICEST and OFF refuse; everything else, unknown text too, asks.
    for (bool fallback : {false, true})
        EXPECT_EQ(fallback, CompressionWanted("DEFAULT", fallback));
    for (const char* off : {"LOW", "NICEST", "OFF"})
        EXPECT_FALSE(CompressionWanted(off, true)) << off;
    for (const char* on : {"FASTEST", "HIGH", "MEDIUM", "ON", "whatever"})
        EXPECT_TRUE(CompressionWanted(on, false)) << on;
}

TEST(MultiTextureStages, PairsSplitIntoColourAndAlphaAndUnknownWordsAreReported) {
    std::vector<std::string> messages;
    const MultiTextureStages::Log log = [&messages](const std::string& m) { messages.push_back(m); };
    MultiTextureStages stages;
    stages.ParseModes({"MODULATE2X", "ADD,REPLACE", "DOTPRODUCT3", "", "FANCY"}, log);
    EXPECT_EQ((std::vector<int32_t>{kModeModulate2X, kModeAdd, kModeDotProduct3, kModeModulate, kModeModulate}),
              stages.colorModes);
    EXPECT_EQ((std::vector<int32_t>{kModeModulate2X, kModeReplace, kModeDotProduct3, kModeModulate, kModeModulate}),
              stages.alphaModes);

    stages.ParseSources({"WHITE_DIFFUSE,TEXTURE", "FACTOR", "WHITE_PREVIOUS", "ODD"}, log);
    EXPECT_EQ(3, stages.lightingComponents);
    EXPECT_EQ((std::vector<StageSource>{StageSource::Primary, StageSource::Constant, StageSource::Texture,
                                        StageSource::Texture}),
              stages.colorSources);
    EXPECT_EQ(StageSource::Texture, stages.alphaSources[0]);
    stages.ParseSources({"DIFFUSE"}, log);
    EXPECT_EQ(1, stages.lightingComponents) << "a new list starts over";

    stages.ParseFunctions({"COMPLEMENT", "ALPHAREPLICATE", ",ALPHACOMPLEMENTREPLICATE"}, log);
    EXPECT_EQ((std::vector<StageOperand>{StageOperand::OneMinusSrcColor, StageOperand::SrcAlpha,
                                         StageOperand::SrcColor}),
              stages.colorOperands);
    EXPECT_EQ((std::vector<StageOperand>{StageOperand::OneMinusSrcAlpha, StageOperand::SrcAlpha,
                                         StageOperand::OneMinusSrcAlpha}),
              stages.alphaOperands);
    EXPECT_EQ((std::vector<std::string>{"MultiTexture contains unknown mode FANCY",
                                        "MultiTexture contains unknown source WHITE_PREVIOUS",
                                        "MultiTexture contains unknown source ODD"}),
              messages);
}

TEST(MultiTextureStages, StageTransparencyFollowsTheAlphaSourceAndMode) {
    MultiTextureStages stages;
    stages.ParseModes({"REPLACE", "ADD", "SELECTARG1"}, nullptr);
    stages.ParseSources({"FACTOR", "TEXTURE", "TEXTURE", "DIFFUSE"}, nullptr);
    // REPLACE with the factor: transparent exactly when alpha is not 1.
    EXPECT_TRUE(stages.StageTransparent(0, false, false, false, 0.5f));
    EXPECT_FALSE(stages.StageTransparent(0, true, false, true, 1.0f));
    // ADD needs both; SELECTARG1 keeps what came before.
    EXPECT_FALSE(stages.StageTransparent(1, false, false, true, 1.0f));
    EXPECT_TRUE(stages.StageTransparent(1, true, false, true, 1.0f));
    EXPECT_TRUE(stages.StageTransparent(2, true, false, false, 1.0f));
    EXPECT_FALSE(stages.StageTransparent(2, false, false, true, 1.0f));
    // No mode: either; DIFFUSE takes the material's.
    EXPECT_TRUE(stages.StageTransparent(3, false, true, false, 1.0f));
    EXPECT_FALSE(stages.StageTransparent(4, false, false, false, 1.0f));
}

} // namespace
} // namespace core
