#include "render/opengl/StatisticsText.h"

#include <iomanip>
#include <sstream>

#include "core/module/RenderStatistics.h"

namespace core {

void FormatGroupedNumber(std::ostream& out, uint32_t n) {
    const char fill = out.fill();
    int width = 0;
    if (n >= 1000000) {
        out << n / 1000000 << ' ';
        width = 3;
    }
    if (n >= 1000) {
        out << std::setfill('0') << std::setw(width) << (n % 1000000) / 1000 << ' ';
        width = 3;
    }
    out << std::setfill('0') << std::setw(width) << n % 1000 << std::setfill(fill);
}

std::vector<std::string> BuildStatisticsLines(const RenderStatistics& statistics, const TextureResidency& textures,
                                              float framesPerSecond, const std::string& videoMemoryLine) {
    auto grouped = [](int32_t value) {
        std::ostringstream text;
        FormatGroupedNumber(text, static_cast<uint32_t>(value < 0 ? 0 : value));
        return text.str();
    };
    std::vector<std::string> lines;
    lines.push_back("# triangles rendered: " + grouped(statistics.trianglesRendered) + " ( " +
                    grouped(statistics.trianglesShown) + " )");
    std::ostringstream resident;
    resident << "Resident textures: " << textures.residentOfAll << " / " << textures.all << " (total), "
             << textures.residentOfActive << " / " << textures.active << " (active), " << textures.uses
             << " (instances)";
    lines.push_back(resident.str());
    lines.push_back("# lines rendered: " + grouped(statistics.linesRendered));
    lines.push_back("# points rendered: " + grouped(statistics.pointsRendered));
    lines.push_back("# shapes visited: " + std::to_string(statistics.shapesVisited));
    lines.push_back("# grouping nodes visited: " + std::to_string(statistics.groupsVisited));
    std::ostringstream rate;
    rate << "# fps: " << framesPerSecond;
    lines.push_back(rate.str());
    lines.push_back(statistics.text);
    lines.push_back(videoMemoryLine);
    return lines;
}

} // namespace core
