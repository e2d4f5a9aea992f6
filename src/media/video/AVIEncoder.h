#pragma once

#include "media/video/FFmpegVideoWriter.h"
#include "media/video/VideoEncoderBase.h"

namespace core {

// Recordings into AVI files with an encoder FFmpeg offers (the settings' choice, MPEG-4 part 2 without
// one). The stream is named "Encoded by Kelvra".
class AVIEncoder : public VideoEncoderBase {
public:
    ~AVIEncoder() override { Close(); }

    bool SetParameters(const VideoEncoderParameters& parameters) override;
    // Appends ".avi" unless the path contains "avi" anywhere.
    void SetFileName(const std::string& path) override;
    const std::string& GetFileName() const { return m_fileName; }
    bool Open() override;
    bool WriteFrame(const uint8_t* pixels) override { return m_writer.WriteFrame(pixels); }
    bool Close() override { return m_writer.Close(); }

private:
    FFmpegVideoWriter m_writer;
    FFmpegVideoWriter::Settings m_settings;
    std::string m_fileName = "Untitled.avi";
};

// Recordings into ASF files with FFmpeg's Windows Media Video 8 encoder.
class WMVEncoder : public VideoEncoderBase {
public:
    ~WMVEncoder() override { Close(); }

    bool SetParameters(const VideoEncoderParameters& parameters) override;
    void SetFileName(const std::string& path) override { m_fileName = path; }
    bool Open() override;
    bool WriteFrame(const uint8_t* pixels) override { return m_writer.WriteFrame(pixels); }
    bool Close() override { return m_writer.Close(); }

private:
    FFmpegVideoWriter m_writer;
    FFmpegVideoWriter::Settings m_settings;
    std::string m_fileName;
};

// The H.264 output type: this build has no encoder for it, so it refuses to open and writes nothing,
// and the recording reports the failure instead of counting frames into no file.
class H264Encoder : public VideoEncoderBase {
public:
    bool SetParameters(const VideoEncoderParameters&) override { return false; }
    void SetFileName(const std::string& path) override { m_fileName = path; }
    bool Open() override {
        m_status = "H.264 output is not supported";
        return false;
    }
    bool WriteFrame(const uint8_t*) override { return false; }
    bool Close() override { return false; }

private:
    std::string m_fileName;
};

} // namespace core
