/*
 * Pins how CursorChoice turns plain values into a cursor, with no window or device involved. One
 * table fixes the arrow for a drag angle, the other the precedence among user cursor, sensor type,
 * held drag and the default cross.
 */
#include "runtime/CursorChoice.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using core::CursorChoice;

TEST(CursorChoiceTest, DragArrowsFollowTheSectorOfTheAngle) {
    // Sectors are 45 degrees wide, centred on multiples of 45, and include their lower edge: 22.4
    // still gives 605, 22.5 already 604, and 337.5 wraps round to 605.
    const std::pair<float, int> cases[] = {{0.0f, 605},   {22.4f, 605}, {22.5f, 604}, {90.0f, 603},
                                           {135.0f, 610}, {180.0f, 609}, {225.0f, 608}, {270.0f, 607},
                                           {315.0f, 606}, {337.5f, 605}, {359.9f, 605}};
    for (const auto& [angle, cursor] : cases)
        EXPECT_EQ(CursorChoice::DragCursor(angle), cursor) << angle;
}

TEST(CursorChoiceTest, UserCursorsThenSensorsThenTheDragThenTheCross) {
    // User numbers count from 1, so 1 and 2 pick these entries, 3 lies past the end and 0 asks for
    // none.
    const std::vector<bool> loaded = {true, false};
    struct Case {
        int user;
        int type;
        bool held;
        int userCursor;
        int cursor;
    };
    const Case cases[] = {
        {1, 215, false, 0, CursorChoice::Unchanged}, // the world's first cursor, over a sensor too
        {2, -1, false, -1, CursorChoice::Unchanged}, // its file failed: the pointer stays as it is
        {3, 152, true, -1, CursorChoice::PlaneHand}, // beyond the loaded ones: the sensor wins over the drag
        {0, 1, false, -1, CursorChoice::AnchorHand},
        {0, 52, false, -1, CursorChoice::CylinderHand},
        {0, 192, false, -1, CursorChoice::SphereHand},
        {0, -1, true, -1, 603},
        {0, -1, false, -1, CursorChoice::Cross},
    };
    for (const Case& c : cases) {
        const CursorChoice::Choice choice = CursorChoice::Choose(c.user, loaded, c.type, c.held, 90.0f);
        EXPECT_EQ(choice.userCursor, c.userCursor) << c.user << " " << c.type;
        EXPECT_EQ(choice.cursor, c.cursor) << c.user << " " << c.type;
    }
}

} // namespace
