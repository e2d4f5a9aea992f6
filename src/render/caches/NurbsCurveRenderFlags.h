#pragma once

#include "render/caches/NodeRenderCache.h"

#include <cstdint>
#include <vector>

namespace core {

// The change flags of the NurbsCurve and NurbsCurve2D render caches, with the table of
// basis values the cache keeps between evaluations. A new cache has every flag set; the
// cache clears them when it evaluated again, and any set flag asks it to. The node only
// sets flags and empties the table when what the table was computed from changes. The
// render cache class derives from it, so the node owns its cache through this type.
class NurbsCurveRenderFlags : public NodeRenderCache {
public:
    uint8_t controlPointChanged = 1;
    uint8_t weightChanged = 1;
    // Set by NurbsCurve only.
    uint8_t knotChanged = 1;
    uint8_t tessellationChanged = 1;
    // One row of basis values per sample parameter.
    std::vector<std::vector<double>> basisTable;
};

} // namespace core
