#pragma once

#include <string>

namespace core {

// The PROTO declarations that the movie and audio player scenes share: a 2D transform scaled to the
// window, a form kept at the window size and a push or on/off button tinted by its state.
class PlayerPrototypes {
public:
    static const std::string& Declarations();
};

} // namespace core
