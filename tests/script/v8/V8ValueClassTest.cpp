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

} // namespace
} // namespace core
