#include "app/ShellDialogs.h"

#include <fstream>
#include <sstream>

namespace core {

namespace {

std::string SpeedDialogNumber(double value, int precision) {
    std::ostringstream text;
    text.precision(precision);
    text << value;
    return text.str();
}

} // namespace

std::string ViewpointNameFromEntry(const std::string& typed) {
    size_t characters = 0;
    for (size_t i = 0; i < typed.size(); ++i) {
        // A continuation byte belongs to the character before it.
        if ((static_cast<unsigned char>(typed[i]) & 0xC0) == 0x80)
            continue;
        if (++characters > static_cast<size_t>(kViewpointNameMaxLength))
            return typed.substr(0, i);
    }
    return typed;
}

std::string ParseInternetShortcut(const std::string& text) {
    const size_t start = text.find("URL=");
    if (start == std::string::npos)
        return {};
    const size_t begin = start + 4;
    const size_t modified = text.find("Modified=", begin);
    std::string url =
        text.substr(begin, modified == std::string::npos ? std::string::npos : modified - begin);
    if (modified != std::string::npos && !url.empty())
        url.pop_back();
    // Text-mode reading: CR LF line ends count as one line feed.
    while (!url.empty() && (url.back() == '\n' || url.back() == '\r'))
        url.pop_back();
    return url;
}

std::string ReadInternetShortcut(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return {};
    std::string text(5000, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(file.gcount()));
    return ParseInternetShortcut(text);
}

std::string OpenLocationDefault(const std::string& clipboard) {
    if (clipboard.size() > 4) {
        const std::string ending = clipboard.substr(clipboard.size() - 4);
        if (ending == ".wrl" || ending == ".wrz" || ending == ".x3d" || ending == ".mp4")
            return clipboard;
    }
    return "http://";
}

std::string WorldInformationInfoText(const std::vector<std::string>& info) {
    std::string text;
    for (const std::string& line : info)
        text += line + "\r\n";
    return text;
}

std::string WorldInformationFileName(const std::string& url) {
    return url.empty() ? std::string("No file loaded") : url;
}

SpeedDialogModel::SpeedDialogModel(float* speedFactor, float* rotationFactor, float speed)
    : m_speedFactor(speedFactor), m_rotationFactor(rotationFactor), m_speed(speed) {
    if (m_speedFactor)
        m_savedSpeedFactor = *m_speedFactor;
    if (m_rotationFactor)
        m_savedRotationFactor = *m_rotationFactor;
}

std::string SpeedDialogModel::Text(int row) const {
    const int precision = m_changed[row == kMovement ? kMovement : kRotation] ? 6 : 2;
    if (row == kMovement)
        return SpeedDialogNumber(m_speedFactor ? static_cast<double>(m_speed) * *m_speedFactor : 1.0,
                                 precision);
    return SpeedDialogNumber(m_rotationFactor ? *m_rotationFactor : 1.0, precision);
}

void SpeedDialogModel::Step(int row, bool up) {
    float* factor = row == kMovement ? m_speedFactor : m_rotationFactor;
    if (!factor)
        return;
    *factor = up ? *factor * 2.0f : *factor / 2.0f;
    m_changed[row == kMovement ? kMovement : kRotation] = true;
}

void SpeedDialogModel::Reset() {
    if (!m_speedFactor || !m_rotationFactor)
        return;
    *m_speedFactor = 1.0f;
    *m_rotationFactor = 1.0f;
    m_changed[kMovement] = m_changed[kRotation] = true;
}

void SpeedDialogModel::Cancel() {
    if (m_speedFactor)
        *m_speedFactor = m_savedSpeedFactor;
    if (m_rotationFactor)
        *m_rotationFactor = m_savedRotationFactor;
}

} // namespace core
