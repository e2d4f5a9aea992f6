#include <gtest/gtest.h>

#include "ScriptTestHost.h"
#include "v8/V8SnippetRun.h"

namespace core {
namespace {

struct Snippet {
    const char* source;
    const char* output;
};

void ExpectSnippets(const std::vector<Snippet>& snippets) {
    for (const Snippet& snippet : snippets) {
        EXPECT_EQ(RunScriptSnippet(snippet.source), snippet.output) << snippet.source;
        ExpectSameInV8(snippet.source, snippet.output);
    }
}

TEST(ScriptSnippets, NumbersPrintAndCompute) {
    ExpectSnippets({
        {"print(1/3)", "0.333333"},
        {"print(7/2)", "3.5"},
        {"print(2000000/2)", "1e+06"},
        {"print(1000000)", "1000000"},
        {"print(1e21)", "1e+21"},
        {"print(123456789.0)", "1.23457e+08"},
        {"print(-0.0)", "0"},
        {"print(-0.0 + ' ' + (0 * -1) + ' ' + 1 / (-0.0))", "0 0 -Infinity"},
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
        // A member named by a text is the same member, reported when missing.
        {"x = Number['PI']; print(Number['NaN'])",
         "WARNING: Number does not have a static member called PI (in script starting at line 1 in test.wrl ) | NaN"},
        {"print((Number == Number) + ' ' + (Number == 5))", "true false"},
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
        // An element of a plain value is no place to write to.
        {"x = 5; s = 'ab'; x[0] = 1; s[1] = 'q'; x[1]++; s[0] += 'z'; print(x + s)", "5ab"},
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


TEST(ScriptSnippets, Statements) {
    ExpectSnippets({
        {"i = 0; for (;;) { if (++i > 3) break; } print(i)", "4"},
        {"for (i = 0; i < 3; i++) { continue; } print(i)", "3"},
        {"i = 0; do { i++; } while (i < 3); print(i)", "3"},
        {"i = 0; while (i < 5) { i++; if (i == 2) continue; if (i == 4) break; print(i) }", "1 | 3"},
        {"if (1) if (0) print('a'); else print('b')", "b"},
        {"switch (2) { case 1: print(1); case 2: print(2); case 3: print(3); break; case 2: print(22) }", "2 | 3"},
        {"switch (9) { case 1: print(1); default: print('d'); case 2: print(2) }", "d | 2"},
        {"switch (9) { case 1: print(1) }", ""},
        {"function f() { print('f'); return 1; } function g() { print('g'); return 2; }"
         " switch (1) { case f(): print('one'); break; case g(): print('two') }",
         "f | one"},
        {"switch ('1') { case 1: print('loose'); break; default: print('strict') }", "strict"},
        {"for (i = 0; i < 2; i++) { switch (i) { case 0: continue; } print(i) }", "1"},
        {"for (x in 5) print(x); for (x in 'ab') print(x); for (x in null) print(x)", ""},
        {"a = [1, 2]; for (i in a) { a.push(9); print(i) } print(a.length)", "0 | 1 | 4"},
        {"for (var k in [7]) print(typeof k)", "string"},
        {"o = new Object(); o.x = 1; with (o) { x = 2; y = 3 } print(o.x + ' ' + y)", "2 3"},
        {"o = new Object(); o.b = 'member'; b = 'global'; with (o) { print(b) } print(b)", "member | global"},
        // The scope is the object itself, looked up again at every read.
        {"o = new Object(); with (o) { o.c = 3; print(c) }", "3"},
        {"a = 1, b = 2; print(a + b)", "3"},
        {"x = 1\n-1\nprint(x)", "0"},
        {"void print('v')", "v"},
        {"print(void 0)", "undefined"},
    });
}

// Called or constructed, each error kind makes an error named after it; the message is the first argument.
TEST(ScriptSnippets, ErrorConstructorsNameTheirKind) {
    for (const std::string kind :
         {"Error", "EvalError", "RangeError", "ReferenceError", "SyntaxError", "TypeError", "URIError"}) {
        EXPECT_EQ(RunScriptSnippet("a = " + kind + "(); b = new " + kind + "(42, 'ignored'); print(a + '|' + b.name + " +
                                   "'|' + b.message + '|' + typeof b + '|' + (b.name == '" + kind + "'))"),
                  kind + ":|" + kind + "|42|object|true");
    }
    // The dialect has no instanceof: a script using it does not load, and runs nothing.
    const std::string output = RunScriptSnippet("print('ran'); e = new TypeError('t'); print(e instanceof TypeError)");
    EXPECT_NE(output.find("syntax error"), std::string::npos) << output;
    EXPECT_EQ(output.find("ran"), std::string::npos) << output;
}

TEST(ScriptSnippets, ExceptionsAndErrors) {
    ExpectSnippets({
        {"try { throw 'x' } catch (e) { print(e) }", "x"},
        {"try { throw 5 } catch (e) { print(e + 1) }", "6"},
        {"try { throw new RangeError('too big') } catch (e) { print(e.name); print(e.message); print(e) }",
         "RangeError | too big | RangeError:too big"},
        {"try { throw Error() } catch (e) { print(e) }", "Error:"},
        {"try { try { throw 1 } finally { print('f') } } catch (e) { print('c' + e) }", "f | c1"},
        {"function f() { try { return 1; } finally { print('f') } } print(f())", "f | 1"},
        {"function f() { try { throw 1 } catch (e) { return 2; } } print(f())", "2"},
        {"function f() { try { return 1; } finally { throw 'late' } } try { f() } catch (e) { print(e) }", "late"},
        {"function f() { throw 'deep' } try { x = f() + 1 } catch (e) { print(e) } print(typeof x)",
         "deep | WARNING: x is undefined (in script starting at line 1 in test.wrl ) | undefined"},
        {"function P() { throw 'in constructor' } try { p = new P() } catch (e) { print(e) }", "in constructor"},
        {"throw new RangeError('too big')", "Unhandeled exception caught: RangeError:too big"},
        {"try { e = 1 } finally { print('only finally') }", "only finally"},
        {"try { undefinedFunction() } catch (e) { print('no') } print('after')",
         "CONTENT: Unknown function: undefinedFunction() (in script starting at line 1 in test.wrl ) | after"},
        {"x = 5; x()", "CONTENT: Unknown function: x() (in script starting at line 1 in test.wrl )"},
        {"x = 5; try { (x)() } catch (e) { print(e.name) }", "TypeError"},
        {"e = new Error('m'); e.message = 'n'; print(e)", "Error:n"},
    });
}

TEST(ScriptSnippets, FunctionsAndScopes) {
    ExpectSnippets({
        {"function f(n) { var r; if (n < 2) return n; r = f(n - 1) + f(n - 2); return r; } print(f(15))", "610"},
        {"function f(n) { var k = n; if (n > 0) f(n - 1); return k; } print(f(3))", "3"},
        {"k = 'global'; function f() { var k = 'local'; return g(); } function g() { return k; } print(f())", "global"},
        {"function f(a, b) { return typeof b; } print(f(1))", "undefined"},
        {"function f() { x = 1; var x; return x; } x = 'outer'; f(); print(x)", "outer"},
        {"function f() { return; } print(f())", "undefined"},
        {"function print2(t) { print('mine ' + t) } print2(1)", "mine 1"},
        {"function print(t) { } print('quiet')", ""},
        {"function f(a) { return a * 2; } g = f; print(g(4))", "8"},
        {"function f(a) { return a * 2; } print((f)(2))", "4"},
        {"function f() { return g; } function g(x) { return x + 1; } print(f()(1))", "2"},
        // From compatibility version 2.3 on the function works on the caller's own array.
        {"function f(a) { a.push(4); a[0] = 0 } b = [1]; f(b); print(b)", "0,4"},
        {"function f(n) { n++; return n; } m = 1; f(m); print(m)", "1"},
        {"print(typeof print2)", "WARNING: print2 is undefined (in script starting at line 1 in test.wrl ) | undefined"},
        {"y = x + 1; z = x", "WARNING: x is undefined (in script starting at line 1 in test.wrl )"},
        {"function f() { return missing; } f()",
         "WARNING: missing is undefined (in function f in script starting at line 1 in test.wrl )"},
        // A built-in object's name is a global like any other: a script's own variable, parameter or function
        // of that name wins; a declaration without a value leaves the built-in.
        {"var Math = 1; x = Math; print(x)", "1"},
        {"Math = 2; print(Math + ' ' + typeof Math)", "2 number"},
        {"x = Math; var Math = 3; print(x.PI > 3)", "true"},
        {"var Math; print(Math.floor(2.5))", "2"},
        {"function f(String) { return String; } print(f(3) + ' ' + String.fromCharCode(65))", "3 A"},
        {"function g() { var Date = 4; Date++; return Date; } print(g() + ' ' + new Date(6).getTime())", "5 6"},
        {"function Number(x) { return 'own ' + x; } print(Number(7))", "own 7"},
        {"function f() { return this; } print(f() == this)", "true"},
        {"this.g = 5; print(g)", "5"},
        {"function f() {} x = f; print(x)", "[Function Pointer]"},
    });
}

TEST(ScriptSnippets, ObjectsAndConstruction) {
    ExpectSnippets({
        {"o = new Object(); o.a = 1; o.b = 'x'; print(o.a + o.b)", "1x"},
        {"o = new Object(); o.a = 1; o.a = 'y'; print(o.a)", "y"},
        {"o = new Object(); x = o.c", "WARNING: Object does not have a member called c (in script starting at line 1 in test.wrl )"},
        {"o = new Object(); print(o + '')", "[object Object]"},
        {"o = new Object(); print(o.toString())", "[object Object]"},
        {"function P() {} print(new P() + '')", "[object Object]"},
        {"function P(x, y) { this.x = x; this.y = y } p = new P(1, 2); print(p.x + p.y)", "3"},
        {"function F(n) { this.v = n } o = new Object(); o.m = F; o.m(5); print(o.v)", "5"},
        {"o = new Object(); o.z()",
         "WARNING: Object does not have a member called z (in script starting at line 1 in test.wrl ) | "
         "WARNING: Object does not have a method called z (in script starting at line 1 in test.wrl )"},
        {"o = new Object(); o.inner = new Object(); o.inner.x = 1; p = o; p.inner.x = 2; print(o.inner.x + ' ' + p.inner.x)",
         "1 2"},
        {"o = new Object(); o.a = 1; o['b'] = 2; print(o['a'] + o.b)", "3"},
        {"x = new Point(1, 2)",
         "WARNING: ScriptObjectConstructExpression::Evaluate() : Unable to create object Point (in script starting at line 1 in test.wrl )"},
        {"print(new SFInt32(2.9) + ' ' + new SFInt32(-2.9))", "2 -2"},
        {"print(new SFFloat(0.1) == 0.1)", "false"},
        {"print(new SFDouble(1/3) == 1/3)", "true"},
        {"print(new String(12) + new SFString(true))", "12true"},
        {"print(new String())", ""},
        {"o = new Object(1, f()); print('ok')", "ok"},
    });
}

TEST(ScriptSnippets, Arrays) {
    ExpectSnippets({
        // An array is shared by reference: by variables, by the arrays holding it and by the functions given it.
        {"a = [1, 2, 3]; b = a; b[0] = 9; print(a + ' ' + b)", "9,2,3 9,2,3"},
        {"a = [[1]]; b = a; b[0][0] = 2; print(a[0][0] + ' ' + b[0][0] + ' ' + (a == b))", "2 2 true"},
        {"a = [1, 2, 3]; b = new Array(a); b[0][0] = 7; print(a)", "7,2,3"},
        {"a = [[1], [2]]; c = a[1]; c.push(3); a[1][0] = 5; print(a + ' ' + c)", "1,5,3 5,3"},
        {"function f(x) { x[0][0] = 4; x.push(0); } a = [[1]]; b = a; f(b); print(a + ' ' + a.length)", "4,0 2"},
        {"o = new Object(); o.list = [1]; l = o.list; l[0] = 6; print(o.list[0])", "6"},
        {"print([].length + ' ' + [1].length + ' ' + [1, 2].length + ' ' + [1,,2].length)", "0 1 2 3"},
        {"print([,].length + ' ' + [1,].length + ' ' + [1,,].length + ' ' + [,1].length)", "1 1 2 2"},
        {"print(new Array(3).length)", "3"},
        {"a = new Array(1, 2); print(a)", "1,2"},
        {"a = []; a[3] = 1; print(a.length)", "4"},
        {"a = [1, 2]; print(a[-1] + ' ' + a[2.5e10] + ' ' + a['length'])", "undefined undefined 2"},
        {"a = [1, 2, 3]; a.length = 1; print(a)", "1"},
        {"a = [3, 1, 2]; a.sort(); print(a)", "1,2,3"},
        {"a = [3, 10, 1]; a.sort(); print(a)", "1,10,3"},
        {"function c(x, y) { return x - y; } a = [3, 10, 1]; a.sort(c); print(a)", "1,3,10"},
        {"a = [1, 2, 3, 4]; r = a.splice(1, 2); print(a + ' ' + r)", "1,4 2,3"},
        {"a = [1, 4]; a.splice(1, 0, 2, 3); print(a)", "1,2,3,4"},
        {"a = [1, 2, 3]; print(a.slice(1) + ' ' + a.slice(-1) + ' ' + a.slice(0, -1))", "2,3 3 1,2"},
        {"a = [1, 2]; print(a.concat([3, 4], 5).length)", "5"},
        {"a = [1, 2]; print(a.join('-') + ' ' + a.join())", "1-2 1,2"},
        {"a = [1, 2]; print(a.pop() + ' ' + a.shift() + ' ' + a.length)", "2 1 0"},
        {"a = [2]; print(a.unshift(0, 1) + ' ' + a)", "3 0,1,2"},
        {"a = [1, 2, 3]; a.reverse(); print(a)", "3,2,1"},
        {"a = [1, null, undefined, 'x']; print(a)", "1,,,x"},
        {"a = [1]; a.nothing()", "WARNING: Array does not have a method called nothing (in script starting at line 1 in test.wrl )"},
        {"a = [1, 2]; a[0]++; a[1] += 5; print(a)", "2,7"},
        {"a = [1, 2]; i = 0; a[i++] = i; print(a + ' ' + i)", "1,2 1"},
    });
}

// The place an assignment writes is fixed, object and subscript, before its right side runs; the right side
// may rebind, grow or drop what the left side named.
TEST(ScriptSnippets, AssignmentTargetIsFixedBeforeTheRightSide) {
    ExpectSnippets({
        {"a = [1, 2]; b = a; function f() { a = [7, 8]; return 5; } a[0] = f(); print(a + ' ' + b)", "7,8 5,2"},
        {"a = [1, 2]; b = a; function f() { a = [7, 8]; return 5; } a[0] += f(); print(a + ' ' + b)", "7,8 6,2"},
        {"function t() { var a = [1, 2]; var b = a; a[1] = (a = [7, 8], 5); return a + ' ' + b; } print(t())",
         "7,8 1,5"},
        {"c = new Object(); d = new Object(); c.x = 1; d.x = 2; function g() { c = d; return 9; } c.x = g(); "
         "print(c.x + ' ' + d.x)",
         "2 2"},
        // c = d keeps a copy of d: the writes go to what c held when each assignment began (V8 shares d).
        {"c = new Object(); d = new Object(); c.point = new SFVec3f(1, 2, 3); d.point = new SFVec3f(4, 5, 6); "
         "function g() { c = d; return 9; } c.point[0] = g(); c.point[1] += g(); print(c.point + ' ' + d.point)",
         "4 5 6 4 5 6"},
        {"function t() { var o = new Object(); var p = new Object(); var q = new Object(); o.x = 1; p.x = 2; "
         "p.y = 3; q.y = 0; o.x = (o = p, 9); var r = o.x; o.y += (o = q, 5); return r + ' ' + o.y; } print(t())",
         "2 0"},
        {"o = new Object(); o.list = [1, 2]; function h() { o = null; return 3; } o.list[1] = h(); print(o)", "null"},
        {"a = [1]; function f() { for (i = 0; i < 100; i++) a.push(i); return 5; } a[0] = f(); print(a[0] + ' ' + a.length)",
         "5 101"},
        {"s = new Object(); s.t = 'a'; function f() { s = new Object(); s.t = 'x'; return 'b'; } s.t += f(); print(s.t)",
         "x"},
        // What the right side changes in the same object stays.
        {"v = new SFVec3f(1, 2, 3); v[0] = (v[1] = 7, 5); v[2] += (v[0] = 4, 1); print(v)", "4 7 4"},
        {"a = new MFFloat(1, 2); a[0] = (a[1] = 3, 5); print(a)", "[5, 3]"},
        // The subscript runs before the right side, in functions and at the top alike.
        {"k = ''; function s() { k += 's'; return 1; } function r() { k += 'r'; return 5; } a = [0, 0]; "
         "a[s()] = r(); a[s()] += r(); print(k + ' ' + a)",
         "srsr 0,10"},
        {"function t() { var a = [0, 0, 0]; var i = 0; a[i++] = i; a[i] += a.push(1); return a + ' ' + a.length; } "
         "print(t())",
         "1,4,0,1 4"},
        // A list of field values grows to reach the element before the right side runs; an Array at the write.
        {"m = new MFFloat(1, 2); m[5] = m.length; a = [1, 2]; a[5] = a.length; print(m + ' ' + a)",
         "[1, 2, 0, 0, 0, 6] 1,2,,,,2"},
        {"function t() { var m = new MFFloat(1, 2); m[3] = m.length; var a = [1]; a[2] = a.length; return m + ' ' + a; } "
         "print(t())",
         "[1, 2, 0, 4] 1,,1"},
        {"m = new MFVec3f(); function n() { return m.length; } m[2] = new SFVec3f(n(), 0, 0); print(m[2].x)", "3"},
    });
    // An object the right side stores elsewhere is stored as a copy taken before the write (V8 shares it).
    for (const Snippet& snippet : std::vector<Snippet>{
             {"o = new Object(); o.x = 1; o.x = (p = o, 2); print(o.x + ' ' + p.x)", "2 1"},
             {"function t() { var o = new Object(); o.x = 1; o.x = (p = o, 2); return o.x + ' ' + p.x; } print(t())",
              "2 1"},
         })
        EXPECT_EQ(RunScriptSnippet(snippet.source), snippet.output) << snippet.source;
}

// A numeric subscript that names no element (negative, NaN, beyond the index range) writes nothing, silently.
TEST(ScriptSnippets, WritesThroughABadSubscriptChangeNothing) {
    ExpectSnippets({
        {"a = [1, 2]; a[-1] = 7; a[NaN] = 7; a[2.5e10] = 7; print(a + ' ' + a.length)", "1,2 2"},
        {"a = [1, 2]; a[-1] += 7; a[-1]++; print(a + ' ' + a.length)", "1,2 2"},
        {"i = 50000 * 500000; a = [1, 2]; a[i] = 7; m = new MFFloat(1); m[i] = 7; print(a.length + ' ' + m.length)",
         "2 1"},
        {"a = new MFFloat(1, 2); a[-1] = 7; a[NaN] = 7; a[2.5e10] = 7; print(a + ' ' + a.length)", "[1, 2] 2"},
        {"v = new SFVec3f(1, 2, 3); v[-1] = 7; v[NaN] += 7; print(v)", "1 2 3"},
    });
}

TEST(ScriptSnippets, Strings) {
    ExpectSnippets({
        {"s = 'a'; s += 1; print(s)", "a1"},
        {"s = 'abc'; print(s.charAt(1) + s.charAt(5) + '|' + s.charCodeAt(-1))", "b|NaN"},
        {"print('\xC3\xA9'.length + ' ' + '\xC3\xA9'.charCodeAt(0))", "2 195"},
        {"s = 'abc'; print(s.indexOf('') + ' ' + s.indexOf('c', -1) + ' ' + s.lastIndexOf('') + ' ' + s.indexOf('x'))",
         "0 2 3 -1"},
        {"s = 'abcabc'; print(s.lastIndexOf('b') + ' ' + s.lastIndexOf('b', 3))", "4 1"},
        {"s = 'abc'; print(s.slice(-2) + ' ' + s.slice(1) + ' ' + s.slice(0, -1) + ' ' + s.slice())", "bc bc ab abc"},
        {"s = 'abc'; print(s.substring(2, 0) + ' ' + s.substring(1))", "ab bc"},
        {"s = 'abc'; print(s.length + ' ' + (s.localeCompare('abd') < 0))", "3 true"},
        {"print('aBc'.toUpperCase() + 'aBc'.toLowerCase())", "ABCabc"},
        {"print('a'.concat(1, 'b', true))", "a1btrue"},
        {"print('a,b,,c'.split(',').length + ' ' + 'a,b,'.split(',').length + ' ' + ''.split(',').length)", "4 3 1"},
        {"print('abc'.split('') + ' ' + 'abc'.split('').length)", "a,b,c 3"},
        {"print('abc'.split() + ' ' + 'a b c'.split(' ', 2))", "abc a,b"},
        {"print(String.fromCharCode(72, 105) + String.fromCharCode(328))", "HiH"},
        {"print('abc'[1] + ' ' + 'abc'[3])", "b undefined"},
        {"s = 'x'; x = s.nothing", "WARNING: String does not have a member called nothing (in script starting at line 1 in test.wrl )"},
        {"s = 'x'; s.nothing()", "WARNING: String does not have a method called nothing (in script starting at line 1 in test.wrl )"},
        {"x = String.foo", "WARNING: String does not have a static member called foo (in script starting at line 1 in test.wrl )"},
        {"print('it\\'s')", "it's"},
    });
}

TEST(ScriptSnippets, GlobalFunctions) {
    ExpectSnippets({
        {"print()", ""},
        {"print(parseInt('42px') + ' ' + parseInt('abc') + ' ' + parseInt('0x1F') + ' ' + parseInt('1F', 16))",
         "42 NaN 31 31"},
        {"print(parseInt('017', 8) + ' ' + parseInt('  -12') + ' ' + parseInt('99999999999'))", "15 -12 99999999999"},
        {"i = 7; print(parseInt(i++, 0) + ' ' + i)", "7 8"},
        {"print(parseFloat('3.5e2x') + ' ' + parseFloat('x') + ' ' + parseFloat('-Infinity') + ' ' + parseFloat('2'))",
         "350 NaN -Infinity 2"},
        {"print(isNaN('abc') + ' ' + isNaN('12') + ' ' + isNaN(null) + ' ' + isNaN(undefined) + ' ' + isFinite(1/0))",
         "true false false true false"},
        {"print(encodeURIComponent('a b/c') + ' ' + encodeURI('a b/c') + ' ' + encodeURIComponent('\xC3\xA9'))",
         "a%20b%2Fc a%20b/c %C3%A9"},
        {"print(decodeURIComponent('a%20b+c') + '|' + decodeURI('a%2Fb%20c') + '|' + decodeURIComponent('a%2Fb'))",
         "a b+c|a%2Fb c|a/b"},
        {"try { decodeURI('ab%2') } catch (e) { print(e.name) }", "URIError"},
        {"e = RangeError('too big'); print(e)", "RangeError:too big"},
        {"foo(1)", "CONTENT: Unknown function: foo() (in script starting at line 1 in test.wrl )"},
    });
}

TEST(ScriptSnippets, MathObject) {
    ExpectSnippets({
        {"print(Math.PI + ' ' + Math.E + ' ' + Math.SQRT2)", "3.14159 2.71828 1.41421"},
        {"print(Math.max(1, 5, 9) + ' ' + Math.min(4, 2, 8) + ' ' + Math.max() + ' ' + Math.max(1, NaN))",
         "9 2 -Infinity NaN"},
        {"print(Math.round(-2.5) + ' ' + Math.round(2.5) + ' ' + Math.floor(-1.5) + ' ' + Math.ceil(1.2))", "-2 3 -2 2"},
        {"print(Math.floor(1234567.5))", "1234567"},
        {"print(Math.abs(-3) + ' ' + Math.sqrt(16) + ' ' + Math.pow(2, 10) + ' ' + Math.sqrt(-1))", "3 4 1024 NaN"},
        {"print(Math.atan2(1, 1) * 4)", "3.14159"},
        {"print(Math.noise(1, 2, 3) + ' ' + Math.noise())", "0 0"},
        {"ok = true; for (i = 0; i < 1000; i++) { r = Math.random(); if (r < 0 || r >= 1) ok = false } print(ok)", "true"},
        // Arguments no method reads are still evaluated.
        {"n = 0; function f() { n++; return 1; } Math.random(f(), f()); print(n)", "2"},
        {"x = Math.PIE", "WARNING: Math does not have a member called PIE (in script starting at line 1 in test.wrl )"},
        {"Math.nothing()", "WARNING: Math does not have a method called nothing (in script starting at line 1 in test.wrl )"},
        // Math's members are no places to write to.
        {"Math.PI = 1; print(Math.PI)",
         "WARNING: undefined does not have a member called PI (in script starting at line 1 in test.wrl ) | 3.14159"},
        {"with (Math) { print(floor(PI)) }", "3"},
        // There is one Math object, however often it is named.
        {"print((Math == Math) + ' ' + (Math === Math) + ' ' + (Math == 1))", "true true false"},
    });
    EXPECT_EQ(RunScriptSnippet("n = 0; function f() { n++; return 1; } Math.randomGaussian(f()); print(n)"), "1");
}

} // namespace
} // namespace core
