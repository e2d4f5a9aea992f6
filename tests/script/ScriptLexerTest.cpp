#include <gtest/gtest.h>

#include <string>

#include "script/ecma/ScriptLexer.h"
#include "script/ecma/ScriptTokens.h"

namespace core {
namespace {

namespace T = ScriptToken;

// The tokens of a text, written compactly: names as N(x), strings as S(x), numbers as I(n) / F(n),
// booleans as B(0/1), keywords and operators by code, single characters as themselves.
std::string Tokens(const std::string& text) {
    ScriptLexer lexer(text, 1);
    std::string out;
    for (int token = lexer.NextToken(); token != T::EndOfScript; token = lexer.NextToken()) {
        if (!out.empty())
            out += ' ';
        switch (token) {
        case T::Identifier:
            out += "N(" + lexer.GetText() + ")";
            break;
        case T::StringValue:
            out += "S(" + lexer.GetText() + ")";
            break;
        case T::IntegerValue:
            out += lexer.IsIntegerLiteral() ? "I(" + std::to_string(lexer.GetInteger()) + ")"
                                            : "D(" + std::to_string(lexer.GetDouble()) + ")";
            break;
        case T::FloatValue: {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "F(%.17g)", lexer.GetDouble());
            out += buffer;
            break;
        }
        case T::BooleanValue:
            out += lexer.GetBoolean() ? "B(1)" : "B(0)";
            break;
        default:
            out += token < 256 ? std::string(1, static_cast<char>(token)) : std::to_string(token);
            break;
        }
    }
    return out;
}

TEST(ScriptLexer, TokensOfTexts) {
    struct Case {
        const char* text;
        const char* tokens;
    } cases[] = {
        {"if iff If", "262 N(iff) N(If)"},
        {"TRUE true True FALSE", "B(1) B(1) N(True) B(0)"},
        {"$a", "$ N(a)"},
        {"1.5.3", "F(1.5) F(0.29999999999999999)"},
        {"1e", "I(1) N(e)"},
        {"5.", "F(5)"},
        {".5e1", "F(5)"},
        {"08 010", "I(8) I(10)"},
        {"-1", "- I(1)"},
        {"0x 0xFFFFFFFF 0x1f", "I(0) I(4294967295) I(31)"},
        {"0.1", "F(0.10000000000000001)"},
        {"4294967296 99999999999999999999", "I(4294967296) D(100000000000000000000.000000)"},
        {"a.b", "N(a) . N(b)"},
        {"x = 1 .5", "N(x) = I(1) F(0.5)"},
        {"a>>>=b>>>c===d!==e", "N(a) 288 N(b) 297 N(c) 286 N(d) 287 N(e)"},
        {"a/**/b//c\nd", "N(a) N(b) N(d)"},
        {"a // comment at the end", "N(a)"},
        {"'it\\'s' 'a\\qb' 'c\\\\d' 't\\tn\\n'", "S(it's) S(aqb) S(c\\d) S(t\tn\n)"},
        {"\\\"say \"hi\" it's\\\"", "S(say \"hi\" it's)"},
        // Plain double quotes: the form a script has once its scene file's escapes are undone.
        {"\"plain\" \"say \\\"hi\\\" it's\" \"a\\\\b\"", "S(plain) S(say \"hi\" it's) S(a\\b)"},
        {"'ab  \n  cd'", "S(ab  cd)"},
        {"'  \n  cd'", "S(cd)"},
        {"'unterminated", ""},
        {"x \xC3\xA9", "N(x) \xC3 \xA9"},
        {"'\xC3\xA9'", "S(\xC3\xA9)"},
        {"delete instanceof", "N(delete) N(instanceof)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

TEST(ScriptLexer, CountsLineFeedsEverywhere) {
    ScriptLexer lexer("a\n/* x\ny */ 'p\nq' // z\nb", 40);
    while (lexer.NextToken() != T::EndOfScript) {
    }
    EXPECT_EQ(lexer.GetLine(), 44u);
}

} // namespace
} // namespace core
