// An element with more attributes than any node has loses those past the limit before the XML parser,
// which compares each with every earlier one, reads them; the text keeps its lines and the rest of it.
#include "io/x3d/X3DDocumentText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

using core::X3DDocumentText;

std::string Attributes(size_t count, size_t first = 0) {
    std::string text;
    for (size_t i = first; i < first + count; ++i)
        text += " a" + std::to_string(i) + "='" + std::to_string(i) + "'";
    return text;
}

TEST(X3DDocumentText, AttributesPastTheLimitAreBlankedLinesKept) {
    const size_t limit = X3DDocumentText::kMaxAttributes;
    const std::string kept = Attributes(limit);
    // Markup that looks like tags inside comments, character data and values is stepped over; a value may
    // hold a '>' and a line end.
    const std::string head = "<X3D>\n<!-- <A" + Attributes(limit + 5) + "> -->\n<Scene><Script><![CDATA[ if (a <B" +
                             Attributes(limit + 5) + ") ]]></Script>\n";
    const std::string over = "<Transform" + kept + " b='x>\ny' c=\"2\"/>";
    const std::string tail = "\n<Group" + kept + "><Shape" + Attributes(limit + 1) + " /></Group></Scene></X3D>";
    std::string text = head + over + tail;
    std::string name;
    size_t line = 0;
    EXPECT_EQ(X3DDocumentText::CutAttributes(text, name, line), 2u);
    EXPECT_EQ(name, "Transform");
    EXPECT_EQ(line, 4u);
    EXPECT_EQ(text.size(), (head + over + tail).size());
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5);
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_EQ(text.substr(head.size(), 10 + kept.size()), "<Transform" + kept);
    const std::string blanked = text.substr(head.size() + 10 + kept.size());
    EXPECT_EQ(blanked.substr(0, blanked.find("/>")).find_first_not_of(" \n"), std::string::npos) << blanked;
    EXPECT_NE(text.find("<Group" + kept + ">"), std::string::npos);
    EXPECT_NE(text.find("<Shape" + kept + std::string(Attributes(1, limit).size() + 1, ' ') + "/>"), std::string::npos)
        << text;

    // At the limit, or with a tag the count cannot follow, nothing changes.
    for (std::string same : {"<X3D" + kept + "/>", "<X3D" + kept + " b=1" + Attributes(5) + "/>", std::string("<A b='")}) {
        const std::string before = same;
        EXPECT_EQ(X3DDocumentText::CutAttributes(same, name, line), 0u);
        EXPECT_EQ(same, before);
    }
}

} // namespace

namespace {

// The count as the rule says it, a byte at a time: each '<' opens but "</", "<!" and "<?"; "</" and "/>"
// close (never below nothing); the last character starts no pair.
size_t DepthByTheRule(const std::string& text) {
    size_t depth = 0;
    size_t deepest = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        const char c = text[i];
        const char next = text[i + 1];
        if ((c == '<' && next == '/') || (c == '/' && next == '>'))
            depth = depth ? depth - 1 : 0;
        else if (c == '<' && next != '!' && next != '?')
            deepest = std::max(deepest, ++depth);
    }
    return deepest;
}

} // namespace

// The nesting guard counts the same wherever its marks fall: at the ends of the blocks it reads at once,
// as the last character, in runs, and in number text with none for a long stretch.
TEST(X3DDocumentText, NestingDepthCountsEveryMarkWhereverItFalls) {
    const std::string pieces[] = {"<a>", "</a>", "<b/>", "/>", "</>", "<!-- <c -->", "<?p?>", "//", "<<", "1 2 3 ",
                                  "x", "<", "/"};
    std::vector<std::string> texts = {"", "<", "/", "<a", "</", "/>", "<a/>", std::string(70, '<'),
                                      std::string(70, '/') + ">", "<a>" + std::string(5000, '7') + "<b><c/>"};
    // Long stretches without marks, one kind far off while the other comes often, marks right after them.
    for (size_t gap : {127, 128, 129, 200, 1000}) {
        const std::string digits(gap, '7');
        texts.push_back("<a>" + digits + "/>" + digits + "/>" + digits + "<b>" + digits + "</b></a>");
        texts.push_back(digits + "<c" + digits + "/" + digits + "/>/>" + digits + "<d");
        std::string slashes = "<a><b><c>";
        for (int i = 0; i < 20; ++i)
            slashes += digits.substr(0, gap / 3) + "/>" + digits;
        texts.push_back(slashes + "<e>");
    }
    // Every mix of a few pieces, shifted over a block's length so that each mark meets each offset.
    unsigned seed = 1;
    for (int i = 0; i < 400; ++i) {
        std::string text(static_cast<size_t>(i % 37), ' ');
        for (int n = 0; n < 30; ++n) {
            seed = seed * 1103515245u + 12345u;
            text += pieces[(seed >> 16) % std::size(pieces)];
        }
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(X3DDocumentText::NestingDepth(text), DepthByTheRule(text));
    }
    std::string deep;
    for (size_t i = 0; i < X3DDocumentText::kMaxDepth + 1; ++i)
        deep += i % 3 ? "<G>" : "<Group>";
    EXPECT_EQ(X3DDocumentText::NestingDepth(deep), X3DDocumentText::kMaxDepth + 1);
    EXPECT_EQ(X3DDocumentText::NestingDepth(deep + "</G>/><x/>"), X3DDocumentText::kMaxDepth + 1);
}
