#pragma once

#include <string>

namespace core {

class BrowserContext;
class RootNode;

// Files that each load several others make a tree whose size doubles with every level although no chain
// is deep. Every load of a file into a world (Inlines, GeoLOD tiles, the worlds its scripts' scripts
// read) counts on the world's top root, and they stop at the "config/loading/maxInlineLoads" setting,
// said once for the world.
class LoadFanOut {
public:
    static constexpr int kDefaultLimit = 10000;

    // Counts one load into the world that holds `scene`; true refuses it, with the world's one notice.
    // `what` names the node that asks, as the messages write it ("Inline \"a.wrl\"").
    static bool Refuse(BrowserContext* browser, RootNode* scene, const std::string& what);
};

} // namespace core
