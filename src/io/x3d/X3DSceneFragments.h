#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace core {

// The children of a document's Scene element as stretches of its text, so that the reader can parse and
// read them one at a time. A whole-document tree of a big world is many times the size of the processor's
// caches: each of its elements was written by the parse, read again by the walk and freed with the
// document, each time from memory, and the cost per element grew with the file.
//
// Find() answers true only for a text that the XML parser reads piece by piece exactly as it reads it
// whole: the scan follows the tags as the parser reads them up to the Scene's end (names, each attribute
// once with a quoted value, end tags that match, comments, character data), steps over UTF-8 characters
// as the parser does, and refuses what it does not follow (text or declarations between the Scene's
// children, unquoted values, malformed characters or character references, which the parser looks for past
// the value that holds them). A refused text is read whole.
class X3DSceneFragments {
public:
    struct Span {
        size_t begin;
        size_t end;
        // A big child with nothing but elements, blanks and comments in it: its content's stretch and its
        // own children (inner, from innerFirst), which can be read one at a time as well.
        size_t contentBegin = 0;
        size_t contentEnd = 0;
        size_t innerFirst = 0;
        size_t innerCount = 0;
        // Markup that X3DPlainElements builds: elements, attributes whose values hold no '&', blanks and
        // comments.
        bool plainMarkup = false;
    };

    // A child of the Scene this long or longer has its own children found (a world that is one big
    // group); smaller ones are read whole.
    static constexpr size_t kSplitBytes = size_t(1) << 16;

    // text ends at its first zero byte. A start tag with more than maxAttributes attributes, or an attribute
    // value of longValue bytes or more, is refused too.
    bool Find(std::string_view text, size_t maxAttributes = kNoLimit, size_t longValue = kNoLimit);

    static constexpr size_t kNoLimit = ~size_t(0);

    // The Scene's content, between its start tag and its end tag.
    size_t ContentBegin() const { return m_contentBegin; }
    size_t ContentEnd() const { return m_contentEnd; }
    // Each child element of the Scene, from its '<' to past its last '>'.
    const std::vector<Span>& Children() const { return m_children; }
    // The children of the big children, as Span::innerFirst and innerCount name them.
    const std::vector<Span>& Inner() const { return m_inner; }

private:
    bool _Prolog();
    bool _Element(size_t depth);
    bool _StartTag(std::string_view& name, bool& empty);
    bool _NamesDiffer();
    bool _Content(std::string_view name, size_t depth, bool scene);
    bool _Text();
    // An element inside the Scene (at m_at, a '<' and a name) whose markup is only elements, attributes,
    // blanks and comments, followed by one loop: what the steps above would find, for a child of the Scene
    // (sceneChild) its content's Span in m_lastContent and its own children in m_inner. False where it
    // meets anything else, with m_at and m_lastContent as they were and m_inner to be cut back; the steps
    // above then read the element.
    bool _PlainElement(bool sceneChild);
    static Span _Plain(Span span, bool plainMarkup);
    static constexpr size_t kPlainDepth = 64;
    static constexpr size_t kPlainAttributes = 16;
    // The steps of every tag, inlined where they are taken.
    inline bool _Value();
    inline bool _Name(std::string_view& name);
    bool _PastMarker(size_t from, std::string_view marker);
    inline void _SkipBlanks();
    // The first byte decides nearly every time, without a compare of the whole marker.
    bool _At(std::string_view marker) const {
        return m_at < m_text.size() && m_text[m_at] == marker[0] &&
               m_text.substr(m_at, marker.size()) == marker;
    }

    std::string_view m_text;
    size_t m_at = 0;
    size_t m_maxAttributes = kNoLimit;
    size_t m_longValue = kNoLimit;
    size_t m_contentBegin = 0;
    size_t m_contentEnd = 0;
    bool m_sceneFound = false;
    bool m_done = false;
    std::vector<Span> m_children;
    std::vector<Span> m_inner;
    // What the content of the Scene's child just read held, for its Span.
    Span m_lastContent{0, 0};
    // The values with a '&' that _PlainElement met, so that an element's can be told.
    size_t m_ampersands = 0;
    // The attribute names of the start tag being read.
    std::vector<std::string_view> m_attributes;
};

} // namespace core
