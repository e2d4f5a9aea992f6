#pragma once

#include "io/vrml/VRMLTokens.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace core {

class NodeBase;
class NodeField;
class VRMLLexerHost;

// Commas separate values in VRML the way spaces do.
inline bool IsVrmlBlank(char c) {
    return c == ' ' || c == '\t' || c == ',';
}

// The scanner of the VRML reader. It works over the whole input held in memory, answers the
// grammar's tokens, and reads every field value itself: before a value the grammar sets the
// expected value token, and the lexer then reads the whole value straight into the current field
// of its host and answers one token for it.
class VRMLLexer {
public:
    explicit VRMLLexer(VRMLLexerHost& host);
    VRMLLexer(const VRMLLexer&) = delete;
    VRMLLexer& operator=(const VRMLLexer&) = delete;

    // Takes the input text; scanning starts at its first byte in the header mode.
    void SetInput(std::string text);
    // Scans the caller's text in place, without a copy; it must stay unchanged until the next SetInput.
    void SetInputView(const std::string& text);
    // Line 1, no expected value, header mode, no bracket, empty token text.
    void Reset();

    int NextToken();
    // The number after blanks, line ends and comments, as written (float syntax, no token of its
    // own in the main mode); false, consuming only the space, when none follows.
    bool TakeNumberText(std::string& text);
    // Text of the last identifier or quoted-string token.
    std::string& GetTokenText() { return m_tokenText; }
    int GetLine() const { return m_line; }
    int GetExpectToken() const { return m_expect; }
    void SetExpectToken(int token) { m_expect = token; }
    // The next token is Unknown field after a value of a type that has no value token, skipped up to the
    // next field name, '}' or the ']' that closes an interface.
    void SkipDeclaredValue() {
        m_expect = VRMLToken::UnknownField;
        m_skipEndsAtBracket = true;
    }
    // Bytes consumed so far and in all.
    size_t GetPosition() const { return m_pos; }
    size_t GetSize() const { return m_size; }

private:
    char Cur() const { return m_text[m_pos]; }
    bool AtEnd() const { return m_pos >= m_size; }
    int EndOfInput();

    int _ScanHeader();
    int _ScanMain();
    int _ScanValue(int token);
    int _ScanSkipNode();
    int _ScanSkipField();
    // In a skipped field value: consumes the word at the position when it begins a value (DEF or USE
    // with its name, NULL, a node type before its '{', TRUE, FALSE, IS with its name); false,
    // consuming nothing, otherwise.
    bool _SkipNodeValueWord();
    // Whether the next character after blanks, line ends and comments from the position is '{'.
    bool _NextIsBrace(size_t at) const;

    // Skips one line end at the position (LF, CR or CR LF); false when there is none.
    bool _SkipLineEnd();
    // Consumes a '#' comment with its line end.
    void _SkipComment();
    // Skips blanks, line ends and comments; false at the end of input.
    void _SkipSpace();
    // A quoted string from after its opening quote into the string buffer; false at the end
    // of input. An escaped double quote or backslash stands for itself.
    bool _ReadStringBody();
    bool _ReadUrlStringBody();
    void _SkipQuotedString();
    // Whether "IS" starts a word at the position.
    bool _AtIS(bool stringMode, bool listMode) const;
    bool _MatchText(const char* text) const;

    // Value modes.
    int _UnexpectedData();
    int _ScanBool(bool multiple);
    template <class T, class S, int N, int Code> int _ScanNumbers(int sfToken, bool multiple);
    int _ScanInt(bool multiple);
    int _ScanImage();
    int _ScanPixels(NodeField* image, int64_t count, bool report);
    int _ScanString(int token);
    int _ScanExternProtoUrl();
    // Handles a '[' or ']' of a list; answers -1 when scanning goes on, else the token.
    int _ListBracket(bool numeric);
    void _SendListEvent();
    // The value is over: scanning goes back to statements. Answers the token.
    int _EndValue(int token) {
        m_expect = 0;
        m_headerMode = false;
        return token;
    }
    // Stores a single value into the field being read, unless its node is being skipped.
    void _StoreSingleValue(NodeField& value);
    // After a list item: with no bracket open the list ends and sends its event; -1 while it goes on.
    int _EndListItem(NodeField* listField, int token);
    NodeField* _TargetField(int typeCode) const;
    // A side-data marker at the position, when there is one; true when it was handled.
    bool _SideDataMarker();
    void _SkipValueSpace(bool multiple);
    // Gives the memory of the owned text already read back to the system: the scan never looks behind
    // the value it is in, and a big mesh's lists are most of its file, so the text need not be held
    // beside the arrays it became. Called inside long lists only.
    void _ReleaseRead();

    VRMLLexerHost& m_host;
    std::string m_input;
    const char* m_text;
    size_t m_size = 0;
    size_t m_pos = 0;
    // The owned text before this offset is given back (its pages read as zeros).
    size_t m_released = 0;
    int m_line = 1;
    int m_expect = 0;
    bool m_headerMode = true;
    bool m_bracket = false;
    bool m_skipEndsAtBracket = false;
    std::string m_tokenText;
    std::string m_string;
};

} // namespace core
