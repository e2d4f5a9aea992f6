/*
 * Fixes the numbers by which fields are told apart at run time, and the access codes with the two
 * tests over them. The type codes serve as indices into 64-entry tables, one of makers and one of
 * type names, so a changed or added code has to be matched in both. FieldCodeOf maps value types
 * to single-value codes, and MF adds MultipleOffset to reach its own.
 */
#pragma once

#include <cstdint>

namespace core {

// Field type codes. A multiple-value code is its single-value code plus 32.
namespace FieldCode {
inline constexpr int SFBool = 0;
inline constexpr int SFFloat = 1;
inline constexpr int SFTime = 2;
inline constexpr int SFInt32 = 3;
inline constexpr int SFString = 4;
inline constexpr int SFVec3f = 5;
inline constexpr int SFVec2f = 6;
inline constexpr int SFColor = 7;
inline constexpr int SFRotation = 8;
inline constexpr int SFImage = 9;
inline constexpr int SFNode = 10;
// Code 11 is left out, and so is its multiple-value counterpart 43, which keeps the offset intact:
// 12 + 32 = 44 for MFScript.
inline constexpr int SFScript = 12;
inline constexpr int SFURL = 13;
inline constexpr int SFVec4f = 14;
inline constexpr int SFColorRGBA = 15;
inline constexpr int SFMatrix3f = 16;
inline constexpr int SFMatrix4f = 17;
inline constexpr int SFDouble = 18;
inline constexpr int SFVec2d = 19;
inline constexpr int SFVec3d = 20;
inline constexpr int SFVec4d = 21;
inline constexpr int SFMatrix3d = 22;
inline constexpr int SFMatrix4d = 23;
inline constexpr int MFBool = 32;
inline constexpr int MFFloat = 33;
inline constexpr int MFTime = 34;
inline constexpr int MFInt32 = 35;
inline constexpr int MFString = 36;
inline constexpr int MFVec3f = 37;
inline constexpr int MFVec2f = 38;
inline constexpr int MFColor = 39;
inline constexpr int MFRotation = 40;
inline constexpr int MFImage = 41;
inline constexpr int MFNode = 42;
inline constexpr int MFScript = 44;
inline constexpr int MFURL = 45;
inline constexpr int MFVec4f = 46;
inline constexpr int MFColorRGBA = 47;
inline constexpr int MFMatrix3f = 48;
inline constexpr int MFMatrix4f = 49;
inline constexpr int MFDouble = 50;
inline constexpr int MFVec2d = 51;
inline constexpr int MFVec3d = 52;
inline constexpr int MFVec4d = 53;
inline constexpr int MFMatrix3d = 54;
inline constexpr int MFMatrix4d = 55;
// The last index of the 64-entry tables; it has no maker, so creating a field from it gives null.
inline constexpr int NoType = 63;
inline constexpr int MultipleOffset = 32;
} // namespace FieldCode

// Access codes of field descriptions and interface declarations.
namespace AccessCode {
inline constexpr int InitializeOnly = 0;
inline constexpr int InputOnly = 1;
inline constexpr int OutputOnly = 2;
inline constexpr int InputOutput = 3;
} // namespace AccessCode

// InputOutput passes both this test and the output one; InitializeOnly passes neither.
inline constexpr bool IsInputAccess(int access) {
    return access == AccessCode::InputOnly || access == AccessCode::InputOutput;
}
inline constexpr bool IsOutputAccess(int access) {
    return access == AccessCode::OutputOnly || access == AccessCode::InputOutput;
}

// A field index that names no field.
inline constexpr uint16_t kNoFieldIndex = 0xFFFF;

} // namespace core
