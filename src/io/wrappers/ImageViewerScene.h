#pragma once

#include <string>

namespace core {

class BrowserContext;
class NodeField;

// Shows a plain image file at its own pixel size in the middle of the window, on a grey background
// where the image has alpha and a white one otherwise.
class ImageViewerScene {
public:
    // True when an image loader takes the file as a plain image and the scene was parsed into the
    // holder; false otherwise, with nothing added.
    static bool Show(BrowserContext* browser, const std::string& url, const std::string& baseUrl,
                     NodeField* holder);
    // The scene text (without header) around the URL.
    static std::string Text(const std::string& url, bool hasAlpha);
};

} // namespace core
