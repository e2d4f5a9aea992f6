#include <gtest/gtest.h>

#include "ScriptTestHost.h"
#include "services/util/RandomNumbers.h"

#include <cmath>
#include <cstdio>

namespace core {
namespace {

struct Snippet {
    const char* source;
    const char* output;
};

void ExpectSnippets(const std::vector<Snippet>& snippets, float compatibilityVersion = 99999.99f) {
    for (const Snippet& snippet : snippets)
        EXPECT_EQ(RunScriptSnippet(snippet.source, compatibilityVersion), snippet.output) << snippet.source;
}

// A method whose arguments call methods on the same value keeps both changes.
TEST(ScriptDialectFaults, MethodCallsOnTheSameValueInTheArgumentsKeepTheirChanges) {
    ExpectSnippets({
        {"b = [1, 2]; b.push(b.join('-')); print(b)", "1,2,1-2"},
        {"p = [1, 2, 3]; p.push(p.pop() * 10); print(p)", "1,2,30"},
        {"q = [3, 1, 2]; q.push(q.sort().length); print(q)", "1,2,3,3"},
        {"d = new Date(Date.UTC(2020, 0, 31)); d.setUTCDate(d.getUTCDate() + 1); print(d.getUTCMonth() + ' ' + "
         "d.getUTCDate())",
         "1 1"},
        {"function C() { this.n = 1; this.get = g; this.add = a; } function g() { return this.n; } "
         "function a(x) { this.n += x; } c = new C(); c.add(c.get()); print(c.n)",
         "2"},
        {"function C() { this.n = 1; this.inc = i; this.twice = t; } function i() { this.n++; } "
         "function t() { this.inc(); c.inc(); this.n += 10; } c = new C(); c.twice(); print(c.n)",
         "13"},
        // Both names hold the one array.
        {"a = [1]; b = a; b.push(b.pop() + 1); print(a + ' ' + b)", "2 2"},
        {"v = new SFVec3f(1, 2, 3); v.x = v.length(); print(v.x > 3.7)", "true"},
    });
}

TEST(ScriptDialectFaults, VectorAndMatrixOperatorsComputeWithAContentMessage) {
    ExpectSnippets({
        {"print(new SFVec3f(1, 2, 3) + new SFVec3f(1, 1, 1))",
         "CONTENT: SFVec3f + SFVec3f is nonstandard ecmascript. Use SFVec3f.add(SFVec3f) instead (in script "
         "starting at line 1 in test.wrl ) | 2 3 4"},
        {"print(2 * new SFVec3f(1, 2, 3))",
         "CONTENT: SFVec3f * Number is nonstandard ecmascript. Use SFVec3f.multiply(Number) instead (in script "
         "starting at line 1 in test.wrl ) | 2 4 6"},
        {"print(new SFVec2f(4, 6) / 2)",
         "CONTENT: SFVec2f / Number is nonstandard ecmascript. Use SFVec2f.divide(Number) instead (in script "
         "starting at line 1 in test.wrl ) | 2 3"},
        {"print(new SFVec3f(1, 2, 3) * new SFVec3f(4, 5, 6))",
         "CONTENT: SFVec3f * SFVec3f is nonstandard ecmascript. Use SFVec3f.dot(SFVec3f) instead (in script "
         "starting at line 1 in test.wrl ) | 32"},
        {"print(new SFVec3f(5, 5, 5) - new SFVec3f(1, 2, 3))",
         "CONTENT: SFVec3f - SFVec3f is nonstandard ecmascript. Use SFVec3f.subtract(SFVec3f) instead (in script "
         "starting at line 1 in test.wrl ) | 4 3 2"},
        {"m = new SFMatrix3f(1, 0, 0, 0, 1, 0, 5, 6, 1); print(new SFVec2f(1, 1) * m)",
         "CONTENT: SFVec2f * SFMatrix3f is nonstandard ecmascript. Use SFMatrix3f.multVecMatrix(SFVec2f) "
         "instead (in script starting at line 1 in test.wrl ) | 6 7"},
        {"a = new SFMatrix4f(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1); b = new SFMatrix4f(2, 0, 0, 0, 0, 2, 0, "
         "0, 0, 0, 2, 0, 0, 0, 0, 1); print((a * b) == a.multRight(b))",
         "CONTENT: SFMatrix4f * SFMatrix4f is nonstandard ecmascript. Use SFMatrix4f.multRight(SFMatrix4f) "
         "instead (in script starting at line 1 in test.wrl ) | true"},
        {"print(new SFVec3d(1, 2, 3) + new SFVec3d(0.5, 0.5, 0.5))",
         "CONTENT: SFVec3d + SFVec3d is nonstandard ecmascript. Use SFVec3d.add(SFVec3d) instead (in script "
         "starting at line 1 in test.wrl ) | 1.5 2.5 3.5"},
        // The double vectors subtract and scale as the float ones do; two colours add, with no standard form
        // to name.
        {"print(2 * new SFVec3d(1, 2, 3))",
         "CONTENT: SFVec3d * Number is nonstandard ecmascript. Use SFVec3d.multiply(Number) instead (in script "
         "starting at line 1 in test.wrl ) | 2 4 6"},
        {"print(new SFVec3d(5, 5, 5) - new SFVec3d(1, 2, 3.5))",
         "CONTENT: SFVec3d - SFVec3d is nonstandard ecmascript. Use SFVec3d.subtract(SFVec3d) instead (in script "
         "starting at line 1 in test.wrl ) | 4 3 1.5"},
        {"print(new SFVec2d(1, 1) - new SFVec2d(0.5, 2))",
         "CONTENT: SFVec2d - SFVec2d is nonstandard ecmascript. Use SFVec2d.subtract(SFVec2d) instead (in script "
         "starting at line 1 in test.wrl ) | 0.5 -1"},
        {"print(new SFColor(0.25, 0.5, 0.1) + new SFColor(0.5, 0.25, 0.2))", "0.75 0.75 0.3"},
        // Mismatched operands count as 0; text still joins.
        {"print(new SFColor(1, 2, 3) - new SFColor(1, 1, 1))", "0"},
        {"print(new SFColor(1, 2, 3) + new SFVec3f(1, 1, 1))", "0"},
        {"print(new SFVec3d(1, 2, 3) - new SFVec3f(1, 1, 1))", "0"},
        {"print(new SFVec3f(1, 2, 3) + 'x')", "1 2 3x"},
    });
}

// A field list is a true condition only when it holds an element; single values always are.
TEST(ScriptDialectFaults, EmptyFieldListsAreFalseConditions) {
    ExpectSnippets({
        {"print(!new MFInt32() + ' ' + !new MFInt32(4) + ' ' + !new MFNode() + ' ' + !new SFVec3f())",
         "true false true false"},
        {"m = new MFFloat(); if (m) print('held'); else print('empty'); m[0] = 1; print(m ? 'held' : 'empty')",
         "empty | held"},
        {"s = new MFString(); print((s || 'none') + ' ' + (new MFString('a') && 'kept'))", "none kept"},
    });
}

TEST(ScriptDialectFaults, ConstructorsFillTheirDefaultsAndEvaluateOnlyWhatTheyUse) {
    ExpectSnippets({
        {"print(new SFRotation())", "0 1 0 0"},
        {"print(new SFRotation(1))", "1 1 0 0"},
        {"print(new SFRotation(0, 0, 1))", "0 0 1 0"},
        {"print(typeof new SFRotation(1, 2, 3, 4, 5))", "undefined"},
        {"print(new SFRotation(new SFVec3f(0, 0, 2), 1.5))", "0 0 2 1.5"},
        {"print(new SFRotation(new SFVec3f(1, 0, 0), new SFVec3f(2, 0, 0)))", "0 1 0 0"},
        {"print(new SFVec3f(5) + ' | ' + new SFVec3f(1, 2))", "5 0 0 | 1 2 0"},
        {"n = 0; function f() { n++; return 9; } v = new SFVec3f(1, 2, 3, f()); print(v + ' ' + n)", "1 2 3 0"},
        {"n = 0; function f() { n++; return 9; } x = new SFMatrix4f(1, 2, f()); print(typeof x + ' ' + n)",
         "undefined 0"},
        {"print(new SFMatrix3f(1, 2, 3, 4, 5, 6, 7, '8', 9))", "1 2 3 4 5 6 7 8 9"},
        {"print(new SFMatrix4f(1, 0, 0, 0, '7', 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1))",
         "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1"},
        {"print(typeof new SFMatrix3f(new SFVec3f()))", "undefined"},
        {"print(new SFVec3f(new SFColor(1, 1, 1)))", "0 0 0"},
        {"v = new SFVec3f(1, 2, 3); w = new SFVec3f(v); print(w)", "1 2 3"},
        {"a = new Array(2.5); print(a.length + ' ' + a[0])", "1 2.5"},
        {"a = new Array(3); print(a.length)", "3"},
        {"a = new Array('s'); print(a.length)", "1"},
    });
}

TEST(ScriptDialectFaults, NumberTextRoundsTiesAwayFromZeroOnTheExactValue) {
    ExpectSnippets({
        {"print((2.5).toFixed(0))", "3"},
        {"print((1.25).toFixed(1))", "1.3"},
        {"print((-2.5).toFixed(0))", "-3"},
        {"print((1.005).toFixed(2))", "1.00"},
        {"print((0.5).toFixed(0))", "1"},
        {"print((-0).toFixed(0))", "0"},
        {"print((-0.0001).toFixed(2))", "-0.00"},
        {"print((999.995).toFixed(2))", "1000.00"},
        {"print((9.5).toFixed(0))", "10"},
        {"print((123.456).toFixed(10))", "123.4560000000"},
        {"print((2.5).toPrecision(1))", "3"},
        {"print((1.25).toPrecision(2))", "1.3"},
        {"print((0.000125).toPrecision(2))", "0.00013"},
        {"print((99.95).toPrecision(3))", "100"},
        {"print((999.5).toPrecision(3))", "1.00e+3"},
        {"print((123.456).toPrecision(4))", "123.5"},
        {"print((1.5e-7).toPrecision(1))", "1e-7"},
        {"print((-0.00001234).toPrecision(2))", "-0.000012"},
        {"print((123456).toPrecision(2))", "1.2e+5"},
        {"print((2.5).toExponential(0))", "3e+0"},
        {"print((12345).toExponential(2))", "1.23e+4"},
        {"print((-1.25).toExponential(1))", "-1.3e+0"},
        {"print((0).toExponential(2))", "0.00e+0"},
        {"print(new Date(0).getTimezoneOffset() === 0 ? 'zero' : 'local')", "zero"},
    });
}

TEST(ScriptDialectFaults, FractionalSubscriptsNameTheTruncatedElement) {
    ExpectSnippets({
        {"a = ['a', 'b', 'c']; a[1.5] = 'f'; print(a)", "a,f,c"},
        {"a = ['a', 'b', 'c']; print(a[2.9])", "c"},
        {"m = new MFFloat(1, 2, 3); m[0.5] = 7; print(m[0])", "7"},
    });
}

// From compatibility version 2.3 on a function shares the objects it is given; below, it works on copies. An
// array is shared by every variable it was assigned to (y here), as the language has it.
TEST(ScriptDialectFaults, ObjectArgumentsAreSharedFromVersion23AndCopiedBelow) {
    const char* const source =
        "function f(a, n, o, d) { a.push(9); n = n + 1; o.x = 5; d.setTime(0); } "
        "x = [1]; k = 1; p = new Object(); p.x = 1; t = new Date(1000); y = x; f(x, k, p, t); "
        "print(x + ' ' + y + ' ' + k + ' ' + p.x + ' ' + t.getTime())";
    EXPECT_EQ(RunScriptSnippet(source, 2.3), "1,9 1,9 1 5 0");
    EXPECT_EQ(RunScriptSnippet(source, 3.3), "1,9 1,9 1 5 0");
    EXPECT_EQ(RunScriptSnippet(source, 2.2), "1 1 1 1 1000");
    EXPECT_EQ(RunScriptSnippet(source, 2.0), "1 1 1 1 1000");
}

// What a call or a with body works on (a shared argument, a member at any depth of a variable or of `this`
// given as one, `this`, the with object) is one variable's own: a copy stored while it works keeps the value
// as it was, and the change reaches that variable alone. An argument named twice is the caller's both times.
TEST(ScriptDialectFaults, WhatACallOrWithWorksOnChangesApartFromItsCopies) {
    struct Case {
        const char* source;
        const char* fromVersion23;
        const char* below;
    };
    for (const Case& c : std::vector<Case>{
             {"function f(x, y) { x.x = 5; y.y = 6; } v = new SFVec3f(1, 2, 3); f(v, v); print(v)", "5 6 3", "1 2 3"},
             {"function f(x, y) { x.a = 5; } o = new Object(); o.a = 1; f(o, o); print(o.a)", "5", "1"},
             {"function f(x) { y = x; x.x = 5; } v = new SFVec3f(1, 2, 3); f(v); print(v + ' | ' + y)", "5 2 3 | 1 2 3",
              "1 2 3 | 1 2 3"},
             {"function f(x) { var y = x; x.x = 5; return y; } v = new SFVec3f(1, 2, 3); r = f(v); print(v + ' | ' + r)",
              "5 2 3 | 1 2 3", "1 2 3 | 1 2 3"},
             {"function f(x) { x.x = 5; } o = new Object(); o.v = new SFVec3f(1, 2, 3); p = o; f(p.v); "
              "print(o.v + ' | ' + p.v)",
              "1 2 3 | 5 2 3", "1 2 3 | 1 2 3"},
             {"function f(x) { x.x = 5; } o = new Object(); o.v = new SFVec3f(1, 2, 3); w = o.v; f(o.v); "
              "print(o.v + ' | ' + w)",
              "5 2 3 | 1 2 3", "1 2 3 | 1 2 3"},
             {"function f(x) { x.x = 5; } function g() { o = new Object(); o.i = new Object(); "
              "o.i.v = new SFVec3f(1, 2, 3); p = o; f(p.i.v); print(o.i.v + ' | ' + p.i.v); } g()",
              "1 2 3 | 5 2 3", "1 2 3 | 1 2 3"},
             {"function f(x) { x.x = 5; } function M() { f(this.v); } function g() { o = new Object(); "
              "o.v = new SFVec3f(1, 2, 3); o.m = M; q = o; w = o.v; o.m(); "
              "print(o.v + ' | ' + q.v + ' | ' + w); } g()",
              "5 2 3 | 1 2 3 | 1 2 3", "1 2 3 | 1 2 3 | 1 2 3"},
             {"function M() { q = this; this.x = 5; } o = new Object(); o.x = 1; o.m = M; o.m(); print(o.x + ' ' + q.x)",
              "5 1", "5 1"},
             {"function M() { var q = this; this.v.x = 5; return q; } o = new Object(); o.v = new SFVec3f(1, 2, 3); "
              "o.m = M; r = o.m(); print(o.v + ' | ' + r.v)",
              "5 2 3 | 1 2 3", "5 2 3 | 1 2 3"},
             {"o = new Object(); o.x = 1; p = o; with (p) { x = 9; } print(o.x + ' ' + p.x)", "1 9", "1 9"},
             {"v = new SFVec3f(1, 2, 3); w = v; with (w) { x = 9; } print(v + ' | ' + w)", "1 2 3 | 9 2 3",
              "1 2 3 | 9 2 3"},
             {"o = new Object(); o.x = 1; with (o) { q = o; x = 9; } print(o.x + ' ' + q.x)", "9 1", "9 1"},
         }) {
        EXPECT_EQ(RunScriptSnippet(c.source, 3.3), c.fromVersion23) << c.source;
        EXPECT_EQ(RunScriptSnippet(c.source, 2.0), c.below) << c.source;
    }
}

// One vector given to Math.noise is its point (a plane one at z = 0), as if its components were the numbers.
TEST(ScriptDialectFaults, NoiseTakesTheComponentsOfOneVector) {
    ExpectSnippets({
        {"print(Math.noise(0.25, 0.75) + ' ' + Math.noise(new SFVec2f(0.25, 0.75)) + ' ' + "
         "Math.noise(new SFVec2d(0.25, 0.75)))",
         "-0.0776367 -0.0776367 -0.0776367"},
        {"print((Math.noise(new SFVec3f(0.5, 0.25, 0.75)) == Math.noise(0.5, 0.25, 0.75)) + ' ' + "
         "(Math.noise(new SFVec3d(0.3, 1.7, 2.9)) == Math.noise(0.3, 1.7, 2.9)) + ' ' + "
         "(Math.noise(new SFVec3f(0.3, 1.7, 2.9)) == Math.noise(0.3, 1.7, 2.9)) + ' ' + Math.noise(new SFVec3f(1, 2, 3)))",
         "true true false 0"},
        // Anything else is a number, and two vectors are two numbers.
        {"print(Math.noise(new SFColor(0.25, 0.75, 0)) + ' ' + Math.noise(new SFVec2f(0.25, 0.75), 0.5))", "0 -0.25"},
        {"i = 0; j = 0; k = 0; Math.noise(i++, j++, k++); print(i + j + k)", "3"},
    });
}

TEST(ScriptDialectFaults, TheGlobalObjectNamesItself) {
    ExpectSnippets({
        {"print(this + ' ' + typeof this)", "[global object] object"},
        {"this.nothing()",
         "WARNING: Global object does not have a method called nothing (in script starting at line 1 in test.wrl )"},
    });
}

// Box-Muller over two draws of the program's generator, each divided by its largest value.
TEST(ScriptDialectFaults, RandomGaussianUsesTwoDrawsOverTheLargestValue) {
    for (const uint32_t seed : {1u, 7u, 12345u}) {
        SeedRandom(seed);
        const double u1 = NextRandom() / 32767.0;
        const double u2 = NextRandom() / 32767.0;
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.12f", std::sqrt(std::log(u1) * -2.0) * std::cos(u2 * 6.2831854820251465));
        SeedRandom(seed);
        EXPECT_EQ(RunScriptSnippet("print(Math.randomGaussian().toFixed(12))"), expected) << seed;
    }
}

} // namespace
} // namespace core
