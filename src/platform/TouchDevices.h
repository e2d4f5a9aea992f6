#pragma once

#include <X11/extensions/XInput2.h>

namespace core {

// The largest touch count of the direct-touch classes (touch screens, not touch pads) of the devices listed.
int MaximumDirectTouches(const XIDeviceInfo* devices, int count);

} // namespace core
