#include "app/WindowPlacement.h"
#include "app/WindowMessages.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using core::WindowPlacement;

TEST(WindowPlacementTest, TheStoredPlaceAndSizeFitTheScreen) {
    constexpr int kDefault = core::ui::kUseDefault;
    const struct {
        const char* name;
        WindowPlacement stored;
        WindowPlacement fitted;
    } cases[] = {
        {"fits already", {10, 20, 800, 600}, {10, 20, 800, 600}},
        {"larger than the screen", {0, 0, INT_MAX, INT_MAX}, {0, 0, 1280, 1024}},
        {"past the right and bottom", {1000, 900, 800, 600}, {480, 424, 800, 600}},
        {"far out, larger", {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, {0, 0, 1280, 1024}},
        {"a corner past the screen without a size", {5000, 5000, kDefault, kDefault}, {1279, 1023, kDefault, kDefault}},
        {"nothing stored", {kDefault, kDefault, kDefault, kDefault}, {kDefault, kDefault, kDefault, kDefault}},
        {"negative values are the toolkit's", {-5, -5, -1, 0}, {-5, -5, -1, 0}},
    };
    for (const auto& c : cases) {
        WindowPlacement placement = c.stored;
        placement.FitToScreen(1280, 1024);
        EXPECT_EQ(placement.x, c.fitted.x) << c.name;
        EXPECT_EQ(placement.y, c.fitted.y) << c.name;
        EXPECT_EQ(placement.width, c.fitted.width) << c.name;
        EXPECT_EQ(placement.height, c.fitted.height) << c.name;
    }
    WindowPlacement unknownScreen{10, 10, INT_MAX, INT_MAX};
    unknownScreen.FitToScreen(0, 0);
    EXPECT_EQ(unknownScreen.width, INT_MAX);
}

} // namespace
