#include "runtime/CursorChoice.h"

#include "core/nodetable/NodeTypeNumbers.h"

#include <array>
#include <cstddef>
#include <utility>

namespace core {

int32_t CursorChoice::DragCursor(float dragAngle) {
    // Sector ends and their arrows: right, up-right, up, up-left, left, down-left, down, down-right.
    constexpr std::array<std::pair<float, int32_t>, 8> kSectors = {{
        {22.5f, 605}, {67.5f, 604}, {112.5f, 603}, {157.5f, 610},
        {202.5f, 609}, {247.5f, 608}, {292.5f, 607}, {337.5f, 606},
    }};
    for (const auto& [end, cursor] : kSectors)
        if (dragAngle < end)
            return cursor;
    return 605;
}

CursorChoice::Choice CursorChoice::Choose(int32_t userCursor, const std::vector<bool>& loaded, int32_t nodeType,
                                          bool leftHeld, float dragAngle) {
    Choice choice;
    if (userCursor >= 1 && static_cast<size_t>(userCursor) <= loaded.size()) {
        // A cursor whose file failed leaves the pointer as it is.
        if (loaded[static_cast<size_t>(userCursor - 1)])
            choice.userCursor = userCursor - 1;
        return choice;
    }
    switch (nodeType) {
    case NodeTypeAnchor:
        choice.cursor = AnchorHand;
        return choice;
    case NodeTypeCylinderSensor:
    case NodeTypeDiscSensor:
        choice.cursor = CylinderHand;
        return choice;
    case NodeTypeGeoTouchSensor:
    case NodeTypeTouchSensor:
        choice.cursor = Hand;
        return choice;
    case NodeTypePlaneSensor:
    case NodeTypePlaneSensor2D:
        choice.cursor = PlaneHand;
        return choice;
    case NodeTypeSphereSensor:
        choice.cursor = SphereHand;
        return choice;
    default:
        break;
    }
    choice.cursor = leftHeld ? DragCursor(dragAngle) : Cross;
    return choice;
}

} // namespace core
