#pragma once

namespace core {

// Single-precision angles, rounded as the float literals the geometry has always used.
constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

} // namespace core
