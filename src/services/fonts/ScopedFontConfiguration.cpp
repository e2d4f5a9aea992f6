#include "services/fonts/ScopedFontConfiguration.h"

#include <fontconfig/fontconfig.h>

namespace core {

ScopedFontConfiguration::ScopedFontConfiguration(const std::vector<std::string>& folders) {
    if (!FcInit())
        return;
    FcConfig* replacement = FcConfigCreate();
    if (replacement == nullptr)
        return;
    for (const std::string& folder : folders)
        FcConfigAppFontAddDir(replacement, reinterpret_cast<const FcChar8*>(folder.c_str()));
    FcConfig* saved = FcConfigReference(nullptr);
    if (!FcConfigSetCurrent(replacement)) {
        FcConfigDestroy(saved);
        FcConfigDestroy(replacement);
        return;
    }
    saved_ = saved;
    replacement_ = replacement;
}

ScopedFontConfiguration::~ScopedFontConfiguration() {
    if (saved_ == nullptr)
        return;
    FcConfigSetCurrent(static_cast<FcConfig*>(saved_));
    FcConfigDestroy(static_cast<FcConfig*>(saved_));
    FcConfigDestroy(static_cast<FcConfig*>(replacement_));
}

} // namespace core
