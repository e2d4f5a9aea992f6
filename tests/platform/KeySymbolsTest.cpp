/*
 * Checks a table of X11 key symbols against the virtual key codes they map to.
 */
#include "platform/KeySymbols.h"

#include <gtest/gtest.h>

namespace {

TEST(KeySymbolsTest, X11SymbolsMapToVirtualKeys) {
    struct Case {
        uint32_t keySym;
        int virtualKey;
    };
    // Key symbol values as X11 defines them.
    const Case cases[] = {
        {0x0061, 'A'},  {0x005A, 'Z'},  {0x0037, '7'},  {0xFF51, 37},   {0xFF52, 38},   {0xFF55, 33},
        {0xFFBE, 112},  {0xFFC9, 123},  {0xFFE1, 16},   {0xFFE4, 17},   {0xFFE9, 18},   {0xFF0D, 13},
        {0xFFB5, 0x65}, {0xFF95, 36},   {0x003B, 0xBA}, {0x003A, 0xBA}, {0xFFFF, 46},   {0x0020, 32},
        {0x1234, 0},    {0xFFFFFF, 0},
    };
    // Several symbols may share a key: ';' (0x3B) and ':' (0x3A) both give 0xBA. Symbols without a
    // mapping, such as 0x1234, give 0.
    for (const Case& c : cases)
        EXPECT_EQ(platform::VirtualKeyFromKeySym(c.keySym), c.virtualKey) << std::hex << c.keySym;
}

} // namespace
