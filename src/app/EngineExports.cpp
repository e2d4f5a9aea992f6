#include "app/Application.h"
#include "app/sai/SAIMessage.h"

#include <cstdint>

extern "C" core::ApplicationBase* CreateInstance() {
    const std::string version = std::string("5.0") + "." + "8" + " (r" + "1406" + ")";
    return new core::Application("Kelvra Player (64-bit)", "KelvraPlayer", version);
}

// The scene-access entry of embedding hosts: one message with its input and output records.
extern "C" __attribute__((visibility("default"))) int32_t SAIMessage(uint32_t message, void* const* input,
                                                                     void* const* output) {
    return core::DispatchSAIMessage(message, input, output);
}
