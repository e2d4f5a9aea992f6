#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace core {

class VRMLLexer;
class VRMLParser;

// The grammar of the classic VRML encoding, read by recursive descent. Actions run as soon as the
// symbols before them are read, before the next token is asked for, so that an action can tell
// the lexer which value to read next. A syntax error gives one message and ends the parse.
class VRMLGrammar {
public:
    enum Result { Accepted = 0, Aborted = 1, Exhausted = 2 };

    VRMLGrammar(VRMLParser& parser, VRMLLexer& lexer);
    VRMLGrammar(const VRMLGrammar&) = delete;
    VRMLGrammar& operator=(const VRMLGrammar&) = delete;

    Result Parse();

    // Stack entries a parse may use; deeper nesting ends it with a message that says so.
    static constexpr int kStackLimit = 10000;

private:
    int Peek();
    void Take() { m_have = false; }
    // Takes an identifier into text, or reports a syntax error.
    bool TakeIdentifier(std::string& text);
    bool Expect(int token);
    // Reports "syntax error, unexpected X[, expecting A or B]" for the look-ahead token.
    bool SyntaxError(std::initializer_list<int> expected);
    // After a failed action: tokens are dropped until the one that completes the error branch.
    bool Recover(int token);
    bool Push(int entries);
    void Pop(int entries) { m_depth -= entries; }

    bool Statements(int endToken);
    bool Statement();
    bool NodeDeclaration();
    bool Node(std::string typeName);
    bool NodeGuts();
    bool FieldValue();
    bool NodeList();
    bool Proto();
    bool ExternProto();
    bool InterfaceDeclarations(bool external);
    bool Route();
    bool Import();
    bool Export();
    // Whether the look-ahead is the word UNIT, which is no keyword: it names no node type either.
    bool AtUnitStatement();
    bool UnitStatement(std::vector<std::string>& units);
    bool InterfaceDeclarationInNode(int accessToken);
    // The value of a field or exposedField declaration of the type named.
    bool DeclaredValue(const std::string& type);

    VRMLParser& m_parser;
    VRMLLexer& m_lexer;
    int m_token = 0;
    bool m_have = false;
    bool m_failed = false;
    Result m_result = Accepted;
    int m_depth = 0;
};

} // namespace core
