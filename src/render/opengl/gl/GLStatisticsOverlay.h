#pragma once

#include <memory>
#include <string>
#include <vector>

class FTFont;

namespace core {

// The statistics display drawn over the finished frame: white text lines from the top left on a
// half-transparent black band, in a bitmap font. The render context must be current.
class GLStatisticsOverlay {
public:
    GLStatisticsOverlay();
    ~GLStatisticsOverlay();
    GLStatisticsOverlay(const GLStatisticsOverlay&) = delete;
    GLStatisticsOverlay& operator=(const GLStatisticsOverlay&) = delete;

    // Loads the font on first use: the file is tried in each folder in order. False when none loads.
    bool EnsureFont(const std::string& fileName, const std::vector<std::string>& folders);
    bool HasFont() const { return m_font != nullptr; }
    // The height of one text line in pixels.
    float GetLineHeight() const;
    void Draw(const std::vector<std::string>& lines);

private:
    std::unique_ptr<FTFont> m_font;
};

} // namespace core
