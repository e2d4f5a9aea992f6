#pragma once

#include <string>

namespace core {

class NodeField;
class Registry;

// Shows a movie file in a player scene of its own: the movie at its pixel size, a control panel with
// play/pause, back, forward, loop, reset, zoom and a seekable time line, and the space and Home keys.
class MoviePlayerScene {
public:
    // True when a movie decoder takes the URL and the player scene was parsed into the holder.
    static bool Show(Registry* registry, const std::string& url, const std::string& baseUrl,
                     NodeField* holder);
    // The scene text (without header) for the URL, with the control images under the install folder.
    static std::string Text(const std::string& url, const std::string& installFolder);
};

} // namespace core
