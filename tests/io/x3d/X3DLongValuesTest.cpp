// Long attribute values are read from the document's text instead of the XML parser's copy: the worlds,
// their messages and the fate of broken documents must be what the parser alone gives.
#include "X3DTestEnv.h"

#include "io/support/GraphCompare.h"
#include "io/x3d/X3DDocumentText.h"
#include "io/x3d/X3DLongValues.h"
#include "services/text/XmlText.h"

#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/math/Vec3.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace iotest {
namespace {

std::string Numbers(int count, const char* separator) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::to_string(i) + "." + std::to_string(i % 10) + separator;
    return text;
}

// The placeholders' mark byte anywhere in a document keeps every value in the parser's copy: the same
// document read that way is what the cut reading must equal.
std::string Uncut(const std::string& text) {
    return "<!--\xFF-->" + text;
}

TEST(X3DLongValues, DocumentsReadAsTheParserAloneReadsThem) {
    const std::string points = Numbers(60, " ");
    const std::string lines = "0 0 0\n1 1 1\r\n2 2 2\r3 3 3\n" + Numbers(30, ",\n");
    const std::string longName(80, 'N');
    const std::string head = "<?xml version='1.0' encoding='UTF-8'?>\n<X3D profile='Immersive'>\n<Scene>\n";
    const std::string cases[] = {
        // Numbers in both quote kinds, line breaks inside, messages naming elements after them.
        head + "<Shape><IndexedFaceSet DEF='F' coordIndex='" + Numbers(40, " -1 ") +
            "'>\n<Coordinate point=\"" + lines +
            "\"/></IndexedFaceSet></Shape>\n<Trasnform/>\n<Shape USE='Missing'/>\n<Coordinate point='" +
            points + "'/><Trasnform/></Scene></X3D>\n",
        // Strings: entities and escapes, markup characters, a long name used and routed.
        head + "<WorldInfo title='" + std::string(70, 't') + " <b> \"quoted\" > end' info='\"&amp;" +
            std::string(70, 'i') + "&#x41;\" \"x\\\"y " + std::string(70, 'j') + "\"'/>\n<Transform DEF='" +
            longName + "'/><Group><Transform USE='" + longName + "'/></Group>\n<ROUTE fromNode='" + longName +
            "' fromField='translation' toNode='" + longName +
            "' toField='set_translation'/>\n"
            "<Anchor description='" +
            std::string(90, 'd') + "' url='\"" + std::string(80, 'u') + ".wrl\"'/></Scene></X3D>",
        // Long values in markup that holds no attributes: comments, CDATA, processing instructions, the
        // document type.
        "<?xml version='1.0'?>\n<!DOCTYPE X3D PUBLIC 'x' 'y' [ <!ENTITY e 'v'> <!-- a='" + points +
            "' --> ]>\n<X3D><Scene>\n<!-- <Coordinate point='" + points +
            "'/> -->\n<?pi <Coordinate point='" + points +
            "'/> ?>\n<Script DEF='S'><![CDATA[ecmascript: <Coordinate point='" + points +
            "'/>]]></Script>\n<Coordinate DEF='C' point='" + points + "'/>\n<Trasnform/></Scene></X3D>",
        // Prototype field values.
        head +
            "<ProtoDeclare name='P'><ProtoInterface><field name='p' type='MFVec3f' "
            "accessType='initializeOnly'"
            " value='" +
            points +
            "'/></ProtoInterface><ProtoBody><Coordinate><IS><connect nodeField='point'"
            " protoField='p'/></IS></Coordinate></ProtoBody></ProtoDeclare>\n<ProtoInstance DEF='I' name='P'>"
            "<fieldValue name='p' value='" +
            lines + "'/></ProtoInstance>\n<Trasnform/></Scene></X3D>",
        // Broken documents: cut short after a long value, and inside one.
        head + "<Coordinate DEF='C' point='" + lines + "'/>\n<Shape DEF='S'><Box size='1",
        head + "<Coordinate DEF='C' point='" + points + "'/>\n<Coordinate DEF='D' point='" + points,
        // A text the cut misreads: a lead byte takes the '<' after it into the script's text.
        head + "<Script DEF='S'>ecmascript: var a = 1; //\xE2<a b='" + points +
            "'/></Script>\n<Trasnform/></Scene></X3D>",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        ExpectSameReading(text, Uncut(text));
    }
}

