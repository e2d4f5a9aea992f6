#pragma once

#include <string_view>

namespace core {

class NodeBase;

// The tessellation resolution to use: `own` when above 0, else `defaultResolution`, at
// least 1 and at most `limit`. A clamp is logged as a content message when `logged` is
// still false, which it then becomes.
int LimitResolution(const NodeBase& node, int own, int defaultResolution, int limit, std::string_view name,
                    bool& logged);

} // namespace core
