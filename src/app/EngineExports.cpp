#include "app/Application.h"

#include <cstdint>

extern "C" core::ApplicationBase* CreateInstance() {
    const std::string version = std::string("5.0") + "." + "8" + " (r" + "1406" + ")";
    return new core::Application("Kelvra Player (64-bit)", "KelvraPlayer", version);
}

// The scene-access entry of embedding hosts. No message is understood yet: every one is refused.
extern "C" int32_t SAIMessage(int32_t message, const void* input, void* output) {
    (void)message;
    (void)input;
    (void)output;
    return -1;
}
