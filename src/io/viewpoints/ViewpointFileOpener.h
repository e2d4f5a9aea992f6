#pragma once

#include <string>

namespace core {

class BrowserContext;
class NodeField;
class ViewpointRecorder;

// The main window's road for a URL it is asked to open: a ".kvf" viewpoint file gives its viewpoints
// to the recorder and its named world goes through the scene loading entry, resolved against the
// viewpoint file's folder; any other URL goes to the scene loading entry as it is.
class ViewpointFileOpener {
public:
    static bool IsViewpointFileUrl(const std::string& url);
    static bool OpenUrl(BrowserContext* browser, ViewpointRecorder& recorder, const std::string& url,
                        NodeField* holder, const std::string& baseUrl, bool deferred);
};

} // namespace core
