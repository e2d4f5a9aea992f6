#include <gtest/gtest.h>

#include <string>

#include "ScriptTestHost.h"

namespace core {
namespace {

std::string ParseMessage(const std::string& source) {
    ScriptRun run;
    ScriptParser parser(run.engine, source, 1);
    std::unique_ptr<ScriptStatementBlock> program = parser.Parse("", "");
    return program ? std::string("ok") : parser.GetErrorMessage();
}

TEST(ScriptParser, AcceptsTheDialect) {
    const char* accepted[] = {
        "",
        ";;",
        "function f() { return 1; }",
        "do x++; while (x < 3);",
        "x = 1 y = 2",
        "var a = 1 var b = 2",
        "throw x",
        "delete a.b;",
        "x = new a.b();",
        "new Foo(1)(2)",
        "new Foo([1, 2])",
        "new Foo(([1, 2]))",
        "new Foo(3, [1, 2])",
        "if (a) if (b) c; else d;",
        "switch (a) { case 1: default: case 2: }",
        "for (var x = 0 in o) ;",
        "function outer() { function inner() { return 1; } return 2; }",
        "for (;;) break;",
        "try { a } catch (e) { b } finally { c }",
        "try { a } finally { c }",
        "with (o) { x = 1 }",
        "a = [1, , 2, ]",
        "for (;;) { switch (a) { case 1: continue; default: break; } }",
        "do { if (a) { break; } } while (b);",
        "function f(o) { for (x in o) { with (o) { continue; } } }",
    };
    for (const char* source : accepted)
        EXPECT_EQ(ParseMessage(source), "ok") << source;
}

TEST(ScriptParser, ReportsSyntaxErrorsWithTheParsersTexts) {
    struct Case {
        const char* source;
        const char* message;
    } cases[] = {
        {"function f() { return 1 }", "ECMAParser: Error near line 1 : syntax error, unexpected '}', expecting ',' or ';'"},
        {"break", "ECMAParser: Error near line 1 : syntax error, unexpected end of script, expecting ';'"},
        {"do x++; while (x < 3)", "ECMAParser: Error near line 1 : syntax error, unexpected end of script, expecting ';'"},
        {"o = {a: 1};", "ECMAParser: Error near line 1 : syntax error, unexpected '{', expecting '['"},
        {"x = $a", "ECMAParser: Error near line 1 : syntax error, unexpected $undefined, expecting '['"},
        {"x = \"a", "ECMAParser: Error near line 1 : syntax error, unexpected end of script, expecting '['"},
        {"new Foo([1, 2], 3)", "ECMAParser: Error near line 1 : syntax error, unexpected ',', expecting ')'"},
        {"if (a) function f() {}", "ECMAParser: Error near line 1 : syntax error, unexpected function, expecting '['"},
        {"{ function f() {} }", "ECMAParser: Error near line 1 : syntax error, unexpected function, expecting '}'"},
        {"switch (a) { default: default: }", "ECMAParser: Error near line 1 : syntax error, unexpected default, expecting '}'"},
        // A jump needs a loop (or, for break, a switch) of its own function around it.
        {"x = 1;\nbreak;", "ECMAParser: Error near line 2 : syntax error, break outside a loop or switch"},
        {"function f() { if (a) continue; }", "ECMAParser: Error near line 1 : syntax error, continue outside a loop"},
        {"switch (a) { case 1: continue; }", "ECMAParser: Error near line 1 : syntax error, continue outside a loop"},
        {"while (a) { }\nfunction f() { break; }",
         "ECMAParser: Error near line 2 : syntax error, break outside a loop or switch"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseMessage(c.source), c.message) << c.source;
}

TEST(ScriptParser, NamesNodeAndFileAndCountsFromTheFirstLine) {
    ScriptRun run;
    ScriptParser parser(run.engine, "a = 1;\nb = 2;\nreturn 1 }", 40);
    EXPECT_FALSE(parser.Parse("Mover", "world.wrl"));
    EXPECT_EQ(run.Output(), "WARNING: ECMAParser: Error near line 42 in script node named Mover in file world.wrl : "
                            "syntax error, unexpected '}', expecting ',' or ';'");
}

TEST(ScriptParser, SyntaxErrorRunsNothingAndDeclaresNothing) {
    ScriptRun run;
    EXPECT_FALSE(run.Load("function initialize() { print('ran'); }\nprint('top');\nif (a) { print(1) print(2) } }"));
    EXPECT_EQ(run.engine.GetFunction("initialize"), nullptr);
    EXPECT_FALSE(run.engine.CallFunction("initialize", {}));
    EXPECT_EQ(run.host.lines.size(), 1u);
}

TEST(ScriptParser, NestingPastTheReadersStackSaysSoInWords) {
    auto nested = [](int depth) { return "x = " + std::string(depth, '(') + "1" + std::string(depth, ')') + ";"; };
    EXPECT_EQ(ParseMessage(nested(4000)), "ok");
    const std::string tooDeep = "ECMAParser: Error near line 1 : nested too deeply: parentheses, arrays, blocks or "
                                "operators go deeper than the script reader's stack";
    EXPECT_EQ(ParseMessage(nested(5000)), tooDeep);
    // Operators nest one parser stack entry each; the tree's depth is bounded all the same.
    EXPECT_EQ(ParseMessage("x = " + std::string(9000, '!') + "1;"), tooDeep);
    EXPECT_EQ(ParseMessage("x = " + std::string(4000, '-') + "1;"), "ok");
    for (const std::string& source : {nested(50000), "x = " + std::string(50000, '[') + ";", std::string(50000, '{')}) {
        ScriptRun named;
        ScriptParser parser(named.engine, "a = 1;\n" + source, 40);
        EXPECT_FALSE(parser.Parse("Deep", "world.wrl"));
        EXPECT_EQ(named.Output(), "WARNING: ECMAParser: Error near line 41 in script node named Deep in file world.wrl : "
                                  "nested too deeply: parentheses, arrays, blocks or operators go deeper than the "
                                  "script reader's stack");
    }
    ScriptRun run;
    EXPECT_TRUE(run.Load(nested(4000) + " print(x)"));
    EXPECT_EQ(run.Output(), "1");
}

} // namespace
} // namespace core
