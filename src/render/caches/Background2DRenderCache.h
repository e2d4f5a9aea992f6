#pragma once

namespace core {

// The image a Background2D stretches over its viewport; a new url makes it load again at its next use.
class Background2DRenderCache {
public:
    virtual ~Background2DRenderCache() = default;

    bool reload = true;
};

} // namespace core
