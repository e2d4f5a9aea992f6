#pragma once

#include <string>

namespace core {

class NodeField;
class Registry;

// Plays a sound file in a small player scene: title, seekable time line, play/pause, back, forward,
// loop and reset buttons, and the space and Home keys.
class AudioPlayerScene {
public:
    // True when a sound loader takes the URL, or failing that its extension (the hint when given) is
    // "wav" or "ogg" in any letter case, and the player scene was parsed into the holder.
    static bool Show(Registry* registry, const std::string& url, const std::string& baseUrl,
                     NodeField* holder, const std::string& extensionHint);
    // Whether the file is taken as sound by its extension alone.
    static bool IsSoundExtension(const std::string& url, const std::string& extensionHint);
    static std::string Text(const std::string& url, const std::string& installFolder);
};

} // namespace core
