#pragma once

#include <string>

namespace core {

class Registry;

// The META name both scene readers give to the main window's render engine: gamma-correct rendering
// through an sRGB framebuffer, on or off.
class GammaCorrectionMeta {
public:
    static constexpr const char* kName = "UseGammaCorrection";
    // An unreadable value counts as off. Without a main render engine nothing changes.
    static void Apply(Registry& registry, const std::string& value);
};

} // namespace core
