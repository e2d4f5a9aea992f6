/*
 * Turns VRML and X3D text held in memory into tokens, one for each call of NextToken. An expected
 * token set by the grammar comes first and selects a value reader, a skipper or a bare marker;
 * with none set, the header mode looks for the header line and, once it is found, the main mode
 * reads words, strings and single characters. The scanners share one position and one line count,
 * so code that steps over a line end must also count it. The text ends with a NUL of no character
 * class, which stops word loops without a bounds check.
 */
#include "io/vrml/VRMLLexer.h"

#include "io/vrml/VRMLLexerHost.h"
#include "io/vrml/VRMLTokens.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include <sys/mman.h>
#include <unistd.h>

namespace core {

namespace {

// Bits rather than plain values, since one character may both begin a word and continue one.
enum CharClass : uint8_t {
    kIdFirst = 1,
    kIdNext = 2,
};

// A lookup by byte value, filled at compile time. Bytes outside 0x21 to 0x7E, the terminating NUL
// among them, keep zero bits, so a word ends there.
struct CharTable {
    uint8_t bits[256] = {};
    constexpr CharTable() {
        for (int c = 0x21; c <= 0x7E; ++c) {
            bool excluded = (c >= '0' && c <= '9') || c == '"' || c == '#' || c == '\'' || c == '+' ||
                            c == ',' || c == '-' || c == '.' || c == '[' || c == '\\' || c == ']' ||
                            c == '{' || c == '}';
            if (!excluded)
                bits[c] = kIdFirst | kIdNext;
        }
        // Digits and signs may continue a word but not begin one: "Box-2" is one word, while
        // "2Box" gives '2' alone and then "Box".
        for (int c = '0'; c <= '9'; ++c)
            bits[c] = kIdNext;
        bits[static_cast<int>('+')] = kIdNext;
        bits[static_cast<int>('-')] = kIdNext;
    }
};
constexpr CharTable kChars;

// The cast comes before the indexing because char may be signed, and a byte such as 0xE9 would
// then index below the table.
inline bool IsIdFirst(char c) {
    return (kChars.bits[static_cast<uint8_t>(c)] & kIdFirst) != 0;
}
inline bool IsIdNext(char c) {
    return (kChars.bits[static_cast<uint8_t>(c)] & kIdNext) != 0;
}
struct Keyword {
    const char* text;
    int token;
};
// Matched with case. The X3D access names share the tokens of their VRML97 forms, so the grammar
// sees EventIn for "eventIn" and "inputOnly" alike.
const Keyword kKeywords[] = {
    {"PROFILE", VRMLToken::PROFILE},
    {"COMPONENT", VRMLToken::COMPONENT},
    {"META", VRMLToken::META},
    {"IMPORT", VRMLToken::IMPORT},
    {"EXPORT", VRMLToken::EXPORT},
    {"AS", VRMLToken::AS},
    {"PROTO", VRMLToken::PROTO},
    {"EXTERNPROTO", VRMLToken::EXTERNPROTO},
    {"DEF", VRMLToken::DEF},
    {"USE", VRMLToken::USE},
    {"TO", VRMLToken::TO},
    {"IS", VRMLToken::IS},
    {"ROUTE", VRMLToken::ROUTE},
    {"NULL", VRMLToken::NULL_},
    {"eventIn", VRMLToken::EventIn},
    {"inputOnly", VRMLToken::EventIn},
    {"eventOut", VRMLToken::EventOut},
    {"outputOnly", VRMLToken::EventOut},
    {"field", VRMLToken::Field},
    {"initializeOnly", VRMLToken::Field},
    {"exposedField", VRMLToken::ExposedField},
    {"inputOutput", VRMLToken::ExposedField},
};

// Answers 0 when the word is no keyword, so no token in the table may be 0. Comparing lengths
// first keeps "DEFAULT" from matching "DEF" and keeps memcmp inside both texts.
int KeywordToken(const char* text, size_t length) {
    for (const Keyword& k : kKeywords)
        if (std::strlen(k.text) == length && std::memcmp(k.text, text, length) == 0)
            return k.token;
    return 0;
}

} // namespace

// m_text is taken from m_input, which the class must therefore declare first. With a size of 0,
// scanning answers End until an input is set.
VRMLLexer::VRMLLexer(VRMLLexerHost& host) : m_host(host), m_text(m_input.c_str()) {}

void VRMLLexer::SetInput(std::string text) {
    m_input = std::move(text);
    // Taken after the move: a short string may live inside the string object, and its characters
    // then change address.
    m_text = m_input.c_str();
    m_size = m_input.size();
    m_pos = 0;
    m_released = 0;
}

// Emptying m_input drops the text owned before and leaves m_text different from its buffer, which
// is how _ReleaseRead recognises a borrowed text it must leave alone.
void VRMLLexer::SetInputView(const std::string& text) {
    m_input = std::string();
    m_text = text.c_str();
    m_size = text.size();
    m_pos = 0;
    m_released = 0;
}

void VRMLLexer::_ReleaseRead() {
    // Only the lexer's own text, only a big one, and in steps of a few megabytes.
    constexpr size_t kSmallestText = size_t(16) << 20;
    constexpr size_t kStep = size_t(4) << 20;
    if (m_text != m_input.c_str() || m_size < kSmallestText || m_pos < m_released + kStep)
        return;
    static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t base = reinterpret_cast<uintptr_t>(m_text);
    // The start is rounded up and the end down, since madvise works on whole pages and a partly
    // read page still holds unread text. With 4096-byte pages and a read range from address 10000
    // to 20000, only 12288 to 16384 is given back.
    const uintptr_t from = (base + m_released + page - 1) / page * page;
    const uintptr_t to = (base + m_pos) / page * page;
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
    m_released = m_pos;
}

// Leaves the text and the position alone; SetInput and SetInputView set those.
void VRMLLexer::Reset() {
    m_line = 1;
    m_expect = 0;
    m_headerMode = true;
    m_bracket = false;
    m_tokenText.clear();
    m_string.clear();
}

// Moves to the end even from inside an unfinished string or value, and turns the header mode back
// on for a following input.
int VRMLLexer::EndOfInput() {
    m_pos = m_size;
    m_headerMode = true;
    return VRMLToken::End;
}

bool VRMLLexer::_MatchText(const char* text) const {
    size_t n = std::strlen(text);
    return m_size - m_pos >= n && std::memcmp(m_text + m_pos, text, n) == 0;
}

// Leaves m_line to the caller. CR LF is taken as one end, so line numbers do not depend on the
// style of the file.
bool VRMLLexer::_SkipLineEnd() {
    char c = Cur();
    if (c == '\n') {
        ++m_pos;
        return true;
    }
    if (c == '\r') {
        ++m_pos;
        if (Cur() == '\n')
            ++m_pos;
        return true;
    }
    return false;
}

void VRMLLexer::_SkipComment() {
    while (!AtEnd() && Cur() != '\n' && Cur() != '\r')
        ++m_pos;
    // A comment that ends with the text has no line end, and the count then stays.
    if (_SkipLineEnd())
        ++m_line;
}

void VRMLLexer::_SkipSpace() {
    for (;;) {
        char c = Cur();
        if (IsVrmlBlank(c)) {
            ++m_pos;
        } else if (c == '\n' || c == '\r') {
            _SkipLineEnd();
            ++m_line;
        } else if (c == '#' && !AtEnd()) {
            _SkipComment();
        } else {
            return;
        }
    }
}

int VRMLLexer::NextToken() {
    if (m_expect != 0) {
        const int expect = m_expect;
        // Node values are only announced: no text is consumed, and with the expectation cleared
        // the next call reads the node as ordinary statements.
        if (expect == VRMLToken::SFNode || expect == VRMLToken::MFNode) {
            m_expect = 0;
            return expect;
        }
        if (VRMLToken::IsValueToken(expect) || expect == VRMLToken::ExternprotoUrl)
            return _ScanValue(expect);
        if (expect == VRMLToken::UnknownNode)
            return _ScanSkipNode();
        if (expect == VRMLToken::UnknownField)
            return _ScanSkipField();
        m_host.ReportError("ACK: Bad expectToken");
    }
    return m_headerMode ? _ScanHeader() : _ScanMain();
}

// Collects characters without checking their order: "1.5e-3" is taken whole, but so is "1-2" or a
// lone "e", so a true answer does not promise a valid number.
bool VRMLLexer::TakeNumberText(std::string& text) {
    _SkipSpace();
    const size_t start = m_pos;
    while (!AtEnd() && ((Cur() >= '0' && Cur() <= '9') || Cur() == '.' || Cur() == '+' || Cur() == '-' ||
                        Cur() == 'e' || Cur() == 'E'))
        ++m_pos;
    text.assign(m_text + start, m_pos - start);
    return m_pos > start;
}

int VRMLLexer::_ScanHeader() {
    for (;;) {
        if (AtEnd())
            return EndOfInput();
        char c = Cur();
        if (IsVrmlBlank(c)) {
            ++m_pos;
            continue;
        }
        if (c == '\n' || c == '\r') {
            _SkipLineEnd();
            ++m_line;
            continue;
        }
        // Any other character before the header is answered as its byte value, cast to unsigned so
        // that a byte above 0x7F does not come out negative.
        if (c != '#')
            return static_cast<uint8_t>(m_text[m_pos++]);

        const size_t start = m_pos;
        const char* p = m_text + m_pos;
        size_t restStart = 0;
        int kind = 0;
        if (_MatchText("#X3D ")) {
            // In "#X3D V3.2 utf8" the 'V' moves at to 6, the version takes three characters and "
            // utf8" five, so the rest of the line starts at 14. Without the 'V' it starts at 13. A
            // short line fails at its NUL before any later byte is read.
            size_t at = 5;
            if (p[at] == 'V')
                ++at;
            if (p[at] == '3' && p[at + 1] == '.' && p[at + 2] >= '0' && p[at + 2] <= '9' &&
                std::strncmp(p + at + 3, " utf8", 5) == 0) {
                kind = 1;
                restStart = at + 8;
            }
        } else if (_MatchText("#VRML V2.0 utf8")) {
            kind = 2;
            restStart = 15;
        } else if (_MatchText("#VRML V1.0 ascii")) {
            kind = 3;
            restStart = 16;
        }
        if (kind != 0) {
            // A header counts only with its line end.
            size_t at = m_pos + restStart;
            while (at < m_size && m_text[at] != '\n' && m_text[at] != '\r')
                ++at;
            if (at < m_size) {
                m_pos = at;
                _SkipLineEnd();
                ++m_line;
                if (kind == 3) {
                    m_host.LogWarning("The file being loaded is of type VRML V1.0");
                    m_host.LogWarning("This file format is not supported by this player");
                    return VRMLToken::SFString;
                }
                // Blanks that open the following line are taken too. For X3D the text given to the
                // host runs from the '#' through them, line end included.
                while (IsVrmlBlank(Cur()))
                    ++m_pos;
                if (kind == 1)
                    m_host.SetHeader(std::string(m_text + start, m_pos - start), false);
                else
                    m_host.SetHeader("2.0", true);
                m_headerMode = false;
                m_expect = 0;
                return VRMLToken::Header;
            }
        } else if (_MatchText("#X3D") || _MatchText("#VRML")) {
            // Another version or form of the header: said as such, rather than as a syntax error on
            // whatever line follows it.
            size_t end = m_pos;
            while (end < m_size && m_text[end] != '\n' && m_text[end] != '\r')
                ++end;
            constexpr size_t kLongestShown = 80;
            std::string shown(m_text + m_pos, std::min(end - m_pos, kLongestShown));
            if (end - m_pos > kLongestShown)
                shown += "...";
            m_host.RefuseHeader(shown, m_line);
            // The line end stays unread and the header mode stays on, so the next call counts that
            // line.
            m_pos = end;
            return VRMLToken::SFString;
        }
        // Reached by an ordinary comment and by a supported header that the text ends without a
        // line end; the search then goes on.
        _SkipComment();
    }
}

int VRMLLexer::_ScanMain() {
    for (;;) {
        _SkipSpace();
        if (AtEnd())
            return EndOfInput();
        char c = Cur();
        if (c == '"') {
            ++m_pos;
            m_string.clear();
            if (!_ReadStringBody())
                return EndOfInput();
            m_tokenText = m_string;
            m_string.clear();
            return VRMLToken::QuotedString;
        }
        if (IsIdFirst(c)) {
            const size_t start = m_pos;
            ++m_pos;
            while (IsIdNext(Cur()))
                ++m_pos;
            const size_t length = m_pos - start;
            // A keyword leaves m_tokenText as it was; identifiers and strings replace it.
            if (int keyword = KeywordToken(m_text + start, length))
                return keyword;
            m_tokenText.assign(m_text + start, length);
            return VRMLToken::Identifier;
        }
        // Punctuation and digits come out one at a time as their own value; a number among
        // statements is read through TakeNumberText instead.
        ++m_pos;
        return static_cast<uint8_t>(c);
    }
}

// Appends to m_string, which the caller clears first. A backslash before a quote or another
// backslash is dropped; before any other character, such as 'n', it stays in the string.
bool VRMLLexer::_ReadStringBody() {
    for (;;) {
        if (AtEnd())
            return false;
        char c = Cur();
        if (c == '"') {
            ++m_pos;
            return true;
        }
        if (c == '\\') {
            char next = m_text[m_pos + 1];
            // Script sources too: what an engine reads is the script as its author wrote it.
            if ((next == '"' || next == '\\') && m_pos + 1 < m_size) {
                m_string += next;
                m_pos += 2;
            } else {
                // Only the backslash is taken, so a line end right after it still reaches the
                // branch that counts it.
                m_string += '\\';
                ++m_pos;
            }
            continue;
        }
        if (c == '\n' || c == '\r') {
            _SkipLineEnd();
            ++m_line;
            m_string += '\n';
            continue;
        }
        const size_t start = m_pos;
        while (!AtEnd() && Cur() != '"' && Cur() != '\\' && Cur() != '\n' && Cur() != '\r')
            ++m_pos;
        m_string.append(m_text + start, m_pos - start);
    }
}

void VRMLLexer::_SkipQuotedString() {
    // After the opening quote; an escaped quote does not end it.
    while (!AtEnd()) {
        char c = Cur();
        if (c == '"') {
            ++m_pos;
            return;
        }
        if (c == '\\' && m_pos + 1 < m_size) {
            // The line end is left for the branch below, which counts it; skipping both characters
            // would lose a line.
            if (m_text[m_pos + 1] == '\n' || m_text[m_pos + 1] == '\r') {
                ++m_pos;
                continue;
            }
            m_pos += 2;
            continue;
        }
        if (c == '\n' || c == '\r') {
            _SkipLineEnd();
            ++m_line;
            continue;
        }
        ++m_pos;
    }
}

// Answers when the brace that opened first is closed: in "{ a { } }" the depth goes 1, 2, 1, and
// the last '}' finds 1. Strings and comments are stepped over whole, so braces in them do not
// count.
int VRMLLexer::_ScanSkipNode() {
    int depth = 0;
    while (!AtEnd()) {
        char c = Cur();
        if (c == '{') {
            ++depth;
            ++m_pos;
        } else if (c == '}') {
            ++m_pos;
            if (depth-- == 1) {
                m_expect = 0;
                m_headerMode = false;
                return VRMLToken::UnknownNode;
            }
        } else if (c == '"') {
            ++m_pos;
            _SkipQuotedString();
        } else if (c == '#') {
            _SkipComment();
        } else if (c == '\n' || c == '\r') {
            _SkipLineEnd();
            ++m_line;
        } else {
            ++m_pos;
        }
    }
    return EndOfInput();
}

// Pure lookahead: the position and the line count stay, and line ends passed here are counted when
// they are skipped for real.
bool VRMLLexer::_NextIsBrace(size_t at) const {
    while (at < m_size) {
        const char c = m_text[at];
        if (IsVrmlBlank(c) || c == '\n' || c == '\r') {
            ++at;
        } else if (c == '#') {
            while (at < m_size && m_text[at] != '\n' && m_text[at] != '\r')
                ++at;
        } else {
            return c == '{';
        }
    }
    return false;
}

// Takes one step of a value per call. For "DEF A Box { }" the first call takes "DEF A", the second
// takes "Box" because of the brace after it, and _ScanSkipField then follows the braces.
bool VRMLLexer::_SkipNodeValueWord() {
    size_t end = m_pos;
    while (end < m_size && IsIdNext(m_text[end]))
        ++end;
    const std::string_view word(m_text + m_pos, end - m_pos);
    if (word == "DEF" || word == "USE") {
        // The keyword and the name after it; after DEF the node type and its body follow.
        m_pos = end;
        _SkipSpace();
        while (IsIdNext(Cur()))
            ++m_pos;
        return true;
    }
    if (word == "IS") {
        // The interface field's name after it belongs to the value too.
        m_pos = end;
        _SkipSpace();
        while (IsIdNext(Cur()))
            ++m_pos;
        return true;
    }
    // The only bare words a field value can be; a value word read as the next field name would be
    // reported as another unknown field.
    if (word == "NULL" || word == "TRUE" || word == "FALSE" || _NextIsBrace(end)) {
        m_pos = end;
        return true;
    }
    return false;
}

int VRMLLexer::_ScanSkipField() {
    int depth = 0;
    int brackets = 0;
    while (!AtEnd()) {
        char c = Cur();
        // A node value (DEF, USE, NULL or a type name before its body), TRUE, FALSE, an IS link and a
        // bracketed list are skipped whole; any other word is the next field name.
        if (depth == 0 && brackets == 0 && IsIdFirst(c) && _SkipNodeValueWord())
            continue;
        // The ending character is not consumed. A '}' at depth 0 belongs to the enclosing node and
        // ends the value even inside an open '['. A ']' with no list open ends it only after
        // SkipDeclaredValue; otherwise it is passed over.
        if (depth == 0 && (c == '}' || (brackets == 0 && (IsIdFirst(c) || (c == ']' && m_skipEndsAtBracket))))) {
            m_expect = 0;
            m_headerMode = false;
            m_skipEndsAtBracket = false;
            return VRMLToken::UnknownField;
        }
        // Brackets are counted only outside braces; those inside belong to fields of the nested
        // node and go by with it.
        if (c == '[' && depth == 0) {
            ++brackets;
            ++m_pos;
        } else if (c == ']' && depth == 0 && brackets > 0) {
            --brackets;
            ++m_pos;
        } else if (c == '{') {
            ++depth;
            ++m_pos;
        } else if (c == '}') {
            --depth;
            ++m_pos;
        } else if (c == '"') {
            ++m_pos;
            _SkipQuotedString();
        } else if (c == '#') {
            _SkipComment();
        } else if (c == '\n' || c == '\r') {
            _SkipLineEnd();
            ++m_line;
        } else if (IsIdFirst(c)) {
            while (IsIdNext(Cur()))
                ++m_pos;
        } else if ((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-') {
            // A number, its exponent included, so that "1e5" is not read as an identifier; "0x1F" alike.
            if (c == '0' && (m_text[m_pos + 1] == 'x' || m_text[m_pos + 1] == 'X') &&
                std::isxdigit(static_cast<unsigned char>(m_text[m_pos + 2]))) {
                m_pos += 2;
                while (std::isxdigit(static_cast<unsigned char>(Cur())))
                    ++m_pos;
                continue;
            }
            ++m_pos;
            while ((Cur() >= '0' && Cur() <= '9') || Cur() == '.')
                ++m_pos;
            if ((Cur() == 'e' || Cur() == 'E')) {
                // The 'e' joins the number only when a digit follows, after an optional sign. In
                // "2em" it is left to begin a word.
                size_t at = m_pos + 1;
                if (m_text[at] == '+' || m_text[at] == '-')
                    ++at;
                if (m_text[at] >= '0' && m_text[at] <= '9') {
                    m_pos = at;
                    while (Cur() >= '0' && Cur() <= '9')
                        ++m_pos;
                }
            }
        } else {
            ++m_pos;
        }
    }
    return EndOfInput();
}

} // namespace core
