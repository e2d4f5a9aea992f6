#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace core {

class Recorder;

// What the "Recording Settings" dialog shows and how its controls behave, without the toolkit: the view
// shows these fields, reports the user's actions through the operations, and OK writes them to the
// recorder. The size choice, the user size and the chosen encoder stay with the model between openings
// (after Cancel too); everything else starts from the recorder at every opening.
class VideoSettingsModel {
public:
    struct SizeEntry {
        const char* name;
        int32_t width;
        int32_t height;
    };
    static constexpr int kUserDefined = 12;
    static const std::array<SizeEntry, 13>& Sizes();
    static const std::array<const char*, 4>& OutputTypes();
    // The AVI encoders this FFmpeg offers, by name, for the codec list ("" is the default).
    static std::vector<std::string> AviCodecs();

    // Which controls are enabled for the output type and image choice, and what the destination shows.
    struct Controls {
        bool bitrate = false;
        bool codec = false;
        bool imageType = false;
        bool quality = false;
        std::string destination;
        std::string qualityText;
        int32_t qualityPosition = 0;
    };

    // Fills the fields from the recorder (opening the dialog).
    void Open(const Recorder& recorder);
    // The size list's selection: the edits show its size ("User defined" the last user size).
    void SelectSize(int index);
    // A character typed into the width or height edit.
    void SizeEdited() { shownSize = kUserDefined; }
    void SelectOutputType(int type) { outputType = type; }
    void ChooseJpeg(bool jpeg) { useJpeg = jpeg; }
    void MoveQuality(int position);
    // The destination chosen with "...", by the type selected now; ".wmv" or ".avi" is added when missing.
    void SetDestination(const std::string& path);
    const char* DestinationTitle() const;
    // Forgets the size choice and the encoder, and shows the recorder's values again.
    void Default(const Recorder& recorder);
    // Writes the fields to the recorder; false (nothing written) for a size or rate below 1.
    bool Accept(Recorder& recorder);
    Controls GetControls() const;

    // The fields the view shows and edits.
    int shownSize = 9;
    std::string widthText;
    std::string heightText;
    std::string frameRateText;
    std::string bitrateText;
    bool useSpecifiedSize = false;
    bool resizePlayerWindow = false;
    int outputType = 0;
    bool useJpeg = false;
    // The chosen AVI encoder's name, empty for the default.
    std::string codec;

private:
    int m_sizeIndex = 9;
    int32_t m_userWidth = 320;
    int32_t m_userHeight = 240;
    int32_t m_quality = 95;
    std::string m_stillsFolder;
    std::string m_wmvFileName;
    std::string m_videoFileName;
};

} // namespace core
