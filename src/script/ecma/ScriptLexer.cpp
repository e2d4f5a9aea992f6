#include "script/ecma/ScriptLexer.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "script/ecma/ScriptTokens.h"

namespace core {

namespace {

namespace T = ScriptToken;

bool IsLexBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

bool IsLexDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsLexHexDigit(char c) {
    return IsLexDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool IsNamePart(char c) {
    return IsNameStart(c) || IsLexDigit(c);
}

struct LexKeyword {
    const char* text;
    int token;
};

const LexKeyword kLexKeywords[] = {
    {"if", T::If},           {"else", T::Else},         {"while", T::While},
    {"with", T::With},       {"do", T::Do},             {"for", T::For},
    {"in", T::In},           {"return", T::Return},     {"continue", T::Continue},
    {"switch", T::Switch},   {"break", T::Break},       {"case", T::Case},
    {"default", T::Default}, {"null", T::Null},         {"this", T::This},
    {"function", T::Function}, {"new", T::New},         {"var", T::Var},
    {"try", T::Try},         {"catch", T::Catch},       {"finally", T::Finally},
    {"throw", T::Throw},     {"typeof", T::Typeof},     {"void", T::Void},
};

// Operators longest first, so the first that matches is the longest match.
const LexKeyword kLexOperators[] = {
    {">>>=", T::UnsignedShiftRightAssign},
    {"===", T::StrictEqual}, {"!==", T::StrictNotEqual}, {"<<=", T::ShiftLeftAssign},
    {">>=", T::ShiftRightAssign}, {">>>", T::UnsignedShiftRight},
    {"++", T::PlusPlus}, {"--", T::MinusMinus}, {"+=", T::PlusAssign}, {"-=", T::MinusAssign},
    {"*=", T::TimesAssign}, {"/=", T::DivideAssign}, {"&=", T::AndAssign}, {"|=", T::OrAssign},
    {"==", T::Equal}, {"!=", T::NotEqual}, {"%=", T::ModuloAssign}, {"^=", T::XorAssign},
    {"<=", T::LessOrEqual}, {">=", T::GreaterOrEqual}, {"||", T::OrOr}, {"&&", T::AndAnd},
    {"<<", T::ShiftLeft}, {">>", T::ShiftRight},
};

// Length of an exponent part ([eE][-+]?[0-9]+) at pos, or 0.
size_t ExponentLength(const std::string& s, size_t pos) {
    if (pos >= s.size() || (s[pos] != 'e' && s[pos] != 'E'))
        return 0;
    size_t p = pos + 1;
    if (p < s.size() && (s[p] == '+' || s[p] == '-'))
        ++p;
    size_t digits = p;
    while (p < s.size() && IsLexDigit(s[p]))
        ++p;
    return p > digits ? p - pos : 0;
}

} // namespace

ScriptLexer::ScriptLexer(const std::string& text, uint32_t firstLine) : m_source(text), m_line(firstLine) {}

int ScriptLexer::NextToken() {
    const std::string& s = m_source;
    for (;;) {
        if (m_pos >= s.size())
            return T::EndOfScript;
        char c = s[m_pos];
        if (c == '\0')
            return T::EndOfScript;
        if (IsLexBlank(c)) {
            ++m_pos;
            continue;
        }
        if (c == '\n') {
            ++m_line;
            ++m_pos;
            continue;
        }
        if (c == '/' && m_pos + 1 < s.size() && s[m_pos + 1] == '/') {
            _SkipLineComment();
            continue;
        }
        if (c == '/' && m_pos + 1 < s.size() && s[m_pos + 1] == '*') {
            if (!_SkipBlockComment())
                return T::EndOfScript;
            continue;
        }
        if (IsLexDigit(c) || (c == '.' && m_pos + 1 < s.size() && IsLexDigit(s[m_pos + 1])))
            return _ScanNumber();
        if (IsNameStart(c))
            return _ScanName();
        if (c == '\'') {
            ++m_pos;
            return _ScanString(Quote::Single);
        }
        // The reader of a scene gives the script without the escapes of its quoted url.
        if (c == '"') {
            ++m_pos;
            return _ScanString(Quote::Double);
        }
        if (c == '\\' && m_pos + 1 < s.size() && s[m_pos + 1] == '"') {
            m_pos += 2;
            return _ScanString(Quote::EscapedDouble);
        }
        for (const LexKeyword& op : kLexOperators) {
            size_t length = std::strlen(op.text);
            if (s.compare(m_pos, length, op.text) == 0) {
                m_pos += length;
                return op.token;
            }
        }
        ++m_pos;
        return static_cast<unsigned char>(c);
    }
}

int ScriptLexer::_ScanName() {
    size_t start = m_pos;
    while (m_pos < m_source.size() && IsNamePart(m_source[m_pos]))
        ++m_pos;
    m_text.assign(m_source, start, m_pos - start);
    if (m_text == "true" || m_text == "TRUE" || m_text == "false" || m_text == "FALSE") {
        m_boolean = m_text[0] == 't' || m_text[0] == 'T';
        return T::BooleanValue;
    }
    for (const LexKeyword& keyword : kLexKeywords)
        if (m_text == keyword.text)
            return keyword.token;
    return T::Identifier;
}

int ScriptLexer::_ScanNumber() {
    const std::string& s = m_source;
    size_t start = m_pos;
    size_t p = start;
    while (p < s.size() && IsLexDigit(s[p]))
        ++p;
    size_t integerEnd = p;
    // The candidates of longest match: decimal integer, hexadecimal integer, float.
    size_t hexEnd = 0;
    if (integerEnd - start == 1 && s[start] == '0' && p < s.size() && (s[p] == 'x' || s[p] == 'X')) {
        hexEnd = p + 1;
        while (hexEnd < s.size() && IsLexHexDigit(s[hexEnd]))
            ++hexEnd;
    }
    size_t floatEnd = 0;
    if (p < s.size() && s[p] == '.') {
        size_t q = p + 1;
        while (q < s.size() && IsLexDigit(s[q]))
            ++q;
        // ".e5" after no digits at all is not a float; "5." is.
        if (q > p + 1 || integerEnd > start)
            floatEnd = q + ExponentLength(s, q);
    } else if (integerEnd > start) {
        size_t exponent = ExponentLength(s, p);
        if (exponent)
            floatEnd = p + exponent;
    }
    if (hexEnd > integerEnd && hexEnd >= floatEnd) {
        double value = 0;
        for (size_t i = start + 2; i < hexEnd; ++i) {
            char h = s[i];
            int digit = IsLexDigit(h) ? h - '0' : (h | 0x20) - 'a' + 10;
            value = value * 16 + digit;
        }
        m_pos = hexEnd;
        m_isInteger = value <= 9007199254740992.0;
        m_integer = m_isInteger ? static_cast<int64_t>(value) : 0;
        m_double = value;
        return T::IntegerValue;
    }
    if (floatEnd > integerEnd) {
        m_double = std::strtod(std::string(s, start, floatEnd - start).c_str(), nullptr);
        m_isInteger = false;
        m_pos = floatEnd;
        return T::FloatValue;
    }
    // Leading zeros are decimal: 010 is ten.
    double value = 0;
    for (size_t i = start; i < integerEnd; ++i)
        value = value * 10 + (s[i] - '0');
    m_isInteger = value <= 9007199254740992.0;
    if (m_isInteger) {
        int64_t exact = 0;
        for (size_t i = start; i < integerEnd; ++i)
            exact = exact * 10 + (s[i] - '0');
        m_integer = exact;
    }
    m_double = m_isInteger ? static_cast<double>(m_integer)
                           : std::strtod(std::string(s, start, integerEnd - start).c_str(), nullptr);
    m_pos = integerEnd;
    return T::IntegerValue;
}

int ScriptLexer::_ScanString(Quote quote) {
    const std::string& s = m_source;
    m_text.clear();
    while (m_pos < s.size()) {
        char c = s[m_pos];
        if (c == '\0')
            break;
        if (c == '\\') {
            char next = m_pos + 1 < s.size() ? s[m_pos + 1] : '\0';
            switch (next) {
            case '\'':
                m_text += '\'';
                m_pos += 2;
                continue;
            case '\\':
                m_text += '\\';
                m_pos += 2;
                continue;
            case 't':
                m_text += '\t';
                m_pos += 2;
                continue;
            case 'n':
                m_text += '\n';
                m_pos += 2;
                continue;
            case 'r':
                m_text += '\r';
                m_pos += 2;
                continue;
            case '"':
                if (quote == Quote::EscapedDouble) {
                    m_pos += 2;
                    return ScriptToken::StringValue;
                }
                if (quote == Quote::Double) {
                    m_text += '"';
                    m_pos += 2;
                    continue;
                }
                break;
            default:
                break;
            }
            // A backslash before anything else is dropped; the next character is read as usual.
            ++m_pos;
            continue;
        }
        const char closing = quote == Quote::Single ? '\'' : quote == Quote::Double ? '"' : '\0';
        if (c == closing) {
            ++m_pos;
            return ScriptToken::StringValue;
        }
        if (c == '\'' || c == '"') {
            ++m_pos;
            m_text += c;
            continue;
        }
        // A line break with the blanks around it is no part of the string; blanks after other text
        // were already taken with that text.
        size_t p = m_pos;
        while (p < s.size() && IsLexBlank(s[p]))
            ++p;
        if (p < s.size() && s[p] == '\n') {
            ++m_line;
            ++p;
            while (p < s.size() && IsLexBlank(s[p]))
                ++p;
            m_pos = p;
            continue;
        }
        size_t runEnd = m_pos;
        while (runEnd < s.size() && s[runEnd] != '\'' && s[runEnd] != '"' && s[runEnd] != '\\' &&
               s[runEnd] != '\n' && s[runEnd] != '\0')
            ++runEnd;
        m_text.append(s, m_pos, runEnd - m_pos);
        m_pos = runEnd;
    }
    // An unterminated string ends the text; what it held is dropped.
    m_pos = s.size();
    return ScriptToken::EndOfScript;
}

bool ScriptLexer::_SkipBlockComment() {
    size_t p = m_pos + 2;
    while (p + 1 < m_source.size() && !(m_source[p] == '*' && m_source[p + 1] == '/')) {
        if (m_source[p] == '\n')
            ++m_line;
        ++p;
    }
    if (p + 1 >= m_source.size()) {
        if (p < m_source.size() && m_source[p] == '\n')
            ++m_line;
        m_pos = m_source.size();
        return false;
    }
    m_pos = p + 2;
    return true;
}

void ScriptLexer::_SkipLineComment() {
    size_t p = m_source.find('\n', m_pos);
    if (p == std::string::npos) {
        m_pos = m_source.size();
        return;
    }
    ++m_line;
    m_pos = p + 1;
}

} // namespace core