// A file big enough for its lists to give back their text as they are read: the lists are whole, and the
// elements after them keep their lines.
TEST(X3DLongValues, BigListsReadWholeAndTheElementsAfterThemKeepTheirLines) {
    constexpr int kPoints = 400000;
    constexpr int kIndices = 1500000;
    std::string indices;
    for (int i = 0; i < kIndices; ++i)
        indices += std::to_string(i * 7 % kPoints) + (i % 3 == 2 ? " -1\r\n" : " ");
    std::string points;
    for (int i = 0; i < kPoints; ++i)
        points += std::to_string(i) + " " + std::to_string(i % 977) + ".5 -1,\n";
    const std::string text = X3DTestEnv::Document(
        "<Shape><IndexedFaceSet DEF='F' coordIndex='" + indices + "'>\n<Coordinate DEF='C' point='" + points +
        "'/></IndexedFaceSet></Shape>\n<Trasnform/>\n<WorldInfo DEF='W' title='after'/>");
    ASSERT_GT(text.size(), size_t(17) << 20);
    X3DTestEnv env;
    ASSERT_TRUE(Read(env, text).loaded);
    const auto& point =
        static_cast<core::MF<core::Vec3<float>>*>(X3DTestEnv::Field(env.Def("C"), "point"))->GetValue();
    ASSERT_EQ(point.size(), size_t(kPoints));
    EXPECT_EQ(point[kPoints / 2], core::Vec3<float>(kPoints / 2, (kPoints / 2) % 977 + 0.5f, -1));
    EXPECT_EQ(point.back(), core::Vec3<float>(kPoints - 1, (kPoints - 1) % 977 + 0.5f, -1));
    const auto& index = static_cast<core::MF<int>*>(X3DTestEnv::Field(env.Def("F"), "coordIndex"))->GetValue();
    ASSERT_EQ(index.size(), size_t(kIndices) / 3 * 4);
    EXPECT_EQ(index[index.size() - 2], (kIndices - 1) * 7 % kPoints);
    EXPECT_EQ(static_cast<core::SF<std::string>*>(X3DTestEnv::Field(env.Def("W"), "title"))->GetValue(), "after");
    const std::string before = text.substr(0, text.find("<Trasnform"));
    const size_t line = 1 + core::X3DDocumentText::LineBreaks(before.data(), before.data() + before.size());
    EXPECT_TRUE(env.LogHas("Parsed unknown node Trasnform near line " + std::to_string(line) + " "))
        << line << "\n" << env.registry.GetLogText();
}

TEST(X3DLongValues, LongValuesKeepTheirValuesAndTheLinesAfterThem) {
    X3DTestEnv env;
    const std::string text = X3DTestEnv::Document("<Coordinate DEF='C' point='1 2 3,\n4 5 6\r\n" +
                                                  Numbers(99, " ") + "'/>\n<WorldInfo DEF='W' title='&lt;" +
                                                  std::string(100, 'x') + "'/>\n<Trasnform/>");
    ASSERT_TRUE(Read(env, text).loaded);
    const auto& point =
        static_cast<core::MF<core::Vec3<float>>*>(X3DTestEnv::Field(env.Def("C"), "point"))->GetValue();
    ASSERT_EQ(point.size(), 35u);
    EXPECT_EQ(point[1], core::Vec3<float>(4, 5, 6));
    EXPECT_EQ(point[34], core::Vec3<float>(96.6f, 97.7f, 98.8f));
    EXPECT_EQ(static_cast<core::SF<std::string>*>(X3DTestEnv::Field(env.Def("W"), "title"))->GetValue(),
              "<" + std::string(100, 'x'));
    EXPECT_TRUE(env.LogHas("Parsed unknown node Trasnform near line 9")) << env.registry.GetLogText();
}

