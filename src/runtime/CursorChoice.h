#pragma once

#include <cstdint>
#include <vector>

namespace core {

// Which cursor the render window shows for the pointer's state: a cursor the world's scripts loaded,
// the hand of the pointing-device sensor or anchor under the pointer, the arrow of the drag direction
// while the left button is held, or the cross. Cursor ids are those of the cursor art (615 the cross).
class CursorChoice {
public:
    enum Cursor : int32_t {
        Unchanged = 0,
        Cross = 615,
        Hand = 619,
        SphereHand = 616,
        CylinderHand = 617,
        PlaneHand = 618,
        AnchorHand = 620,
    };
    struct Choice {
        // Set when a loaded user cursor (0-based index) is to be shown.
        int32_t userCursor = -1;
        int32_t cursor = Unchanged;
    };

    // userCursor: the world's selected cursor number (1-based, 0 none); loaded: one entry per user cursor
    // file loaded so far, false for one that failed; nodeType: the sensor or anchor type under the
    // pointer (-1 none); dragAngle: degrees in [0, 360), 0 right and 90 up.
    static Choice Choose(int32_t userCursor, const std::vector<bool>& loaded, int32_t nodeType, bool leftHeld,
                         float dragAngle);
    // The arrow cursor of the 45-degree sector that holds the angle.
    static int32_t DragCursor(float dragAngle);
};

} // namespace core
