#include "services/text/TextConversion.h"

#include <gtest/gtest.h>

namespace core {
namespace {

struct Utf8Case {
    std::string utf8;
    std::u16string wide;
    bool ok;
};

TEST(TextConversionTest, Utf8ToWideFollowsTheByteRules) {
    const Utf8Case cases[] = {
        {"", u"", true},
        {"abc", u"abc", true},
        {"\xC3\xA9", u"\u00E9", true},
        {"\xE2\x82\xAC", u"\u20AC", true},
        {"\xF0\x9F\x98\x80", std::u16string{0xD83D, 0xDE00}, true},
        // A byte that starts nothing becomes a unit of its own value.
        {"A\xFF"
         "B",
         std::u16string{0x41, 0xFF, 0x42}, false},
        // A sequence cut off by the end falls apart byte by byte.
        {"a\xE2\x82", std::u16string{0x61, 0xE2, 0x82}, false},
        // Overlong forms pass unchecked.
        {"\xC0\x80", std::u16string{0x0000}, true},
        // An overlong four-byte U+FFFF stays one unit instead of a bogus pair.
        {"\xF0\x8F\xBF\xBF", std::u16string{0xFFFF}, true},
    };
    for (const Utf8Case& c : cases) {
        std::u16string out = u"stale";
        EXPECT_EQ(Utf8ToWide(c.utf8, out), c.ok) << c.utf8;
        EXPECT_EQ(out, c.wide) << c.utf8;
        EXPECT_EQ(ToWide(c.utf8), c.wide);
    }
}

struct WideCase {
    std::u16string wide;
    std::string utf8;
    bool ok;
};

TEST(TextConversionTest, WideToUtf8EncodesAndDropsOnlyBrokenSurrogates) {
    const WideCase cases[] = {
        {u"", "", true},
        {u"A\u00E9\u20AC", "A\xC3\xA9\xE2\x82\xAC", true},
        {std::u16string{0x7FF, 0x800, 0xD7FF, 0xE000, 0xFFFF},
         "\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF", true},
        {std::u16string{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80", true},
        // A lone low surrogate loses itself but not the character after it.
        {std::u16string{0xDC00, 0x41}, "A", false},
        // A high surrogate without its partner, mid-text and at the end.
        {std::u16string{0x61, 0xD800, 0x62}, "ab", false},
        {std::u16string{0x61, 0xD800}, "a", false},
        // Two highs: the first is stray, the second pairs with the low after it.
        {std::u16string{0xD800, 0xD83D, 0xDE00}, "\xF0\x9F\x98\x80", false},
    };
    for (const WideCase& c : cases) {
        std::string out = "stale";
        EXPECT_EQ(WideToUtf8(c.wide, out), c.ok);
        EXPECT_EQ(out, c.utf8);
        EXPECT_EQ(ToUtf8(c.wide), c.utf8);
    }
}

TEST(TextConversionTest, RoundTripOfEveryPlaneSample) {
    const std::u16string samples[] = {u"plain", u"\u00FC\u00DF\u4E2D\u6587",
                                      std::u16string{0xDBFF, 0xDFFF, 0x20}};
    for (const auto& sample : samples)
        EXPECT_EQ(ToWide(ToUtf8(sample)), sample);
}

struct ValidateCase {
    std::string text;
    size_t start;
    bool ok;
    size_t position;
};

TEST(TextConversionTest, ValidateUtf8Table) {
    const ValidateCase cases[] = {
        {"plain ascii", 0, true, 11},
        {"a\xE2\x82", 0, true, 1},     // cut off: kept for the next piece
        {"a\xC0\x80", 0, false, 1},    // overlong lead
        {"\xED\xA0\x80", 0, false, 0}, // encoded surrogate
        {"\xE0\x80\x80", 0, false, 0}, // overlong three-byte form
        {"\xF4\x90\x80\x80", 0, false, 0},
        {"\xF5\x80\x80\x80", 0, false, 0},
        {"\xE2\x82\xAC\xF0\x9F\x98\x80", 0, true, 7},
        {"\xE2\x82x", 0, false, 0}, // a third byte that is no continuation
        {"\xF0\x9F\x98", 0, true, 0},
        {"\xFFok", 1, true, 3}, // the start position skips the bad byte
        {"ab\x80", 0, false, 2},
    };
    for (const ValidateCase& c : cases) {
        size_t position = 999;
        EXPECT_EQ(ValidateUtf8(c.text, c.start, position), c.ok) << testing::PrintToString(c.text);
        EXPECT_EQ(position, c.position) << testing::PrintToString(c.text);
    }
}

} // namespace
} // namespace core
