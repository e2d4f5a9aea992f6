#include "io/x3d/X3DAttributeValues.h"
#include "io/x3d/X3DScriptSources.h"

#include "core/abstract/ScriptSourceInterface.h"
#include "core/fields/PixelImage.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace iotest {
namespace {

using Values = core::X3DAttributeValues;

TEST(X3DAttributeValues, SingleValues) {
    EXPECT_FALSE(Values::ReadBool("True"));
    EXPECT_TRUE(Values::ReadBool(" ,TRUE"));
    EXPECT_TRUE(Values::ReadBool("trueish"));
    EXPECT_FALSE(Values::ReadBool(""));
    EXPECT_EQ(Values::ReadInt("+5"), 0);
    EXPECT_EQ(Values::ReadInt("-12abc"), -12);
    EXPECT_EQ(Values::ReadInt("0x1F"), 0);

    float v[3] = {9, 9, 9};
    Values::ReadFloats("1.5e2 -0.25", 3, v);
    EXPECT_FLOAT_EQ(v[0], 150.0f);
    EXPECT_FLOAT_EQ(v[1], -0.25f);
    EXPECT_FLOAT_EQ(v[2], 0.0f);
    Values::ReadFloats("1,2,3,4", 3, v);
    EXPECT_FLOAT_EQ(v[2], 3.0f);
    double d = 0;
    Values::ReadDoubles("0.1", 1, &d);
    EXPECT_NE(d, static_cast<double>(0.1f));
    EXPECT_NEAR(d, 0.1, 1e-15);
}

TEST(X3DAttributeValues, NumberListsFillTheirLastGroupWithZeros) {
    struct Case {
        const char* text;
        int group;
        std::vector<float> expected;
    } cases[] = {
        {"1 2 3 4 5 6 7", 3, {1, 2, 3, 4, 5, 6, 7, 0, 0}},
        {"1 abc 2", 1, {1, 0, 2}},
        {"", 3, {}},
        {" , \n", 2, {}},
        {"\x01 5", 1, {0, 5}},
    };
    for (const Case& c : cases) {
        std::vector<float> values;
        Values::ReadFloatList(c.text, c.group, values);
        EXPECT_EQ(values, c.expected) << c.text;
    }
    std::vector<int32_t> ints;
    Values::ReadIntList("0x1F -3,7 abc", ints);
    EXPECT_EQ(ints, (std::vector<int32_t>{0, 0, -3, 7, 0}));
    // Numbers of every length up to past eight digits, past the int range (wrapping), run into the next
    // token, and near the text's end where eight bytes cannot be read: each as ReadInt reads it alone.
    const char* tokens[] = {"7", "-12", "123456", "1234567", "12345678", "-123456789", "00000000012",
                            "4294967297", "99999999999", "12345678x", "1-1", "-0", "9876543"};
    for (const char* last : {"", " 5", " 1234567", " -98765432"}) {
        std::string text;
        std::vector<int32_t> expected;
        for (const char* token : tokens) {
            text += std::string(token) + " ";
            expected.push_back(Values::ReadInt(token));
            if (std::string(token) == "12345678x")
                expected.push_back(0);
            if (std::string(token) == "1-1")
                expected.push_back(-1);
        }
        text += last;
        if (*last)
            expected.push_back(Values::ReadInt(last));
        Values::ReadIntList(text.c_str(), ints);
        EXPECT_EQ(ints, expected) << text;
    }
    std::vector<bool> flags;
    Values::ReadBoolList("true FALSE TRUE x", flags);
    EXPECT_EQ(flags, (std::vector<bool>{true, false, true, false}));
}

// Lists of every length around the readers' runs and progress steps: each number read where it stands,
// the last group completed with zeros, and the progress told at token starts, in order, ending at the
// text's end.
TEST(X3DAttributeValues, LongListsReadEveryNumberAndTellHowFarTheyAre) {
    const size_t progress = Values::kProgressValues;
    for (const size_t count : {size_t(1023), size_t(1024), size_t(1025), 2 * progress - 1, 2 * progress,
                               2 * progress + 1}) {
        SCOPED_TRACE(count);
        std::string text = " ,";
        for (size_t i = 0; i < count; ++i)
            text += std::to_string(i % 1000) + (i % 3 == 2 ? ",\n" : " ");
        std::vector<const char*> told;
        const Values::ListProgress tell = [&](const char* read) { told.push_back(read); };
        const auto expectTold = [&](size_t steps) {
            ASSERT_EQ(told.size(), steps + 1);
            for (size_t i = 0; i < told.size(); ++i) {
                EXPECT_TRUE(i == 0 || told[i] >= told[i - 1]);
                EXPECT_TRUE(told[i] == text.c_str() + text.size() || std::isdigit(*told[i])) << i;
            }
            EXPECT_EQ(told.back(), text.c_str() + text.size());
        };
        std::vector<float> floats;
        Values::ReadFloatList(text.c_str(), 3, floats, tell);
        ASSERT_EQ(floats.size(), (count + 2) / 3 * 3);
        for (size_t i = 0; i < floats.size(); ++i)
            ASSERT_EQ(floats[i], i < count ? float(i % 1000) : 0.0f) << i;
        expectTold(count / progress);
        told.clear();
        std::vector<int32_t> ints;
        Values::ReadIntList(text.c_str(), ints, tell);
        ASSERT_EQ(ints.size(), count);
        EXPECT_EQ(ints.back(), int32_t((count - 1) % 1000));
        expectTold(count / progress);
        EXPECT_EQ(Values::ListRoom(text.c_str()), count + 1);
    }
    // Runs: at most count numbers each, moved past them, the last one short.
    const char* text = "1 2,3\n4 x 5 ";
    float run[4] = {9, 9, 9, 9};
    EXPECT_EQ(Values::ReadFloatRun(text, 2, run), 2u);
    EXPECT_STREQ(text, "3\n4 x 5 ");
    EXPECT_EQ(Values::ReadFloatRun(text, 4, run), 4u);
    EXPECT_EQ(std::vector<float>(run, run + 4), (std::vector<float>{3, 4, 0, 5}));
    EXPECT_EQ(Values::ReadFloatRun(text, 4, run), 0u);
    EXPECT_STREQ(text, "");
}

TEST(X3DAttributeValues, StringLists) {
    struct Case {
        const char* text;
        std::vector<std::string> expected;
    } cases[] = {
        {"\"a b\", \"c\"", {"a b", "c"}},
        {"plain text", {"plain text"}},
        {"", {""}},
        {"\"say \\\"hi\\\"\" \"x", {"say \"hi\"", "x"}},
        {"\"a\\\\\" \"c:\\dir\\n\"", {"a\\", "c:\\dir\\n"}},
        {"\"one\" tail", {"one"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> values;
        Values::ReadStringList(c.text, values);
        EXPECT_EQ(values, c.expected) << c.text;
    }
}

TEST(X3DAttributeValues, ImagesAreBoundedBeforeAllocation) {
    core::PixelImage image;
    image.Resize(4);
    image.GetPixels()[3] = 77;
    EXPECT_TRUE(Values::ReadImage("2 2 1 0xFF 12 -3", image));
    EXPECT_EQ(image.GetPixels(), (std::vector<int32_t>{255, 12, -3, 77}));

    for (const char* bad : {"2000000000 2000000000 4 1", "-1 5 3", "4 4 9"}) {
        core::PixelImage untouched;
        EXPECT_FALSE(Values::ReadImage(bad, untouched)) << bad;
        EXPECT_EQ(untouched.GetWidth(), 0) << bad;
        EXPECT_TRUE(untouched.GetPixels().empty()) << bad;
    }
    core::PixelImage empty;
    EXPECT_TRUE(Values::ReadImage("0 0 0 5 6", empty));
    EXPECT_TRUE(empty.GetPixels().empty());
}

TEST(X3DScriptSources, EngineChoice) {
    using core::ScriptSource;
    using Sources = core::X3DScriptSources;
    // Url attribute: inline source always goes to the own interpreter, whatever its marker.
    auto url = Sources::ChooseForUrl({"s.js", "JavaScript://V8 x", "t.js"}, 1, "f");
    ASSERT_EQ(url.size(), 2u);
    EXPECT_EQ(url[0].engine, ScriptSource::OwnInterpreter);
    EXPECT_FALSE(url[0].isInline);
    EXPECT_TRUE(url[1].isInline);
    EXPECT_EQ(url[1].engine, ScriptSource::OwnInterpreter);
    EXPECT_EQ(url[1].text, "//V8 x");

    // Java code is recorded and ends the list; it is never fetched here.
    auto java = Sources::ChooseForUrl({"Code.CLASS", "javascript:x"}, 1, "");
    ASSERT_EQ(java.size(), 1u);
    EXPECT_EQ(java[0].engine, ScriptSource::Java);
    // Judged by the text after the last dot.
    const std::pair<const char*, bool> javaUrls[] = {
        {"scripts/Mover.class", true}, {"lib/tools.JAR", true},     {"lib/tools.jar#Mover", true},
        {"lib/tools.jar#pkg.Mover", false}, {"a.class?x", false}, {"Mover.js", false}, {"class", true},
    };
    for (const auto& [text, isJava] : javaUrls)
        EXPECT_EQ(Sources::IsJavaUrl(text), isJava) << text;

    // Element text: the scheme's case counts; markers and the V8 choice pick the engine.
    struct Case {
        const char* piece;
        bool useV8;
        ScriptSource::Engine engine;
        bool isInline;
    } cases[] = {
        {"javascript://V8 f()", false, ScriptSource::V8, true},
        {"javascript:f()", false, ScriptSource::OwnInterpreter, true},
        {"javascript://Kelvra f()", true, ScriptSource::OwnInterpreter, true},
        {"javascript:f()", true, ScriptSource::V8, true},
        {"JavaScript:f()", false, ScriptSource::OwnInterpreter, false},
        {"lib.jar", true, ScriptSource::Java, false},
    };
    for (const Case& c : cases) {
        auto chosen = Sources::ChooseForText({c.piece}, c.useV8, 7, "w.x3d");
        ASSERT_EQ(chosen.size(), 1u) << c.piece;
        EXPECT_EQ(chosen[0].engine, c.engine) << c.piece;
        EXPECT_EQ(chosen[0].isInline, c.isInline) << c.piece;
        EXPECT_EQ(chosen[0].line, 7);
    }
    // Classic-encoding url strings follow the same rule, with the scheme in any letter case.
    const Case classic[] = {
        {"JAVASCRIPT://V8 f()", false, ScriptSource::V8, true},
        {"VrmlScript:f()", false, ScriptSource::OwnInterpreter, true},
        {"ecmascript://Kelvra f()", true, ScriptSource::OwnInterpreter, true},
        {"javascript:f()", true, ScriptSource::V8, true},
        {"code.js", true, ScriptSource::V8, false},
        {"Code.class", false, ScriptSource::Java, false},
    };
    for (const Case& c : classic) {
        auto chosen = Sources::ChooseForClassicUrl({c.piece}, c.useV8, 3, "w.wrl");
        ASSERT_EQ(chosen.size(), 1u) << c.piece;
        EXPECT_EQ(chosen[0].engine, c.engine) << c.piece;
        EXPECT_EQ(chosen[0].isInline, c.isInline) << c.piece;
    }
    // Text in a script language not run here is recorded as written, and the next string is tried; a
    // drive letter, a fetched scheme and "scheme://" name files.
    const std::pair<const char*, ScriptSource::Engine> languages[] = {
        {"castlescript:\nfunction initialize() writeln('a')", ScriptSource::Unsupported},
        {"KambiScript: x", ScriptSource::Unsupported},
        {"c:/scripts/a.js", ScriptSource::OwnInterpreter},
        {"file:a.js", ScriptSource::OwnInterpreter},
        {"https://host/a.js", ScriptSource::OwnInterpreter},
        {"castle://host/a.js", ScriptSource::OwnInterpreter},
        {"JavaScript:f()", ScriptSource::OwnInterpreter},
    };
    for (const auto& [text, engine] : languages) {
        auto chosen = Sources::ChooseForText({text, "b.js"}, false, 2, "w.x3d");
        ASSERT_EQ(chosen.size(), 2u) << text;
        EXPECT_EQ(chosen[0].engine, engine) << text;
        EXPECT_FALSE(chosen[0].isInline) << text;
        EXPECT_EQ(chosen[0].text, text);
        EXPECT_EQ(Sources::ChooseForUrl({text}, 1, "")[0].engine, engine) << text;
    }
    // Fetched files are all recorded in order until inline source or Java code ends the list.
    auto list = Sources::ChooseForClassicUrl({"a.js", "b.js", "javascript:x", "c.js"}, false, 1, "w.wrl");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].text, "b.js");
    EXPECT_EQ(list[2].text, "x");
}

} // namespace
} // namespace iotest
