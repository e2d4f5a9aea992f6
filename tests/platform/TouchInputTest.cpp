/*
 * Builds made-up XInput2 device lists and checks that the touch limit is the largest count of any
 * direct touch device, then asks the running X server for its own limit.
 */
#include "platform/TouchDevices.h"
#include "platform/TouchInput.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Devices as the input extension lists them: touch classes of touch screens (direct) and touch pads
// (dependent) among the other classes.
struct DeviceList {
    void Add(std::vector<XIAnyClassInfo*> classes) {
        // The device keeps a raw pointer into this inner vector. Growing the outer one moves the
        // inner vectors but not their buffers, so earlier pointers stay valid.
        held.push_back(std::move(classes));
        XIDeviceInfo device{};
        device.num_classes = static_cast<int>(held.back().size());
        device.classes = held.back().data();
        devices.push_back(device);
    }
    XIAnyClassInfo* Touch(int mode, int touches) {
        auto& info = touchClasses.emplace_back();
        info.type = XITouchClass;
        info.mode = mode;
        info.num_touches = touches;
        // The type member at the start tells readers which class structure lies behind the general
        // pointer.
        return reinterpret_cast<XIAnyClassInfo*>(&info);
    }
    XIAnyClassInfo* Buttons() {
        auto& info = buttonClasses.emplace_back();
        info.type = XIButtonClass;
        return reinterpret_cast<XIAnyClassInfo*>(&info);
    }
    std::vector<XITouchClassInfo> touchClasses = std::vector<XITouchClassInfo>();
    std::vector<XIButtonClassInfo> buttonClasses = std::vector<XIButtonClassInfo>();
    std::vector<std::vector<XIAnyClassInfo*>> held;
    std::vector<XIDeviceInfo> devices;
};

TEST(TouchInput, TheMostTouchesOfATouchScreenCount) {
    struct Case {
        const char* what;
        std::vector<std::vector<std::pair<int, int>>> devices; // per device: (mode, touches); mode 0 buttons
        int expected;
    } const cases[] = {
        {"no devices", {}, 0},
        {"a mouse", {{{0, 0}}}, 0},
        {"a touch pad only", {{{0, 0}, {XIDependentTouch, 5}}}, 0},
        {"a touch screen", {{{0, 0}, {XIDirectTouch, 10}}}, 10},
        {"two screens and a pad", {{{XIDirectTouch, 2}}, {{XIDependentTouch, 20}}, {{XIDirectTouch, 5}}}, 5},
    };
    for (const Case& c : cases) {
        DeviceList list;
        // Touch and Buttons return pointers to vector elements, which a reallocation would leave
        // dangling. Room for 8 is ample, as the largest case adds three touch classes.
        list.touchClasses.reserve(8);
        list.buttonClasses.reserve(8);
        for (const auto& device : c.devices) {
            std::vector<XIAnyClassInfo*> classes;
            for (const auto& [mode, touches] : device)
                classes.push_back(mode == 0 ? list.Buttons() : list.Touch(mode, touches));
            list.Add(classes);
        }
        // The largest count wins, not the sum: screens with 2 and 5 touches give 5, and the pad's
        // 20 is ignored.
        EXPECT_EQ(core::MaximumDirectTouches(list.devices.data(), static_cast<int>(list.devices.size())), c.expected)
            << c.what;
    }
}

// The virtual server of the tests has a core pointer and keyboard and no touch screen.
TEST(TouchInput, AServerWithoutATouchScreenFollowsNoTouches) {
    EXPECT_EQ(core::QueryMaximumTouches(), 0);
}

} // namespace
