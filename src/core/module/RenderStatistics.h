#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace core {

// Figures the render engine collects during a frame and shows as an on-screen display.
struct RenderStatistics {
    bool enabled = false;
    int32_t trianglesRendered = 0;
    int32_t trianglesShown = 0;
    int32_t linesRendered = 0;
    int32_t pointsRendered = 0;
    int32_t shapesVisited = 0;
    int32_t groupsVisited = 0;
    std::map<std::string, int32_t> counts;
    int32_t count = 0;
    std::string text;
};

} // namespace core
