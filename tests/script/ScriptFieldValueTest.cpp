#include <gtest/gtest.h>

#include <memory>

#include "ScriptTestHost.h"
#include "v8/V8SnippetRun.h"
#include "core/fields/MF.h"
#include "core/fields/PixelImage.h"
#include "core/fields/SF.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec3.h"
#include "script/ecma/ScriptFieldValues.h"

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

TEST(ScriptFieldValues, VectorsColoursAndRotations) {
    ExpectSnippets({
        {"v = new SFVec3f(1, 2, 3); print(v + ' ' + v.x + ' ' + v[2] + ' ' + v.length())",
         "1 2 3 1 3 3.74166"},
        {"v = new SFVec3f(); print(v)", "0 0 0"},
        {"print(new SFVec3f(1, 2, 3).add(new SFVec3f(1, 1, 1)))", "2 3 4"},
        {"print(new SFVec3d(5, 5, 5).subtract(new SFVec3d(1, 2, 3)))", "4 3 2"},
        {"print(new SFVec3f(1, 0, 0).cross(new SFVec3f(0, 1, 0)))", "0 0 1"},
        {"print(new SFVec2f(3, 4).normalize())", "0.6 0.8"},
        // Only a length of exactly 0 leaves a vector as it is.
        {"print(new SFVec2f(0, 0).normalize() + ' | ' + new SFVec3f(NaN, 0, 0).normalize())", "0 0 | NaN NaN NaN"},
        {"print(new SFVec2f(3, 4).dot(new SFVec2f(1, 1)) + ' ' + new SFVec4f(1, 2, 3, 4).multiply(2))",
         "7 2 4 6 8"},
        {"print(new SFVec3f(1, 2, 3).negate() + ' ' + new SFVec3f(2, 4, 6).divide(2))", "-1 -2 -3 1 2 3"},
        // A float vector keeps the numbers it is given; its arithmetic reads them as floats.
        {"print(new SFVec3f(0.1, 0, 0).x == 0.1)", "true"},
        {"v = new SFVec3f(); v.y = 0.2; print(v.y == 0.2 && new SFVec3f(0.1, 0, 0).add(new SFVec3f(0.2, 0, 0)).x == "
         "0.30000001192092896)",
         "true"},
        {"print(new SFVec3d(0.1, 0, 0).x == 0.1)", "true"},
        {"c = new SFColor(1, 0, 0); print(c.r + ' ' + c.getHSV())", "1 0,1,1"},
        {"c = new SFColor(); c.setHSV(0, 0, 0.5); print(c)", "-1 -1 -1"},
        {"c = new SFColor(); c.setHSV(120, 1, 1); print(c)", "0 1 0"},
        {"r = new SFRotation(0, 1, 0, 1.5); print(r.angle + ' ' + r.getAxis() + ' ' + r.inverse())",
         "1.5 0 1 0 0 1 0 -1.5"},
        {"r = new SFRotation(new SFVec3f(1, 0, 0), new SFVec3f(0, 1, 0)); print(r)", "0 0 1 1.5708"},
        {"r = new SFRotation(0, 0, 1, 1.5707963); v = r.multVec(new SFVec3f(1, 0, 0)); print(Math.round(v.x) "
         "+ ' ' + v.y)",
         "0 1"},
        {"a = new SFRotation(0, 0, 1, 1); print(a.multiply(new SFRotation(0, 0, 1, 0.5)))", "0 0 1 1.5"},
        {"print(new SFRotation(0, 0, 1, 0).slerp(new SFRotation(0, 0, 1, 1), 0.5))", "0 0 1 0.5"},
        {"print(new SFVec3f(1, 2, 3) == new SFVec3f(1, 2, 3))", "true"},
        {"print(new SFMatrix3f())", "1 0 0 0 1 0 0 0 1"},
        {"v = new SFVec3f(1, 2, 3); v.w = 1",
         "WARNING: SFVec3f does not have a member called w (in script starting at line 1 in test.wrl )"},
        {"v = new SFVec3f(1, 2, 3); v.foo()",
         "WARNING: SFVec3f does not have a method called foo (in script starting at line 1 in test.wrl )"},
        // Reports name matrices, images and the lists of booleans, times and doubles as plain arrays.
        {"new SFMatrix4f().x; new MFDouble(1).push(2); new SFImage(1, 1, 1, new MFInt32(1)).foo()",
         "WARNING: Array does not have a member called x (in script starting at line 1 in test.wrl ) | "
         "WARNING: Array does not have a method called push (in script starting at line 1 in test.wrl ) | "
         "WARNING: Array does not have a method called foo (in script starting at line 1 in test.wrl )"},
        // A colour with alpha has its own HSV methods, with the alpha; the colour without has none of them.
        {"c = new SFColorRGBA(1, 0, 0, 0.5); print(c.getHSVA() + ' ' + c.getHSV() + ' ' + new SFColor(1, 0, 0).getHSVA())",
         "0,1,1,0.5 undefined undefined"},
        {"c = new SFColorRGBA(); c.setHSVA(120, 1, 1, 0.25); print(c); c.setHSVA(0, 1, 1); c.setHSV(0, 1, 1); print(c)",
         "0 1 0 0.25 | 0 1 0 0.25"},
        {"print(new SFRotation(0, 1, 0, 1).multVec(5) + ' ' + new SFRotation().multVec(new SFVec3d(1, 0, 0)))",
         "undefined undefined"},
        // Float vectors sum, take the root and scale by a number in single precision.
        {"print((new SFVec3f(1, 1, 1).length() == Math.sqrt(3)) + ' ' + (new SFVec3d(1, 1, 1).length() == Math.sqrt(3)) + "
         "' ' + (new SFVec3f(9 / 7, 0, 0).multiply(0.1).x == 0.12857143580913544))",
         "false true true"},
    });
}

