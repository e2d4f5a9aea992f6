#include <gtest/gtest.h>

#include "ScriptTestHost.h"
#include "support/GrowthRatio.h"
#include "support/ThreadCpuTime.h"

#include <string>

namespace core {
namespace {

struct Snippet {
    const char* source;
    const char* output;
};

// The short cuts for locals, members of locals, literals and in-place text keep what the language says.
TEST(ScriptFastPaths, LocalsMembersAndTextKeepTheirMeaning) {
    const Snippet snippets[] = {
        {"function f() { var x = 1; return x + (x = 5); } print(f())", "6"},
        {"function f() { var x = 2; return (x) * ((x + 1)); } print(f())", "6"},
        {"function f() { var i = 5; var j = i++; var k = ++i; return i + ' ' + j + ' ' + k; } print(f())", "7 5 7"},
        {"function f() { var d = 0.5; d++; d *= 3; return d; } print(f())", "4.5"},
        {"function f() { var s = 'a'; var t = s; s += 'b'; t += 'c'; s += 1; return s + ' ' + t; } print(f())",
         "ab1 ac"},
        {"a = 'x'; b = a; a += 'y'; a += 'z'; print(a + ' ' + b)", "xyz x"},
        {"function f() { var s = ''; for (var i = 0; i < 5; i++) s += i; return s; } print(f())", "01234"},
        {"o = new Object(); o.s = 'p'; q = o; o.s += 'q'; print(o.s + ' ' + q.s)", "pq p"},
        {"function f() { var a = new Object(); a.n = 1; var b = a; b.n += 1; b.m = 7; a.n++; return a.n + ' ' + b.n "
         "+ ' ' + b.m; } print(f())",
         "2 2 7"},
        {"function P() { this.n = 1; this.k = 0; this.k += this.n; this.n++; } function f() { var p = new P(); "
         "return p.n + ' ' + p.k; } print(f())",
         "2 1"},
        {"function f() { var v = new SFVec3f(1, 2, 3); v.x += 1; v.y = 9; return v; } print(f())", "2 9 3"},
        {"function f() { var n = 5; n.x = 1; return n; } print(f())",
         "WARNING: number does not have a member called x (in function f in script starting at line 1 in test.wrl ) | 5"},
        {"function f() { var x = 7; return x % 3 + ' ' + -7 % 3 + ' ' + x % 0 + ' ' + 4294967297 % 2; } print(f())",
         "1 -1 NaN 1"},
        {"function f() { var x = 1.5; return (x < 2) + ' ' + (x > 2) + ' ' + x / 0; } print(f())",
         "true false Infinity"},
    };
    for (const Snippet& snippet : snippets)
        EXPECT_EQ(RunScriptSnippet(snippet.source), snippet.output) << snippet.source;
}

// Building a text with += and filling an MF field one element at a time take time in proportion to the
// result: eight times as long a result costs about eight times the processor time, where a copy of the
// whole result at every step would cost sixty-four times. Processor time, since a loaded machine stretches
// the wall clock of one run and not of the other; the run clock is far out so that it never ends a run.
TEST(ScriptFastPaths, TextAndFieldBuildingStayLinear) {
    ScriptLimits limits;
    limits.maxRunSeconds = 60;
    const auto build = [&](int count, const std::string& expected) {
        ScriptRun run(limits);
        const std::string n = std::to_string(count);
        const double start = test::ThreadCpuSeconds();
        EXPECT_TRUE(run.Load("function text() { var s = ''; for (var i = 0; i < " + std::to_string(2 * count) +
                             "; i++) s += 'ab'; return s.length; }"
                             "function field() { var m = new MFFloat(); for (var i = 0; i < " + n +
                             "; i++) m[m.length] = i; return m.length + ' ' + m[" + std::to_string(count - 1) +
                             "]; }"
                             "g = ''; for (i = 0; i < " + n + "; i++) g += 'c';"
                             "print(text() + ' ' + field() + ' ' + g.length);"));
        const double seconds = test::ThreadCpuSeconds() - start;
        EXPECT_EQ(run.Output(), expected) << count;
        return seconds;
    };
    const double small = build(12500, "50000 12500 12499 12500");
    const double large = build(100000, "400000 100000 99999 100000");
    EXPECT_LT(large, 24 * small) << small << " s, then " << large << " s";
}

// An object's members are found in one step however many it has, and keep the order they were made in.
TEST(ScriptFastPaths, ObjectsWithManyMembers) {
    const auto fill = [](int count) {
        ScriptRun run;
        const std::string n = std::to_string(count);
        EXPECT_TRUE(run.Load("function f() { var o = new Object(); var s = 0; for (var i = 0; i < " + n +
                             "; i++) o['p' + i] = i; for (var i = 0; i < " + n + "; i++) s += o['p' + i]; "
                             "o.p3 = -3; return s + ' ' + o.p3; } print(f());"));
        EXPECT_EQ(run.Output(), std::to_string(static_cast<int64_t>(count) * (count - 1) / 2) + " -3") << count;
    };
    // In proportion that is about 8; compared with each member in turn it was 30 and more.
    EXPECT_LT(growthtest::GrowthRatio(fill, 4000, 32000), 20);
    EXPECT_EQ(RunScriptSnippet("o = new Object(); for (i = 0; i < 20; i++) o['k' + (19 - i)] = i; o.k5 = 'five'; "
                               "t = ''; for (k in o) t += k + ' '; print(t + o.k5 + ' ' + o.k19 + ' ' + o.k0)"),
              "k19 k18 k17 k16 k15 k14 k13 k12 k11 k10 k9 k8 k7 k6 k5 k4 k3 k2 k1 k0 five 0 19");
}

} // namespace
} // namespace core
