#pragma once

#include "runtime/TouchGestureAnalyzer.h"

#include <vector>

namespace core {

class MouseInteractor;
class RootContext;

// Hands one touch batch to the world's gesture sensors: first the batch's touch points, then the gestures
// the analyzer recognised in it. A world without gesture sensors costs nothing.
void DeliverTouchBatch(RootContext& world, const std::vector<TouchRecord>& records,
                       const TouchGestureAnalyzer::Result& result);

// A one-finger drag moves the mouse interactor's pointer to the finger, so that the finger operates
// pointing-device sensors as the pointer does.
void MovePointerWithTouch(MouseInteractor& mouse, const TouchGestureAnalyzer::Result& result);

} // namespace core
