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
    size_t depth = 0;
    size_t at = 0;
    if (size < 2 || data[0] != '<' || !Bytes::IsNameStart(data[1]))
        return false;
    for (;;) {
        // at is a '<' with a name's first byte after it.
        const size_t nameEnd = Bytes::NameEnd(data, at + 2, size);
        const std::string name(data + at + 1, nameEnd - at - 1);
        TiXmlElement* element = &top;
        if (depth == 0) {
            top.SetValue(name);
        } else {
            element = new TiXmlElement(name);
            open[depth - 1]->LinkEndChild(element);
        }
        at = nameEnd;
        bool empty = false;
        for (;;) {
            at = Bytes::SkipBlanks(data, at, size);
            if (at >= size)
                return false;
            const char c = data[at];
            if (c == '>' || c == '/') {
                if (c == '/' && (at + 1 >= size || data[at + 1] != '>'))
                    return false;
                empty = c == '/';
                at += empty ? 2 : 1;
                break;
            }
            if (!Bytes::IsNameStart(c))
                return false;
            const size_t attributeEnd = Bytes::NameEnd(data, at + 1, size);
            const std::string_view attribute(data + at, attributeEnd - at);
            // TinyXML refuses an element that names an attribute twice.
            for (const TiXmlAttribute* earlier = element->FirstAttribute(); earlier;
                 earlier = earlier->Next())
                if (earlier->NameTStr() == attribute)
                    return false;
            at = Bytes::SkipBlanks(data, attributeEnd, size);
            if (at >= size || data[at] != '=')
                return false;
            const size_t valueBegin = Bytes::SkipBlanks(data, at + 1, size);
            bool ampersand = false;
            if ((at = Bytes::ValueEnd(data, valueBegin, size, Bytes::kRefused, ampersand)) ==
                    Bytes::kRefused ||
                ampersand)
                return false;
            element->SetAttribute(std::string(attribute),
                                  std::string(data + valueBegin + 1, at - valueBegin - 2));
        }
        if (!empty) {
            if (depth == kMaxDepth)
                return false;
            open[depth++] = element;
        } else if (depth == 0) {
            return at == size;
        }
        // The content up to the next start tag: blanks, comments and end tags.
        for (;;) {
            at = Bytes::SkipBlanks(data, at, size);
            if (size - at < 2 || data[at] != '<')
                return false;
            const char next = data[at + 1];
            if (next == '!') {
                if (size - at < 4 || data[at + 2] != '-' || data[at + 3] != '-')
                    return false;
                const size_t close = text.find("-->", at + 4);
                if (close == std::string_view::npos)
                    return false;
                auto* comment = new TiXmlComment();
                comment->SetValue(std::string(data + at + 4, close - at - 4));
                open[depth - 1]->LinkEndChild(comment);
                at = close + 3;
                continue;
            }
            if (next != '/') {
                if (!Bytes::IsNameStart(next))
                    return false;
                break;
            }
            const std::string& opened = open[depth - 1]->ValueStr();
            at += 2;
            if (opened.size() > size - at || std::string_view(data + at, opened.size()) != opened)
                return false;
            at = Bytes::SkipBlanks(data, at + opened.size(), size);
            if (at >= size || data[at] != '>')
                return false;
            ++at;
            if (--depth == 0)
                return at == size;
        }
    }
}

} // namespace core
