#pragma once

#include "core/math/Vec3.h"

namespace core {

class SFGenericNode;

// The box around the points of the coordinate node the field holds (a prototype instance
// seen through); size and centre 0 0 0 without points or without a coordinate node.
void ControlPointBounds(const SFGenericNode& field, Vec3<float>& size, Vec3<float>& center);

} // namespace core
