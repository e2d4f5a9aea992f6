#pragma once

#include "core/abstract/BoundedInterface.h"
#include "core/abstract/ChildBase.h"
#include "core/abstract/GroupInterface.h"
#include "core/abstract/UrlInterface.h"
#include "core/fields/MFURL.h"
#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/module/ResourceFetcher.h"
#include "core/module/SPtr.h"
#include "core/nodefields/MFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/structure/StructureNode.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace core {

class ExportImportList;
class Namespace;
class RootContext;
class RootNode;

// Embeds the scene of another file: the content's root nodes, the scene root and DEF scope they live in,
// the IMPORT/EXPORT records and the load state shared with the loading side.
class Inline : public StructureNode<Inline, ChildBase>, public UrlInterface, public BoundedInterface {
public:
    enum State : int32_t {
        StateNone = 0,
        StateQueued = 1,
        StateLoading = 2,
        StateAttempted = 3,
        StateReady = 4,
        StateInUse = 5,
        StateCachesFreed = 6,
        // No url entry loaded; nothing is tried again until url changes.
        StateFailed = 7,
    };

    explicit Inline(RootContext* rootContext);
    ~Inline() override;

    static void BuildFieldTable(FieldTable<Inline>& table);

    // NodeBase
    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
    bool IsUrlContentNode() const override { return true; }
    NodeBase* Clone(NodeField* parentField, Namespace* target) override;
    RootContext* GetRootContext(bool outer) const override;
    NodeBase* GetExecutionContext(bool outer) override;
    const NodeBase* GetExecutionContext(bool outer) const override;
    Namespace* GetNamespace(bool outer) override;
    const Namespace* GetNamespace(bool outer) const override;
    bool RequestBind(NodeBase* bindable, bool onlyIfNoneBound) override;
    ExportImportList* GetExportList() override { return m_exports.get(); }
    void GetBBoxSize(Vec3<float>& size) const override;
    void GetBBoxCenter(Vec3<float>& center) const override;
    bool UpdateBounds(bool callerChanged = false) override;
    float GetLoadProgress() const override;
    GroupInterface* GetGroupInterface() override { return &m_group; }
    const GroupInterface* GetGroupInterface() const override { return &m_group; }

    // UrlInterface and BoundedInterface
    void SetUrl(const NodeField& source) override;
    MFURL* GetUrl() override { return &url; }
    float GetDefaultProgress() override { return GetContentProgress(); }
    NodeBase* GetNode() override { return this; }

    bool GetLoad() const;
    bool IsLoaded() const;
    // True marks a finished load attempt and resolves the waiting imports; false returns to state 0.
    void SetLoaded(bool loaded);
    int32_t GetState() const;
    // A failed load stays failed until url changes, whatever the loading side records afterwards.
    void SetState(int32_t state);
    bool HasLoadFailed() const { return GetState() == StateFailed; }
    void SetLoadProgress(float fraction);
    float GetContentProgress() const;
    static void LoadProgressCallback(float fraction, void* node);

    // The loading step: tries the url entries in order into the content list, then queues the node for
    // attaching (true) or records the failure (false). Does nothing unless load is on and no attempt
    // was made since the last url change. Without waiting, an entry whose file is still downloading ends
    // the call with false and the node not loaded: the next call goes on from that entry.
    bool LoadContent(bool waitForDownloads = true);
    // Empties the content and forgets its DEF names and routes; the node stays marked for its next
    // bounds update, and the next load starts afresh.
    void UnloadContent();
    // The frame step: makes the content of a loaded node part of the running scene.
    void AttachLoadedContent();
    // The first step of every frame on the outermost context: attaches every node queued by a load.
    // True when one was attached.
    static bool ActivateLoadedInlines(RootContext& top);

    MFNodeDataType<1>& GetContent() { return m_content; }
    const MFNodeDataType<1>& GetContent() const { return m_content; }
    RootNode* GetContentRoot() const { return m_contentRoot.Get(); }

    // Input handlers.
    void SetUrlField(NodeField* value);
    void SetLoadField(NodeField* value);
    void SetFreeCacheOnly(NodeField* value);

    MFURL url;
    SF<bool> load{true};
    SF<bool> freeCacheOnly{false};

private:
    bool _LoadEntry(UrlEntry& entry, int baseIndex);
    // Whether the entry's file is here, starting its download when it is not.
    ResourceFetcher::FetchState _FetchEntry(size_t index, const UrlEntry& entry, int baseIndex);
    void _EndAttempt();

    // Declared before the content: unlinking content at destruction still reaches the group interface.
    GroupInterface m_group;
    SPtr<RootNode> m_contentRoot;
    std::unique_ptr<Namespace> m_namespace;
    std::unique_ptr<ExportImportList> m_exports;
    MFNodeDataType<1> m_content{this};
    Vec3<float> m_center;
    Vec3<float> m_size;
    // The context whose list of loaded Inlines holds this node, while it does.
    RootContext* m_queuedIn = nullptr;
    // The load attempt under way: the entry it goes on from, the first entry that broke off with content,
    // and the holds on the entries' downloads, kept until the attempt ends.
    bool m_attempting = false;
    size_t m_nextEntry = 0;
    size_t m_brokenOff = 0;
    std::vector<int32_t> m_fetches;
    int32_t m_state = StateNone;
    bool m_loaded = false;
    float m_progress = 0.0f;
    mutable std::mutex m_loadLock;
    mutable std::mutex m_loadedLock;
    mutable std::mutex m_stateLock;
    mutable std::mutex m_progressLock;
};

} // namespace core
