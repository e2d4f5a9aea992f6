/*
 * Translates between field type names and type codes through one table whose positions are the
 * codes, searched by name in one direction and indexed in the other.
 */
#include "core/fields/FieldTypeFromName.h"

#include "core/fields/FieldCodes.h"

#include <array>

namespace core {

namespace {

// The order must follow FieldCode, eight names to a row: MFVec3f stands sixth in the fifth row, so
// its code is 4 * 8 + 5 = 37.
constexpr std::array<std::string_view, 64> kTypeNames = {
    "SFBool",     "SFFloat",    "SFTime",   "SFInt32", "SFString", "SFVec3f", "SFVec2f",    "SFColor",
    "SFRotation", "SFImage",    "SFNode",   "",        "",         "SFURL",   "SFVec4f",    "SFColorRGBA",
    "SFMatrix3f", "SFMatrix4f", "SFDouble", "SFVec2d", "SFVec3d",  "SFVec4d", "SFMatrix3d", "SFMatrix4d",
    "",           "",           "",         "",        "",         "",        "",           "",
    "MFBool",     "MFFloat",    "MFTime",   "MFInt32", "MFString", "MFVec3f", "MFVec2f",    "MFColor",
    "MFRotation", "",           "MFNode",   "",        "MFScript", "MFURL",   "MFVec4f",    "MFColorRGBA",
    "MFMatrix3f", "MFMatrix4f", "MFDouble", "MFVec2d", "MFVec3d",  "MFVec4d", "MFMatrix3d", "MFMatrix4d",
    "",           "",           "",         "",        "",         "",        "",           "",
};

} // namespace

int FieldTypeFromName(std::string_view name) {
    // Unused positions hold empty strings, and an empty name would match the first of them, at 11.
    if (name.empty())
        return FieldCode::NoType;
    for (size_t code = 0; code < kTypeNames.size(); ++code)
        if (kTypeNames[code] == name)
            return static_cast<int>(code);
    return FieldCode::NoType;
}

std::string_view FieldTypeName(int typeCode) {
    if (typeCode < 0 || typeCode >= static_cast<int>(kTypeNames.size()))
        return {};
    return kTypeNames[static_cast<size_t>(typeCode)];
}

} // namespace core
