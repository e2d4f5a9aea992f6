/*
 * Turns the text of one element straight into TinyXML nodes in a single forward pass, without
 * recursion. An outer loop reads a start tag with its attributes; an inner loop then takes blanks,
 * comments and end tags until the next start tag or until the outermost element closes. Two
 * parallel arrays indexed by depth hold the open elements and their names. X3DMarkupBytes does the
 * byte stepping, and its kRefused result ends the build with false.
 */
#include "io/x3d/X3DPlainElements.h"

#include "io/x3d/X3DMarkupBytes.h"

#include <tinyxml.h>

#include <string>

namespace core {

using Bytes = X3DMarkupBytes;

bool X3DPlainElements::Build(std::string_view text, TiXmlElement& top) {
    const char* const data = text.data();
    const size_t size = text.size();
    // The open elements, each linked to its parent when made: a refused text's elements go with top.
    TiXmlElement* open[kMaxDepth];
    // Their names in the text, for their end tags.
    std::string_view openNames[kMaxDepth];
    size_t depth = 0;
    size_t at = 0;
    // The outer loop takes data[at + 1] for a name start without testing it, so the first tag is
    // tested here and each later one before the break that leads back up.
    if (size < 2 || data[0] != '<' || !Bytes::IsNameStart(data[1]))
        return false;
    for (;;) {
        // at is a '<' with a name's first byte after it.
        const size_t nameEnd = Bytes::NameEnd(data, at + 2, size);
        const std::string_view name(data + at + 1, nameEnd - at - 1);
        TiXmlElement* element = &top;
        if (depth == 0) {
            top.SetValue(std::string(name));
        } else {
            // Linked before anything is read into it, so its parent owns it and an early return
            // needs no delete. depth is at least 1 here: once the outermost element closes, the
            // function returns.
            element = new TiXmlElement(std::string(name));
            open[depth - 1]->LinkEndChild(element);
        }
        at = nameEnd;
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
            const std::string_view attribute = item.name;
            // TinyXML refuses an element that names an attribute twice.
            for (const TiXmlAttribute* earlier = element->FirstAttribute(); earlier;
                 earlier = earlier->Next())
                if (earlier->NameTStr() == attribute)
                    return false;
            const size_t valueBegin = item.at;
            bool ampersand = false;
            if ((at = Bytes::ValueEnd(data, valueBegin, size, Bytes::kRefused, ampersand)) ==
                    Bytes::kRefused ||
                ampersand)
                return false;
            // valueBegin is the opening quote and at is past the closing one: for "10" with its
            // first quote at 20, at is 24, and 24 - 20 - 2 leaves the two bytes of the value.
            element->SetAttribute(std::string(attribute),
                                  std::string(data + valueBegin + 1, at - valueBegin - 2));
        }
        if (!empty) {
            // Only an element that stays open takes a slot, so an empty one is still accepted
            // inside 64 open ones.
            if (depth == kMaxDepth)
                return false;
            openNames[depth] = name;
            open[depth++] = element;
        } else if (depth == 0) {
            // An empty outermost element is the whole text; a byte after it makes the text
            // refused.
            return at == size;
        }
        // The content up to the next start tag: blanks, comments and end tags.
        for (;;) {
            at = Bytes::SkipBlanks(data, at, size);
            if (size - at < 2 || data[at] != '<')
                return false;
            const char next = data[at + 1];
            if (next == '!') {
                const size_t end = Bytes::CommentEnd(data, at, size);
                if (end == Bytes::kRefused)
                    return false;
                auto* comment = new TiXmlComment();
                // The markers take 4 bytes in front and 3 behind: a 9-byte <!--ab--> leaves 2
                // bytes, from offset 4.
                comment->SetValue(std::string(data + at + 4, end - at - 7));
                open[depth - 1]->LinkEndChild(comment);
                at = end;
                continue;
            }
            if (next != '/') {
                if (!Bytes::IsNameStart(next))
                    return false;
                break;
            }
            const std::string_view opened = openNames[depth - 1];
            if ((at = Bytes::EndTagEnd(data, at, size, opened.data(), opened.size())) == Bytes::kRefused)
                return false;
            if (--depth == 0)
                return at == size;
        }
    }
}

} // namespace core