// What is cut, and what the placeholders stand for.
TEST(X3DLongValues, CutsOnlyPlainLongAttributeValues) {
    const std::string numbers = Numbers(20, " ");
    const struct {
        std::string text;
        size_t cuts;
        bool matches;
    } cases[] = {
        {"<X3D a = '" + numbers + "'\n b='1'><!-- c='" + numbers + "' --><![CDATA[ d='" + numbers +
             "' ]]><?p e='" + numbers + "'?><!DOCTYPE f='" + numbers + "'><S g=\"" + numbers + "\"/></X3D>",
         2, true},
        // Entities, bytes outside ASCII, short values and an unclosed value stay with the parser.
        {"<X3D a='&amp;" + numbers + "' b='\xC3\xA9" + numbers + "' c='1 2'/>", 0, false},
        {"<X3D a='" + numbers + "'><S b='" + numbers, 1, true},
        // A lead byte takes the next two bytes with it: the parser reads the '<' after it as text, and
        // with it the value the cut took for an attribute.
        {"<X3D>\xE2<S a='" + numbers + "'/></X3D>", 1, false},
        // The mark byte anywhere: nothing is cut.
        {"<X3D a='" + numbers + "' b='\xFF'/>", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        core::X3DLongValues values;
        EXPECT_EQ(values.Cut(c.text), c.cuts > 0);
        EXPECT_EQ(values.CutCount(), c.cuts);
        if (c.cuts == 0)
            continue;
        TiXmlDocument document;
        document.Parse(values.Text(), nullptr, TIXML_ENCODING_UTF8);
        EXPECT_EQ(values.Matches(document), c.matches);
    }

    const std::string text = "<X3D a='" + numbers + "' b='1'><S c=\"" + numbers + "x\"/></X3D>";
    core::X3DLongValues values;
    ASSERT_TRUE(values.Cut(text));
    const std::string mark = "\xFF";
    EXPECT_EQ(values.Text(), "<X3D a='" + mark + "0' b='1'><S c=\"" + mark + "1\"/></X3D>");
    std::string scratch;
    EXPECT_EQ(values.Resolve((mark + "0").c_str(), scratch), numbers);
    const char* kept = values.ResolveKept((mark + "1").c_str());
    EXPECT_EQ(kept, numbers + "x");
    EXPECT_EQ(values.ResolveKept((mark + "1").c_str()), kept);
    for (const std::string& other : {std::string("1"), mark + "2", mark + "1 ", mark})
        EXPECT_EQ(values.Resolve(other.c_str(), scratch), other.c_str());

    // Read in place from a writable source: the value ends where its quote was while the guard lasts,
    // and the source is as it was afterwards. A read-only source is copied from.
    std::string writable = text;
    core::X3DLongValues inPlace;
    ASSERT_TRUE(inPlace.Cut(writable.data(), writable.size()));
    {
        const core::X3DLongValues::InPlace second(inPlace, (mark + "1").c_str());
        EXPECT_EQ(second.Text(), numbers + "x");
        EXPECT_GE(second.Text(), writable.data());
        EXPECT_LT(second.Text(), writable.data() + writable.size());
    }
    EXPECT_EQ(writable, text);
    EXPECT_STREQ(core::X3DLongValues::InPlace(inPlace, "1 2").Text(), "1 2");
    EXPECT_STREQ(core::X3DLongValues::InPlace(values, (mark + "0").c_str()).Text(), numbers.c_str());
}

// A list read in place gives back the whole pages of its text behind it, every step and at its end, and
// the value's line breaks stay known however the steps fall (one just after the '\r' of a "\r\n").
TEST(X3DLongValues, ReadTextIsGivenBackWithItsLineBreaksCounted) {
    std::string value;
    while (value.size() < 40000)
        value += "12 34,\r\n5 6\n\r7\r8\n9 ";
    const std::string text = "<X3D a='" + value + "' b='1'/>\n";
    const size_t breaks = core::X3DDocumentText::LineBreaks(value.data(), value.data() + value.size());
    const std::string mark = std::string("\xFF") + "0";
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const std::vector<std::vector<size_t>> readings = {
        {},
        {value.size()},
        {5000, value.find("\r\n", 9000) + 1, 30000, value.size()},
        {value.find("\n\r", 20000) + 1, value.size()}};
    for (const std::vector<size_t>& reads : readings) {
        SCOPED_TRACE(reads.size());
        std::string writable = text;
        core::X3DLongValues values({0, 2 * page});
        ASSERT_TRUE(values.Cut(writable.data(), writable.size()));
        {
            core::X3DLongValues::InPlace read(values, mark.c_str());
            ASSERT_TRUE(read.Releasable());
            for (const size_t at : reads) {
                read.Release(read.Text() + at);
                EXPECT_EQ(values.LineBreaksIn(mark.c_str()), breaks) << at;
            }
        }
        const size_t begin = 8;
        const uintptr_t start = reinterpret_cast<uintptr_t>(writable.data()) + begin;
        const size_t firstWhole = (start + page - 1) / page * page - reinterpret_cast<uintptr_t>(writable.data());
        const size_t lastWhole = (start + value.size()) / page * page - reinterpret_cast<uintptr_t>(writable.data());
        // Nothing outside the value's whole pages changed; inside them, nothing or zeros.
        EXPECT_EQ(writable.substr(0, firstWhole), text.substr(0, firstWhole));
        EXPECT_EQ(writable.substr(lastWhole), text.substr(lastWhole));
        const std::string given = writable.substr(firstWhole, lastWhole - firstWhole);
        EXPECT_EQ(given, reads.empty() ? text.substr(firstWhole, lastWhole - firstWhole) : std::string(given.size(), '\0'));
        EXPECT_EQ(values.LineBreaksIn(mark.c_str()), breaks);
        EXPECT_EQ(values.LineBreaksIn("1"), 0u);
    }
    // Only a writable source, and by default only a big one.
    core::X3DLongValues readOnly({0, page});
    ASSERT_TRUE(readOnly.Cut(text));
    EXPECT_FALSE(core::X3DLongValues::InPlace(readOnly, mark.c_str()).Releasable());
    std::string small = text;
    core::X3DLongValues byDefault;
    ASSERT_TRUE(byDefault.Cut(small.data(), small.size()));
    EXPECT_FALSE(core::X3DLongValues::InPlace(byDefault, mark.c_str()).Releasable());
    EXPECT_FALSE(core::X3DLongValues::InPlace(byDefault, "1").Releasable());
}

// A document that ends, or reaches a zero byte, inside a UTF-8 character: the parser takes the lead
// byte's whole length, and must find the end of the text there, not the bytes after its buffer. Each text
// is exactly as long as its characters, so a read past it leaves its allocation.
TEST(X3DLongValues, DocumentsCutInsideACharacterEndWhereTheTextEnds) {
    const std::string numbers = Numbers(20, " ");
    const std::string head = "<X3D><Scene><Coordinate point='" + numbers + "'/><WorldInfo title='";
    std::vector<std::string> texts;
    for (const char* lead : {"\xC3", "\xE9", "\xF0", "\xF0\x9F", "\xEF\xBB"}) {
        texts.push_back(head + lead);
        texts.push_back(head + lead + std::string(1, '\0') + "'/></Scene></X3D>");
        texts.push_back("<X3D><Scene><WorldInfo title='" + std::string(lead));
        texts.push_back(std::string("<X3D><Scene><") + lead);
    }
    for (const std::string& built : texts) {
        SCOPED_TRACE(built);
        const std::string text(built.data(), built.size());
        X3DTestEnv env;
        const Reading reading = Read(env, text);
        EXPECT_FALSE(reading.loaded);
        EXPECT_NE(reading.log.find("X3DParser:: Error"), std::string::npos) << reading.log;
        core::X3DLongValues values;
        if (values.Cut(text.c_str())) {
            const char* cut = values.Text();
            EXPECT_EQ(std::string(cut + std::strlen(cut), core::XmlText::kParserPadding + 1),
                      std::string(core::XmlText::kParserPadding + 1, '\0'));
        }
    }
}

} // namespace
} // namespace iotest
