// A document's scene is read one child of the Scene at a time: the worlds, their messages and their lines
// must be what reading the whole document gives, and the scan must refuse every text whose pieces the XML
// parser could read otherwise than the whole.
#include "X3DTestEnv.h"

#include "io/support/GraphCompare.h"
#include "io/x3d/X3DDocumentText.h"
#include "io/x3d/X3DLongValues.h"
#include "io/x3d/X3DSceneFragments.h"

#include <gtest/gtest.h>

#include <string>

namespace iotest {
namespace {

// The same document with a character of text in its Scene, which the parser drops and the scan refuses:
// it is read whole.
std::string ReadWhole(const std::string& text) {
    std::string whole = text;
    whole.insert(whole.find("<Scene>") + 7, "x");
    return whole;
}

// Reads the text as it is, in pieces where the scan finds them, and the same text read whole, and expects
// the same outcome, log and scene of both; gives the reading in pieces.
Reading ExpectReadsAsTheWhole(const std::string& text) {
    return ExpectSameReading(text, ReadWhole(text));
}

TEST(X3DSceneFragments, DocumentsReadInPiecesAsTheyReadWhole) {
    const std::string head = "<?xml version='1.0' encoding='UTF-8'?>\n<!DOCTYPE X3D PUBLIC 'a' 'b'>\n"
                             "<X3D profile='Immersive'>\n<head><meta name='title' content='t'/></head>\n<Scene>";
    const std::string cases[] = {
        // Names used and routed across the pieces, messages with their lines, a redefined name, a node in
        // a field that refuses it.
        head + "\n<Transform DEF='T'><Shape DEF='S'><Box/></Shape></Transform>\n<!-- a <comment/> -->\n"
               "<Group><Transform USE='T'/><Shape USE='S'/></Group>\n<Trasnform/>\n<Transform DEF='T'/>\n"
               "<Shape><Transform/></Shape>\n<ROUTE fromNode='T' fromField='translation' toNode='T'"
               " toField='set_translation'/>\n<Shape USE='Missing'/></Scene></X3D>\n",
        // A prototype declared in one piece and made in later ones, a script's character data, character
        // references and characters past ASCII in values.
        head + "<ProtoDeclare name='P'><ProtoInterface><field name='s' type='SFVec3f'"
               " accessType='inputOutput' value='1 1 1'/></ProtoInterface><ProtoBody><Transform><IS>"
               "<connect nodeField='scale' protoField='s'/></IS></Transform></ProtoBody></ProtoDeclare>\n"
               "<ProtoInstance DEF='I' name='P'><fieldValue name='s' value='2 2 2'/></ProtoInstance>\n"
               "<Script DEF='Sc'><field name='x' type='SFFloat' accessType='inputOutput'/><![CDATA[\n"
               "ecmascript: function x(v) { if (v < 1 && v > 0) print('<a>'); }\n]]></Script>\n"
               "<WorldInfo title='caf\xC3\xA9 &#233;&#x41;&amp;&lt;' info='\"a\" \"b&#10;c\"'/>\n"
               "<ProtoInstance name='P'/>\n<Trasnform/></Scene></X3D>",
        // Line ends of every kind the parser counts, between the pieces and inside them.
        head + "<Transform DEF='A'/>\r<Transform DEF='B'/>\n\r<WorldInfo info='\"a\r\nb\"'/>\r\n<Trasnform/>\r"
               "<Group>\n\r<Trasnform/></Group></Scene></X3D>",
        // Broken documents, read whole: cut short, and an end tag that does not match.
        head + "<Transform DEF='T'/>\n<Shape><Box size='1",
        head + "<Transform DEF='T'/>\n<Shape><Box/></Shap>\n<Trasnform/></Scene></X3D>",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        // The broken ones are refused by the scan.
        const bool broken = &text >= &cases[3];
        EXPECT_EQ(core::X3DSceneFragments().Find(text), !broken);
        EXPECT_FALSE(core::X3DSceneFragments().Find(ReadWhole(text)));
        ExpectReadsAsTheWhole(text);
    }
    X3DTestEnv env;
    ASSERT_TRUE(Read(env, cases[0]).loaded);
    EXPECT_TRUE(env.LogHas("Parsed unknown node Trasnform near line 9")) << env.registry.GetLogText();
    EXPECT_NE(env.Def("T"), nullptr);
}

// Which texts are read in pieces, and the pieces found.
TEST(X3DSceneFragments, FindsTheScenesChildrenOnlyWhereThePiecesReadAsTheWhole) {
    const std::string open = "<X3D><Scene>";
    const std::string close = "</Scene></X3D>";
    const struct {
        std::string text;
        int children; // -1: refused, read whole
    } cases[] = {
        {"\xEF\xBB\xBF<?xml version='1.0'?><!-- c --><!DOCTYPE X3D>\n<X3D a='1'><head><meta a='x'/></head>"
         "<Scene>\n <A/><!-- <B> --> <B c=\"1\" d='&#10;'><C><![CDATA[</B>]]>text &amp;</C></B>\n" + close,
         2},
        {"<X3D><head/><Scene/></X3D>", -1},
        {"<X3D><Scenery><A/></Scenery></X3D>", -1},
        {"<X3D><G><Scene><A/></Scene></G></X3D>", -1},
        // Text or markup the scan does not follow between the Scene's children.
        {open + "<A/>text<B/>" + close, -1},
        {open + "<![CDATA[x]]><A/>" + close, -1},
        {open + "<?pi?><A/>" + close, -1},
        // Start tags: an unquoted value, an attribute named twice, a name the parser reads otherwise, an
        // element closed by another name.
        {open + "<A b=1/>" + close, -1},
        {open + "<A b='1' b='2'/>" + close, -1},
        {open + "<A z='1' c='2' y='3' d='4' z='5'/>" + close, -1},
        {open + "<A z='1' c='2' y='3' d='4' zz='5'></A>" + close, 1},
        {open + "<A b='1'c='2'/>" + close, 1},
        {open + "<A \xEF\xBB\xBF" "b='1'/>" + close, -1},
        {open + "<A><B></A></B>" + close, -1},
        {open + "<A></A >" + close, 1},
        // Character references the parser searches past, and characters cut short before a quote.
        {open + "<A b='&#12'/><C d=';'/>" + close, -1},
        {open + "<A b='&#x;'/>" + close, -1},
        {open + "<A b='&#X41;'/>" + close, -1},
        {open + "<A b='\xC3'/><C d='x'/>" + close, -1},
        {open + "<A>\xE2<B/></A>" + close, -1},
        {open + "<A b='\xE2\x82\xAC'/>" + close, 1},
        // Names and values past the 16 bytes the scan takes at a time: what ends or breaks them on either
        // side of a step, and end tags that differ only there.
        {open + "<A b='0123456789abcde'/><A b='0123456789abcdef'/><A b='0123456789abcdefg'/>" + close, 3},
        {open + "<A b='0123456789abcdefghij\xC3'/><C d='x'/>" + close, -1},
        {open + "<A b='0123456789abcdefghij&#12'/><C d=';'/>" + close, -1},
        {open + "<A b='0123456789abcdefghij\xE2\x82\xAC'/>" + close, 1},
        {open + "<ABCDEFGHIJKLMNOP.q-r:s_t0 u_v.w-x:y0123456789='1'></ABCDEFGHIJKLMNOP.q-r:s_t0>" + close, 1},
        {open + "<ABCDEFGHIJKLMNOPQ/><ABCDEFGHIJKLMNOPQ\tb='1'/>" + close, 2},
        {open + "<ABCDEFGHIJKLMNOPQRST></ABCDEFGHIJKLMNOPQRSX>" + close, -1},
        {open + "<ABCDEFGHIJKLMNOPQRST></ABCDEFGHIJKLMNOPQRSTU>" + close, -1},
        {open + "<A><B/><ABCDEFGHIJKLMNOP c='1' d='2' c='3'/></A>" + close, -1},
        {open + "<Shape></Shapf>" + close, -1},
        // A declaration whose quoted value holds a '>'.
        {"<?xml version='1>0'?>" + open + "<A/>" + close, -1},
        // Cut short.
        {open + "<A/><B>", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        core::X3DSceneFragments fragments;
        ASSERT_EQ(fragments.Find(c.text), c.children >= 0);
        if (c.children < 0)
            continue;
        ASSERT_EQ(fragments.Children().size(), static_cast<size_t>(c.children));
        EXPECT_EQ(c.text.substr(fragments.ContentEnd(), 8), "</Scene>");
        EXPECT_EQ(c.text[fragments.Children().front().begin], '<');
        EXPECT_EQ(c.text[fragments.Children().back().end - 1], '>');
    }
    core::X3DSceneFragments fragments;
    ASSERT_TRUE(fragments.Find(open + " <A b='1'/>\n<B><C/></B>" + close));
    ASSERT_EQ(fragments.Children().size(), 2u);
    const std::string text = open + " <A b='1'/>\n<B><C/></B>" + close;
    EXPECT_EQ(text.substr(fragments.Children()[0].begin, fragments.Children()[0].end - fragments.Children()[0].begin),
              "<A b='1'/>");
    EXPECT_EQ(text.substr(fragments.Children()[1].begin, fragments.Children()[1].end - fragments.Children()[1].begin),
              "<B><C/></B>");
    EXPECT_EQ(fragments.ContentBegin(), open.size());
}

// The reader leaves the attribute cut and the long values out of a text the scan takes: the scan refuses a
// start tag the cut would shorten and a value long enough to be cut, and the reader looks for either after
// the Scene. Texts with either, in the Scene or after it, read as the whole document does, messages included.
TEST(X3DSceneFragments, TextsTheCutsWouldChangeReadAsTheWhole) {
    const size_t limit = core::X3DDocumentText::kMaxAttributes;
    const size_t longValue = core::X3DLongValues::kMinLength;
    std::string attributes;
    for (size_t i = 0; i < limit; ++i)
        attributes += " a" + std::to_string(i) + "='1'";
    const auto value = [](size_t length) {
        std::string numbers;
        while (numbers.size() < length)
            numbers += "1 ";
        numbers.resize(length);
        return numbers;
    };
    const std::string open = "<X3D><Scene>";
    const std::string close = "</Scene></X3D>";
    const struct {
        std::string text;
        bool taken;
    } scans[] = {
        {open + "<A" + attributes + "/>" + close, true},
        {open + "<A" + attributes + " b='1'/>" + close, false},
        {open + "<A b='" + value(longValue - 1) + "'/>" + close, true},
        {open + "<A b='" + value(longValue) + "'/>" + close, false},
        {"<X3D c=\"" + value(longValue) + "\">" + "<Scene><A/>" + close, false},
    };
    for (const auto& scan : scans) {
        SCOPED_TRACE(scan.text.substr(0, 80));
        EXPECT_EQ(core::X3DSceneFragments().Find(scan.text, limit, longValue), scan.taken);
        EXPECT_TRUE(core::X3DSceneFragments().Find(scan.text));
    }

    const std::string head = "<?xml version='1.0' encoding='UTF-8'?>\n<X3D profile='Immersive'>\n<Scene>\n";
    const std::string points = value(3 * longValue);
    const std::string texts[] = {
        head + "<Transform DEF='T'" + attributes + " translation='1 2 3'/>\n<Trasnform/>" + close,
        head + "<Shape><IndexedFaceSet coordIndex='0 1 2'><Coordinate point='" + points +
            "'/></IndexedFaceSet></Shape>\n<Trasnform/>" + close,
        head + "<Transform DEF='T'/>\n<Trasnform/></Scene>\n<Extra" + attributes + " b='1'/></X3D>",
        head + "<Transform DEF='T'/>\n<Trasnform/></Scene>\n<Extra b='" + points + "'/></X3D>",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 120));
        ExpectReadsAsTheWhole(text);
    }
    X3DTestEnv env;
    Read(env, texts[0]);
    EXPECT_TRUE(env.LogHas("The Transform element has more than 256 attributes"))
        << env.registry.GetLogText();
    X3DTestEnv after;
    Read(after, texts[2]);
    EXPECT_TRUE(after.LogHas("The Extra element has more than 256 attributes"))
        << after.registry.GetLogText();
}

// A world that is one big group: the group's own children are read one at a time too, with the same
// graph, messages and lines as the whole document gives.
TEST(X3DSceneFragments, ABigGroupReadsItsChildrenInPieces) {
    std::string filler;
    for (int i = 0; filler.size() < core::X3DSceneFragments::kSplitBytes; ++i)
        filler += "<Transform translation='" + std::to_string(i) + " 0 0'><Shape><Box/></Shape></Transform>\n";
    const std::string head = "<?xml version='1.0' encoding='UTF-8'?>\n<X3D profile='Immersive'>\n<Scene>\n";
    const std::string groups[] = {
        // Names defined, used and redefined across the pieces, an unknown node, a node its field refuses, a
        // script and a prototype instance inside the group, a comment, and the group's own attributes and
        // name set after its children.
        "<Group DEF='G' bboxSize='1 2 3'>\n<Transform DEF='T'><Shape DEF='S'><Box/></Shape></Transform>\n" + filler +
            "<!-- <Box/> -->\n<Group><Transform USE='T'/><Shape USE='S'/></Group>\n<Trasnform/>\n"
            "<Transform DEF='T'/>\r\n<Shape><Transform/></Shape>\n<Script DEF='Sc'><field name='x' type='SFFloat'"
            " accessType='inputOutput'/><![CDATA[\necmascript: function x(v) { }\n]]></Script>\n" + filler +
            "<Group USE='G'/>\n<ProtoInstance name='Missing'/>\n</Group>\n",
        // A Transform as the group and a Switch, whose children go to their own field.
        "<Transform DEF='Big' translation='1 1 1'>" + filler + "<Trasnform/></Transform>\n<Switch>" + filler +
            "<Trasnform/></Switch>\n",
    };
    for (const std::string& group : groups) {
        const std::string text = head + group + "<ROUTE fromNode='T' fromField='translation' toNode='T'"
                                                " toField='set_translation'/>\n<Trasnform/></Scene></X3D>\n";
        core::X3DSceneFragments fragments;
        ASSERT_TRUE(fragments.Find(text));
        EXPECT_GT(fragments.Children().front().innerCount, 100u);
        const Reading streamed = ExpectReadsAsTheWhole(text);
        EXPECT_NE(streamed.log.find("Parsed unknown node Trasnform near line"), std::string::npos) << streamed.log;
    }
    // Small groups, and big ones with text or character data of their own, are read whole.
    for (const std::string& group : {std::string("<Group><Shape/></Group>"), "<Group>" + filler + "x</Group>",
                                     "<Group>" + filler + "<![CDATA[x]]></Group>"}) {
        core::X3DSceneFragments fragments;
        ASSERT_TRUE(fragments.Find(head + group + "</Scene></X3D>"));
        EXPECT_EQ(fragments.Children().front().innerCount, 0u);
    }
}

} // namespace
} // namespace iotest
