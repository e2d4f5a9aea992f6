#pragma once

#include <cstdint>

namespace platform {

// The Windows virtual-key code of an X11 key symbol, the engine's key space; 0 for a symbol that has
// none. Letters of either case give the letter's key, shifted symbols the key they are typed on.
int VirtualKeyFromKeySym(uint32_t keySym);

} // namespace platform
