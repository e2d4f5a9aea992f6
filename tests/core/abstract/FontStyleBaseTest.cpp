/*
 * Checks which justify and style strings a font style accepts, the messages for the others, and
 * the defaults of a new node.
 */
#include "AbstractTestNodes.h"

#include "core/abstract/FontStyleBase.h"

#include <gtest/gtest.h>

namespace {

using namespace core;

struct FontStyle : test::Concrete<FontStyleBase> {
    using Concrete::Concrete;
    // Passes the flag straight to the shared default, so the test below can check that mapping.
    int GetRenderMode(bool textureByDefault) const override {
        return DefaultFontRenderMode(textureByDefault);
    }
};

TEST(FontStyleBase, JustifyAndStyleMessages) {
    // Each bad justify value adds its own message ending in "; ". A justify error hides a style
    // error: the first row has the bad style "bold" too, but only CENTER and LEFT are reported.
    // Matching is case-sensitive, and an empty list with an empty style is accepted.
    struct Case {
        std::vector<std::string> justify;
        std::string style;
        std::optional<std::string> message;
    } cases[] = {
        {{"FIRST", "CENTER", "LEFT"},
         "bold",
         "Unknown justify value in FontStyle: \"CENTER\"; Unknown justify value in FontStyle: \"LEFT\"; "},
        {{"begin"}, "PLAIN", "Unknown justify value in FontStyle: \"begin\"; "},
        {{"MIDDLE", "END"}, "bold", "Unknown style in FontStyle: \"bold\""},
        {{}, "", std::nullopt},
        {{"BEGIN"}, "BOLDITALIC", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FontStyleBase::CheckJustifyAndStyle(c.justify, c.style), c.message);
}

TEST(FontStyleBase, DefaultsValidateAndReportTheirTypes) {
    test::TestContext context;
    FontStyle style(&context);
    EXPECT_EQ(style.GetFamilyField().GetValue(), std::vector<std::string>{"SERIF"});
    EXPECT_EQ(style.GetJustifyField().GetValue(), std::vector<std::string>{"BEGIN"});
    EXPECT_EQ(style.GetStyleField().GetValue(), "PLAIN");
    EXPECT_FLOAT_EQ(style.GetSpacingField().GetValue(), 1.0f);
    EXPECT_TRUE(style.GetUseFTGLField().GetValue());
    // No value means that the defaults are valid.
    EXPECT_EQ(style.Validate(), std::nullopt);
    style.GetStyleField().GetValue() = "Bold";
    EXPECT_EQ(style.Validate(), "Unknown style in FontStyle: \"Bold\"");

    std::vector<int> types;
    style.GetTypes(types);
    EXPECT_EQ(types, (std::vector<int>{33, 17}));
    EXPECT_EQ(style.GetRenderMode(true), 1);
    EXPECT_EQ(style.GetRenderMode(false), 0);
}

} // namespace
