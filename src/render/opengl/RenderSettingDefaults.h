#pragma once

#include <cstdint>

// What the renderer goes by for a render setting the settings store does not hold. The options dialog
// shows these for a missing key; its Default button writes values of its own.
namespace core::render_defaults {

inline constexpr int32_t kTextResolution = 4;
// Linear-mipmap-nearest, of the minification filter codes 0 to 5.
inline constexpr int kTexMinFilter = 3;
inline constexpr int32_t kOcclusionVertexThreshold = 200;
// The most shape instances a frame draws: each costs a record here and more in the GL driver until the
// frame is done, and a graph of USEs doubling at each level places millions from a few lines.
inline constexpr int32_t kMaxShapesPerFrame = 1000000;

} // namespace core::render_defaults
