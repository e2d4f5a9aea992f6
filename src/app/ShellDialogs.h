#pragma once

#include <string>
#include <vector>

namespace core {

// What Open Location starts with: the clipboard's text when it names a world or movie file by its
// extension (exact case), else "http://".
std::string OpenLocationDefault(const std::string& clipboard);

// The address an Internet shortcut file holds: the text after "URL=" up to the line end before a
// following "Modified=", or to the end of what was read (at most 5000 bytes); empty when there is none.
std::string ReadInternetShortcut(const std::string& path);
std::string ParseInternetShortcut(const std::string& text);

// World Information's fields: the info strings, each followed by CR LF, and the file name, which is the
// world's URL or "No file loaded" without one.
std::string WorldInformationInfoText(const std::vector<std::string>& info);
std::string WorldInformationFileName(const std::string& url);

// The viewpoint name dialog keeps at most this many characters of what was typed.
inline constexpr int kViewpointNameMaxLength = 255;
// The name a recorded viewpoint takes from the dialog's text: its first 255 characters (UTF-8 sequences
// kept whole); empty is a name too.
std::string ViewpointNameFromEntry(const std::string& typed);

// The Navigation Speed dialog's values: the avatar's speed and rotation factors doubled or halved while
// it is open, reset to 1, or put back by Cancel. Without a navigable scene (null factors) it shows 1
// and changes nothing.
class SpeedDialogModel {
public:
    enum Row { kMovement = 0, kRotation = 1 };

    SpeedDialogModel(float* speedFactor, float* rotationFactor, float speed);

    // Two significant digits as the dialog opened, six once that row changed (Reset changes both).
    std::string Text(int row) const;
    void Step(int row, bool up);
    void Reset();
    void Cancel();

private:
    float* m_speedFactor;
    float* m_rotationFactor;
    float m_speed;
    float m_savedSpeedFactor = 1.0f;
    float m_savedRotationFactor = 1.0f;
    bool m_changed[2] = {false, false};
};

} // namespace core