TEST(ScriptFieldValues, ListsOfFieldValues) {
    ExpectSnippets({
        {"a = new MFVec3f(new SFVec3f(1, 2, 3), new SFVec3f(4, 5, 6)); print(a + ' ' + a.length)",
         "[1 2 3, 4 5 6] 2"},
        {"a = new MFBool(true, 0); print(a)", "[TRUE, FALSE]"},
        {"a = new MFFloat(1.5, 2); a[3] = 7; print(a)", "[1.5, 2, 0, 7]"},
        {"a = new MFVec2f(); a.length = 2; print(a)", "[0 0, 0 0]"},
        {"a = new MFInt32(1, 2, 3); a.length = 1; print(a + ' ' + a[0])", "[1] 1"},
        {"a = new MFVec3f(new SFVec3f(1, 2, 3)); a[0].y = 9; print(a[0])", "1 9 3"},
        {"a = new MFString('a', 'b'); print(a)", "[a, b]"},
        {"a = new MFNode(); print(a.length + ' ' + a)", "0 []"},
        {"a = new MFNode(null); a.length = 2; print(a + ' ' + a.length + ' ' + (a[1] == null))", "[, ] 2 true"},
        {"a = new MFFloat(1); a.push(2); print(a + ' ' + a.toString() + ' ' + new MFVec3f().pop())",
         "WARNING: MFFloat does not have a method called push (in script starting at line 1 in test.wrl ) | [1] [1] undefined"},
        {"a = new MFFloat(1, 2); try { a.length = -1 } catch (e) { print(e.name) }", "RangeError"},
        // A length keeps its whole part.
        {"a = new MFFloat(1, 2, 3); a.length = 2.9; print(a); a.length = 0.5; print(a.length)", "[1, 2] | 0"},
        // A list's new matrices are zeros; only new SFMatrix4f() is the identity.
        {"a = new MFMatrix3f(); a.length = 1; print(a + ' ' + new MFMatrix4f(5).length + ' ' + new MFMatrix4f(5)[0][0][0])",
         "[0 0 0 0 0 0 0 0 0] 1 0"},
        // A vector element takes only a vector of its kind; a new one stays at its default.
        {"a = new MFVec3f(new SFVec3f(1, 2, 3)); a[0] = 5; a[0] = new SFColor(1, 1, 1); a[2] = 5; print(a)",
         "[1 2 3, 0 0 0, 0 0 0]"},
        {"print(new MFFloat(0.1)[0] == 0.1)", "true"},
        {"print(new Array(1, 2).toLocaleString())", "1,2"},
        {"a = new MFFloat(1, 2); try { a.length = 1e12 } catch (e) { print(e.name) }", "RangeError"},
        {"a = new MFFloat(1, 2); try { a[2000000000] = 1 } catch (e) { print(e.name) }", "RangeError"},
    });
}

