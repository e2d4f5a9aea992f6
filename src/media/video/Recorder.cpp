/*
 * Turns the engine's read-back frames into a snapshot, a numbered series of stills or a video.
 * Start and TakeSnapshot pick the pixel layout and switch capture on in the engine; ProcessFrame
 * then fetches the frame after each rendering and passes it to an image writer or the encoder. The
 * flags m_capturing, m_paused and m_snapshotPending decide what a call may do, and a snapshot
 * shares the capture path with recordings, so the two exclude each other. Stop and TogglePause
 * undo the capture and the fixed time step that Start set up.
 */
#include "media/video/Recorder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "core/module/ImageLoaderBase.h"
#include "core/module/ModuleBase.h"
#include "core/module/RenderEngineBase.h"
#include "media/MediaCodecLibrary.h"
#include "media/video/AVIEncoder.h"
#include "media/video/VideoEncoderBase.h"
#include "services/Registry.h"
#include "services/util/FileUtils.h"

namespace core {

namespace {

// The read-back layouts: stills are written red first, videos take blue first.
constexpr uint32_t kRecorderCaptureRgb = 0x1907;
constexpr uint32_t kRecorderCaptureBgr = 0x80E0;

// Compares case-sensitively. The length test comes first because the unsigned subtraction would
// wrap around for a text shorter than the ending.
bool RecorderEndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The encoder set up with its kind's own parameters and the recording's frame size and rate; null stays
// null (the codec library could not be opened).
template <class P>
std::unique_ptr<VideoEncoderBase> RecorderEncoder(VideoEncoderBase* made, P parameters, int32_t width,
                                                  int32_t height, int32_t frameRate) {
    // Takes ownership of the raw pointer at once, so the encoder is freed on every later path.
    std::unique_ptr<VideoEncoderBase> encoder(made);
    if (!encoder)
        return encoder;
    // The parameters came in by value, so the common fields are filled in on a copy; its concrete
    // type is kept, which lets the encoder read the record of its own kind.
    parameters.width = width;
    parameters.height = height;
    parameters.frameRate = frameRate;
    encoder->SetParameters(parameters);
    return encoder;
}

// Opens the path for writing and closes it again: this makes or empties the file.
bool RecorderProbe(const std::string& path) {
    std::ofstream probe(path, std::ios::binary | std::ios::trunc);
    return probe.is_open();
}

// create_directories also returns false when the folder already exists, so success is judged by
// the error code and by a folder being there afterwards.
bool RecorderCreateFolder(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return !error && std::filesystem::is_directory(folder, error);
}

// Only the success of the query counts; the time and size it fills in are dropped.
bool RecorderFileExists(const std::string& path) {
    double modified = 0;
    int32_t size = 0;
    return StatFile(path, modified, size);
}

} // namespace

Recorder::Recorder(Registry* registry, RecorderHost* host) : m_registry(registry), m_host(host) {}

// Defined here because the header only forward-declares VideoEncoderBase, and unique_ptr needs the
// complete type to delete it.
Recorder::~Recorder() = default;

// Has no effect until an engine is known, through SetRenderEngine or the first ProcessFrame.
void Recorder::SetCapture(bool on, int w, int h) {
    if (m_engine)
        m_engine->SetCapture(on, w, h);
}

void Recorder::TakeSnapshot() {
    // A recording keeps its capture: a snapshot waits until it has ended.
    if (m_capturing || m_paused)
        return;
    m_frameCount = 0;
    m_captureFormat = kRecorderCaptureRgb;
    if (m_engine)
        m_engine->SetCaptureFormat(m_captureFormat);
    // The recording size is the starting value; it stays when the settings ask for it or when
    // there is no host to give the viewport size.
    int w = width;
    int h = height;
    if (!useSpecifiedSizeForSnapshots && m_host)
        m_host->GetViewportSize(w, h);
    SetCapture(true, w, h);
    // The snapshot runs as a capture of one frame: m_capturing lets ProcessFrame in, and
    // m_snapshotPending sends that frame to the snapshot branch instead of the recording ones.
    m_capturing = true;
    m_snapshotPending = true;
}

// Settles the file name, then builds and opens the encoder. Returns false when a dialog is
// cancelled, no encoder can be made, or it does not open; the last two also set a status text if
// there is a registry.
bool Recorder::OpenEncoder() {
    // A reference, so a name chosen below is stored in the settings and offered to the next
    // recording. AVI and H.264 share videoFileName.
    std::string& name = outputType == kWmvVideo ? wmvFileName : videoFileName;
    static const struct {
        const char* title;
        const char* filter;
        const char* pattern;
        const char* extension;
    } kTypes[] = {
        {"Select WMV-video file name...", "WMV video Files (*.wmv)", "*.wmv", ".wmv"},
        {"Select AVI-video file name...", "AVI video Files (*.avi)", "*.avi", ".avi"},
        {"Select MPEG-video file name...", "MPEG video Files (*.mpeg)", "*.mpeg", ".mpeg"},
    };
    // The table has no row for stills, hence the shift by one: kAviVideo is 2 and takes row 1, the
    // ".avi" one. Start lets only types 1 to 3 get here; 0 would read before the table.
    const auto& type = kTypes[outputType - 1];
    // The dialog is needed when no name is set, or when the file exists and the user declines to
    // overwrite it. Without a host an existing file counts as declined.
    bool askName = name.empty();
    if (!askName && RecorderFileExists(name))
        askName = !m_host || !m_host->AskYesNo("File Exists", "The output file exists. Do you want to overwrite it?");
    if (askName) {
        std::string chosen = m_host ? m_host->AskSaveFileName(type.title, type.filter, type.pattern) : std::string();
        if (chosen.empty())
            return false;
        // The ending is added only when missing: for AVI, "clip" becomes "clip.avi" and "clip.avi"
        // stays as it is.
        if (!RecorderEndsWith(chosen, type.extension))
            chosen += type.extension;
        name = chosen;
    }
    std::unique_ptr<VideoEncoderBase> encoder;
    // Only the WMV and AVI encoders come from the codec library, so it is not requested for H.264,
    // whose encoder is constructed directly.
    const MediaCodecFunctions* codecs = outputType == kWmvVideo || outputType == kAviVideo ? MediaCodecs(m_registry)
                                                                                          : nullptr;
    if (outputType == kWmvVideo) {
        WMVParameters parameters;
        parameters.bitrate = bitrate;
        encoder = RecorderEncoder(codecs ? codecs->newWmvEncoder() : nullptr, parameters, width, height, frameRate);
    } else if (outputType == kAviVideo) {
        AVIParameters parameters;
        parameters.codec = aviCodec;
        parameters.quality = aviQuality;
        encoder = RecorderEncoder(codecs ? codecs->newAviEncoder() : nullptr, parameters, width, height, frameRate);
    } else {
        // The H.264 type has no encoder: it refuses to open, and the recording does not start.
        m_encoder.reset();
        H264Parameters parameters;
        parameters.bitrate = bitrate;
        encoder = RecorderEncoder(new H264Encoder(), parameters, width, height, frameRate);
    }
    if (!encoder) {
        if (m_registry)
            m_registry->SetStatusText("Video recording is not available");
        return false;
    }
    // The name has to be set before Open, which takes no path itself.
    encoder->SetFileName(name);
    if (!encoder->Open()) {
        if (m_registry)
            m_registry->SetStatusText(encoder->GetStatusText());
        return false;
    }
    // The member takes over only an encoder that has opened. The size is remembered apart from
    // width and height because those are public settings that may change while the recording runs,
    // and the encoder's frames may not.
    m_encoder = std::move(encoder);
    m_encoderWidth = width;
    m_encoderHeight = height;
    return true;
}

bool Recorder::Start() {
    if (m_capturing)
        return false;
    // The frame loop and the encoders divide by these.
    if (width < 1 || height < 1 || frameRate < 1) {
        if (m_registry)
            m_registry->SetStatusText("The recording size and frame rate must be at least 1");
        return false;
    }
    // Folder or encoder is settled before the engine and the time step are touched, so a cancelled
    // dialog leaves the frame loop as it was.
    if (outputType == kNumberedStills) {
        if (stillsFolder.empty()) {
            const std::string folder = m_host ? m_host->AskFolder("Select output dir for numbered stills") : "";
            if (folder.empty())
                return false;
            // Kept in the settings, so later series go to the same folder without asking.
            stillsFolder = folder;
        }
        m_captureFormat = kRecorderCaptureRgb;
    } else if (outputType >= kWmvVideo && outputType <= kH264Video) {
        if (!OpenEncoder())
            return false;
        m_captureFormat = kRecorderCaptureBgr;
    } else {
        return false;
    }
    // The layout is set before capture is switched on, so that the first frame read back already
    // has it.
    if (m_engine)
        m_engine->SetCaptureFormat(m_captureFormat);
    if (m_host)
        m_host->SetFixedTimeStep(true);
    SetCapture(true, width, height);
    m_capturing = true;
    return true;
}

// Ends a running or a paused recording, and also drops a snapshot that is still waiting for its
// frame.
bool Recorder::Stop() {
    if (!m_capturing && !m_paused)
        return false;
    if (m_host)
        m_host->SetFixedTimeStep(false);
    SetCapture(false, width, height);
    m_capturing = false;
    m_paused = false;
    m_snapshotPending = false;
    // The encoder is closed but not destroyed, so GetEncoder still returns it until another one
    // replaces it.
    if (m_encoder && outputType >= kWmvVideo && outputType <= kH264Video)
        m_encoder->Close();
    // The writer was chosen by file extension; releasing it lets the next series follow a changed
    // useJpeg. With the count at 0 that series begins at im000000.
    m_imageWriter = nullptr;
    m_frameCount = 0;
    return true;
}

bool Recorder::TogglePause() {
    // The pause is tested first because m_capturing is false while paused. m_captureFormat still
    // holds the recording's layout, since TakeSnapshot refuses to run during a pause.
    if (m_paused) {
        m_paused = false;
        if (m_engine)
            m_engine->SetCaptureFormat(m_captureFormat);
        if (m_host)
            m_host->SetFixedTimeStep(true);
        // A video goes on at the size its encoder was opened with.
        if (outputType == kNumberedStills)
            SetCapture(true, width, height);
        else
            SetCapture(true, m_encoderWidth, m_encoderHeight);
        m_capturing = true;
        return true;
    }
    // A pending snapshot cannot be paused; it ends by itself with the next processed frame.
    if (!m_capturing || m_snapshotPending)
        return false;
    if (m_host)
        m_host->SetFixedTimeStep(false);
    // Only capture and the fixed time step are switched off. The frame count, image writer and
    // open encoder stay, so resuming continues the same series or video.
    SetCapture(false, width, height);
    m_capturing = false;
    m_paused = true;
    return true;
}

// With count 42 and useJpeg off the name is "im000042.tga". Six digits are a minimum, so larger
// counts get longer names, and the buffer holds any int32.
std::string Recorder::StillPath(int32_t count) const {
    char number[16];
    std::snprintf(number, sizeof number, "%06d", static_cast<int>(count));
    return stillsFolder + "/im" + number + (useJpeg ? ".jpg" : ".tga");
}

void Recorder::SetFrameStatus() {
    if (!m_registry)
        return;
    // The time is that of the recording, not of the clock: 90 frames at 60 per second show 1.5.
    // GetStepFrameRate keeps the divisor at 1 or more.
    std::ostringstream text;
    text << "frame: " << m_frameCount
         << " time: " << static_cast<float>(m_frameCount) / static_cast<float>(GetStepFrameRate());
    m_registry->SetStatusText(text.str());
}

// Writes the engine's current frame to the path. The count rises only after a successful write, so
// in a numbered series a failed still leaves its number to the next frame.
void Recorder::WriteStill(const std::string& folder, const std::string& path) {
    // The folder is created only after a first attempt to open the file fails, which spares the
    // folder calls for each frame of a series.
    if (!RecorderProbe(path)) {
        if (!RecorderCreateFolder(folder)) {
            if (m_registry)
                m_registry->LogWarning("Unable to create dir: " + folder);
            return;
        }
        if (!RecorderProbe(path)) {
            if (m_registry)
                m_registry->LogWarning("Unable to write image file: " + path);
            return;
        }
    }
    // The writer is made once and reused for the series, chosen by the text after the last dot:
    // "im000000.tga" asks for "tga".
    if (!m_imageWriter && m_registry) {
        const size_t dot = path.rfind('.');
        const std::string extension = dot == std::string::npos ? path : path.substr(dot + 1);
        m_imageWriter = m_registry->CreateLoader(kModuleImageLoader, std::string(), extension);
    }
    // Gives null both for a missing loader and for one that is no image loader; the test below
    // handles the two alike.
    auto* writer = dynamic_cast<ImageLoaderBase*>(m_imageWriter.Get());
    bool lossy = false;
    int w = 0;
    int h = 0;
    const uint8_t* pixels = m_engine ? m_engine->GetCapturedFrame(w, h) : nullptr;
    // A name no writer takes, or a write that failed, leaves no empty file behind and is said.
    if (!writer || !writer->CanWrite(lossy) || !pixels || !writer->WriteImage(path, pixels, w, h, jpegQuality)) {
        // RecorderProbe has already created the file. Only a regular file of size 0 is removed, so
        // one that received some bytes stays; the error_code overloads report failures without
        // throwing.
        std::error_code ignored;
        if (std::filesystem::is_regular_file(path, ignored) && std::filesystem::file_size(path, ignored) == 0)
            std::filesystem::remove(path, ignored);
        if (m_registry)
            m_registry->LogWarning("Unable to write image file: " + path);
        return;
    }
    ++m_frameCount;
    SetFrameStatus();
}

void Recorder::ProcessFrame(RenderEngineBase* engine) {
    // A null engine keeps the one from before.
    if (engine)
        m_engine = engine;
    if (!m_capturing || !m_engine)
        return;
    int w = 0;
    int h = 0;
    const uint8_t* pixels = m_engine->GetCapturedFrame(w, h);
    // Without a frame the recording ends through Stop, which also releases the fixed time step and
    // closes the encoder.
    if (!pixels) {
        Stop();
        return;
    }
    if (m_snapshotPending) {
        // The name is asked only now, with the frame already captured. An empty answer means
        // cancelled: nothing is written, but the snapshot is still disarmed below.
        m_snapshotFileName = m_host ? m_host->AskSnapshotFileName() : std::string();
        if (!m_snapshotFileName.empty()) {
            // The snapshot's own folder is made when missing.
            const std::string folder = std::filesystem::path(m_snapshotFileName).parent_path().string();
            WriteStill(folder, m_snapshotFileName);
            // The next still chooses its writer again from its own name.
            m_imageWriter = nullptr;
        }
        // Capture is switched off with the viewport size; the recording size stands in when there
        // is no host.
        int viewWidth = width;
        int viewHeight = height;
        if (m_host)
            m_host->GetViewportSize(viewWidth, viewHeight);
        SetCapture(false, viewWidth, viewHeight);
        m_snapshotPending = false;
        m_capturing = false;
        return;
    }
    if (outputType == kNumberedStills) {
        WriteStill(stillsFolder, StillPath(m_frameCount));
    } else if (outputType >= kWmvVideo && outputType <= kH264Video && m_encoder) {
        // Rows as the engine reads them back: tightly packed, bottom first, the size capture was asked at.
        if (w == m_encoderWidth && h == m_encoderHeight && m_encoder->WriteFrame(pixels)) {
            // WriteFrame gets no size, so the dimensions are compared before it is called. Only
            // frames the encoder accepted are counted, which keeps the displayed time in step with
            // the video.
            ++m_frameCount;
            SetFrameStatus();
        } else if (m_registry) {
            m_registry->SetStatusText("encoding error - video will not be recorded");
        }
    }
}

} // namespace core
