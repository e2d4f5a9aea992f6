/*
 * Switches the main render engine's sRGB framebuffer from a setting's text; text that ParseBool
 * refuses means off, and without an engine nothing happens.
 */
#include "io/GammaCorrectionMeta.h"

#include "core/module/RenderEngineBase.h"
#include "services/Registry.h"
#include "services/settings/OptionsFile.h"

namespace core {

void GammaCorrectionMeta::Apply(Registry& registry, const std::string& value) {
    bool on = false;
    if (!ParseBool(value, on))
        on = false;
    if (RenderEngineBase* engine = registry.GetMainRenderEngine())
        engine->SetSRGBFramebuffer(on);
}

} // namespace core
