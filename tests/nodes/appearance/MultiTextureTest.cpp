#include "AppearanceTestEnv.h"

#include "core/fields/MFString.h"
#include "core/fields/MFURL.h"
#include "core/fields/SF.h"
#include "core/math/Color3.h"
#include "nodes/appearance/MultiTexture.h"
#include "nodes/appearance/MultiTextureCombine.h"
#include "render/caches/MultiTextureRenderFlags.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace core;
using namespace core::appearance_test;

namespace {

using Combine = MultiTextureCombine;
using M = Combine::Mode;
using S = Combine::Source;
using Fn = Combine::Function;

TEST(MultiTextureTest, UnitsAreTheFewerOfRendererUnitsAndTextures) {
    AppearanceTestEnv env;
    SPtr<MultiTexture> node = env.Make<MultiTexture>("MultiTexture");
    EXPECT_EQ(node->GetUnitCount(2), 0u);
    for (int i = 0; i < 3; ++i)
        node->texture.AddNode(env.Make("MovieTexture").Get());
    EXPECT_EQ(node->GetUnitCount(2), 2u);
    EXPECT_EQ(node->GetUnitCount(8), 3u);
}

// Only the three lists mark the cache; alpha and colour are read at every draw.
TEST(MultiTextureTest, ListEventsMarkTheirCacheFlagOnly) {
    AppearanceTestEnv env;
    SPtr<MultiTexture> node = env.Make<MultiTexture>("MultiTexture");
    MFString list(std::vector<std::string>{"ADD"});
    AppearanceTestEnv::Set(*node, "mode", list); // no cache yet: stored, nothing to mark
    EXPECT_EQ(node->mode.GetValue(), list.GetValue());

    node->SetRenderCache(std::make_unique<MultiTextureRenderFlags>());
    MultiTextureRenderFlags& flags = *node->GetRenderCache();
    MFURL urls(env.root.Get());
    urls.AppendStrings({"SUBTRACT"});
    SF<float> alpha(0.5f);
    SF<Color3<float>> color(Color3<float>(1, 0, 0));
    struct Case {
        const char* field;
        NodeField* value;
        uint8_t mode, source, function;
    };
    const std::vector<Case> cases = {
        {"mode", &list, 1, 0, 0},     {"source", &list, 0, 1, 0},
        {"function", &list, 0, 0, 1}, {"alpha", &alpha, 0, 0, 0},
        {"color", &color, 0, 0, 0},   {"mode", &urls, 1, 0, 0}, // an MFURL is taken as its strings
        {"mode", &alpha, 0, 0, 0},                              // a value of another type changes nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        flags.modeChanged = flags.sourceChanged = flags.functionChanged = 0;
        AppearanceTestEnv::Set(*node, c.field, *c.value);
        EXPECT_EQ(flags.modeChanged, c.mode);
        EXPECT_EQ(flags.sourceChanged, c.source);
        EXPECT_EQ(flags.functionChanged, c.function);
    }
    EXPECT_EQ(node->mode.GetValue(), std::vector<std::string>{"SUBTRACT"});
    SPtr<MultiTexture> copy(static_cast<MultiTexture*>(node->Clone(nullptr, nullptr)));
    EXPECT_EQ(copy->GetRenderCache(), nullptr);
    EXPECT_EQ(copy->mode.GetValue(), std::vector<std::string>{"SUBTRACT"});
}

struct ParseCase {
    const char* what;
    std::vector<std::string> mode, source, function;
    Combine::Unit expected;
    bool white;
    std::vector<std::string> messages;
};

Combine::Unit MakeUnit(M colorMode, M alphaMode, S colorSource, S alphaSource, Fn colorFunction,
                       Fn alphaFunction) {
    Combine::Unit unit;
    unit.colorMode = colorMode;
    unit.alphaMode = alphaMode;
    unit.colorSource = colorSource;
    unit.alphaSource = alphaSource;
    unit.colorFunction = colorFunction;
    unit.alphaFunction = alphaFunction;
    return unit;
}

const Combine::Unit kDefault;

TEST(MultiTextureTest, CombineEntriesParseForColourAndAlpha) {
    const std::vector<ParseCase> cases = {
        {"empty lists modulate the texture", {}, {}, {}, kDefault, false, {}},
        {"empty entries too", {""}, {""}, {""}, kDefault, false, {}},
        {"comma splits colour and alpha",
         {"MODULATE,REPLACE"},
         {"DIFFUSE,PREVIOUS"},
         {"ALPHAREPLICATE,COMPLEMENT"},
         MakeUnit(M::Modulate, M::Replace, S::Primary, S::Previous, Fn::SourceAlpha, Fn::OneMinusSourceAlpha),
         false,
         {}},
        {"one keyword for both",
         {"DOTPRODUCT3"},
         {"FACTOR"},
         {"COMPLEMENT"},
         MakeUnit(M::DotProduct3, M::DotProduct3, S::Factor, S::Factor, Fn::OneMinusSourceColor,
                  Fn::OneMinusSourceAlpha),
         false,
         {}},
        {"complement replicate",
         {"MODULATE4X"},
         {"SPECULAR"},
         {"ALPHACOMPLEMENTREPLICATE"},
         MakeUnit(M::Modulate4X, M::Modulate4X, S::Primary, S::Primary, Fn::OneMinusSourceAlpha,
                  Fn::OneMinusSourceAlpha),
         false,
         {}},
        {"lower case is unknown, reported once",
         {"modulate2x"},
         {},
         {},
         kDefault,
         false,
         {"CONTENT: MultiTexture contains unknown mode modulate2x"}},
        {"unknown source and functions",
         {},
         {"PIXEL"},
         {"INVERT"},
         kDefault,
         false,
         {"CONTENT: MultiTexture contains unknown source PIXEL",
          "CONTENT: MultiTexture contains unknown rgb function INVERT",
          "CONTENT: MultiTexture contains unknown alpha function INVERT"}},
        {"white source draws the texture", {}, {"WHITE"}, {}, kDefault, true, {}},
        {"white prefix on the first entry",
         {},
         {"WHITE_FACTOR"},
         {},
         MakeUnit(M::Modulate, M::Modulate, S::Factor, S::Factor, Fn::SourceColor, Fn::SourceAlpha),
         true,
         {}},
    };
    AppearanceTestEnv env;
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.what);
        Combine combine(1);
        combine.ParseModes(c.mode, &env.registry);
        combine.ParseSources(c.source, &env.registry);
        combine.ParseFunctions(c.function, &env.registry);
        const Combine::Unit& unit = combine.GetUnits()[0];
        EXPECT_EQ(unit.colorMode, c.expected.colorMode);
        EXPECT_EQ(unit.alphaMode, c.expected.alphaMode);
        EXPECT_EQ(unit.colorSource, c.expected.colorSource);
        EXPECT_EQ(unit.alphaSource, c.expected.alphaSource);
        EXPECT_EQ(unit.colorFunction, c.expected.colorFunction);
        EXPECT_EQ(unit.alphaFunction, c.expected.alphaFunction);
        EXPECT_EQ(combine.UsesWhiteDiffuse(), c.white);
        const std::string log = env.TakeLog();
        size_t lines = 0;
        for (size_t at = log.find("CONTENT: "); at != std::string::npos; at = log.find("CONTENT: ", at + 1))
            ++lines;
        EXPECT_EQ(lines, c.messages.size()) << log;
        for (const std::string& message : c.messages)
            EXPECT_NE(log.find(message + "\r\n"), std::string::npos) << log;
    }
}

