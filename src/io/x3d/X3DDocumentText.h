#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>

class TiXmlDocument;
class TiXmlElement;
class TiXmlNode;

namespace core {

// Checks and repairs of an X3D document's text before the XML parser reads it (io/SceneFileText reads the
// file; services/text/XmlText bounds its nesting and pads it for the parser).
class X3DDocumentText {
public:
    // Blanks the internal subset of the document type declaration ("<!DOCTYPE X3D ... [ ... ]>"), line
    // ends kept so that messages keep their lines: the XML parser stops at a subset. False when there
    // is none.
    static bool BlankInternalSubset(std::string& text);
    // Blanks the attributes of a start tag past the kMaxAttributes-th, line ends kept: the XML parser
    // compares each attribute with every earlier one of its element. Returns how many elements lost
    // attributes; the first of them is described by firstName and firstLine.
    static size_t CutAttributes(std::string& text, std::string& firstName, size_t& firstLine);
    // The line breaks of [from, to) as the XML parser counts them: "\r\n" and "\n\r" are one.
    static size_t LineBreaks(const char* from, const char* to);

    // Far above the fields of any node with its DEF, USE, containerField and the document's own names.
    static constexpr size_t kMaxAttributes = 256;
};

// The line numbers of a document's elements, for messages. The reader parses without TinyXML's
// position tracking (on a large file that tracking was about a third of the parse); the first line
// asked for reads the same text again with tracking and pairs the two trees element by element.
class X3DElementLines {
public:
    // source must outlive this object and parse to the elements of root: its text, or the cut text it
    // was parsed from (X3DLongValues) with valueBreaks, which answers for an attribute value the line
    // breaks of the value it stands for. root is a document, or an element parsed from source on its
    // own, outside any document. firstLine is the line of the file source starts on (a piece of a
    // document read on its own).
    using ValueBreaks = std::function<size_t(const char* value)>;
    X3DElementLines(const char* source, const TiXmlNode& root, int firstLine = 1, ValueBreaks valueBreaks = {});

    int LineOf(const TiXmlElement& element);

    // Where a text that does not parse goes wrong, as line and position.
    static void ErrorPosition(const char* source, int& line, int& position);

private:
    void _Pair();

    const char* m_source;
    const TiXmlNode& m_root;
    int m_firstLine;
    ValueBreaks m_valueBreaks;
    std::unordered_map<const TiXmlElement*, int> m_lines;
    bool m_paired = false;
};

} // namespace core
