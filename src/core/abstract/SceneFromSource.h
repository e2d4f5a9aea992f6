#pragma once

#include <functional>
#include <string>

namespace core {

class BrowserContext;
class MFGenericNode;
class RootNode;
class SceneManagerBase;

// Builds a stand-alone scene root from scene text or a URL for the scene-access interfaces. The reading
// itself is the browser context's scene loading, handed in by the caller.
class SceneFromSource {
public:
    // Reads text of the given type ("x3d" or "vrml") into the children field; true on success.
    using TextReader = std::function<bool(const std::string& text, MFGenericNode& children,
                                          const std::string& baseUrl, const std::string& type)>;
    // Loads the URL into the children field; true on success.
    using UrlLoader = std::function<bool(const std::string& url, MFGenericNode& children)>;

    // The new root is kept by the scene manager until its next reset, also when reading fails. On
    // success out receives it; otherwise out is unchanged, and unreadable text is reported.
    static bool CreateRootNodeFromString(const std::string& text, BrowserContext* browser,
                                         SceneManagerBase& manager, const TextReader& read, RootNode*& out);
    static bool CreateRootNodeFromUrl(const std::string& url, BrowserContext* browser,
                                      SceneManagerBase& manager, const UrlLoader& load, RootNode*& out);
};

} // namespace core