TEST(MultiTextureTest, UnitsBeyondTheListsAndEntriesBeyondTheUnits) {
    AppearanceTestEnv env;
    Combine combine(2);
    // The second unit has no entries; the third entries have no unit and are never read.
    combine.ParseModes({"BLENDFACTORALPHA", "", "bogus"}, &env.registry);
    combine.ParseSources({"TEXTURE"}, &env.registry);
    EXPECT_EQ(env.TakeLog(), "");
    // The prefix counts on the first entry only; elsewhere the entry is an unknown source.
    combine.ParseSources({"PREVIOUS", "WHITE_FACTOR"}, &env.registry);
    EXPECT_EQ(env.TakeLog(), "CONTENT: MultiTexture contains unknown source WHITE_FACTOR\r\n");
    EXPECT_FALSE(combine.UsesWhiteDiffuse());
    EXPECT_EQ(combine.GetUnits()[1].colorSource, S::Texture);
    EXPECT_TRUE(combine.GetUnits()[0].UsesConstantColor());
    EXPECT_FALSE(combine.GetUnits()[1].UsesConstantColor());
    EXPECT_TRUE(Combine::NeedsCombineExtension(M::ModulateInvColorAddAlpha));
    EXPECT_FALSE(Combine::NeedsCombineExtension(M::AddSmooth));
}

} // namespace
