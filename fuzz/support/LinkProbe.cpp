// Stands in for the engine in the fuzz tree's link check: it is instrumented as the engine is (coverage,
// AddressSanitizer, the undefined-behaviour checks) and linked with the engine's own options and libraries,
// so a link option that clang's sanitizer runtimes cannot satisfy in a shared object fails here in seconds.
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int KelvraLinkProbe(const uint8_t* data, size_t size) {
    std::vector<int> values(data, data + size);
    int sum = 0;
    for (int value : values)
        sum += value * 3; // a checked signed multiply and add
    return size ? sum / static_cast<int>(size) : 0;
}
