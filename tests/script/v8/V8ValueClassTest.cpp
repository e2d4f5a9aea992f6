#include <gtest/gtest.h>

#include <string>

#include "V8SnippetRun.h"

namespace core {
namespace {

std::string Caught(const std::string& expression) {
    return "try { " + expression + "; print('no throw'); } catch (e) { print(e); }";
}

TEST(V8ValueClasses, NameTheirTypesAndRefuseConstruction) {
    for (const char* name : {"SFBool", "SFDouble", "SFFloat", "SFInt32", "SFString", "SFTime"}) {
        SCOPED_TRACE(name);
        const std::string cls(name);
        EXPECT_EQ(RunV8Snippet(Caught("new " + cls + "(true)")), "No constructor for " + cls);
        EXPECT_EQ(RunV8Snippet(Caught(cls + "(1)")), "Cannot call constructor as function");
        // The prototype carries no value, and the field base members reach every class.
        EXPECT_EQ(RunV8Snippet("var p = " + cls + ".prototype; print(p.toString() === undefined, typeof p.getName, "
                               "typeof p.isWritable)"),
                  "true function function");
    }
}

TEST(V8ValueClasses, ColoursWithAlphaConvertThroughHueAndKeepTheirAlpha) {
    struct Case {
        const char* source;
        const char* output;
    };
    const Case cases[] = {
        {"c = new SFColorRGBA(1, 0, 0.5, 0.25); print(c.getHSVA())", "330,1,1,0.25"},
        {"c = new SFColorRGBA(0.5, 0.5, 0.5, 1); print(c.getHSVA())", "-1,0,0.5,1"},
        {"c = new SFColorRGBA(); c.setHSVA(360, 1, 1, 0.5); print(c)", "1 0 0 0.5"},
        {"c = new SFColorRGBA(0.1, 0.2, 0.3, 0.4); c.setHSVA(0, 1, 1); print(c)", "0.1 0.2 0.3 0.4"},
        {"c = new SFColor(0.1, 0.2, 0.3); c.setHSV(0, 1); print(c)", "0.1 0.2 0.3"},
        {"c = new SFColor(0, 1, 0); print(c.getHSV(), typeof c.getHSVA, typeof new SFColorRGBA().getHSV)",
         "120,1,1 undefined undefined"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunV8Snippet(c.source), c.output) << c.source;
}

struct SnippetCase {
    const char* source;
    const char* output;
};

TEST(V8ValueClasses, NumberClassPrototypesCarryNoValueAndAnswerUndefined) {
    const SnippetCase cases[] = {
        {"p = SFColor.prototype; print(p.toString() === undefined, p.r, p[0], p.getHSV())",
         "true undefined undefined undefined"},
        {"p = SFColorRGBA.prototype; p.setHSVA(0, 1, 1, 1); p.g = 1; print(p.toString() === undefined, p.getHSVA())",
         "true undefined"},
        {"print(SFVec3f.prototype.length(), SFRotation.prototype.toString() === undefined)", "undefined true"},
        // A method taken over by an object of another class is still refused.
        {"try { SFColor.prototype.getHSV.call(new SFVec3f()); } catch (e) { print(e); }",
         "TypeError: Method called on an object of another class"},
    };
    for (const SnippetCase& c : cases)
        EXPECT_EQ(RunV8Snippet(c.source), c.output) << c.source;
}

TEST(V8ValueClasses, OneValueOfTheClassIsCopiedAndRotationsStartAboutY) {
    const SnippetCase cases[] = {
        {"print(new SFVec3f(new SFVec3f(1, 2, 3)), new SFVec2d(new SFVec2d(0.5, 4)))", "1 2 3 0.5 4"},
        {"a = new SFVec3f(1, 2, 3); b = new SFVec3f(a); b.x = 5; print(a.x, b.x)", "1 5"},
        // Another class is no copy: its text is no number.
        {"print(new SFVec3d(new SFVec3f(1, 2, 3)))", "nan 0 0"},
        {"print(new SFColor(new SFColor(0.5, 0.25, 1)), new SFColorRGBA(new SFColorRGBA(1, 0, 0, 0.5)))",
         "0.5 0.25 1 1 0 0 0.5"},
        {"print(new SFRotation(), '|', new SFRotation(2), '|', new SFRotation(new SFRotation(1, 0, 0, 0.5)))",
         "0 1 0 0 | 2 1 0 0 | 1 0 0 0.5"},
        {"print(new SFRotation(new SFVec3f(0, 0, 5), 2), '|', new SFRotation(new SFVec3f(1, 0, 0)))",
         "0 0 5 2 | nan 1 0 0"},
        {"m = new MFRotation(7); m.length = 2; m[3] = 1; print(m)", "[0 1 0 0, 0 1 0 0, 0 1 0 0, 0 1 0 0]"},
        {"a = new MFString('a', 'b'); b = new MFString(a); b[0] = 'z'; print(a, b, b.length)", "[ a, b ] [ z, b ] 2"},
        {"a = new MFVec3f(new SFVec3f(1, 2, 3)); b = new MFVec3f(a); b[0].x = 9; print(a, b)", "[1 2 3] [9 2 3]"},
        {"print(new MFVec3f(new MFVec3f(), new MFVec3f()), new MFFloat(new MFFloat(1.5, 2)))", "[0 0 0, 0 0 0] [1.5, 2]"},
        {"print(new MFDouble(new MFTime(1)).length, new MFDouble(new MFTime(1))[0])", "1 NaN"},
    };
    for (const SnippetCase& c : cases)
        EXPECT_EQ(RunV8Snippet(c.source), c.output) << c.source;
}

TEST(V8ValueClasses, ListsGrowBeforeTheyConvertAndNodesAnswerTheFieldBase) {
    const SnippetCase cases[] = {
        {"a = new MFVec3f(new SFVec3f(1, 2, 3)); a[0] = 5; a[3] = 5; print(a.length, a)",
         "4 [1 2 3, 0 0 0, 0 0 0, 0 0 0]"},
        {"a = new MFFloat(1, 2); print(a[2]); a[5] = 4.5; print(a)", "undefined | [1, 2, 0, 0, 0, 4.5]"},
        {"print(typeof new SFNode().getName, typeof new SFNode('Group {}').getType, 'getName' in SFNode.prototype)",
         "function undefined true"},
    };
    for (const SnippetCase& c : cases)
        EXPECT_EQ(RunV8Snippet(c.source), c.output) << c.source;
}

// An element's conversion that empties its own list stores nothing outside the list.
TEST(V8ValueClasses, AConversionThatEmptiesItsListStoresNothing) {
    const SnippetCase cases[] = {
        {"s = new MFString('a', 'b'); s[1] = { toString: function() { s.length = 0; "
         "return 'a text longer than any string kept in place'; } }; s.length = 2; print(s.length, s[1] === '')",
         "2 true"},
        {"m = new MFFloat(1, 2); m[1] = { valueOf: function() { m.length = 0; return 5; } }; print(m.length)", "0"},
        {"k = new MFInt32(1, 2); k[0] = { valueOf: function() { k.length = 1; return 5; } }; print(k)", "[5]"},
    };
    for (const SnippetCase& c : cases)
        EXPECT_EQ(RunV8Snippet(c.source), c.output) << c.source;
}

TEST(V8ValueClasses, MethodsWithoutTheirArgumentAnswerTheObjectItself) {
    const SnippetCase cases[] = {
        {"v = new SFVec3f(1, 2, 3); print(v.add() === v, v.subtract() === v, v.cross() === v, v.multiply() === v, "
         "v.divide() === v, v.dot() === v)",
         "true true true true true true"},
        {"v = new SFVec3f(1, 2, 3); print(v.add(5) === v, v.dot(new SFVec3d(1, 2, 3)) === v, "
         "v.subtract(new SFColor()) === v, v.dot(v))",
         "true true true 14"},
        {"v = new SFVec2d(1, 2); print(v.multiply('2'), '|', v.divide(0), '|', v.multiply(undefined))",
         "2 4 | inf inf | nan nan"},
        {"r = new SFRotation(); print(r.multiply() === r, r.multVec(5) === r, r.setAxis() === r, "
         "r.slerp(r) === r, r.slerp(5, 1) === r, r.setAxis(new SFVec3f(0, 5, 0)) === r, r)",
         "true true true true true true 0 5 0 0"},
        {"r = new SFRotation(0, 0, 1, 0); d = new SFRotation(0, 0, 1, 1); print(r.slerp(d, 2), '|', r.slerp(d, -1), '|', "
         "r.slerp(d, 1), '|', r.slerp(d, 0.5))",
         "0 0 1 1 | 1 0 0 0 | 0 0 1 1 | 0 0 0.999999 0.5"},
    };
    for (const SnippetCase& c : cases)
        EXPECT_EQ(RunV8Snippet(c.source), c.output) << c.source;
}

} // namespace
} // namespace core
