#include "core/fields/BaseUrlIndex.h"

#include "core/module/BrowserContext.h"
#include "core/module/ResourceFetcher.h"
#include "core/scene/RootNode.h"

#include <string>

namespace core {

uint16_t TakeBaseUrlIndex(RootContext* rootContext) {
    if (!rootContext)
        return 0;
    BrowserContext* browser = rootContext->GetBrowserContext();
    ResourceFetcher* downloads = browser ? browser->GetResourceFetcher() : nullptr;
    if (!downloads)
        return 0;
    auto* root = dynamic_cast<RootNode*>(rootContext);
    const int16_t index = downloads->AddBaseUrl(root ? root->GetBaseUrl() : std::string());
    // A full table names no base URL rather than someone else's.
    return index < 0 ? 0xFFFF : static_cast<uint16_t>(index);
}

} // namespace core
