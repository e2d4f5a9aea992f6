/*
 * Holds the state of the recording settings dialog between the Recorder's values and the editable
 * texts. Open copies settings in, SelectSize, MoveQuality and SetDestination change the model
 * only, and Accept checks the numbers and writes everything back. GetControls derives from the
 * same state what the dialog enables and shows.
 */
#include "media/video/VideoSettingsModel.h"

#include <cstdint>
#include <cstdlib>

#include "media/MediaCodecLibrary.h"
#include "media/video/Recorder.h"

namespace core {

namespace {

// A signed decimal after optional spaces; text without digits reads as 0, and values beyond an int32 as 0.
int32_t VideoSettingsNumber(const std::string& text) {
    // Parsing stops at the first character that is no digit, so "25fps" gives 25. strtoll clamps
    // huge numbers to the limits of long long, which the range test still catches.
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    return value > INT32_MAX || value < INT32_MIN ? 0 : static_cast<int32_t>(value);
}

bool VideoSettingsEndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

// The position in this table is the size index that SelectSize and Accept use, so reordering
// changes what a stored index means; Default relies on entry 9 being 320X240.
const std::array<VideoSettingsModel::SizeEntry, 13>& VideoSettingsModel::Sizes() {
    static constexpr std::array<SizeEntry, 13> kSizes = {{
        {"HD1080p", 1920, 1080}, {"HD720p", 1280, 720}, {"1024X576", 1024, 576}, {"768X576", 768, 576},
        {"720X480", 720, 480},   {"640X480", 640, 480}, {"480X352", 480, 352},   {"352X288", 352, 288},
        {"352X240", 352, 240},   {"320X240", 320, 240}, {"160X144", 160, 144},   {"160X120", 160, 120},
        {"User defined", 0, 0},
    }};
    return kSizes;
}

// The order follows Recorder::OutputType: the index of a name is the value stored in outputType.
const std::array<const char*, 4>& VideoSettingsModel::OutputTypes() {
    static constexpr std::array<const char*, 4> kTypes = {"Numbered stills", "WMV Video", "AVI Video (Advanced)",
                                                          "H.264/MPEG-4 AVC"};
    return kTypes;
}

// The empty first entry stands for the default encoder. The others are listed only when the codec
// library has them, so without the library the empty entry is all that remains.
std::vector<std::string> VideoSettingsModel::AviCodecs() {
    std::vector<std::string> codecs{""};
    const MediaCodecFunctions* library = MediaCodecs();
    for (const char* name : {"mpeg4", "msmpeg4", "mjpeg", "ffv1", "huffyuv", "rawvideo"})
        if (library && library->hasVideoEncoder(name))
            codecs.emplace_back(name);
    return codecs;
}

// The size texts come from the model's own size index, not from the recorder's width and height;
// the other values are read from the recorder.
void VideoSettingsModel::Open(const Recorder& recorder) {
    SelectSize(m_sizeIndex);
    frameRateText = std::to_string(recorder.frameRate);
    bitrateText = std::to_string(recorder.bitrate);
    useSpecifiedSize = recorder.useSpecifiedSizeForSnapshots;
    resizePlayerWindow = recorder.resizePlayerWindow;
    outputType = recorder.outputType;
    useJpeg = recorder.useJpeg;
    m_wmvFileName = recorder.wmvFileName;
    m_videoFileName = recorder.videoFileName;
    m_quality = recorder.jpegQuality;
    m_stillsFolder = recorder.stillsFolder;
}

// An index out of range changes nothing. A valid one overwrites both size texts, with the
// remembered user size for the user-defined entry and the table's size otherwise.
void VideoSettingsModel::SelectSize(int index) {
    if (index < 0 || index > kUserDefined)
        return;
    shownSize = index;
    m_sizeIndex = index;
    const bool user = index == kUserDefined;
    widthText = std::to_string(user ? m_userWidth : Sizes()[static_cast<size_t>(index)].width);
    heightText = std::to_string(user ? m_userHeight : Sizes()[static_cast<size_t>(index)].height);
}

// Limits the position to 0 to 100: -5 becomes 0 and 130 becomes 100.
void VideoSettingsModel::MoveQuality(int position) {
    m_quality = position < 0 ? 0 : position > 100 ? 100 : position;
}

const char* VideoSettingsModel::DestinationTitle() const {
    if (outputType == Recorder::kNumberedStills)
        return "Select output dir for numbered stills";
    return outputType == Recorder::kWmvVideo ? "Select WMV-video file name..." : "Select AVI-video file name...";
}

// An empty path, as from a cancelled dialog, keeps the old destination. The current outputType
// selects the field, so it must be set first; "clip" becomes "clip.wmv" for WMV and "clip.avi" for
// the other video types.
void VideoSettingsModel::SetDestination(const std::string& path) {
    if (path.empty())
        return;
    if (outputType == Recorder::kNumberedStills)
        m_stillsFolder = path;
    else if (outputType == Recorder::kWmvVideo)
        m_wmvFileName = VideoSettingsEndsWith(path, ".wmv") ? path : path + ".wmv";
    else
        m_videoFileName = VideoSettingsEndsWith(path, ".avi") ? path : path + ".avi";
}

// Resets only the codec and the sizes to fixed values. The rest is read again from the recorder,
// which drops edits that were not accepted.
void VideoSettingsModel::Default(const Recorder& recorder) {
    codec.clear();
    m_sizeIndex = 9;
    m_userWidth = 320;
    m_userHeight = 240;
    Open(recorder);
}

bool VideoSettingsModel::Accept(Recorder& recorder) {
    // All three numbers are checked before anything is stored, so a refusal leaves both the
    // recorder and the model unchanged.
    const int32_t width = VideoSettingsNumber(widthText);
    const int32_t height = VideoSettingsNumber(heightText);
    const int32_t frameRate = VideoSettingsNumber(frameRateText);
    // The frame loop and the encoders divide by these.
    if (width < 1 || height < 1 || frameRate < 1)
        return false;
    // When the list shows the user-defined entry, the typed size is compared with the last
    // selected entry, so an unchanged size keeps that entry.
    int index = shownSize == kUserDefined ? m_sizeIndex : shownSize;
    const bool user = index == kUserDefined;
    const int32_t listedWidth = user ? m_userWidth : Sizes()[static_cast<size_t>(index)].width;
    const int32_t listedHeight = user ? m_userHeight : Sizes()[static_cast<size_t>(index)].height;
    // A size that differs from the entry becomes the user size: with 640X480 selected and 800
    // typed as the width, 800 x 480 is remembered and the user-defined entry is shown.
    if (width != listedWidth || height != listedHeight) {
        index = kUserDefined;
        m_userWidth = width;
        m_userHeight = height;
    }
    m_sizeIndex = index;
    shownSize = index;
    recorder.width = width;
    recorder.height = height;
    recorder.frameRate = frameRate;
    recorder.useSpecifiedSizeForSnapshots = useSpecifiedSize;
    recorder.resizePlayerWindow = resizePlayerWindow;
    recorder.outputType = outputType;
    recorder.wmvFileName = m_wmvFileName;
    recorder.videoFileName = m_videoFileName;
    recorder.stillsFolder = m_stillsFolder;
    recorder.bitrate = VideoSettingsNumber(bitrateText);
    recorder.aviCodec = codec;
    recorder.useJpeg = useJpeg;
    recorder.jpegQuality = m_quality;
    return true;
}

// Changes nothing in the model, so it can be called again after each edit to refresh the dialog.
VideoSettingsModel::Controls VideoSettingsModel::GetControls() const {
    Controls controls;
    controls.bitrate = outputType == Recorder::kWmvVideo;
    controls.codec = outputType == Recorder::kAviVideo;
    controls.imageType = outputType == Recorder::kNumberedStills;
    // The quality bar is enabled only for stills written as JPEG; the encoders' own quality is not
    // set here.
    controls.quality = controls.imageType && useJpeg;
    controls.destination = outputType == Recorder::kNumberedStills ? m_stillsFolder
                           : outputType == Recorder::kWmvVideo     ? m_wmvFileName
                                                                   : m_videoFileName;
    // TGA stills are lossless: the bar shows the top while the JPEG quality waits for "Jpeg".
    controls.qualityPosition = useJpeg ? m_quality : 100;
    // With m_quality at 85 and useJpeg off the text reads "100%"; turning useJpeg on brings back
    // "85%".
    controls.qualityText = std::to_string(controls.qualityPosition) + "%";
    return controls;
}

} // namespace core
