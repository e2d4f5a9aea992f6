#include "services/util/RandomNumbers.h"

#include <atomic>

namespace core {

namespace {

std::atomic<uint32_t> g_state{1};

uint32_t Step(uint32_t state) {
    return state * 214013u + 2531011u;
}

} // namespace

void SeedRandom(uint32_t seed) {
    g_state.store(seed, std::memory_order_relaxed);
}

int NextRandom() {
    uint32_t state = g_state.load(std::memory_order_relaxed);
    while (!g_state.compare_exchange_weak(state, Step(state), std::memory_order_relaxed)) {
    }
    return static_cast<int>((Step(state) >> 16) & 0x7FFFu);
}

} // namespace core
