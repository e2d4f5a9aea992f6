#include "services/text/TextHelpers.h"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(TextHelpersTest, CompareNoCase) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    } const cases[] = {
        {"abc", "ABD", -1}, {"abc", "AB", 1}, {"ABC", "abc", 0},   {"", "", 0},
        {"", "a", -1},      {"b", "A", 1},    {"\xE9", "\xC9", 1}, // only ASCII letters fold
        {"a\xE9", "A", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareNoCase(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST(TextHelpersTest, CaseMappingTouchesAsciiOnly) {
    EXPECT_EQ(ToUpper("mixed Case 1\xC3\xA9"), "MIXED CASE 1\xC3\xA9");
    EXPECT_EQ(Capitalize("hELLO wORLD"), "Hello world");
    EXPECT_EQ(Capitalize(""), "");
    EXPECT_EQ(Capitalize("x"), "X");
}

TEST(TextHelpersTest, CountLeadingSeparators) {
    EXPECT_EQ(CountLeadingSeparators(std::string(300, ',') + "1"), 300);
    EXPECT_EQ(CountLeadingSeparators(" \t\r\n,x, "), 5);
    EXPECT_EQ(CountLeadingSeparators(""), 0);
    EXPECT_EQ(CountLeadingSeparators(";"), 0);
}

TEST(TextHelpersTest, ParseInt) {
    struct Case {
        const char* text;
        int value;
        int read;
    } const cases[] = {
        {"-12x", -12, 3}, {"-x", 0, 1},          {"", 0, 0}, {"42", 42, 2}, {"+5", 0, 0},
        {"007", 7, 3},    {"4294967297", 1, 10}, // wraps in 32 bits instead of overflowing
    };
    for (const Case& c : cases) {
        int value = 0;
        EXPECT_EQ(ParseInt(c.text, value), c.read) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(TextHelpersTest, ReadFloat) {
    struct Case {
        const char* text;
        float value;
        int read;
    } const cases[] = {
        {"2.5e2", 250.0f, 5}, {"-0.25", -0.25f, 5}, {"1e3", 1000.0f, 3}, {"3.", 3.0f, 2},
        {".5", 0.5f, 2},      {"7E-1x", 0.7f, 4},   {"abc", 0.0f, 0},    {"-1.5e+1 ", -15.0f, 7},
    };
    for (const Case& c : cases) {
        float value = -99.0f;
        EXPECT_EQ(ReadFloat(c.text, value), c.read) << c.text;
        EXPECT_FLOAT_EQ(value, c.value) << c.text;
    }
    float huge = 0.0f;
    EXPECT_EQ(ReadFloat("1e99999999999", huge), 13);
    EXPECT_TRUE(huge > 3.0e38f);
}

} // namespace
} // namespace core
