#include "io/x3d/X3DHeadMeta.h"

#include "core/module/ModelLoaderBase.h"
#include "core/scene/RootContext.h"
#include "io/GammaCorrectionMeta.h"
#include "io/vrml/VersionNumber.h"
#include "services/Registry.h"
#include "services/settings/OptionsFile.h"

#include <strings.h>

namespace core {

namespace {

bool ReadVersion(const std::string& text, float& value) {
    return !text.empty() && ParseVersionNumber(text.c_str(), text.size(), value);
}

float PlayerVersion(const Registry& registry) {
    float value = 0.0f;
    const std::string& text = registry.GetVersionText();
    if (!text.empty())
        ParseVersionNumber(text.c_str(), text.size(), value);
    return value;
}

void CheckVersionBound(Registry& registry, const std::string& name, const std::string& content,
                       bool minimum) {
    float wanted = 0.0f;
    if (!ReadVersion(content, wanted)) {
        registry.LogContent("Illegal version string in " + name + " meta tag: " + content);
        return;
    }
    const float player = PlayerVersion(registry);
    if (minimum && player < wanted) {
        registry.LogWarning("This model requires version " + content + " or newer");
        registry.LogWarning("Your Player version is: " + registry.GetVersionText());
        registry.LogWarning("You might need to upgrade your player");
    } else if (!minimum && player > wanted) {
        registry.LogWarning("This model was designed for an earlier version of the player. (" + content +
                            ")");
        registry.LogWarning("Your Player version is: " + registry.GetVersionText());
        registry.LogWarning("You might need to upgrade the model");
    }
}

} // namespace

void X3DHeadMeta::Apply(Registry& registry, RootContext* scene, const std::string& name,
                        const std::string& content, ModelLoaderBase& reader) {
    if (name == "UseV8") {
        bool on = false;
        if (!ParseBool(content, on))
            registry.LogContent("Illegal version string in UseV8 meta tag: " + content);
        else if (scene)
            scene->SetUseV8(on);
    } else if (name == "KelvraVersion") {
        float version = 0.0f;
        if (ReadVersion(content, version))
            registry.SetCompatibilityVersion(version);
        else
            registry.LogContent("Illegal version string in KelvraVersion meta tag: " + content);
    } else if (name == "KelvraMinVersion") {
        CheckVersionBound(registry, name, content, true);
    } else if (name == "KelvraMaxVersion") {
        CheckVersionBound(registry, name, content, false);
    } else if (name == GammaCorrectionMeta::kName) {
        GammaCorrectionMeta::Apply(registry, content);
    } else if (name == "Validation") {
        if (strcasecmp(content.c_str(), "FALSE") == 0)
            reader.SetValidation(false);
    } else if (name == "KelvraConfig") {
        registry.LogContent("META tag KelvraConfig has been deprecated");
    }
}

} // namespace core
