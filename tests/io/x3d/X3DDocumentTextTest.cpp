// An element with more attributes than any node has loses those past the limit before the XML parser,
// which compares each with every earlier one, reads them; the text keeps its lines and the rest of it.
#include "io/x3d/X3DDocumentText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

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
