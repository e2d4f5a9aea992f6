/*
 * Follows a shortcut to its target, asks the browser context for an image loader for that target
 * and lets it decode into the caller's variables.
 */
#include "io/wrappers/LoadImageFile.h"

#include "core/module/BrowserContext.h"
#include "core/module/ImageLoaderBase.h"
#include "core/module/ModuleBase.h"
#include "services/util/ShellLink.h"

namespace core {

bool LoadImageFile(BrowserContext* browser, const std::string& path, uint8_t*& pixels, int32_t& width,
                   int32_t& height, int32_t& format, int32_t& mipLevels, const std::string& extensionHint,
                   SPtr<ImageLoaderBase>* loader) {
    if (!browser)
        return false;
    const std::string target = FollowShellLinks(path);
    if (target.empty())
        return false;
    ContentHandlerBase* handler = browser->CreateLoader(kModuleImageLoader, target, extensionHint);
    // Holds the handler from here on, so that the early return below releases it too.
    SPtr<ContentHandlerBase> held(handler);
    auto* imageLoader = dynamic_cast<ImageLoaderBase*>(handler);
    if (!imageLoader)
        return false;
    const bool loaded = imageLoader->LoadImage(target, pixels, width, height, format, mipLevels, 4);
    // Only a successful load replaces the caller's loader; after a failure it keeps its old value.
    if (loaded && loader)
        *loader = SPtr<ImageLoaderBase>(imageLoader);
    return loaded;
}

} // namespace core
