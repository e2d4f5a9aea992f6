#include "core/scene/LoadDepth.h"

#include "core/module/BrowserContext.h"
#include "core/scene/RootNode.h"

namespace core {

int LoadDepth::Limit(const BrowserContext* browser) {
    int limit = kDefaultLimit;
    if (browser)
        browser->GetSetting("config/loading/maxInlineDepth", limit);
    return limit;
}

int LoadDepth::EnclosingScenes(const RootContext* context) {
    int count = 0;
    const auto* root = dynamic_cast<const RootNode*>(context);
    for (RootContext* outer = root ? root->GetOuterContext() : nullptr; outer;) {
        const auto* around = dynamic_cast<const RootNode*>(outer);
        if (!around)
            break;
        ++count;
        outer = around->GetOuterContext();
    }
    return count;
}

} // namespace core
