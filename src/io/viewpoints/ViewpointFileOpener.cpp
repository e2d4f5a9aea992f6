#include "io/viewpoints/ViewpointFileOpener.h"

#include "io/SceneLoader.h"
#include "io/viewpoints/ViewpointRecorder.h"
#include "services/net/UrlInfo.h"

namespace core {

bool ViewpointFileOpener::IsViewpointFileUrl(const std::string& url) {
    return url.size() > 4 && url.compare(url.size() - 4, 4, ".kvf") == 0;
}

bool ViewpointFileOpener::OpenUrl(BrowserContext* browser, ViewpointRecorder& recorder,
                                  const std::string& url, NodeField* holder, const std::string& baseUrl,
                                  bool deferred) {
    if (!browser)
        return false;
    if (!IsViewpointFileUrl(url))
        return SceneLoader::LoadSceneFromUrl(browser, url, holder, baseUrl, std::string(), deferred);
    std::string worldUrl;
    if (!recorder.LoadViewpointFile(url, worldUrl))
        return false;
    const std::string folder = UrlInfo(url, baseUrl).GetBaseUrl();
    return SceneLoader::LoadSceneFromUrl(browser, worldUrl, holder, folder, std::string(), deferred);
}

} // namespace core
