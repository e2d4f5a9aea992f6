#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/module/ContentHandlerBase.h"
#include "core/module/SPtr.h"

namespace core {

class Registry;
class RenderEngineBase;
class VideoEncoderBase;

// What the recorder asks of the window that holds it: the dialogs, the frame loop's fixed time step and
// the size the world is drawn at.
class RecorderHost {
public:
    virtual ~RecorderHost() = default;
    // Empty when cancelled.
    virtual std::string AskFolder(const std::string& title) = 0;
    virtual std::string AskSaveFileName(const std::string& title, const std::string& filterName,
                                        const std::string& pattern) = 0;
    virtual bool AskYesNo(const std::string& caption, const std::string& text) = 0;
    virtual std::string AskSnapshotFileName() = 0;
    virtual void SetFixedTimeStep(bool on) = 0;
    virtual void GetViewportSize(int& width, int& height) = 0;
};

// Turns rendered frames into files: one snapshot, a numbered series of stills, or a video. While a
// recording runs the frame loop steps the world by one video frame per drawn frame, so the recording
// samples the world at its own rate however slowly frames are drawn and encoded.
class Recorder {
public:
    enum OutputType : int32_t { kNumberedStills = 0, kWmvVideo = 1, kAviVideo = 2, kH264Video = 3 };

    Recorder(Registry* registry, RecorderHost* host);
    virtual ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Arms a snapshot of the next processed frame; ignored while a recording runs or is paused.
    void TakeSnapshot();
    // False when already capturing, when a dialog was cancelled, or when the encoder did not open.
    bool Start();
    // False when neither a recording nor a pause was running.
    bool Stop();
    // Pauses a running recording or resumes a paused one; false when neither.
    bool TogglePause();
    // After every rendered frame.
    void ProcessFrame(RenderEngineBase* engine);

    bool IsCapturing() const { return m_capturing; }
    bool IsPaused() const { return m_paused; }
    bool IsSnapshotPending() const { return m_snapshotPending; }
    int32_t GetFrameCount() const { return m_frameCount; }
    const std::string& GetSnapshotFileName() const { return m_snapshotFileName; }
    VideoEncoderBase* GetEncoder() const { return m_encoder.get(); }
    // The frame rate the fixed time step uses: never below 1.
    int32_t GetStepFrameRate() const { return frameRate > 0 ? frameRate : 1; }
    // The path a numbered still of the count gets.
    std::string StillPath(int32_t count) const;

    // The settings; in memory only, the defaults at every start. The settings dialog edits them.
    int32_t width = 1920;
    int32_t height = 1080;
    int32_t frameRate = 60;
    bool resizePlayerWindow = false;
    int32_t outputType = kAviVideo;
    int32_t bitrate = 8000;
    std::string wmvFileName;
    // The AVI encoder by its FFmpeg name (empty for the default) and its quality, 1 to 100.
    std::string aviCodec;
    int32_t aviQuality = 95;
    std::string videoFileName;
    bool useJpeg = false;
    int32_t jpegQuality = 95;
    std::string stillsFolder;
    bool useSpecifiedSizeForSnapshots = false;

private:
    bool OpenEncoder();
    void SetCapture(bool on, int w, int h);
    void WriteStill(const std::string& folder, const std::string& path);
    void SetFrameStatus();

    Registry* m_registry;
    RecorderHost* m_host;
    // The engine of the last processed frame; capture changes go to it.
    RenderEngineBase* m_engine = nullptr;
    uint32_t m_captureFormat = 0;
    bool m_capturing = false;
    bool m_paused = false;
    bool m_snapshotPending = false;
    std::string m_snapshotFileName;
    int32_t m_frameCount = 0;
    SPtr<ContentHandlerBase> m_imageWriter;
    std::unique_ptr<VideoEncoderBase> m_encoder;
    int32_t m_encoderWidth = 0;
    int32_t m_encoderHeight = 0;

public:
    // The engine capture changes go to before the first processed frame.
    void SetRenderEngine(RenderEngineBase* engine) { m_engine = engine; }
};

} // namespace core
