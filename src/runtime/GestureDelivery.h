#pragma once

#include "runtime/TouchGestureAnalyzer.h"

#include <vector>

namespace core {

class RootContext;

// Hands one touch batch to the world's gesture sensors: first the batch's touch points, then the gestures
// the analyzer recognised in it. A world without gesture sensors costs nothing.
void DeliverTouchBatch(RootContext& world, const std::vector<TouchRecord>& records,
                       const TouchGestureAnalyzer::Result& result);

} // namespace core
