// A plain piece's tree is built without TinyXML's parse: whatever the builder takes must be the tree
// TinyXML's element parse makes of the same text, node for node, and what it cannot build alike it must
// leave to TinyXML.
#include "io/x3d/X3DPlainElements.h"

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace {

using core::X3DPlainElements;

// The tree as text: every node's kind and value, every element's attributes in order, and positions,
// which neither side tracks.
void Describe(const TiXmlNode& node, std::string& out) {
    out += std::to_string(node.Type()) + "[" + node.ValueStr() + "]@" + std::to_string(node.Row()) + "," +
           std::to_string(node.Column());
    if (const TiXmlElement* element = node.ToElement())
        for (const TiXmlAttribute* attribute = element->FirstAttribute(); attribute;
             attribute = attribute->Next())
            out += " " + attribute->NameTStr() + "=[" + attribute->ValueStr() + "]";
    out += "{";
    for (const TiXmlNode* child = node.FirstChild(); child; child = child->NextSibling())
        Describe(*child, out);
    out += "}";
}

// TinyXML's tree of the text as the reader parses a piece, or "refused". TinyXML steps over a UTF-8
// character's whole length, so a text cut short in one must end in zeros, as the reader's texts do.
std::string Parsed(const std::string& text) {
    const std::string padded = text + std::string(4, '\0');
    TiXmlElement element("");
    if (!element.Parse(padded.c_str(), nullptr, TIXML_ENCODING_UTF8))
        return "refused";
    std::string out;
    Describe(element, out);
    return out;
}

std::string Built(const std::string& text) {
    TiXmlElement element("");
    if (!X3DPlainElements::Build(text, element))
        return "refused";
    std::string out;
    Describe(element, out);
    return out;
}

TEST(X3DPlainElements, BuildsTheTreeTinyXmlParses) {
    const std::string nested = [] {
        std::string text;
        for (size_t i = 0; i < X3DPlainElements::kMaxDepth; ++i)
            text += "<G>";
        for (size_t i = 0; i < X3DPlainElements::kMaxDepth; ++i)
            text += "</G>";
        return text;
    }();
    const std::string cases[] = {
        "<A/>",
        "<Transform translation='1 2 3'><Shape><Appearance><Material diffuseColor='1 0 0'/></Appearance>"
        "<Box size='1 1 1'/></Shape></Transform>",
        // Blanks of each kind inside tags and between elements, values quoted both ways with the other
        // quote, markup and line ends inside them, empty values, attributes without a blank between.
        "<A\tb = \"x'y\"\r\n c='<a>\"'\nd=''e=\"\"  >\n\t<B/> <C\n/>\r</A\n>",
        // Comments, also holding markup, before, between and after children; long names and values.
        "<Group><!-- a <B/> --><B/><!----><C/>\n<!-- - -- --></Group>",
        "<ABCDEFGHIJKLMNOPQRSTUVWXYZ "
        "abcdefghijklmnopqrstuvwxyz_0.9-:x='0123456789012345678901234567890123456789'>"
        "<x.y-z:w/></ABCDEFGHIJKLMNOPQRSTUVWXYZ>",
        // Characters past ASCII in names and values.
        "<caf\xC3\xA9 n\xC3\xA9='\xE2\x82\xAC \xF0\x9F\x98\x80'/>",
        nested,
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 100));
        const std::string parsed = Parsed(text);
        ASSERT_NE(parsed, "refused");
        EXPECT_EQ(Built(text), parsed);
    }
}

TEST(X3DPlainElements, LeavesOtherMarkupToTinyXml) {
    const std::string tooDeep = [] {
        std::string text;
        for (size_t i = 0; i <= X3DPlainElements::kMaxDepth; ++i)
            text += "<G>";
        for (size_t i = 0; i <= X3DPlainElements::kMaxDepth; ++i)
            text += "</G>";
        return text;
    }();
    const std::string cases[] = {
        // TinyXML reads these, to other trees than their bytes: references, text, character data, an
        // unquoted value, blanks TinyXML skips and the builder does not follow.
        "<A b='&amp;'/>",
        "<A b='x&#65;'/>",
        "<A>text</A>",
        "<A><![CDATA[x]]></A>",
        "<A b=1/>",
        "<A>\v<B/></A>",
        "< A/>",
        "<A><?pi?></A>",
        "<A><!DOCTYPE x></A>",
        tooDeep,
        // Text after the element, and broken markup TinyXML refuses.
        "<A/><B/>",
        "<A/> ",
        "<A b='1' b='2'/>",
        "<A></B>",
        "<A></AB>",
        "<A/ >",
        "<A b='1>",
        "<A><B></A>",
        "<A><!-- x </A>",
        "<A b>",
        "<A",
        "",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 100));
        EXPECT_EQ(Built(text), "refused");
    }
}

// Texts a few bytes away from plain ones, including ones that cross the 16-byte steps of the name and
// value scans: whatever the builder takes, TinyXML must parse to the same tree.
TEST(X3DPlainElements, AnyTextItTakesParsesToTheSameTree) {
    const std::string seeds[] = {
        "<Transform translation='1 2 3'><Shape><Appearance><Material diffuseColor='1 0 0'/></Appearance>"
        "<Box size='1 1 1'/></Shape></Transform>",
        "<Group DEF='Nineteen_characters'><!-- c --><Transform containerField='children' "
        "translation='0.25 0.50 0.75 0.25 0.50 0.75'/></Group>",
    };
    const std::string bytes = "<>/='\" \t\n!-&;#x\xC3\xA9\x80\xEF\xBB\xBF"
                              "aZ_:.0";
    std::mt19937 random(66);
    int taken = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text = seeds[static_cast<size_t>(round) % std::size(seeds)];
        const int edits = 1 + static_cast<int>(random() % 3);
        for (int i = 0; i < edits; ++i) {
            const size_t at = random() % text.size();
            const char byte = bytes[random() % bytes.size()];
            switch (random() % 3) {
            case 0:
                text[at] = byte;
                break;
            case 1:
                text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), byte);
                break;
            default:
                text.erase(at, 1);
                break;
            }
        }
        const std::string built = Built(text);
        if (built == "refused")
            continue;
        ++taken;
        ASSERT_EQ(built, Parsed(text)) << text;
    }
    // Most edits break the markup; enough of the rest are taken to mean something.
    EXPECT_GT(taken, 1000);
}

} // namespace
