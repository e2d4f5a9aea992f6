#pragma once

#include <string>

namespace core {

class NodeField;

// The text of values and names inside X3D documents: XML attribute text, CDATA sections, and the
// attribute value of every field type that is not a node.
class X3DValueText {
public:
    // &, < and " as entity references (and ' too for single-quoted attributes); line ends and tabs
    // as character references, which a reader's attribute normalisation would otherwise turn into
    // blanks. NUL bytes are left out, and a byte that is not part of a UTF-8 sequence goes as the
    // character reference of its value.
    static std::string EscapeAttribute(const std::string& text, bool singleQuoted = false);
    // A CDATA section holding the text without NUL bytes: "]]>" inside is split across two sections.
    static std::string CData(const std::string& text);
    // One MFString element's inner text: \ and " with a backslash in front.
    static std::string EscapeListElement(const std::string& text);

    // The value of a non-node field between the attribute's quotes; indentation is the current one,
    // which list layouts repeat after each line end. False, with nothing appended, for a type without
    // a value text (the node types among them).
    static bool AppendValue(const NodeField& field, const std::string& indentation, std::string& out);
};

} // namespace core
