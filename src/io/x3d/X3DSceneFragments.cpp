/*
 * Scans a document's text once, without building a tree, and records where the children of its
 * Scene lie as byte offsets. Find() steps past the prolog, then _Element and _Content call each
 * other down the tags, all moving the shared position m_at. Once the Scene has been met, _Content
 * first tries the flat loop of _PlainElement on each element and falls back to the recursion when
 * that gives up. m_inner grows during both, so whoever abandons an attempt cuts it back to the
 * size it had before. Any false travels straight up to Find(), which drops what was collected.
 */
#include "io/x3d/X3DSceneFragments.h"

#include "io/x3d/X3DMarkupBytes.h"

#include <algorithm>

namespace core {

using Bytes = X3DMarkupBytes;

// Resets the results of an earlier call first, so one object can scan several texts. The offsets
// recorded count from the start of text, a byte order mark included, and mean nothing without that
// same text.
bool X3DSceneFragments::Find(std::string_view text, size_t maxAttributes, size_t longValue) {
    const size_t end = text.find('\0');
    m_text = end == std::string_view::npos ? text : text.substr(0, end);
    m_at = 0;
    m_maxAttributes = maxAttributes;
    m_longValue = longValue;
    m_contentBegin = m_contentEnd = 0;
    m_sceneFound = m_done = false;
    m_ampersands = 0;
    m_children.clear();
    m_inner.clear();
    // A well-formed document without a Scene passes _Element but leaves m_done false, so it is
    // refused as well.
    if (!_Prolog() || !_Element(0) || !m_done) {
        m_children.clear();
        m_inner.clear();
        return false;
    }
    return true;
}

bool X3DSceneFragments::_Prolog() {
    if (_At("\xEF\xBB\xBF"))
        m_at += 3;
    for (;;) {
        _SkipBlanks();
        if (_At("<!--")) {
            if (!_PastMarker(m_at + 4, "-->"))
                return false;
        } else if (_At("<?") || _At("<!DOCTYPE")) {
            // The parser ends both at their first '>'.
            const size_t close = m_text.find('>', m_at);
            // A '[' opens a DOCTYPE's internal subset, whose declarations have their own '>', so
            // the first '>' would not be the end.
            if (close == std::string_view::npos || m_text.substr(m_at, close - m_at).find('[') != std::string_view::npos)
                return false;
            // The XML declaration's parser reads a quoted value past a '>' in it.
            const std::string_view tag = m_text.substr(m_at, close - m_at);
            const auto count = [tag](char quote) { return std::count(tag.begin(), tag.end(), quote); };
            // In <?xml version="a?>b"?> the first '>' does follow a '?', but only one double quote
            // stands before it; the odd count shows that a value is still open.
            if (m_text[m_at + 1] == '?' && (m_text[close - 1] != '?' || count('"') % 2 != 0 || count('\'') % 2 != 0))
                return false;
            m_at = close + 1;
        } else {
            return _At("<") && m_at + 1 < m_text.size() && Bytes::IsNameStart(m_text[m_at + 1]);
        }
    }
}

// depth is 0 for the document's root, 1 for the root's children, where the Scene is looked for,
// and 2 for the Scene's children. Only the first Scene at depth 1 counts; one nested deeper is an
// ordinary element.
bool X3DSceneFragments::_Element(size_t depth) {
    std::string_view name;
    bool empty = false;
    if (!_StartTag(name, empty))
        return false;
    const bool scene = depth == 1 && !m_sceneFound && name == "Scene";
    if (scene) {
        m_sceneFound = true;
        // An empty scene has nothing to read in pieces.
        if (empty)
            return false;
        m_contentBegin = m_at;
    }
    return empty || _Content(name, depth, scene);
}

bool X3DSceneFragments::_StartTag(std::string_view& name, bool& empty) {
    ++m_at; // '<'
    if (!_Name(name))
        return false;
    // One vector serves every tag to spare allocations. That works because its names are compared
    // before the tag returns, ahead of any nested tag that clears it.
    m_attributes.clear();
    // The tag's bytes are stepped on a local position: a store to m_at might change the bytes they read,
    // as far as the compiler knows, so the member would be written and read again for every byte.
    const char* const data = m_text.data();
    const size_t size = m_text.size();
    size_t at = m_at;
    for (;;) {
        const Bytes::TagItem item = Bytes::NextTagItem(data, at, size);
        if (item.at == Bytes::kRefused)
            return false;
        if (item.closed) {
            empty = item.empty;
            m_at = item.at;
            return m_attributes.size() < 2 || _NamesDiffer();
        }
        m_attributes.push_back(item.name);
        // Tested after the push, so with a limit of 3 the fourth attribute refuses the text.
        if (m_attributes.size() > m_maxAttributes)
            return false;
        m_at = item.at;
        if (!_Value())
            return false;
        at = m_at;
    }
}

bool X3DSceneFragments::_NamesDiffer() {
    // The parser refuses an element that names an attribute twice; sorted, a name met twice is adjacent.
    if (m_attributes.size() == 2)
        return m_attributes[0] != m_attributes[1];
    std::sort(m_attributes.begin(), m_attributes.end());
    return std::adjacent_find(m_attributes.begin(), m_attributes.end()) == m_attributes.end();
}

// Reads from just past a start tag to just past the end tag that matches name. For the Scene it
// fills m_children; for a child of the Scene it leaves a Span in m_lastContent, which the Scene's
// own _Content, one call up, picks up.
bool X3DSceneFragments::_Content(std::string_view name, size_t depth, bool scene) {
    // The content of a child of the Scene: its own children are noted while it holds only elements,
    // blanks and comments.
    const bool child = depth == 2 && m_sceneFound && !m_done;
    const size_t innerFirst = m_inner.size();
    const size_t contentBegin = m_at;
    bool plain = child;
    for (;;) {
        // Past the Scene's end the parser of the rest of the document checks it.
        if (m_done)
            return true;
        if (m_at >= m_text.size())
            return false;
        if (m_text[m_at] != '<') {
            if (!scene) {
                const size_t from = m_at;
                if (!_Text())
                    return false;
                // Blank text between elements keeps the child splittable. The first other byte
                // ends that for good, since reading the inner elements one at a time would lose
                // the text.
                if (plain)
                    for (size_t at = from; at < m_at && plain; ++at)
                        plain = Bytes::IsBlank(static_cast<unsigned char>(m_text[at]));
            } else if (Bytes::IsBlank(static_cast<unsigned char>(m_text[m_at]))) {
                ++m_at;
            } else {
                return false;
            }
            continue;
        }
        // Start and end tags, nearly all of the markup, are told from the rest by their second byte.
        const char next = m_at + 1 < m_text.size() ? m_text[m_at + 1] : '\0';
        if (next == '/') {
            const size_t endTag = m_at;
            m_at += 2;
            // The end tag's name is the start tag's, whole: the same bytes and no name character after.
            const char* const data = m_text.data();
            const size_t size = m_text.size();
            // The '/' was inside the text, so m_at is at most size here and the subtraction cannot
            // wrap.
            if (name.size() > size - m_at ||
                !Bytes::SameBytes(data + m_at, name.data(), name.size(), data, size))
                return false;
            m_at += name.size();
            // Without this test </Shapes> would close Shape, as its first five bytes agree.
            if (m_at < size && Bytes::IsNameChar(data[m_at]))
                return false;
            _SkipBlanks();
            if (!_At(">"))
                return false;
            ++m_at;
            if (scene) {
                m_contentEnd = endTag;
                m_done = true;
            }
            if (child) {
                // begin and end are only placeholders here; the caller sets them to the whole
                // element. innerFirst and the count pick out the entries added to m_inner since
                // this content began.
                m_lastContent = {contentBegin, endTag, contentBegin, endTag, innerFirst, m_inner.size() - innerFirst};
                // Entries noted before the text or CDATA section turned up are taken back, and a
                // count of 0 tells the caller to keep the child whole.
                if (!plain) {
                    m_inner.resize(innerFirst);
                    m_lastContent.innerCount = 0;
                }
            }
            return true;
        }
        if (next == '!' && _At("<!--")) {
            if (!_PastMarker(m_at + 4, "-->"))
                return false;
            continue;
        }
        if (next == '!' && _At("<![CDATA[")) {
            if (scene || !_PastMarker(m_at + 9, "]]>"))
                return false;
            plain = false;
            continue;
        }
        if (m_at + 1 >= m_text.size() || !Bytes::IsNameStart(m_text[m_at + 1]))
            return false;
        const size_t begin = m_at;
        const size_t innerBefore = m_inner.size();
        const size_t ampersandsBefore = m_ampersands;
        // An empty child such as <Shape/> has no content to describe, so the zero innerCount set
        // here is what the Scene then sees. A child with content overwrites it at its end tag,
        // after all elements nested in it.
        m_lastContent = Span{0, 0};
        // Inside the Scene nearly every element is plain markup, which one loop follows; the steps above
        // read the others, and the elements of the rest of the document.
        bool plainMarkup = m_sceneFound && _PlainElement(scene);
        if (!plainMarkup) {
            // The failed attempt may have noted some inner elements already; left in place, they
            // would be there twice once _Element reads the same stretch again from the unmoved
            // m_at.
            m_inner.resize(innerBefore);
            if (!_Element(depth + 1))
                return false;
        }
        // The loop accepts values with a '&', but X3DPlainElements does not. A count that moved
        // during this element therefore clears its flag.
        plainMarkup = plainMarkup && m_ampersands == ampersandsBefore;
        if (child && plain)
            m_inner.push_back(_Plain(Span{begin, m_at}, plainMarkup));
        if (scene) {
            Span span = m_lastContent;
            span.begin = begin;
            span.end = m_at;
            // 65535 bytes stay in one piece and 65536 are split. A child kept whole gives its
            // m_inner entries back, so the list holds only children of split elements.
            if (span.innerCount == 0 || m_at - begin < kSplitBytes) {
                m_inner.resize(innerBefore);
                span = Span{begin, m_at};
            }
            m_children.push_back(_Plain(span, plainMarkup));
        }
    }
}

// Keeps its own position and stores m_at only on success, which lets the caller try the same
// element again. Open elements live in fixed arrays instead of recursion, so a 65th open level or
// a 17th attribute ends the attempt, though not the scan.
bool X3DSceneFragments::_PlainElement(bool sceneChild) {
    const char* const data = m_text.data();
    const size_t size = m_text.size();
    // The open elements' names, for their end tags, and the names of the start tag being read; only what
    // was stored is read.
    const char* openNames[kPlainDepth];
    size_t openLengths[kPlainDepth];
    size_t depth = 0;
    const char* attributeNames[kPlainAttributes];
    size_t attributeLengths[kPlainAttributes];
    const size_t innerFirst = m_inner.size();
    size_t contentBegin = 0;
    size_t childBegin = 0;
    size_t childAmpersands = 0;
    // at is a '<' with a name's first byte after it.
    size_t at = m_at;
    for (;;) {
        const size_t tagBegin = at;
        const size_t ampersandsBefore = m_ampersands;
        const size_t nameEnd = Bytes::NameEnd(data, at + 2, size);
        const std::string_view name(data + at + 1, nameEnd - at - 1);
        at = nameEnd;
        size_t count = 0;
        bool empty = false;
        for (;;) {
            const Bytes::TagItem item = Bytes::NextTagItem(data, at, size);
            if (item.at == Bytes::kRefused)
                return false;
            if (item.closed) {
                empty = item.empty;
                at = item.at;
                break;
            }
            // Either limit only gives up the fast way. _StartTag then reads the tag again and
            // refuses the text if m_maxAttributes was the one exceeded.
            if (count == kPlainAttributes || count == m_maxAttributes)
                return false;
            const std::string_view attribute = item.name;
            for (size_t i = 0; i < count; ++i)
                if (std::string_view(attributeNames[i], attributeLengths[i]) == attribute)
                    return false;
            attributeNames[count] = attribute.data();
            attributeLengths[count++] = attribute.size();
            bool ampersand = false;
            at = Bytes::ValueEnd(data, item.at, size, m_longValue, ampersand);
            if (at == Bytes::kRefused)
                return false;
            m_ampersands += ampersand ? 1 : 0;
        }
        if (depth == 0 && empty) {
            m_at = at;
            return true;
        }
        // At depth 1 a start tag belongs to a direct child of the Scene's child. An empty one is
        // complete and noted now; another waits for its end tag. One childBegin is enough, because
        // only one such child can be open at a time.
        if (sceneChild && depth == 1) {
            if (empty) {
                m_inner.push_back(_Plain(Span{tagBegin, at}, m_ampersands == ampersandsBefore));
            } else {
                childBegin = tagBegin;
                childAmpersands = ampersandsBefore;
            }
        }
        if (!empty) {
            if (depth == kPlainDepth)
                return false;
            openNames[depth] = name.data();
            openLengths[depth++] = name.size();
            if (depth == 1)
                contentBegin = at;
        }
        // The content up to the next start tag: blanks, comments and end tags.
        for (;;) {
            at = Bytes::SkipBlanks(data, at, size);
            if (size - at < 2 || data[at] != '<')
                return false;
            const char next = data[at + 1];
            if (next == '!') {
                if ((at = Bytes::CommentEnd(data, at, size)) == Bytes::kRefused)
                    return false;
                continue;
            }
            if (next != '/') {
                if (!Bytes::IsNameStart(next))
                    return false;
                break;
            }
            const size_t endTag = at;
            at = Bytes::EndTagEnd(data, at, size, openNames[depth - 1], openLengths[depth - 1]);
            if (at == Bytes::kRefused)
                return false;
            // For <Group><Shape/><A><B/></A></Group> at offset 0, the content runs from 7 to 26
            // and the inner elements are 7 to 15 and 15 to 26. B starts at depth 2 and is not
            // noted.
            if (--depth == 0) {
                if (sceneChild)
                    m_lastContent = {contentBegin, endTag, contentBegin, endTag, innerFirst,
                                     m_inner.size() - innerFirst};
                m_at = at;
                return true;
            }
            if (sceneChild && depth == 1)
                m_inner.push_back(_Plain(Span{childBegin, at}, m_ampersands == childAmpersands));
        }
    }
}

X3DSceneFragments::Span X3DSceneFragments::_Plain(Span span, bool plainMarkup) {
    span.plainMarkup = plainMarkup;
    return span;
}

// Stops at the next '<' or at the end of the text, which _Content then refuses as an unclosed
// element. Plain ASCII is stepped over here; a '&' or a byte from 0x80 up goes to CharacterEnd.
bool X3DSceneFragments::_Text() {
    while (m_at < m_text.size()) {
        size_t at = m_at;
        unsigned char c = 0;
        while (at < m_text.size() && (c = static_cast<unsigned char>(m_text[at])) < 0x80 && c != '&' &&
               c != '<')
            ++at;
        if (at >= m_text.size() || c == '<') {
            m_at = at;
            return true;
        }
        if ((m_at = Bytes::CharacterEnd(m_text.data(), at, m_text.size())) == Bytes::kRefused)
            return false;
    }
    return true;
}

// The ampersand flag is dropped: an element read this way never gets plainMarkup, so nothing would
// ask for it.
bool X3DSceneFragments::_Value() {
    bool ampersand = false;
    const size_t end = Bytes::ValueEnd(m_text.data(), m_at, m_text.size(), m_longValue, ampersand);
    if (end == Bytes::kRefused)
        return false;
    m_at = end;
    return true;
}

// The name is a view into m_text, not a copy, and _Content compares it with the end tag after all
// the content between has been read.
bool X3DSceneFragments::_Name(std::string_view& name) {
    const size_t begin = m_at;
    if (m_at >= m_text.size() || !Bytes::IsNameStart(m_text[m_at]))
        return false;
    m_at = Bytes::NameEnd(m_text.data(), m_at + 1, m_text.size());
    name = m_text.substr(begin, m_at - begin);
    return true;
}

// from lies past the opening marker, so the dashes of <!--> cannot also serve as its end.
bool X3DSceneFragments::_PastMarker(size_t from, std::string_view marker) {
    const size_t found = m_text.find(marker, from);
    if (found == std::string_view::npos)
        return false;
    m_at = found + marker.size();
    return true;
}

void X3DSceneFragments::_SkipBlanks() {
    m_at = Bytes::SkipBlanks(m_text.data(), m_at, m_text.size());
}

} // namespace core
