/*
 * Maps token numbers to printable names and field type codes to token numbers through two constant
 * tables. Both are indexed by position, one by token number minus 258 and the other by type code,
 * so the order of the entries carries the meaning and has to follow the numbering. A type name is
 * first turned into a code and then goes through the same table. Input that the tables do not
 * cover gets a fallback result, "$undefined" or 0.
 */
#include "io/vrml/VRMLTokens.h"

#include "core/fields/FieldCodes.h"
#include "core/fields/FieldTypeFromName.h"

namespace core {

namespace {

// Names of the tokens 258 to 326, in order.
const char* const kNamedTokens[] = {
    "identifier",   "quoted string", "DEF",         "USE",        "VPSCRIPT",
    "PROTO",        "EXTERNPROTO",   "TO",          "IS",         "ROUTE",
    "NULL",         "eventIn",       "eventOut",    "field",      "exposedField",
    "SFBool",       "SFColor",       "SFColorRGBA", "SFFloat",    "SFImage",
    "SFInt32",      "SFNode",        "SFRotation",  "SFString",   "SFTime",
    "SFDouble",     "SFUrl",         "SFVec2f",     "SFVec3f",    "SFVec4f",
    "SFMatrix3f",   "SFMatrix4f",    "SFVec2d",     "SFVec3d",    "SFVec4d",
    "SFMatrix3d",   "SFMatrix4d",    "MFBool",      "MFColor",    "MFColorRGBA",
    "MFFloat",      "MFInt32",       "MFNode",      "MFRotation", "MFScript",
    "MFString",     "MFTime",        "MFDouble",    "MFUrl",      "MFVec2f",
    "MFVec3f",      "MFVec4f",       "MFMatrix3f",  "MFMatrix4f", "MFVec2d",
    "MFVec3d",      "MFVec4d",       "MFMatrix3d",  "MFMatrix4d", "Externproto URL",
    "Unknown node", "Unknown field", "Header",      "PROFILE",    "COMPONENT",
    "META",         "EXPORT",        "IMPORT",      "AS",
};
// Only the count is checked, 326 - 258 + 1 = 69 entries; two swapped names still compile and put
// the wrong word into messages.
static_assert(sizeof(kNamedTokens) / sizeof(kNamedTokens[0]) == VRMLToken::AS - VRMLToken::Identifier + 1);

// Value token per type code 0..55; 0 where a type has none.
const short kValueTokens[56] = {
    VRMLToken::SFBool,
    VRMLToken::SFFloat,
    VRMLToken::SFTime,
    VRMLToken::SFInt32,
    VRMLToken::SFString,
    VRMLToken::SFVec3f,
    VRMLToken::SFVec2f,
    VRMLToken::SFColor,
    VRMLToken::SFRotation,
    VRMLToken::SFImage,
    VRMLToken::SFNode,
    0,
    0,
    VRMLToken::SFUrl,
    VRMLToken::SFVec4f,
    VRMLToken::SFColorRGBA,
    VRMLToken::SFMatrix3f,
    VRMLToken::SFMatrix4f,
    VRMLToken::SFDouble,
    VRMLToken::SFVec2d,
    VRMLToken::SFVec3d,
    VRMLToken::SFVec4d,
    VRMLToken::SFMatrix3d,
    VRMLToken::SFMatrix4d,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    VRMLToken::MFBool,
    VRMLToken::MFFloat,
    VRMLToken::MFTime,
    VRMLToken::MFInt32,
    VRMLToken::MFString,
    VRMLToken::MFVec3f,
    VRMLToken::MFVec2f,
    VRMLToken::MFColor,
    VRMLToken::MFRotation,
    0,
    VRMLToken::MFNode,
    0,
    VRMLToken::MFScript,
    VRMLToken::MFUrl,
    VRMLToken::MFVec4f,
    VRMLToken::MFColorRGBA,
    VRMLToken::MFMatrix3f,
    VRMLToken::MFMatrix4f,
    VRMLToken::MFDouble,
    VRMLToken::MFVec2d,
    VRMLToken::MFVec3d,
    VRMLToken::MFVec4d,
    VRMLToken::MFMatrix3d,
    VRMLToken::MFMatrix4d,
};

} // namespace

std::string VRMLTokenName(int token) {
    if (token == VRMLToken::End)
        return "end of file";
    if (token >= VRMLToken::Identifier && token <= VRMLToken::AS)
        return kNamedTokens[token - VRMLToken::Identifier];
    // A single character is its own token number, so the cast gives back its text: 91 prints as
    // '[' in single quotes.
    if (token == '.' || token == '[' || token == ']' || token == '{' || token == '}')
        return std::string("'") + static_cast<char>(token) + "'";
    return "$undefined";
}

// Code 32 gives MFBool, 295, while 24 and 56 both give 0. That 0 equals VRMLToken::End, so a
// caller has to test for it before using the result as a token.
int ValueTokenOfType(int typeCode) {
    if (typeCode < 0 || typeCode >= 56)
        return 0;
    return kValueTokens[typeCode];
}

int ValueTokenOfTypeName(const std::string& name) {
    return ValueTokenOfType(FieldTypeFromName(name));
}

} // namespace core