// A store keeps a whole copy: a variable, a member, an element, a constructor from a value and a function's
// argument all change apart from the value they were given, matrix rows and list elements included. Writes
// through an element in place (m[1].x, a[0].y) change the matrix or list itself.
TEST(ScriptFieldValues, CopiesAreWhole) {
    ExpectSnippets({
        {"a = new SFVec3f(1, 2, 3); b = a; b.x = 7; print(a.x + ' ' + b.x)", "1 7"},
        {"v = new SFVec3f(1, 2, 3); w = v; v[0] = 5; print(w + ' | ' + v)", "1 2 3 | 5 2 3"},
        {"a = new SFVec3f(1, 2, 3); b = new SFVec3f(a); b.x = 9; b[1] = 8; print(a + ' | ' + b)", "1 2 3 | 9 8 3"},
        {"a = new SFVec3f(1, 2, 3); n = a.x; n = 5; print(a.x)", "1"},
        {"v = new SFVec3f(1, 2, 3); o = new Object(); o.p = v; v.z = 7; o.p.x = 4; s = [v]; s[0].y = 0; "
         "print(o.p + ' | ' + v + ' | ' + s[0])",
         "4 2 3 | 1 2 7 | 1 0 7"},
        {"o = new Object(); o.v = new SFVec3f(1, 1, 1); p = o; p.v.x = 3; print(o.v + ' | ' + p.v)", "1 1 1 | 3 1 1"},
        {"function f(x) { x.x = 5; } v = new SFVec3f(1, 2, 3); w = v; f(w); print(v + ' | ' + w)", "1 2 3 | 5 2 3"},
        {"a = new MFVec3f(new SFVec3f(1, 2, 3)); b = a; b[0].x = 5; print(a[0].x + ' ' + b[0].x)", "1 5"},
        {"a = new MFVec3f(new SFVec3f(1, 2, 3)); b = new MFVec3f(a); v = b[0]; v.z = 8; print(a[0].z + ' ' + b[0].z)",
         "3 3"},
        {"a = new MFFloat(1); b = new MFFloat(a); b[0] = 2; c = a; c[0] = 3; print(a[0] + ' ' + b[0] + ' ' + c[0])",
         "1 2 3"},
        {"a = new MFFloat(1, 2); b = a; b.length = 1; print(a.length + ' ' + b.length)", "2 1"},
        {"m = new SFMatrix4f(); m2 = new SFMatrix4f(m); m2[0][0] = 5; print(m[0][0] + ' ' + m2[0][0])", "1 5"},
        {"m = new SFMatrix3f(); n = m; n[1] = new SFVec3f(7, 8, 9); print(m[1] + ' | ' + n[1])", "0 1 0 | 7 8 9"},
        // A row read out of a matrix is a vector of its own; a write through the row in place is the matrix's.
        {"m = new SFMatrix3f(); r = m[1]; r.x = 9; m4 = new SFMatrix4f(); q = m4[0]; q[1] = 7; print(m[1] + ' | ' + m4[0])",
         "0 1 0 | 1 0 0 0"},
        {"m = new SFMatrix3f(); m[1].x = 9; m[2][0] = 4; print(m)", "1 0 0 9 1 0 4 0 1"},
        {"c = new SFColor(1, 0, 0); d = c; d.setHSV(120, 1, 1); d.r = 5; print(c + ' | ' + d)", "1 0 0 | 5 1 0"},
        {"a = new MFVec3f(new SFVec3f()); v = new SFVec3f(1, 2, 3); a[0] = v; v.x = 9; print(a[0])", "1 2 3"},
        {"a = new MFFloat(1); a[0] = 'x'; b = new MFInt32(1); b[0] = 2.9; print(a + ' ' + b)", "[NaN] [2]"},
        {"a = new MFVec3f(new SFVec3f(), new SFVec3f(), new SFVec3f()); b = a;"
         "b.setByVertexTransform(new MFVec3f(new SFVec3f(1, 0, 0)), new MFInt32(0, 0, 1)); print(a[0] + ' | ' + b[0])",
         "0 0 0 | 1 0 0"},
    });
}

TEST(ScriptFieldValues, ImagesKeepTheirPixelsToTheirSize) {
    ExpectSnippets({
        {"i = new SFImage(2, 1, 3, new MFInt32(0xff0000, 0x00ff00)); print(i)", "2 1 3\n0xff0000 0x00ff00"},
        {"i = new SFImage(2, 1, 1, new MFInt32(1, 255)); print(i + ' ' + i.width + i.x + i.height + i.comp)",
         "2 1 1\n0x01 0xff 2211"},
        // A short list is read as zeros; width changes resize the pixel list.
        {"i = new SFImage(2, 2, 1, new MFInt32(1, 2, 3)); print(i.array.length); i.width = 3; print(i.array.length)",
         "3 | 6"},
        {"i = new SFImage(1, 1, 1, new MFInt32(7)); i.array[0] = 9; print(i.array[0])", "9"},
        // A new pixel list is fitted to the image's size.
        {"i = new SFImage(2, 1, 1, new MFInt32(1, 2)); i.array = new MFInt32(7, 8, 9); print(i.array); i.array = new MFInt32(4);"
         "print(i.array)",
         "[7, 8] | [4, 0]"},
        {"a = new SFImage(1, 1, 1, new MFInt32(7)); b = new SFImage(a); b.array[0] = 1; print(a.array[0] + ' ' + b.array[0])",
         "7 1"},
        {"a = new SFImage(1, 1, 1, new MFInt32(7)); b = a; b.width = 2; print(a + ' | ' + b)", "1 1 1\n0x07 | 2 1 1\n0x07 0x00"},
        {"print(new SFImage(1, 1, 1, new Array(5)) + ' ' + new SFImage(1, 1, 1, new MFFloat(5)))", "undefined undefined"},
        {"print(new SFImage(2.9, -1.5, 1, new MFInt32()).height + ' ' + new SFImage(1, 1, 1) + ' ' + new SFImage(1, 1, 1, 5))",
         "-1 undefined undefined"},
        {"i = new SFImage(); print(i)", "undefined"},
        // Hostile sizes are refused with a script error, never allocated.
        {"i = new SFImage(1, 1, 1, new MFInt32()); try { i.width = 2000000000; i.height = 2000000000 } catch (e) "
         "{ print(e.name) }",
         "RangeError"},
    });
}

