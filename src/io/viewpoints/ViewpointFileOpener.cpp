#include "io/viewpoints/ViewpointFileOpener.h"

#include "io/viewpoints/ViewpointRecorder.h"
#include "services/Registry.h"
#include "services/net/UrlInfo.h"

namespace core {

bool ViewpointFileOpener::IsViewpointFileUrl(const std::string& url) {
    return url.size() >= 4 && url.compare(url.size() - 4, 4, ".kvf") == 0;
}

bool ViewpointFileOpener::OpenUrl(Registry* registry, ViewpointRecorder& recorder, const std::string& url,
                                  NodeField* holder, const std::string& baseUrl, bool deferred) {
    if (!registry)
        return false;
    if (!IsViewpointFileUrl(url))
        return registry->LoadSceneFromUrl(url, holder, baseUrl, std::string(), deferred);
    std::string worldUrl;
    if (!recorder.LoadViewpointFile(url, worldUrl))
        return false;
    const std::string folder = UrlInfo(url, baseUrl).GetBaseUrl();
    return registry->LoadSceneFromUrl(worldUrl, holder, folder, std::string(), deferred);
}

} // namespace core
