#pragma once

#include <string>

#include "io/wrappers/WrapperScene.h"

namespace core {

// Text pieces of the control panel that the movie and audio player scenes share: the time line with
// its script, the play/pause switch and the back, forward, loop and reset buttons, and the script that
// picks play or pause. Image URLs are left as the placeholders @PLAY@, @PAUSE@, @FREW@, @FFWD@, @LOOP@
// and @HOME@ for WrapperScene::Fill.
class PlayerControls {
public:
    // The seek-on-release switch is the movie player's; the audio player's time line has none.
    static std::string TimeLine(bool withReleaseOnlySwitch);
    static std::string Buttons();
    static std::string PlayButtonScript();
    // The button text: DEF name, size, description, image placeholder and any extra fields.
    static std::string Button(const char* defName, const char* size, const char* description,
                              const char* image, const char* extraFields = "",
                              const char* symbolScale = nullptr, const char* textureTransform = nullptr);
    // The values of @URL@ (the media URL) and of the image placeholders (@FRAME@, @PLAY@, ..., @ZOOM@:
    // the install folder's "Interface/" images), each as a VRML string.
    static WrapperScene::Placeholders Values(const std::string& url, const std::string& installFolder);
    // The playback handlers of the control script for the node named `media`.
    static std::string PlaybackFunctions(const char* media);
};

} // namespace core
