// The program side of the link check: a libFuzzer program over the probe library, as every fuzz target is
// over the engine.
#include <cstddef>
#include <cstdint>

extern "C" int KelvraLinkProbe(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)KelvraLinkProbe(data, size);
    return 0;
}
