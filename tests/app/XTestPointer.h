#pragma once

// The X server's own pointer on the toolkit's display, moved and pressed through the server's test
// extension: what the server then reports is what a user's mouse would make (drags between windows too).
namespace apptest {

// Moves the pointer to the point of the screen.
void MoveScreenPointer(int x, int y);
// Presses or releases the pointer's button (1 is the first).
void PressScreenPointer(unsigned button, bool press);
// The keyboard goes to the window under the pointer, as on a display without a window manager.
void LetKeyboardFollowScreenPointer();

} // namespace apptest
