#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

// The "Recording Settings" dialog's controls as plain values: the owner fills them, the dialog shows
// them, and every user action goes back through `action` (which updates the values to show next).
struct UiRecordingValues {
    int size = 0;
    std::string width, height, frameRate, bitrate;
    bool useSpecifiedSize = false;
    bool resizePlayerWindow = false;
    int outputType = 0;
    bool useJpeg = false;
    int codec = 0;
    // Enabled states and texts that follow from the rest.
    bool bitrateEnabled = false, codecEnabled = false, imageTypeEnabled = false, qualityEnabled = false;
    std::string destination, qualityText;
    int qualityPosition = 0;
};

struct UiRecordingDialog {
    enum Action { kSizeChosen, kSizeEdited, kTypeChosen, kImageTypeChosen, kQualityMoved, kCodecChosen, kBrowse, kDefault };
    std::vector<std::string> sizes, types, codecs;
    // The values as the user left them go in; the values to show come back.
    std::function<void(UiRecordingValues&, Action)> action;
    // OK: true closes the dialog.
    std::function<bool(UiRecordingValues&)> accept;
};

// Runs the dialog modally; true when it ended with OK.
bool RunRecordingDialog(void* parent, const UiRecordingDialog& dialog, UiRecordingValues& values);

} // namespace platform
