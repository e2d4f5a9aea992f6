/*
 * Tests TextureProperties from two sides: what it says about its own keywords, and whom it tells
 * when a field changes. The keyword tests compare Validate and GetFormatCode with tables of
 * expected results. The last test gives one properties node to a PixelTexture and an ImageTexture,
 * then watches counters in their render caches while fields change. Those counters are reset
 * before each change, so a mark belongs to the change just made.
 */
#include "AppearanceTestEnv.h"

#include "core/fields/SF.h"
#include "core/math/Color4.h"
#include "core/nodefields/SFGenericNode.h"
#include "nodes/appearance/ImageTexture.h"
#include "nodes/appearance/PixelTexture.h"
#include "nodes/appearance/TextureProperties.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace core;
using namespace core::appearance_test;

namespace {

// A field without an owner that already holds a node, in the form Set needs to deliver a node
// value to another node's field.
struct Delivered : SFGenericNode {
    explicit Delivered(NodeBase* node) : SFGenericNode(nullptr) { SetNode(node); }
};

// The words are set in the order listed, followed by the mipmap flag. An absent message means that
// validation must find nothing to report; otherwise the text has to match exactly.
struct ValidateCase {
    std::vector<std::pair<const char*, std::string>> words;
    bool mipmaps;
    std::optional<std::string> message;
};

// Validate returns one message at most, chosen by its own order of checks and not by the order of
// writing. With boundaryModeT set first and boundaryModeS second, both unknown, the message names
// boundaryModeS.
TEST(TexturePropertiesTest, ValidateNamesTheFirstUnknownKeyword) {
    // Keywords are case-sensitive, so "repeat" is unknown. NICEST is a known filter but is
    // reported while generateMipMaps is false; LINEAR needs no mipmaps, so in the last case the
    // check goes on to the compression word.
    const std::vector<ValidateCase> cases = {
        {{}, false, std::nullopt},
        // The empty text passes every check; format is not checked here.
        {{{"boundaryModeS", ""}, {"minificationFilter", ""}, {"compression", ""}, {"format", "WHATEVER"}},
         false,
         std::nullopt},
        {{{"boundaryModeT", "repeat"}},
         false,
         R"(Unknown boundaryMode in TextureProperties: "repeat" for field "boundaryModeT". Using default value "REPEAT")"},
        {{{"boundaryModeT", "repeat"}, {"boundaryModeS", "WRAP"}},
         false,
         R"(Unknown boundaryMode in TextureProperties: "WRAP" for field "boundaryModeS". Using default value "REPEAT")"},
        {{{"boundaryModeR", "CLAMP_TO_BORDER"}, {"magnificationFilter", "nicest"}},
         false,
         R"(Unknown value for magnificationFilter in TextureProperties: "nicest". Using default value "FASTEST")"},
        {{{"minificationFilter", "LINEAR_MIPMAP"}},
         false,
         R"(Unknown value for minificationFilter in TextureProperties: "LINEAR_MIPMAP". Using default value "FASTEST")"},
        {{{"minificationFilter", "NICEST"}},
         false,
         R"(Requested minificationFilter "NICEST" requires the use of mipmaps. generateMipMaps explicitly set to true)"},
        {{{"minificationFilter", "NICEST"}}, true, std::nullopt},
        {{{"minificationFilter", "LINEAR"}, {"compression", "X"}},
         false,
         R"(Unknown value for textureCompression in TextureProperties: "X". Using default value "FASTEST")"},
    };
    AppearanceTestEnv env;
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        // A new node per case keeps a bad keyword from one row from being reported in the next.
        SPtr<TextureProperties> node = env.Make<TextureProperties>("TextureProperties");
        for (const auto& [name, word] : cases[i].words) {
            SF<std::string> value(word);
            AppearanceTestEnv::Set(*node, name, value);
        }
        SF<bool> mipmaps(cases[i].mipmaps);
        AppearanceTestEnv::Set(*node, "generateMipMaps", mipmaps);
        EXPECT_EQ(node->Validate(), cases[i].message);
        // The check reports; it corrects nothing.
        EXPECT_EQ(node->generateMipMaps.GetValue(), cases[i].mipmaps);
    }
}

// A word that is not recognised falls back to the code of DEFAULT: "rgb" gives 2, while the exact
// "RGB" gives 1. The node is reused, so the code must follow the present value of the field.
TEST(TexturePropertiesTest, FormatCodes) {
    const std::vector<std::pair<std::string, int>> cases = {{"", 2},        {"DEFAULT", 2}, {"RGB", 1},
                                                            {"RGBA32F", 3}, {"DEPTH24", 6}, {"rgb", 2}};
    AppearanceTestEnv env;
    SPtr<TextureProperties> node = env.Make<TextureProperties>("TextureProperties");
    for (const auto& [word, code] : cases) {
        node->format.GetValue() = word;
        EXPECT_EQ(node->GetFormatCode(), code) << word;
    }
}

// Sampling changes reach a PixelTexture's cache at once; anisotropicDegree and the
// initializeOnly fields tell nobody, and an ImageTexture keeps its texture as built.
TEST(TexturePropertiesTest, SamplingChangesMarkThePixelTextureCache) {
    AppearanceTestEnv env;
    SPtr<TextureProperties> properties = env.Make<TextureProperties>("TextureProperties");
    SPtr<PixelTexture> pixels = env.Make<PixelTexture>("PixelTexture");
    SPtr<ImageTexture> image = env.Make<ImageTexture>("ImageTexture");
    // The texture takes ownership through the unique_ptr, and the raw pointer stays behind to read
    // the counters. It is valid as long as the texture keeps this cache.
    auto* pixelCache = new PixelTextureRenderFlags();
    pixels->SetRenderCache(std::unique_ptr<PixelTextureRenderFlags>(pixelCache));
    auto* imageCache = new ImageTextureRenderFlags();
    image->SetRenderCache(std::unique_ptr<ImageTextureRenderFlags>(imageCache));
    // Both textures receive the same properties node, so a single Set on it tests the two
    // reactions together.
    Delivered held(properties.Get());
    AppearanceTestEnv::Set(*pixels, "textureProperties", held);
    AppearanceTestEnv::Set(*image, "textureProperties", held);

    SF<float> degree(4.0f);
    SF<std::string> compression("LOW");
    SF<Color4<float>> border(Color4<float>(1, 0, 0, 1));
    SF<std::string> mode("CLAMP");
    const std::vector<std::pair<const char*, NodeField*>> changes = {{"anisotropicDegree", &degree},
                                                                     {"compression", &compression},
                                                                     {"borderColor", &border},
                                                                     {"boundaryModeR", &mode}};
    // Paired by index with the changes above: the degree and the compression leave the pixel cache
    // unmarked, while the border colour and the boundary mode mark it.
    const std::vector<bool> marks = {false, false, true, true};
    for (size_t i = 0; i < changes.size(); ++i) {
        // Without this reset, the mark left by delivering the properties node, or by an earlier
        // change, could be taken for the current one.
        pixelCache->propertiesChanged = 0;
        imageCache->reload = 0;
        AppearanceTestEnv::Set(*properties, changes[i].first, *changes[i].second);
        EXPECT_EQ(pixelCache->propertiesChanged != 0, marks[i]) << changes[i].first;
        EXPECT_EQ(imageCache->reload, 0) << changes[i].first;
        // This counter is not reset in the loop; it is expected to read 1 after each change, so
        // sampling changes do not add to it.
        EXPECT_EQ(pixelCache->imageChanged, 1);
    }
}

} // namespace
