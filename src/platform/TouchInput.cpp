/*
 * Asks the X server's input extension for its devices and reduces their touch classes to one
 * number. The reduction is a function of its own that works on a plain device list and needs no
 * display.
 */
#include "platform/TouchInput.h"

#include "platform/TouchDevices.h"
#include "platform/XConnection.h"

#include <X11/Xlib.h>

#include <algorithm>

namespace core {

int MaximumDirectTouches(const XIDeviceInfo* devices, int count) {
    int most = 0;
    // A null list counts as empty, whatever count says.
    for (int i = 0; devices && i < count; ++i)
        for (int c = 0; c < devices[i].num_classes; ++c) {
            const XIAnyClassInfo* any = devices[i].classes[c];
            if (!any || any->type != XITouchClass)
                continue;
            // Each class record begins with the same header, and its type tells which struct it
            // really is.
            const auto* touch = reinterpret_cast<const XITouchClassInfo*>(any);
            if (touch->mode == XIDirectTouch)
                most = std::max(most, touch->num_touches);
        }
    return most;
}

int QueryMaximumTouches() {
    Display* display = SharedXDisplay();
    int opcode = 0, event = 0, error = 0;
    if (!display || !XQueryExtension(display, "XInputExtension", &opcode, &event, &error))
        return 0;
    // The call takes the version the client wants and overwrites it with the one the server
    // offers, hence the test afterwards.
    int major = 2, minor = 2;
    if (XIQueryVersion(display, &major, &minor) != Success || major < 2 || (major == 2 && minor < 2))
        return 0;
    int count = 0;
    XIDeviceInfo* devices = XIQueryDevice(display, XIAllDevices, &count);
    const int most = MaximumDirectTouches(devices, count);
    if (devices)
        XIFreeDeviceInfo(devices);
    return most;
}

} // namespace core
