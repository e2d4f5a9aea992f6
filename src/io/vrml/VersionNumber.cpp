/*
 * Reads the digits by position, adding each group to the float with a smaller weight and returning
 * once the text ends after a complete group.
 */
#include "io/vrml/VersionNumber.h"

#include "core/util/Ascii.h"

namespace core {

bool ParseVersionNumber(const char* t, size_t n, float& v) {
    if (n == 0 || !IsAsciiDigit(t[0]))
        return false;
    v = static_cast<float>(t[0] - '0');
    if (n == 1)
        return true;
    // The length test comes first so that t[2] is not read when the text is just "2.".
    if (n == 2 || t[1] != '.' || !IsAsciiDigit(t[2]))
        return false;
    v = static_cast<float>(t[2] - '0') * 0.1f + v;
    if (n == 3)
        return true;
    if (n == 4 || t[3] != '.' || !IsAsciiDigit(t[4]))
        return false;
    v = static_cast<float>(t[4] - '0') * 0.01f + v;
    if (n == 5)
        return true;
    if (n == 6 || t[5] != '.' || !IsAsciiDigit(t[6]))
        return false;
    const float d3 = static_cast<float>(t[6] - '0');
    if (n == 7 || !IsAsciiDigit(t[7])) {
        v = v + d3 * 0.0001f;
    } else {
        const float d4 = static_cast<float>(t[7] - '0');
        v = v + (d4 * 0.0001f + d3 * 0.001f);
    }
    return true;
}

} // namespace core
