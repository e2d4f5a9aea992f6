/*
 * Pins down how the field value classes behave for scripts in V8, by running short scripts and
 * comparing everything they print, character for character. Most tests are tables of script and
 * expected text, walked by a loop that names the script on failure. Each row runs in its own
 * engine, so globals such as a or m never carry over to the next row. Separate print calls are
 * joined by " | ", and some scripts print a '|' themselves to set values apart, so the two look
 * alike in the expected text.
 */
#include <gtest/gtest.h>

#include <string>

#include "V8SnippetRun.h"

namespace core {
namespace {

// Turns a throw into printed text, and prints "no throw" otherwise, so a missing exception shows
// up as a mismatch. The argument must be a single expression, since a semicolon and the print call
// are put right after it.
std::string Caught(const std::string& expression) {
    return "try { " + expression + "; print('no throw'); } catch (e) { print(e); }";
}

TEST(V8ValueClasses, NameTheirTypesAndRefuseConstruction) {
    for (const char* name : {"SFBool", "SFDouble", "SFFloat", "SFInt32", "SFString", "SFTime"}) {
        SCOPED_TRACE(name);
        const std::string cls(name);
        // With new, the message names the class; a plain call gets one message shared by all six
        // classes.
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
    // Hue is in degrees: for (1, 0, 0.5) red is largest, 60 * (0 - 0.5) / 1 = -30, which wraps to
    // 330. Grey has no hue and answers -1, and a hue of 360 gives the same red as 0. A setter
    // short of an argument leaves the colour as it was, alpha included.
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

// One table row for the tests below: a script and the whole text it must print.
struct SnippetCase {
    const char* source;
    const char* output;
};

TEST(V8ValueClasses, NumberClassPrototypesCarryNoValueAndAnswerUndefined) {
    // Reading or calling through a prototype must neither throw nor make up a value, and writes to
    // it are silently dropped. The float and double forms count as different classes here too: the
    // SFMatrix3f inverse finds no value in an SFMatrix3d.
    const SnippetCase cases[] = {
        {"p = SFColor.prototype; print(p.toString() === undefined, p.r, p[0], p.getHSV())",
         "true undefined undefined undefined"},
        {"p = SFColorRGBA.prototype; p.setHSVA(0, 1, 1, 1); p.g = 1; print(p.toString() === undefined, p.getHSVA())",
         "true undefined"},
        {"print(SFVec3f.prototype.length(), SFRotation.prototype.toString() === undefined)", "undefined true"},
        // A method taken over by an object of another class reaches no value of its class either.
        {"print(SFColor.prototype.getHSV.call(new SFVec3f()), SFVec3f.prototype.add.call(new SFColor(), new SFVec3f()), "
         "SFRotation.prototype.inverse.call(new SFVec4f()), SFMatrix3f.prototype.inverse.call(new SFMatrix3d()))",
         "undefined undefined undefined undefined"},
        // Without their argument the methods answer the receiver before they look for its value.
        {"p = SFVec3f.prototype; print(p.add() === p, p.multiply() === p, p.multiply(2), p.dot(new SFVec3f()))",
         "true true undefined undefined"},
    };
    for (const SnippetCase& c : cases)
        EXPECT_EQ(RunV8Snippet(c.source), c.output) << c.source;
}

// Copying happens only for a single argument of the very same class; otherwise arguments are taken
// as components or elements.
TEST(V8ValueClasses, OneValueOfTheClassIsCopiedAndRotationsStartAboutY) {
    // An SFVec3f given to SFVec3d becomes x, where its text "1 2 3" converts to nan, while y and z
    // stay 0. A vector with an angle sets a rotation's axis unnormalised, but a vector alone is
    // again a failed number. Lists follow the same rule: two MFVec3f arguments make two default
    // elements, and an MFTime given to MFDouble makes one NaN element. Copies are independent,
    // down to b[0].x. Class text writes "nan", whereas a plain script number prints as "NaN".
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
    // Writing 5 to a[3] first extends the list to four default vectors, then fails to convert, so
    // the new length stays; the same write to a[0] keeps 1 2 3. Reading past the end gives
    // undefined and does not grow the list, while a write past it fills the gap with zeros.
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
    // Converting the assigned value can run script code that shortens the list, so the index has
    // to be judged by the length after conversion. Index 1 is gone once m is emptied, and the 5 is
    // dropped; index 0 still exists after k shrinks to one element, and the 5 is stored. Growing s
    // again shows an empty string, not the long text.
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

// Float classes compute in float (products rounded before their sums), double classes in double; a rotation
// product turns by its argument first.
TEST(V8ValueClasses, MethodsComputeInTheirClassPrecisionAndOrder) {
    // With e = 1/4096, (1 + e) squared is 1 + 2e + e*e; float rounds e*e away, so subtracting 1
    // leaves 0.00048828125, while double keeps the rest. A fused multiply-add, or float code that
    // sums in double, would give the longer number and fail. The 3, 4 row gives 0.6000000000000001
    // because 3 is multiplied by 1/5; dividing 3 by 5 would give 0.6. In the rotation row, turning
    // about y first takes z to x, which the turn about x leaves alone; the other order would end
    // at 0 -1 0.
    const SnippetCase cases[] = {
        {"a = new SFRotation(1, 0, 0, Math.PI / 2); b = new SFRotation(0, 1, 0, Math.PI / 2); "
         "v = a.multiply(b).multVec(new SFVec3f(0, 0, 1)); print(Math.round(v.x), Math.round(v.y), Math.round(v.z))",
         "1 0 0"},
        {"print(new SFVec3f(0, 1 + 1 / 4096, 1).cross(new SFVec3f(0, 1, 1 + 1 / 4096)).x, "
         "new SFVec3d(0, 1 + 1 / 4096, 1).cross(new SFVec3d(0, 1, 1 + 1 / 4096)).x)",
         "0.00048828125 0.0004883408546447754"},
        {"print(new SFVec2f(0.1, 1.85).normalize().x, new SFVec2d(3, 4).normalize().x)",
         "0.05397526174783707 0.6000000000000001"},
        {"m = new SFMatrix3f(1 + 1 / 4096, 1, 0, 0, 1, 0, 0, 0, 1); n = new SFMatrix3f(1 + 1 / 4096, 0, 0, -1, 1, 0, 0, 0, 1); "
         "d = new SFMatrix3d(1 + 1 / 4096, 1, 0, 0, 1, 0, 0, 0, 1); e = new SFMatrix3d(1 + 1 / 4096, 0, 0, -1, 1, 0, 0, 0, 1); "
         "print(m.multRight(n)[0][0], d.multRight(e)[0][0])",
         "0.00048828125 0.0004883408546447754"},
        {"m = new SFMatrix3f(1, 0, 0, 1 / 33554432, 1, 0, -1, 0, 1); print(m.multVecMatrix(new SFVec2f(1, 1)).x, "
         "new SFMatrix3d(1, 0, 0, 1 / 33554432, 1, 0, -1, 0, 1).multVecMatrix(new SFVec2d(1, 1)).x)",
         "0 2.9802322387695312e-8"},
        // The sums start from their first term, so a point of negative zeros keeps its sign.
        {"print(new SFMatrix3f(-1, 0, 0, -1, 1, 0, -0, 0, 1).multVecMatrix(new SFVec2f(0, 0)))", "-0 0"},
    };
    for (const SnippetCase& c : cases)
        EXPECT_EQ(RunV8Snippet(c.source), c.output) << c.source;
}

// A matrix made without numbers, or copied from one, is marked as the identity: products with it copy the
// other operand rather than multiply (NaN and -0 stay where they are); one made from numbers multiplies fully.
TEST(V8ValueClasses, MatricesMarkedAsTheIdentityMultiplyWithoutArithmetic) {
    // Full multiplication computes 0 * NaN in the lower rows, which spreads nan down the first
    // column, as the last row shows for an identity written out in numbers. It would also turn -0
    // into 0 by adding positive zeros. The mark has to survive both copying and a product of two
    // marked matrices, or the third and fourth results would change.
    const SnippetCase cases[] = {
        {"n = new SFMatrix3f(NaN, 0, 0, 0, 1, 0, 0, 0, 1); i = new SFMatrix3f(); "
         "print(i.multRight(n), '|', n.multRight(i), '|', new SFMatrix3f(i).multLeft(n), '|', i.multRight(i).multRight(n))",
         "nan 0 0 0 1 0 0 0 1 | nan 0 0 0 1 0 0 0 1 | nan 0 0 0 1 0 0 0 1 | nan 0 0 0 1 0 0 0 1"},
        {"print(new SFMatrix4d().multLeft(new SFMatrix4d(-0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)))",
         "-0 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1"},
        {"n = new SFMatrix3f(NaN, 0, 0, 0, 1, 0, 0, 0, 1); print(new SFMatrix3f(1, 0, 0, 0, 1, 0, 0, 0, 1).multRight(n))",
         "nan 0 0 nan 1 0 nan 0 1"},
    };
    for (const SnippetCase& c : cases)
        EXPECT_EQ(RunV8Snippet(c.source), c.output) << c.source;
}

// Every row of an image starts a line, rows of no pixels too; the three sizes are read before the pixels are
// looked at.
TEST(V8ValueClasses, ImagesWriteEveryRowAndReadTheirSizesFirst) {
    // Two rows of no pixels give two line breaks after the sizes; a height of 0 gives none. In the
    // second script the plain array is not accepted as pixels and the image comes out empty, yet
    // the counter reads 3, because each size was converted before that was found out.
    const SnippetCase cases[] = {
        {"print(JSON.stringify(new SFImage(0, 2, 1, new MFInt32()).toString()), "
         "JSON.stringify(new SFImage(0, 0, 1, new MFInt32()).toString()))",
         "\"0 2 1\\n\\n\" \"0 0 1\""},
        {"n = 0; o = { valueOf: function() { n++; return 2; } }; s = new SFImage(o, o, o, [1, 2]); print(n, s)",
         "3 0 0 0"},
    };
    for (const SnippetCase& c : cases)
        EXPECT_EQ(RunV8Snippet(c.source), c.output) << c.source;
}

TEST(V8ValueClasses, PrototypesListTheirMethodsInTheClassOrder) {
    // Property names come back in the order they were created, so adding, removing or moving a
    // method changes the text. SFVec4f has no cross.
    const SnippetCase cases[] = {
        {"print(Object.getOwnPropertyNames(SFVec3d.prototype))",
         "add,cross,divide,dot,length,multiply,negate,normalize,subtract,toString,constructor"},
        {"print(Object.getOwnPropertyNames(SFVec4f.prototype))",
         "add,divide,dot,length,multiply,negate,normalize,subtract,toString,constructor"},
        {"print(Object.getOwnPropertyNames(SFRotation.prototype))",
         "getAxis,inverse,multiply,multVec,setAxis,slerp,toString,constructor"},
        {"print(Object.getOwnPropertyNames(SFMatrix3f.prototype))",
         "multLeft,multRight,multVecMatrix,multMatrixVec,inverse,transpose,setTransform,getTransform,getTransform3D,"
         "toString,constructor"},
    };
    for (const SnippetCase& c : cases)
        EXPECT_EQ(RunV8Snippet(c.source), c.output) << c.source;
}

// The same answer is given for an argument of the wrong class, so even dot can return the vector
// instead of a number.
TEST(V8ValueClasses, MethodsWithoutTheirArgumentAnswerTheObjectItself) {
    // An explicit undefined counts as an argument and multiplies to nan, unlike an empty call; the
    // string '2' converts to a number. setAxis keeps the length of the axis it is given, hence 0 5
    // 0 0. In slerp a fraction of 2 ends at the destination just as 1 does, and -1 gives the zero
    // angle of the start, though with the axis 1 0 0 instead of 0 0 1. The 0.999999 at the halfway
    // point pins the rounding of the computed axis.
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
