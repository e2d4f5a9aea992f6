#pragma once

#include <string>

namespace core {

class BrowserContext;
class NodeField;

// Shows a volume image file as one slice that travels through a black-edged cube and back.
class Texture3DViewerScene {
public:
    // True when an image loader reads the file as a volume and the scene was parsed into the holder.
    static bool Show(BrowserContext* browser, const std::string& url, const std::string& baseUrl,
                     NodeField* holder);
    static std::string Text(const std::string& url);
};

} // namespace core
