#pragma once

#include <cstdint>

namespace core {

// The program's one source of rand()-style numbers: a 15-bit linear congruential generator,
// the same sequence on every system for a given seed.
inline constexpr int kRandomMax = 32767;

void SeedRandom(uint32_t seed);
// The next number from 0 to kRandomMax.
int NextRandom();

} // namespace core
