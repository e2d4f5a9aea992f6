#pragma once

#include <string>

namespace core {

// Token numbers shared by the VRML lexer and grammar. Single characters are their own codes;
// 0 is the end of input.
namespace VRMLToken {
inline constexpr int End = 0;
inline constexpr int Identifier = 258;
inline constexpr int QuotedString = 259;
inline constexpr int DEF = 260;
inline constexpr int USE = 261;
inline constexpr int VPSCRIPT = 262;
inline constexpr int PROTO = 263;
inline constexpr int EXTERNPROTO = 264;
inline constexpr int TO = 265;
inline constexpr int IS = 266;
inline constexpr int ROUTE = 267;
inline constexpr int NULL_ = 268;
inline constexpr int EventIn = 269;
inline constexpr int EventOut = 270;
inline constexpr int Field = 271;
inline constexpr int ExposedField = 272;
inline constexpr int SFBool = 273;
inline constexpr int SFColor = 274;
inline constexpr int SFColorRGBA = 275;
inline constexpr int SFFloat = 276;
inline constexpr int SFImage = 277;
inline constexpr int SFInt32 = 278;
inline constexpr int SFNode = 279;
inline constexpr int SFRotation = 280;
inline constexpr int SFString = 281;
inline constexpr int SFTime = 282;
inline constexpr int SFDouble = 283;
inline constexpr int SFUrl = 284;
inline constexpr int SFVec2f = 285;
inline constexpr int SFVec3f = 286;
inline constexpr int SFVec4f = 287;
inline constexpr int SFMatrix3f = 288;
inline constexpr int SFMatrix4f = 289;
inline constexpr int SFVec2d = 290;
inline constexpr int SFVec3d = 291;
inline constexpr int SFVec4d = 292;
inline constexpr int SFMatrix3d = 293;
inline constexpr int SFMatrix4d = 294;
inline constexpr int MFBool = 295;
inline constexpr int MFColor = 296;
inline constexpr int MFColorRGBA = 297;
inline constexpr int MFFloat = 298;
inline constexpr int MFInt32 = 299;
inline constexpr int MFNode = 300;
inline constexpr int MFRotation = 301;
inline constexpr int MFScript = 302;
inline constexpr int MFString = 303;
inline constexpr int MFTime = 304;
inline constexpr int MFDouble = 305;
inline constexpr int MFUrl = 306;
inline constexpr int MFVec2f = 307;
inline constexpr int MFVec3f = 308;
inline constexpr int MFVec4f = 309;
inline constexpr int MFMatrix3f = 310;
inline constexpr int MFMatrix4f = 311;
inline constexpr int MFVec2d = 312;
inline constexpr int MFVec3d = 313;
inline constexpr int MFVec4d = 314;
inline constexpr int MFMatrix3d = 315;
inline constexpr int MFMatrix4d = 316;
inline constexpr int ExternprotoUrl = 317;
inline constexpr int UnknownNode = 318;
inline constexpr int UnknownField = 319;
inline constexpr int Header = 320;
inline constexpr int PROFILE = 321;
inline constexpr int COMPONENT = 322;
inline constexpr int META = 323;
inline constexpr int EXPORT = 324;
inline constexpr int IMPORT = 325;
inline constexpr int AS = 326;

inline constexpr bool IsValueToken(int token) {
    return token >= SFBool && token <= MFMatrix4d;
}
} // namespace VRMLToken

// The name a syntax error message prints for a token.
std::string VRMLTokenName(int token);
// The value token the lexer reads for a field type code; 0 for types without one.
int ValueTokenOfType(int typeCode);
// ValueTokenOfType of the type named (an X3D field type name).
int ValueTokenOfTypeName(const std::string& name);

} // namespace core
