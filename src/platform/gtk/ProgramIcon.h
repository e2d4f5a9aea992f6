#pragma once

namespace platform {

// Gives a top-level window the program's picture, at the sizes desktops ask for (16 to 256 pixels).
void SetProgramIcon(void* window);

} // namespace platform
