/*
 * Turns recording parameters into writer settings for AVI and ASF output and opens the writer with
 * them. SetParameters and SetFileName only store values, so both have to come before Open, which
 * hands them to the writer. Open leaves its outcome in m_status, either "Ok" or the reason for the
 * failure.
 */
#include "media/video/AVIEncoder.h"

namespace core {

bool AVIEncoder::SetParameters(const VideoEncoderParameters& parameters) {
    m_settings.container = "avi";
    m_settings.width = parameters.width;
    m_settings.height = parameters.height;
    m_settings.frameRate = parameters.frameRate;
    m_settings.codec = "mpeg4";
    m_settings.streamTitle = "Encoded by Kelvra";
    // Plain base parameters are accepted too; the codec then stays "mpeg4", as it does when the
    // AVI parameters name none.
    if (const auto* avi = dynamic_cast<const AVIParameters*>(&parameters)) {
        if (!avi->codec.empty())
            m_settings.codec = avi->codec;
        m_settings.quality = avi->quality;
    }
    return true;
}

void AVIEncoder::SetFileName(const std::string& path) {
    m_fileName = path.find("avi") == std::string::npos ? path + ".avi" : path;
}

bool AVIEncoder::Open() {
    std::string error;
    if (!m_writer.Open(m_fileName, m_settings, error)) {
        m_status = "AVI Engine failed to initialize. Check filename " + m_fileName + " " + error;
        return false;
    }
    m_status = "Ok";
    return true;
}

bool WMVEncoder::SetParameters(const VideoEncoderParameters& parameters) {
    m_settings.container = "asf";
    m_settings.codec = "wmv2";
    m_settings.width = parameters.width;
    m_settings.height = parameters.height;
    m_settings.frameRate = parameters.frameRate;
    m_settings.bitrate = 8000 * 1000;
    // The parameter counts in thousands of bits: 500 becomes 500000, while 0 or a negative value
    // falls back to 8000000.
    if (const auto* wmv = dynamic_cast<const WMVParameters*>(&parameters))
        m_settings.bitrate = static_cast<int64_t>(wmv->bitrate > 0 ? wmv->bitrate : 8000) * 1000;
    return true;
}

bool WMVEncoder::Open() {
    std::string error;
    if (!m_writer.Open(m_fileName, m_settings, error)) {
        m_status = error;
        return false;
    }
    m_status = "Ok";
    return true;
}

} // namespace core
