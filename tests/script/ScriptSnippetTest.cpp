#include <gtest/gtest.h>

#include "ScriptTestHost.h"

namespace core {
namespace {

struct Snippet {
    const char* source;
    const char* output;
};

void ExpectSnippets(const std::vector<Snippet>& snippets) {
    for (const Snippet& snippet : snippets)
        EXPECT_EQ(RunScriptSnippet(snippet.source), snippet.output) << snippet.source;
}

TEST(ScriptSnippets, NumbersPrintAndCompute) {
    ExpectSnippets({
        {"print(1/3)", "0.333333"},
        {"print(7/2)", "3.5"},
        {"print(2000000/2)", "1e+06"},
        {"print(1000000)", "1000000"},
        {"print(1e21)", "1e+21"},
        {"print(123456789.0)", "1.23457e+08"},
        {"print(-0.0)", "-0"},
        {"print(0.1 + 0.2)", "0.3"},
        {"print(0.1 == 0.1)", "true"},
        {"print(4294967296)", "4294967296"},
        {"print(2147483647 + 1)", "2147483648"},
        {"print((2147483647 + 1) | 0)", "-2147483648"},
        {"print(1 << 32)", "1"},
        {"print(1 << 31)", "-2147483648"},
        {"print(-1 >>> 0)", "4294967295"},
        {"print(-8 >> 1)", "-4"},
        {"print(7 % 2)", "1"},
        {"print(-7 % 2)", "-1"},
        {"print(7.5 % 2)", "1.5"},
        {"print(5 % 0)", "NaN"},
        {"print(1/0)", "Infinity"},
        {"print(-1/0)", "-Infinity"},
        {"print(0/0)", "NaN"},
        {"print(010)", "10"},
        {"print(0xFFFFFFFF)", "4294967295"},
        {"print(0x1F)", "31"},
        {"print(1e39)", "1e+39"},
        {"print(.5e1)", "5"},
        {"print(5.)", "5"},
        {"print(3 - '1')", "2"},
        {"print('5' * '2')", "10"},
        {"x = 5; y = x++; print(x + ' ' + y)", "6 5"},
        {"x = 5; y = ++x; print(y)", "6"},
        {"x = 0.5; x += 1; print(x)", "1.5"},
    });
}

TEST(ScriptSnippets, NumberMethods) {
    ExpectSnippets({
        {"x = 3.14159; print(x.toFixed(2))", "3.14"},
        {"x = 5; print(x.toFixed())", "5"},
        {"x = 12345; print(x.toExponential(2))", "1.23e+4"},
        {"x = 0.000123; print(x.toPrecision(2))", "0.00012"},
        {"x = 123.456; print(x.toPrecision(4))", "123.5"},
        {"x = 255; print(x.toString(16))", "ff"},
        {"x = 255; print(x.toString(2))", "11111111"},
        {"x = -255; print(x.toString(16))", "-ff"},
        {"x = 0.5; print(x.toString(2))", "0.1"},
        {"x = 5; print(x.toString())", "5"},
        {"x = 5; x.foo()", "WARNING: Number does not have a method called foo (in script starting at line 1 in test.wrl )"},
        {"x = 5; try { x.toFixed(30) } catch (e) { print(e.name) }", "RangeError"},
        {"print(Number.MAX_VALUE)", "1.79769e+308"},
        {"print(Number.MIN_VALUE)", "4.94066e-324"},
        {"print(Number.MIN_VALUE > 0)", "true"},
        {"print(Number.POSITIVE_INFINITY)", "Infinity"},
        {"print(Number.NEGATIVE_INFINITY)", "-Infinity"},
        {"print(Number('12') + 1)", "13"},
        {"Number.toString()",
         "WARNING: Number does not have a static method called toString (in script starting at line 1 in test.wrl )"},
        {"x = Number.foo", "WARNING: Number does not have a static member called foo (in script starting at line 1 in test.wrl )"},
    });
}

TEST(ScriptSnippets, TextToNumber) {
    ExpectSnippets({
        {"print('' * 1)", "0"},
        {"print('   ' * 1)", "0"},
        {"print(' 42 ' * 1)", "42"},
        {"print('0x1F' * 1)", "31"},
        {"print('0xFFFFFFFF' * 1)", "4294967295"},
        {"print('1.5e2' * 1)", "150"},
        {"print('12abc' * 1)", "NaN"},
        {"print('-' * 1)", "NaN"},
        {"print('Infinity' * 1)", "Infinity"},
        {"print('0.1' == 0.1)", "true"},
        {"print('10' < '9')", "true"},
        {"print('10' < 9)", "false"},
    });
}

TEST(ScriptSnippets, BooleansNullUndefinedAndEquality) {
    ExpectSnippets({
        {"print(!true)", "false"},
        {"print(true == 1)", "true"},
        {"print(true == 'true')", "false"},
        {"print(false + 1)", "1"},
        {"print(true + 'x')", "truex"},
        {"print('1' == true)", "true"},
        {"print(null == undefined)", "true"},
        {"print(undefined == null)", "true"},
        {"print(0 == null)", "false"},
        {"print(null == 0)", "false"},
        {"print(undefined == 0)", "false"},
        {"print(undefined + 1)", "NaN"},
        {"print(null + 1)", "1"},
        {"print(typeof null)", "object"},
        {"print(typeof undefined)", "undefined"},
        {"print(typeof 1)", "number"},
        {"print(typeof 'a')", "string"},
        {"print(typeof true)", "boolean"},
        {"function f() {} print(typeof f)", "function"},
        {"print(1 === 1.0)", "true"},
        {"print(1 === '1')", "false"},
        {"print(null === undefined)", "false"},
        {"print(1 !== '1')", "true"},
        {"print('1' == 1)", "true"},
        {"print(NaN == NaN)", "false"},
        {"if (NaN) print('yes'); else print('no')", "no"},
        {"if (0) print('yes'); else print('no')", "no"},
        {"o = new Object(); print(o == o)", "true"},
        {"o = new Object(); p = new Object(); print(o == p)", "false"},
        {"print(5 + 'a')", "5a"},
        {"print('a' + 5)", "a5"},
        {"print(true + 1)", "2"},
        {"b = true; print(b.toString())", "true"},
        {"b = true; b.foo()", "WARNING: boolean does not have a method called foo (in script starting at line 1 in test.wrl )"},
        {"b = true; x = b.foo", "WARNING: boolean does not have a member called foo (in script starting at line 1 in test.wrl )"},
        {"b = null; x = b.foo", "WARNING: Null does not have a member called foo (in script starting at line 1 in test.wrl )"},
        {"x = 5; x.y = 1", "WARNING: number does not have a member called y (in script starting at line 1 in test.wrl )"},
    });
}

TEST(ScriptSnippets, LogicalOperatorsReturnAnOperand) {
    ExpectSnippets({
        {"y = 0; x = y || 5; print(x)", "5"},
        {"y = 'a'; x = y || 5; print(x)", "a"},
        {"x = 0 && f(); print(x)", "0"},
        {"x = 1 && 'b'; print(x)", "b"},
        {"print(1 ? 'a' : 'b')", "a"},
    });
}

} // namespace
} // namespace core
