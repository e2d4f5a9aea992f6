#pragma once

namespace core {

// The most contacts a touch screen of the X display follows at once, the largest over its direct-touch
// devices; 0 when there is no display, the server offers no touch input (XInput 2.2) or no such device.
int QueryMaximumTouches();

} // namespace core
