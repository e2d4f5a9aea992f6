#pragma once

#include <cstddef>
#include <string_view>

class TiXmlElement;

namespace core {

// Builds the tree of an element whose markup holds only elements, attributes with quoted values that hold
// no '&', blanks and comments, as TinyXML's element parse builds it, without the parse: TinyXML looks for
// each kind of markup at every node, reads names and values a byte at a time and appends each byte of a
// value on its own, which is most of a node-heavy world's reading. Such names and values are their bytes
// in the text; every other element is left to TinyXML.
class X3DPlainElements {
public:
    // text: one element, from its '<' to past its last '>'. top is a fresh element; it becomes the text's
    // element. False, with top to be thrown away, for any other text.
    static bool Build(std::string_view text, TiXmlElement& top);

    // Deeper elements are left to TinyXML.
    static constexpr size_t kMaxDepth = 64;
};

} // namespace core
