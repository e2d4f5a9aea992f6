#pragma once

#include <string>

namespace core {

class BrowserContext;
class NodeField;

// Shows a cube-map image file on the faces of a cube around the origin.
class CubeMapViewerScene {
public:
    // True when an image loader reads the file as a cube map and the scene was parsed into the holder.
    static bool Show(BrowserContext* browser, const std::string& url, const std::string& baseUrl,
                     NodeField* holder);
    static std::string Text(const std::string& url);
};

} // namespace core
