#include "io/vrml/NumberText.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

namespace core {
namespace {

struct NumberCase {
    const char* text;
    double value;
    size_t consumed;
};

TEST(NumberText, ReadersFollowTheNumberSyntax) {
    const NumberCase cases[] = {
        {"1.5e2", 150, 5}, {".5", 0.5, 2}, {"-0.25", -0.25, 5}, {"+3", 3, 2},       {"1e", 1, 2},
        {"5.", 5, 2},      {".", 0, 1},    {"12abc", 12, 2},    {"2E-1 x", 0.2, 4}, {"1e+2", 100, 4},
        {"7,8", 7, 1},     {"-", 0, 1},    {"", 0, 0},          {"x", 0, 0},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.text);
        float f = -1;
        double d = -1;
        EXPECT_EQ(ParseFloat(c.text, f), c.consumed);
        EXPECT_EQ(ParseDouble(c.text, d), c.consumed);
        EXPECT_FLOAT_EQ(f, float(c.value));
        EXPECT_DOUBLE_EQ(d, c.value);
    }
}

TEST(NumberText, DigitStepsNotCorrectRounding) {
    // value + digit x step with step = step x 0.1, in the precision of the type.
    double expected = 0;
    double step = 0.1;
    for (char c : std::string("123456789")) {
        expected += (c - '0') * step;
        step *= 0.1;
    }
    double d = 0;
    ParseDouble(".123456789", d);
    EXPECT_EQ(d, expected);
    ParseDoubleAttribute(".123456789", d);
    EXPECT_EQ(d, expected);

    float f = 0;
    ParseFloat("0.1", f);
    EXPECT_EQ(f, 0.1f);
    ParseDouble("0.1", d);
    EXPECT_EQ(d, 0.1);
}

TEST(NumberText, MatchersTakeOnlyTheFloatSyntaxWithTheReadersValues) {
    const struct {
        const char* text;
        size_t consumed;
    } cases[] = {
        {"1.5e2", 5}, {".5", 2},   {"-0.25", 5}, {"+3", 2},     {"1e", 1},      {"1e+", 1},   {"2E-x", 1},
        {"5.", 2},    {".", 0},    {"-", 0},     {"-.5e1", 5},  {"12abc", 2},   {"2E-1 x", 4}, {"", 0},
        {"x", 0},     {"-0", 2},   {"7,8", 1},   {".e5", 0},    {"+.", 0},      {"0.1", 3},   {"1e-45", 5},
        {"16777217", 8}, {"123456789.25", 12}, {"99999999999999999999", 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        float f = -1;
        double d = -1;
        EXPECT_EQ(MatchFloatNumber(c.text, f), c.consumed);
        EXPECT_EQ(MatchDoubleNumber(c.text, d), c.consumed);
        if (c.consumed == 0)
            continue;
        float readF = -2;
        double readD = -2;
        ParseFloat(c.text, readF);
        ParseDouble(c.text, readD);
        // Bit for bit, the sign of zero included.
        EXPECT_EQ(std::signbit(f), std::signbit(readF));
        EXPECT_EQ(f, readF);
        EXPECT_EQ(d, readD);
    }
}

TEST(NumberText, WholeDigitsStepInTheTargetPrecision) {
    // value x 10 + digit in the precision of the type, however many digits there are.
    for (const char* text : {"16777217", "123456789", "98765432109876543210", "4294967297"}) {
        SCOPED_TRACE(text);
        float stepsF = 0;
        double stepsD = 0;
        for (const char* p = text; *p; ++p) {
            stepsF = stepsF * 10.0f + static_cast<float>(*p - '0');
            stepsD = stepsD * 10.0 + static_cast<double>(*p - '0');
        }
        float f = 0;
        double d = 0;
        ParseFloat(text, f);
        ParseDouble(text, d);
        EXPECT_EQ(f, stepsF);
        EXPECT_EQ(d, stepsD);
        MatchFloatNumber(text, f);
        MatchDoubleNumber(text, d);
        EXPECT_EQ(f, stepsF);
        EXPECT_EQ(d, stepsD);
    }
}

TEST(NumberText, AttributeReadersStepOverUnreadableTokens) {
    float f = -1;
    double d = -1;
    EXPECT_EQ(ParseFloatAttribute("abc 2", f), 3u);
    EXPECT_EQ(f, 0);
    EXPECT_EQ(ParseDoubleAttribute("abc,2", d), 3u);
    EXPECT_EQ(d, 0);
    EXPECT_EQ(ParseFloatAttribute("1.5e2", f), 5u);
    EXPECT_EQ(f, 150);
    EXPECT_EQ(ParseFloatAttribute("", f), 0u);
}

TEST(NumberText, HugeExponentsAndOverflowStayDefined) {
    float f = -1;
    double d = -1;
    EXPECT_EQ(ParseFloat("0e99999999999", f), 13u);
    EXPECT_EQ(f, 0);
    ParseDouble("1e400", d);
    EXPECT_TRUE(std::isinf(d));
    ParseDouble("1e-400", d);
    EXPECT_EQ(d, 0);
    EXPECT_EQ(ReadSignedInt("4294967297"), 1);
    EXPECT_EQ(ReadSignedInt("-2147483648"), INT32_MIN);
    // A number longer than 255 characters is consumed whole.
    std::string longNumber(400, '1');
    EXPECT_EQ(ParseDouble(longNumber.c_str(), d), 400u);
}

TEST(NumberText, IntegerReaders) {
    size_t n = 0;
    EXPECT_EQ(ReadSignedInt("-12abc", &n), -12);
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(ReadSignedInt("+5", &n), 0);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(ReadSignedInt(""), 0);
    EXPECT_EQ(ReadHexInt("0xFF00ff", &n), 0xFF00FF);
    EXPECT_EQ(n, 8u);
    EXPECT_EQ(ReadHexInt("0XffFFffFF"), -1);
    EXPECT_EQ(ReadHexInt("0x", &n), 0);
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(ReadHexInt("0", &n), 0);
    EXPECT_EQ(n, 1u);
    EXPECT_EQ(ReadDoubleText("2.5e1"), 25.0);
}

TEST(NumberText, TokensAndSeparators) {
    EXPECT_EQ(TokenLength("abc def"), 3u);
    EXPECT_EQ(TokenLength("a\tb"), 1u);
    EXPECT_EQ(TokenLength("ab,c"), 2u);
    EXPECT_EQ(TokenLength(""), 0u);
    // Vertical tab and form feed are not separators; a control character stops a run.
    EXPECT_EQ(SeparatorLength(" ,\t\r\n\vx"), 5u);
    EXPECT_EQ(SeparatorLength(" \f "), 1u);
    EXPECT_EQ(SeparatorLength(" \x01 "), 1u);
}

TEST(NumberText, ComponentReaders) {
    float v[4] = {-1, -1, -1, -1};
    EXPECT_EQ(ReadComponents("1 2,\t3 , 4  ", 4, v), 12u);
    EXPECT_FLOAT_EQ(v[0], 1);
    EXPECT_FLOAT_EQ(v[3], 4);
    double m[9];
    ReadComponents("1 0 0 0 1 0 0 0 1", 9, m);
    EXPECT_DOUBLE_EQ(m[4], 1);
    EXPECT_DOUBLE_EQ(m[8], 1);
    // Missing numbers read as 0 without reading past the end.
    float short3[3] = {-1, -1, -1};
    ReadComponents("5", 3, short3);
    EXPECT_FLOAT_EQ(short3[0], 5);
    EXPECT_FLOAT_EQ(short3[2], 0);
}

} // namespace
} // namespace core
