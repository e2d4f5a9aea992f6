#pragma once

#include <cstdint>
#include <string>

namespace core {

// Turns script text into the grammar's tokens: longest match, keywords before names, strings in single
// quotes, in double quotes, or in backslash-escaped double quotes (the form older scripts kept from a
// quoted url), line and block comments. Counts line feeds for error messages.
class ScriptLexer {
public:
    ScriptLexer(const std::string& text, uint32_t firstLine);

    // The next token code; 0 at the end of the text.
    int NextToken();

    uint32_t GetLine() const { return m_line; }
    // Values of the last token of their kind.
    const std::string& GetText() const { return m_text; }
    bool GetBoolean() const { return m_boolean; }
    // A number literal: an integer when it was written without point or exponent and fits.
    bool IsIntegerLiteral() const { return m_isInteger; }
    int64_t GetInteger() const { return m_integer; }
    double GetDouble() const { return m_double; }

private:
    int _ScanNumber();
    // How the string being scanned is closed.
    enum class Quote { Single, Double, EscapedDouble };
    int _ScanString(Quote quote);
    bool _SkipBlockComment();
    void _SkipLineComment();
    int _ScanName();

    const std::string m_source;
    size_t m_pos = 0;
    uint32_t m_line;
    std::string m_text;
    bool m_boolean = false;
    bool m_isInteger = false;
    int64_t m_integer = 0;
    double m_double = 0;
};

} // namespace core
