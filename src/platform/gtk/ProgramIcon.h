#pragma once

#include <string>

namespace platform {

// Gives a top-level window the program's picture, at the sizes desktops ask for (16 to 256 pixels).
void SetProgramIcon(void* window);

// The program's picture alone, `size` pixels square (a GdkPixbuf the caller owns).
void* DrawProgramPicture(int size);

// The program's picture with a file format's name across its foot, `size` pixels square (a GdkPixbuf the
// caller owns), for the buttons that make the program the opener of that format's files.
void* DrawFileFormatIcon(int size, const char* format);

// The picture of DrawFileFormatIcon (or, for a null format, the program's picture) as the bytes of a PNG
// file; empty when it cannot be made.
std::string EncodeIconPng(int size, const char* format);

} // namespace platform
