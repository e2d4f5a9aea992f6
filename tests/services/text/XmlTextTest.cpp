#include "services/text/XmlText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

using core::XmlText;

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
TEST(XmlText, NestingDepthCountsEveryMarkWhereverItFalls) {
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
        EXPECT_EQ(XmlText::NestingDepth(text), DepthByTheRule(text));
    }
    std::string deep;
    for (size_t i = 0; i < XmlText::kMaxDepth + 1; ++i)
        deep += i % 3 ? "<G>" : "<Group>";
    EXPECT_EQ(XmlText::NestingDepth(deep), XmlText::kMaxDepth + 1);
    EXPECT_EQ(XmlText::NestingDepth(deep + "</G>/><x/>"), XmlText::kMaxDepth + 1);
}