TEST(ScriptFieldValues, MatrixMethods) {
    ExpectSnippets({
        {"m = new VrmlMatrix(); m[3][0] = 10; print(m.multVecMatrix(new SFVec3f(1, 2, 3)))", "11 2 3"},
        {"m = new SFMatrix4f(); m[3][0] = 10; print(m.multMatrixVec(new SFVec3f(1, 2, 3)))", "0.0909091 0.181818 0.272727"},
        {"m = new Matrix4(); m[0][0] = 2; print(m.inverse() + ' | ' + m.transpose().multRight(m))",
         "0.5 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 | 4 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1"},
        {"m = new SFMatrix4f(); m.setTransform(new SFVec3f(1, 2, 3), new SFRotation(0, 0, 1, 0), new SFVec3f(2, 2, 2));"
         "t = new SFVec3f(); r = new SFRotation(); s = new SFVec3f(); m.getTransform(t, r, s); print(t + ' ' + s)",
         "1 2 3 2 2 2"},
        {"m = new SFMatrix3f(); m.setTransform(new SFVec2f(1, 2)); t = 0; a = 0; s = 0; m.getTransform(t, a, s);"
         "print(m + ' | ' + t + ' | ' + s)",
         "1 0 0 0 1 0 1 2 1 | 1 2 | 1 1"},
        {"m = new SFMatrix3f(); print(m.multVecMatrix(new SFVec2f(1, 2)) + ' ' + m.multLeft(5))", "1 2 undefined"},
        {"m = new SFMatrix4f(); m.getTransform(); print(m.multVecMatrix(new SFVec4f(1, 2, 3, 4)))", "undefined"},
    });
}

TEST(ScriptFieldValues, FieldsConvertBothWays) {
    SF<Rotation4<float>> rotation(Rotation4<float>(0, 1, 0, 2));
    ScriptValue value = FieldToScriptValue(rotation, nullptr);
    EXPECT_EQ(value.ToString(), "0 1 0 2");
    std::unique_ptr<NodeField> back(ScriptValueToField(value, FieldCode::SFRotation));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->Equals(rotation));

    MF<Vec3<float>> points;
    points.GetValue() = {Vec3<float>(1, 2, 3), Vec3<float>(4, 5, 6)};
    ScriptValue list = FieldToScriptValue(points, nullptr);
    EXPECT_EQ(list.ToString(), "[1 2 3, 4 5 6]");
    std::unique_ptr<NodeField> listBack(ScriptValueToField(list, FieldCode::MFVec3f));
    ASSERT_TRUE(listBack);
    EXPECT_TRUE(listBack->Equals(points));

    // An image never gives more pixels than its size, nor reads more than its list holds.
    SF<PixelImage> image;
    image.GetValue().SetWidth(2);
    image.GetValue().SetHeight(2);
    image.GetValue().SetComponents(1);
    image.GetValue().GetPixels() = {1, 2, 3};
    ScriptValue imageValue = FieldToScriptValue(image, nullptr);
    EXPECT_EQ(imageValue.ToString(), "2 2 1\n0x01 0x02\n0x03 0x00");
    std::unique_ptr<NodeField> imageBack(ScriptValueToField(imageValue, FieldCode::SFImage));
    ASSERT_TRUE(imageBack);
    EXPECT_EQ(static_cast<SF<PixelImage>&>(*imageBack).GetValue().GetPixels(), (std::vector<int32_t>{1, 2, 3, 0}));
    image.GetValue().SetWidth(-70000);
    image.GetValue().SetHeight(-70000);
    EXPECT_EQ(FieldToScriptValue(image, nullptr).ToString(), "-70000 -70000 1");

    // A value of another kind gives the type's default.
    std::unique_ptr<NodeField> wrong(ScriptValueToField(ScriptValue::Integer(5), FieldCode::SFVec3f));
    ASSERT_TRUE(wrong);
    EXPECT_EQ(static_cast<SF<Vec3<float>>&>(*wrong).GetValue(), Vec3<float>(0, 0, 0));
}

} // namespace
} // namespace core
