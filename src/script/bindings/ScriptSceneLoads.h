#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace core {

class NodeBase;
class RootNode;

// The scenes one script asked for by URL. A local file is read at once; a download runs on the download
// threads and its scene is read in the first frame after it arrived, so no frame waits for a server. The
// script holds the scene object all along and finds its root nodes there once they are read.
class ScriptSceneLoads {
public:
    explicit ScriptSceneLoads(NodeBase* scriptNode);
    ~ScriptSceneLoads();
    ScriptSceneLoads(const ScriptSceneLoads&) = delete;
    ScriptSceneLoads& operator=(const ScriptSceneLoads&) = delete;

    // Reads the URL, resolved against baseUrl, into the root's children now or once it has arrived; false
    // when it failed at once or kMaxPending downloads are waiting. A download that fails later is logged
    // when it ends.
    bool Start(RootNode* root, const std::string& url, const std::string& baseUrl);
    // Reads the downloads that have arrived into their scenes; the number of scenes read or given up.
    size_t Poll();
    size_t GetPendingCount() const { return m_pending.size(); }
    // Downloads one script may wait for at a time; a world cannot queue up the network without end.
    static constexpr size_t kMaxPending = 64;

private:
    struct Pending;
    // False while the download still runs.
    bool _Finish(Pending& pending);

    NodeBase* m_scriptNode;
    std::vector<std::unique_ptr<Pending>> m_pending;
};

} // namespace core
