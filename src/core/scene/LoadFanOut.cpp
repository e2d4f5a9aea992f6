#include "core/scene/LoadFanOut.h"

#include "core/module/BrowserContext.h"
#include "core/scene/RootNode.h"

#include <cstdint>

namespace core {

bool LoadFanOut::Refuse(BrowserContext* browser, RootNode* scene, const std::string& what) {
    RootNode* top = scene ? scene->GetTopRoot() : nullptr;
    if (!browser || !top)
        return false;
    int limit = kDefaultLimit;
    browser->GetSetting("config/loading/maxInlineLoads", limit);
    if (limit < 0 || top->AddInlineLoad() <= static_cast<uint32_t>(limit))
        return false;
    if (top->TakeInlineLimitNotice())
        browser->LogWarning(what + " not loaded: the world has made " + std::to_string(limit) +
                            " loads of Inlines, GeoLOD tiles and worlds that scripts read "
                            "(config/loading/maxInlineLoads); later ones are not loaded");
    return true;
}

} // namespace core
