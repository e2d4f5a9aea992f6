#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TiXmlDocument;

namespace core {

// Long attribute values kept away from the XML parser. TinyXML copies an attribute's text one character
// at a time (about a hundred instructions a byte), and the number lists of a big mesh are nearly all of
// its file. Cut() makes a copy of the document in which every long plain value (ASCII, no entity
// reference, its closing quote found) is a short placeholder naming its stretch of the source; the
// reader takes the value from the source when it reads the attribute.
class X3DLongValues {
public:
    // Shorter values are left to the parser: their copy costs less than the placeholder's round trip.
    static constexpr size_t kMinLength = 64;

    // When a list read in place gives back the memory of the text behind it: in a source of at least
    // smallestSource bytes, every step bytes of a value, and at its end.
    struct ReleasePolicy {
        size_t smallestSource = size_t(16) << 20;
        size_t step = size_t(4) << 20;
    };
    X3DLongValues() = default;
    explicit X3DLongValues(ReleasePolicy policy) : m_policy(policy) {}

    // Answers false, with nothing cut, when no value is long enough, or when the source holds the
    // placeholders' mark byte (0xFF, which no UTF-8 text and no character reference produces). source
    // must outlive this object.
    bool Cut(std::string_view source);
    // The text to parse in place of the source; NUL-terminated and padded as XmlText::ForParser.
    const char* Text() const { return m_text.c_str(); }
    size_t CutCount() const { return m_spans.size(); }

    // True when the parsed document holds every placeholder as a whole attribute value, once each and in
    // order: the parser then read the cut text as it would have read the source, value for value.
    bool Matches(const TiXmlDocument& document) const;

    // The attribute text the source holds for an attribute value of the parsed document: a placeholder's
    // stretch copied into scratch, any other value as it is.
    const char* Resolve(const char* value, std::string& scratch) const;
    // The same for values that must stay valid while the load lasts (names, URLs): each stretch is copied
    // once and kept.
    const char* ResolveKept(const char* value);
    // The line breaks of the source's text that a placeholder stands for (0 for any other value), as the
    // XML parser counts them: the cut text does not hold them. Known for text already given back too.
    size_t LineBreaksIn(const char* value) const;

    // A value read once, without a copy: a placeholder's stretch is ended in the source itself, whose
    // closing quote stands in for the NUL until the guard goes (one guard at a time). A source given to
    // Cut read-only is copied from, as Resolve does.
    class InPlace {
    public:
        InPlace(X3DLongValues& values, const char* value);
        ~InPlace();
        InPlace(const InPlace&) = delete;
        InPlace& operator=(const InPlace&) = delete;
        const char* Text() const { return m_text; }

        // True when the value lies in a writable source big enough for Release to give memory back.
        bool Releasable() const;
        // Gives back the memory of the whole pages of the value's text before read (a position in
        // Text()), counting their line breaks first: nothing may read that text again. Acts every
        // policy step and at the value's end.
        void Release(const char* read);

    private:
        X3DLongValues& m_values;
        // The placeholder's stretch, or none.
        size_t m_span = kNoSpan;
        const char* m_text;
        char* m_end = nullptr;
        char m_saved = 0;
        // A source given read-only is copied from.
        std::string m_copy;
    };
    bool Cut(char* source, size_t size) {
        m_writable = source;
        return Cut(std::string_view(source, size));
    }

private:
    struct Span {
        size_t offset;
        size_t length;
        // Of the stretch, the bytes whose line breaks are counted (in breaks), and those whose pages were
        // given back.
        size_t counted = 0;
        size_t breaks = 0;
        size_t released = 0;
    };
    // The span a placeholder names, or nullptr when value is not one.
    const Span* _Find(const char* value) const;
    static constexpr size_t kNoSpan = ~size_t(0);

    std::string_view m_source;
    char* m_writable = nullptr;
    std::string m_text;
    std::vector<Span> m_spans;
    std::unordered_map<size_t, std::string> m_kept;
    ReleasePolicy m_policy;
};

} // namespace core
