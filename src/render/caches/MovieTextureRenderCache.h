#pragma once

#include "render/caches/NodeRenderCache.h"

namespace core {

// What a MovieTexture asks of the render cache that plays its movie: the frame size of the opened
// movie and moving the movie to a position of its cycle. The node owns the cache.
class MovieTextureRenderCache : public NodeRenderCache {
public:
    // Width and height of the frames; -1 while no movie is open.
    virtual int GetFrameWidth() const = 0;
    virtual int GetFrameHeight() const = 0;
    // Moves the movie to the position (0 to 1 of a cycle) and answers the fraction it reached.
    virtual float Seek(float position, bool loop) = 0;
};

} // namespace core
