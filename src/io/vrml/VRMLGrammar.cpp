/*
 * Turns the lexer's tokens into calls on the parser object, which receives nodes, fields, routes
 * and prototypes in the order they stand in the text. Parse reads the leading statements and hands
 * the rest to Statements, from where nodes, field values and prototypes call one another as deep
 * as the text nests. The methods share one look-ahead token, which Peek fills and Take releases.
 * BeginNode, BeginField and ExpectValue are called while no look-ahead is held, so the token after
 * them is read only once they have run. A method that returns false has already set m_result, so
 * its callers just pass the failure up.
 */
#include "io/vrml/VRMLGrammar.h"

#include "core/fields/FieldCodes.h"
#include "io/vrml/VRMLLexer.h"
#include "io/vrml/VRMLParser.h"
#include "io/vrml/VRMLTokens.h"

#include <algorithm>
#include <vector>

namespace core {

namespace T = VRMLToken;

namespace {

// The default stands for ExposedField: both callers have checked that the token is one of the four
// access keywords.
int AccessOfToken(int token) {
    switch (token) {
    case T::EventIn:
        return AccessCode::InputOnly;
    case T::EventOut:
        return AccessCode::OutputOnly;
    case T::Field:
        return AccessCode::InitializeOnly;
    default:
        return AccessCode::InputOutput;
    }
}

// The tokens NodeDeclaration can begin with. Its default branch takes the look-ahead for a type
// name unchecked, so callers test with this first.
bool StartsNodeDeclaration(int token) {
    return token == T::Identifier || token == T::DEF || token == T::USE;
}

} // namespace

VRMLGrammar::VRMLGrammar(VRMLParser& parser, VRMLLexer& lexer) : m_parser(parser), m_lexer(lexer) {}

// Asking twice gives the same token. Take clears only m_have, so m_token keeps the old value until
// the next Peek.
int VRMLGrammar::Peek() {
    if (!m_have) {
        m_token = m_lexer.NextToken();
        m_have = true;
    }
    return m_token;
}

// Names m_token, so the caller must have peeked the offending token. An empty list, or one of more
// than four, leaves out the "expecting" part. The result is false in each case, so that callers
// can return the call itself.
bool VRMLGrammar::SyntaxError(std::initializer_list<int> expected) {
    std::string message = "syntax error, unexpected " + VRMLTokenName(m_token);
    if (expected.size() > 0 && expected.size() <= 4) {
        std::vector<int> sorted(expected);
        std::sort(sorted.begin(), sorted.end());
        message += ", expecting " + VRMLTokenName(sorted[0]);
        for (size_t i = 1; i < sorted.size(); ++i)
            message += " or " + VRMLTokenName(sorted[i]);
    }
    m_parser.ReportError(message);
    m_result = Aborted;
    return false;
}

// The completing token is consumed too. Reaching the end of input first aborts the parse, as
// nothing is left to resume with.
bool VRMLGrammar::Recover(int token) {
    for (;;) {
        const int t = Peek();
        Take();
        if (t == token)
            return true;
        if (t == T::End) {
            m_result = Aborted;
            return false;
        }
    }
}

// Counts nesting, not nodes read. A node holds 4 entries, an open field 3 and a list 1, so each
// level of nodes nested through lists costs 8: the 1250th node peaks at 8 * 1249 + 4 = 9996, and
// one inside its list would need 10004 and fails. Failure paths skip Pop, since Parse resets the
// depth.
bool VRMLGrammar::Push(int entries) {
    m_depth += entries;
    if (m_depth <= kStackLimit)
        return true;
    m_parser.ReportError("Nodes nested too deeply: the reader's stack of " + std::to_string(kStackLimit) +
                         " entries is full");
    m_result = Exhausted;
    return false;
}

bool VRMLGrammar::TakeIdentifier(std::string& text) {
    if (Peek() != T::Identifier)
        return SyntaxError({T::Identifier});
    text = std::move(m_lexer.GetTokenText());
    Take();
    return true;
}

bool VRMLGrammar::Expect(int token) {
    if (Peek() != token)
        return SyntaxError({token});
    Take();
    return true;
}

// Clears the depth and any look-ahead left by an earlier run. On failure the result is whatever
// the failing method stored: Aborted or Exhausted.
VRMLGrammar::Result VRMLGrammar::Parse() {
    m_result = Accepted;
    m_depth = 0;
    m_have = false;
    if (!Expect(T::Header))
        return m_result;
    std::string text;
    std::string value;
    if (Peek() == T::PROFILE) {
        Take();
        if (!TakeIdentifier(text))
            return m_result;
        m_parser.SetProfile(text);
    }
    // UNIT statements follow the components; they are read among the components and META statements
    // alike and reported once.
    std::vector<std::string> units;
    for (;;) {
        if (AtUnitStatement()) {
            if (!UnitStatement(units))
                return m_result;
            continue;
        }
        if (Peek() != T::COMPONENT)
            break;
        Take();
        if (!TakeIdentifier(text))
            return m_result;
        m_parser.AddComponent(text);
    }
    // Once this loop starts, COMPONENT is no longer accepted: it ends the loop, and Statement then
    // reports it as a syntax error.
    for (;;) {
        if (AtUnitStatement()) {
            if (!UnitStatement(units))
                return m_result;
            continue;
        }
        if (Peek() != T::META)
            break;
        Take();
        // The comma expression in the return reads m_result after SyntaxError has set it to
        // Aborted.
        if (Peek() != T::QuotedString)
            return SyntaxError({T::QuotedString}), m_result;
        text = std::move(m_lexer.GetTokenText());
        Take();
        if (Peek() != T::QuotedString)
            return SyntaxError({T::QuotedString}), m_result;
        value = std::move(m_lexer.GetTokenText());
        Take();
        m_parser.HandleMeta(text, value);
    }
    if (!units.empty())
        m_parser.IgnoreUnits(units);
    if (!Statements(T::End))
        return m_result;
    return Accepted;
}

// Leaves the end token as look-ahead for the caller. With '}' as end token, running into the end
// of input fails in Statement, so the loop cannot spin on an unclosed body.
bool VRMLGrammar::Statements(int endToken) {
    for (;;) {
        const int t = Peek();
        if (t == endToken)
            return true;
        if (!Statement())
            return false;
    }
}

bool VRMLGrammar::Statement() {
    const int t = Peek();
    if (StartsNodeDeclaration(t))
        return NodeDeclaration();
    switch (t) {
    case T::PROTO:
        return Proto();
    case T::EXTERNPROTO:
        return ExternProto();
    case T::ROUTE:
        return Route();
    case T::IMPORT:
        return Import();
    case T::EXPORT:
        return Export();
    default:
        return SyntaxError({});
    }
}

bool VRMLGrammar::NodeDeclaration() {
    std::string name;
    switch (Peek()) {
    case T::DEF:
        Take();
        if (!TakeIdentifier(name))
            return false;
        // The DEF name is handed over before the type name is read, so it is already pending when
        // Node calls BeginNode.
        m_parser.SetPendingDefName(std::move(name));
        if (Peek() != T::Identifier)
            return SyntaxError({T::Identifier});
        name = std::move(m_lexer.GetTokenText());
        Take();
        return Node(std::move(name));
    case T::USE:
        Take();
        if (!TakeIdentifier(name))
            return false;
        m_parser.UseNode(name);
        return true;
    default:
        name = std::move(m_lexer.GetTokenText());
        Take();
        return Node(std::move(name));
    }
}

bool VRMLGrammar::Node(std::string typeName) {
    if (!Push(4))
        return false;
    // A nonzero result means the node was not begun: its tokens are dropped up to UnknownNode,
    // EndNode is not called, and the parse goes on after it.
    if (m_parser.BeginNode(typeName) != 0) {
        if (!Recover(T::UnknownNode))
            return false;
        Pop(4);
        return true;
    }
    if (!Expect('{') || !NodeGuts())
        return false;
    m_parser.EndNode();
    Pop(4);
    return true;
}

// Node has taken the opening brace; the closing one is taken here.
bool VRMLGrammar::NodeGuts() {
    for (;;) {
        const int t = Peek();
        switch (t) {
        case '}':
            Take();
            return true;
        case T::Identifier: {
            std::string name = std::move(m_lexer.GetTokenText());
            Take();
            if (!Push(3))
                return false;
            // As with nodes, a refused field is skipped up to its UnknownField token and gets no
            // EndField.
            if (m_parser.BeginField(name) != 0) {
                if (!Recover(T::UnknownField))
                    return false;
            } else {
                if (!FieldValue())
                    return false;
                m_parser.EndField();
            }
            Pop(3);
            break;
        }
        case T::ROUTE:
            if (!Route())
                return false;
            break;
        case T::PROTO:
            if (!Proto())
                return false;
            break;
        case T::EXTERNPROTO:
            if (!ExternProto())
                return false;
            break;
        case T::IMPORT:
            if (!Import())
                return false;
            break;
        case T::EXPORT:
            if (!Export())
                return false;
            break;
        case T::EventIn:
        case T::EventOut:
        case T::Field:
        case T::ExposedField:
            if (!InterfaceDeclarationInNode(t))
                return false;
            break;
        default:
            return SyntaxError({});
        }
    }
}

bool VRMLGrammar::FieldValue() {
    const int t = Peek();
    // The lexer delivers a value of these types as a single token, so there is nothing to parse
    // here. SFNode and MFNode only announce a value, whose tokens follow.
    if ((T::IsValueToken(t) && t != T::SFNode && t != T::MFNode) || t == T::ExternprotoUrl) {
        Take();
        return true;
    }
    std::string name;
    if (t == T::IS) {
        Take();
        if (!TakeIdentifier(name))
            return false;
        if (m_parser.ConnectIS(name) != 0) {
            m_result = Aborted;
            return false;
        }
        return true;
    }
    // A token that starts no value is left in place and the field counts as read; the caller then
    // judges that token.
    if (t != T::SFNode && t != T::MFNode)
        return true;
    Take();
    // After the announcing token the value is still to come. IS recurses just once, as the second
    // call takes the IS branch at once. A node may stand for an MFNode value without brackets,
    // while NULL is accepted only for SFNode and '[' only for MFNode.
    const int u = Peek();
    if (u == T::IS)
        return FieldValue();
    if (StartsNodeDeclaration(u))
        return NodeDeclaration();
    if (u == T::PROTO)
        return Proto();
    if (u == T::EXTERNPROTO)
        return ExternProto();
    if (t == T::SFNode) {
        if (u == T::NULL_) {
            Take();
            return true;
        }
        return SyntaxError({});
    }
    if (u == '[') {
        Take();
        return NodeList();
    }
    if (u == T::ROUTE)
        return Route();
    return SyntaxError({});
}

// One stack entry covers the whole list, so its length does not count against the limit; only
// nesting does.
bool VRMLGrammar::NodeList() {
    if (!Push(1))
        return false;
    for (;;) {
        const int t = Peek();
        if (t == ']') {
            Take();
            Pop(1);
            return true;
        }
        bool ok;
        if (StartsNodeDeclaration(t))
            ok = NodeDeclaration();
        else if (t == T::PROTO)
            ok = Proto();
        else if (t == T::EXTERNPROTO)
            ok = ExternProto();
        else if (t == T::ROUTE)
            ok = Route();
        else if (t == T::IMPORT)
            ok = Import();
        else if (t == T::EXPORT)
            ok = Export();
        else
            ok = SyntaxError({});
        if (!ok)
            return false;
    }
}

bool VRMLGrammar::Proto() {
    Take();
    std::string name;
    if (!TakeIdentifier(name) || !Push(6))
        return false;
    m_parser.BeginProtoDeclaration(name);
    if (!Expect('[') || !InterfaceDeclarations(false) || !Expect('{'))
        return false;
    m_parser.BeginProtoBody();
    if (!Statements('}'))
        return false;
    // Statements stopped at the closing brace without taking it.
    Take();
    m_parser.EndProtoBody();
    m_parser.PopScope();
    Pop(6);
    return true;
}

bool VRMLGrammar::ExternProto() {
    Take();
    std::string name;
    if (!TakeIdentifier(name) || !Push(6))
        return false;
    m_parser.BeginProtoDeclaration(name);
    if (!Expect('[') || !InterfaceDeclarations(true))
        return false;
    // The lexer must be told to read the URL before FieldValue peeks. No look-ahead is held here,
    // because InterfaceDeclarations has taken the ']' and read no further.
    m_parser.ExpectValue(T::ExternprotoUrl);
    if (!FieldValue())
        return false;
    m_parser.PopScope();
    Pop(6);
    return true;
}

// With external set, a declaration ends after its name: "field SFFloat x" is complete in an
// EXTERNPROTO, while a PROTO needs a value after it, closed by EndField. Events have no value in
// either.
bool VRMLGrammar::InterfaceDeclarations(bool external) {
    std::string type;
    std::string name;
    for (;;) {
        const int t = Peek();
        if (t == ']') {
            Take();
            return true;
        }
        // Five tokens are more than SyntaxError lists, so the message names only the unexpected
        // one.
        if (t != T::EventIn && t != T::EventOut && t != T::Field && t != T::ExposedField)
            return SyntaxError({T::EventIn, T::EventOut, T::Field, T::ExposedField, ']'});
        Take();
        if (!TakeIdentifier(type) || !TakeIdentifier(name))
            return false;
        const int access = AccessOfToken(t);
        m_parser.DeclareProtoField(access, type, name, external);
        if (!external && (t == T::Field || t == T::ExposedField)) {
            if (!DeclaredValue(type))
                return false;
            m_parser.EndField();
        }
    }
}

bool VRMLGrammar::InterfaceDeclarationInNode(int accessToken) {
    Take();
    std::string type;
    std::string name;
    if (!TakeIdentifier(type) || !TakeIdentifier(name))
        return false;
    const int access = AccessOfToken(accessToken);
    // Events carry no value, only an optional IS. Its target is read before the field is declared,
    // so a missing name fails with nothing declared. For the other two kinds, FieldValue handles
    // IS.
    if (accessToken == T::EventIn || accessToken == T::EventOut) {
        if (Peek() == T::IS) {
            Take();
            std::string target;
            if (!TakeIdentifier(target))
                return false;
            m_parser.DeclareInterfaceField(access, type, name);
            if (m_parser.ConnectIS(target) != 0) {
                m_result = Aborted;
                return false;
            }
            m_parser.EndField();
            return true;
        }
        m_parser.DeclareInterfaceField(access, type, name);
        m_parser.EndField();
        return true;
    }
    m_parser.DeclareInterfaceField(access, type, name);
    if (!DeclaredValue(type))
        return false;
    m_parser.EndField();
    return true;
}

bool VRMLGrammar::DeclaredValue(const std::string& type) {
    // Zero means the type name is unknown. Both ExpectValue and SkipDeclaredValue act on the lexer
    // directly, so no token may be peeked before them.
    const int token = ValueTokenOfTypeName(type);
    if (token != 0) {
        m_parser.ExpectValue(token);
        return FieldValue();
    }
    // No value can be read for an unknown type: it is skipped, and the declaration dropped.
    m_lexer.SkipDeclaredValue();
    // If another token follows the skipped text, it stays as look-ahead for the caller.
    if (Peek() == T::UnknownField)
        Take();
    return true;
}

// "ROUTE A.x TO B.y" reaches the parser as A, x, B, y, and only after the whole statement has been
// read.
bool VRMLGrammar::Route() {
    Take();
    std::string a, b, c, d;
    if (!TakeIdentifier(a) || !Expect('.') || !TakeIdentifier(b) || !Expect(T::TO) || !TakeIdentifier(c) ||
        !Expect('.') || !TakeIdentifier(d))
        return false;
    m_parser.AddRoute(a, b, c, d);
    return true;
}

// Without its AS part the imported or exported name is used as it stands.
bool VRMLGrammar::Import() {
    Take();
    std::string i, e, l;
    if (!TakeIdentifier(i) || !Expect('.') || !TakeIdentifier(e))
        return false;
    // When AS is absent, the token peeked belongs to whatever follows and stays held for it.
    // "IMPORT A.B" gives A, B, B.
    if (Peek() == T::AS) {
        Take();
        if (!TakeIdentifier(l))
            return false;
    } else {
        l = e;
    }
    m_parser.ImportNode(i, e, l);
    return true;
}

// "EXPORT A AS B" passes A and B, "EXPORT A" passes A twice.
bool VRMLGrammar::Export() {
    Take();
    std::string n, e;
    if (!TakeIdentifier(n))
        return false;
    if (Peek() == T::AS) {
        Take();
        if (!TakeIdentifier(e))
            return false;
    } else {
        e = n;
    }
    m_parser.ExportNode(n, e);
    return true;
}

// The text is compared but not moved out, since any other identifier is still needed as a node
// type name. Only Parse asks this, so after the leading statements UNIT is read as a type name.
bool VRMLGrammar::AtUnitStatement() {
    return Peek() == T::Identifier && m_lexer.GetTokenText() == "UNIT";
}

// UNIT category name factor: the factor is a number, which the main mode has no token for.
bool VRMLGrammar::UnitStatement(std::vector<std::string>& units) {
    Take();
    std::string category, name, factor;
    if (!TakeIdentifier(category) || !TakeIdentifier(name))
        return false;
    // Reads past the token interface, which works because TakeIdentifier left no look-ahead held.
    if (!m_lexer.TakeNumberText(factor)) {
        // Fetches the token that stands in the number's place; without it the message would name
        // the identifier before.
        Peek();
        return SyntaxError({});
    }
    // The factor stays text: "UNIT length foot 0.3048" is stored as "length foot 0.3048".
    units.push_back(category + " " + name + " " + factor);
    return true;
}

} // namespace core
