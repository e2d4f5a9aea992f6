#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace core {

// Writes a count with its thousands set apart by blanks: 1234567 as "1 234 567", 12005 as "12 005".
void FormatGroupedNumber(std::ostream& out, uint32_t n);

struct RenderStatistics;

// How many textures the GL keeps resident, of all textures and of those bound this frame, and how often
// textures were bound.
struct TextureResidency {
    uint32_t residentOfAll = 0;
    uint32_t all = 0;
    uint32_t residentOfActive = 0;
    uint32_t active = 0;
    uint32_t uses = 0;
};

// The lines of the statistics overlay, top first.
std::vector<std::string> BuildStatisticsLines(const RenderStatistics& statistics, const TextureResidency& textures,
                                              float framesPerSecond, const std::string& videoMemoryLine);

} // namespace core
