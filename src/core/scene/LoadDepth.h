#pragma once

namespace core {

class BrowserContext;
class RootContext;

// Every node that reads a file into the scene (an Inline, a GeoLOD tile, a script asking for a URL's
// nodes) nests that file inside the files around it. A chain of files, each loading the next, stops at
// the "config/loading/maxInlineDepth" setting, one bound for all of them.
class LoadDepth {
public:
    static constexpr int kDefaultLimit = 100;

    static int Limit(const BrowserContext* browser);
    // The scenes that hold this context's scene: 0 for the world itself, 1 for an Inline of it, and so on.
    static int EnclosingScenes(const RootContext* context);
};

} // namespace core
