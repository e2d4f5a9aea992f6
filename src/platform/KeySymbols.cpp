/*
 * Maps X11 key symbols to Windows virtual-key codes in two stages. Letters and digits are computed
 * from their distance to the start of their run, and other symbols are looked up by binary search
 * in a constant table that is sorted while compiling. The lookup changes no state, so it needs no
 * set-up and no lock.
 */
#include "platform/KeySymbols.h"

#include <X11/keysym.h>

#include <algorithm>
#include <array>

namespace platform {

namespace {

// Several symbols may share one virtualKey, as both shift keys share 0x10, but a keySym should
// appear once, since the search returns a single entry.
struct KeyMapping {
    uint32_t keySym;
    int virtualKey;
};

// Sorted by key symbol for the binary search below.
constexpr auto kKeyTable = [] {
    // The pairs for shifted symbols follow the US layout: XK_at gives 0x32, the key of the digit
    // 2, and XK_colon gives 0xBA like XK_semicolon. Keypad symbols come in two sets: XK_KP_Home
    // gives 0x24 as XK_Home does, while XK_KP_7 gives its own 0x67. The array size must follow the
    // list: too small does not compile, too large adds zero entries.
    std::array<KeyMapping, 110> table = {{
        {XK_space, 0x20},        {XK_exclam, 0x31},       {XK_quotedbl, 0xDE},    {XK_numbersign, 0x33},
        {XK_dollar, 0x34},       {XK_percent, 0x35},      {XK_ampersand, 0x37},   {XK_apostrophe, 0xDE},
        {XK_parenleft, 0x39},    {XK_parenright, 0x30},   {XK_asterisk, 0x38},    {XK_plus, 0xBB},
        {XK_comma, 0xBC},        {XK_minus, 0xBD},        {XK_period, 0xBE},      {XK_slash, 0xBF},
        {XK_colon, 0xBA},        {XK_semicolon, 0xBA},    {XK_less, 0xBC},        {XK_equal, 0xBB},
        {XK_greater, 0xBE},      {XK_question, 0xBF},     {XK_at, 0x32},          {XK_bracketleft, 0xDB},
        {XK_backslash, 0xDC},    {XK_bracketright, 0xDD}, {XK_asciicircum, 0x36}, {XK_underscore, 0xBD},
        {XK_grave, 0xC0},        {XK_braceleft, 0xDB},    {XK_bar, 0xDC},         {XK_braceright, 0xDD},
        {XK_asciitilde, 0xC0},   {XK_BackSpace, 0x08},    {XK_Tab, 0x09},         {XK_Return, 0x0D},
        {XK_Pause, 0x13},        {XK_Scroll_Lock, 0x91},  {XK_Escape, 0x1B},      {XK_Home, 0x24},
        {XK_Left, 0x25},         {XK_Up, 0x26},           {XK_Right, 0x27},       {XK_Down, 0x28},
        {XK_Prior, 0x21},        {XK_Next, 0x22},         {XK_End, 0x23},         {XK_Print, 0x2C},
        {XK_Insert, 0x2D},       {XK_Menu, 0x5D},         {XK_Num_Lock, 0x90},    {XK_KP_Enter, 0x0D},
        {XK_KP_Home, 0x24},      {XK_KP_Left, 0x25},      {XK_KP_Up, 0x26},       {XK_KP_Right, 0x27},
        {XK_KP_Down, 0x28},      {XK_KP_Prior, 0x21},     {XK_KP_Next, 0x22},     {XK_KP_End, 0x23},
        {XK_KP_Begin, 0x0C},     {XK_KP_Insert, 0x2D},    {XK_KP_Delete, 0x2E},   {XK_KP_Multiply, 0x6A},
        {XK_KP_Add, 0x6B},       {XK_KP_Separator, 0x6C}, {XK_KP_Subtract, 0x6D}, {XK_KP_Decimal, 0x6E},
        {XK_KP_Divide, 0x6F},    {XK_KP_0, 0x60},         {XK_KP_1, 0x61},        {XK_KP_2, 0x62},
        {XK_KP_3, 0x63},         {XK_KP_4, 0x64},         {XK_KP_5, 0x65},        {XK_KP_6, 0x66},
        {XK_KP_7, 0x67},         {XK_KP_8, 0x68},         {XK_KP_9, 0x69},        {XK_F1, 0x70},
        {XK_F2, 0x71},           {XK_F3, 0x72},           {XK_F4, 0x73},          {XK_F5, 0x74},
        {XK_F6, 0x75},           {XK_F7, 0x76},           {XK_F8, 0x77},          {XK_F9, 0x78},
        {XK_F10, 0x79},          {XK_F11, 0x7A},          {XK_F12, 0x7B},         {XK_F13, 0x7C},
        {XK_F14, 0x7D},          {XK_F15, 0x7E},          {XK_F16, 0x7F},         {XK_Shift_L, 0x10},
        {XK_Shift_R, 0x10},      {XK_Control_L, 0x11},    {XK_Control_R, 0x11},   {XK_Caps_Lock, 0x14},
        {XK_Meta_L, 0x12},       {XK_Meta_R, 0x12},       {XK_Alt_L, 0x12},       {XK_Alt_R, 0x12},
        {XK_Super_L, 0x5B},      {XK_Super_R, 0x5C},      {XK_Delete, 0x2E},      {XK_ISO_Level3_Shift, 0x12},
        {XK_KP_Space, 0x20},     {XK_KP_Tab, 0x09},
    }};
    // Sorting here lets the list above stay grouped by meaning; a new pair can go anywhere in it.
    std::sort(table.begin(), table.end(), [](const KeyMapping& a, const KeyMapping& b) { return a.keySym < b.keySym; });
    return table;
}();

} // namespace

// The three ranges are tested first because the table holds no letters or digits.
int VirtualKeyFromKeySym(uint32_t keySym) {
    // XK_c is 2 past XK_a, so it gives 'A' + 2 = 'C', the same code XK_C gets from the next test.
    if (keySym >= XK_a && keySym <= XK_z)
        return static_cast<int>(keySym - XK_a) + 'A';
    if (keySym >= XK_A && keySym <= XK_Z)
        return static_cast<int>(keySym - XK_A) + 'A';
    if (keySym >= XK_0 && keySym <= XK_9)
        return static_cast<int>(keySym - XK_0) + '0';
    // lower_bound stops at the first entry that is not smaller, which need not be the symbol
    // itself. XK_F17 is not listed and lands on XK_Shift_L, so both the end and the key are
    // checked before the entry is used.
    const auto found = std::lower_bound(kKeyTable.begin(), kKeyTable.end(), keySym,
                                        [](const KeyMapping& entry, uint32_t sym) { return entry.keySym < sym; });
    return found != kKeyTable.end() && found->keySym == keySym ? found->virtualKey : 0;
}

} // namespace platform
