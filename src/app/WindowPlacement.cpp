#include "app/WindowPlacement.h"

#include <algorithm>

namespace core {

namespace {

// One axis: a size beyond the screen becomes the screen's; a given start moves back so that the size fits,
// or without a size so that the corner lies on the screen. A negative start or size (kUseDefault among
// them) is not a given one: the toolkit chooses it.
void FitAxis(int& start, int& size, int screen) {
    if (screen <= 0)
        return;
    size = std::min(size, screen);
    if (start >= 0)
        start = std::min(start, screen - std::max(size, 1));
}

} // namespace

void WindowPlacement::FitToScreen(int screenWidth, int screenHeight) {
    FitAxis(x, width, screenWidth);
    FitAxis(y, height, screenHeight);
}

} // namespace core
