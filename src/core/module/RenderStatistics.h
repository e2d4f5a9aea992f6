#pragma once

#include <cstdint>
#include <set>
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
    // The texture names bound for drawing this frame, and how many times a texture was bound.
    std::set<uint32_t> activeTextures;
    int32_t textureUses = 0;
    // Images handed to the GL this frame (each face of a cube map counts) and the bytes they held.
    int32_t texturesUploaded = 0;
    uint64_t textureBytesUploaded = 0;
    // One free line the display shows as it is; kept from frame to frame.
    std::string text;
    // The frame rate the main window measures, which the display shows; 0 while no window measures one.
    float frameRate = 0.0f;
};

} // namespace core
