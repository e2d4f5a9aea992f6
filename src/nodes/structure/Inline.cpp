#include "nodes/structure/Inline.h"

#include "core/abstract/BoxUnion.h"
#include "core/abstract/ChildBounds.h"
#include "core/abstract/FrameWalks.h"
#include "core/module/BrowserContext.h"
#include "core/module/SceneLoaderBase.h"
#include "core/names/ExportImportList.h"
#include "core/names/Namespace.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/RootNode.h"
#include "services/net/UrlInfo.h"

namespace core {

namespace {

BrowserContext* InlineContentBrowser(RootContext* context) {
    return context ? context->GetBrowserContext() : nullptr;
}

} // namespace

Inline::Inline(RootContext* rootContext)
    : StructureNode(rootContext), UrlInterface(this), url(rootContext),
      m_contentRoot(new RootNode(InlineContentBrowser(rootContext), rootContext)),
      m_namespace(std::make_unique<Namespace>(InlineContentBrowser(rootContext), this)),
      m_exports(std::make_unique<ExportImportList>(this)) {
    SetNodeType(NodeTypeInline);
    // Nothing is parsed yet: the box is not final, so the subtree must not be culled by it.
    SetFlags(FlagPreprocess);
}

Inline::~Inline() {
    DeleteOutputRoutes();
    if (m_queuedIn)
        m_queuedIn->RemoveFromFrameList(RootContext::LoadedInlineList, this);
    if (RootContext* outer = GetRootContext(true))
        outer->RemoveChildContext(m_contentRoot.Get());
    _EndAttempt();
    // The content goes while its DEF scope and export records are still there.
    m_content.Clear();
    m_namespace->Clear();
}

void Inline::BuildFieldTable(FieldTable<Inline>& table) {
    constexpr int kInOut = AccessCode::InputOutput;
    table.SetName("Inline");
    table.AddEntry(FieldCode::MFURL, "url", kInOut, &Inline::url, &Inline::SetUrlField);
    table.AddEntry(FieldCode::SFBool, "load", kInOut, &Inline::load, &Inline::SetLoadField);
    table.AddEntry(FieldCode::SFBool, "freeCacheOnly", kInOut, &Inline::freeCacheOnly,
                   &Inline::SetFreeCacheOnly);
    table.AddMetadataEntry();
    AddBoundsEntries(table);
}

void Inline::GetTypes(std::vector<int>& types) const {
    ChildBase::GetTypes(types);
    UrlInterface::GetTypes(types);
    BoundedInterface::GetTypes(types);
}

bool Inline::IsOfType(int code) const {
    return ChildBase::IsOfType(code) || UrlInterface::IsOfType(code) || BoundedInterface::IsOfType(code);
}

// A copy starts unloaded with a content root of its own, but keeps the IMPORT records that wait on it.
NodeBase* Inline::Clone(NodeField* parentField, Namespace* target) {
    NodeBase* owner = parentField ? parentField->GetOwnerNode() : nullptr;
    Inline* copy = new Inline(owner ? owner->GetRootContext(false) : GetRootContext(true));
    copy->SetFieldTable(GetFieldTable());
    if (parentField)
        copy->AddParent(parentField);
    if (GetNameId() != -1)
        copy->CopyName(*this, target);
    copy->CopyFields(*this, target);
    copy->m_exports = std::make_unique<ExportImportList>(*m_exports, copy);
    return copy;
}

RootContext* Inline::GetRootContext(bool outer) const {
    return outer ? NodeBase::GetRootContext(true) : m_contentRoot.Get();
}

NodeBase* Inline::GetExecutionContext(bool outer) {
    return outer ? NodeBase::GetExecutionContext(true) : this;
}

const NodeBase* Inline::GetExecutionContext(bool outer) const {
    return outer ? NodeBase::GetExecutionContext(true) : this;
}

Namespace* Inline::GetNamespace(bool outer) {
    return outer ? NodeBase::GetNamespace(true) : m_namespace.get();
}

const Namespace* Inline::GetNamespace(bool outer) const {
    return outer ? NodeBase::GetNamespace(true) : m_namespace.get();
}

// Content binds only on an explicit request: the initial binding belongs to the enclosing scene.
bool Inline::RequestBind(NodeBase* bindable, bool onlyIfNoneBound) {
    if (onlyIfNoneBound)
        return false;
    return NodeBase::RequestBind(bindable, false);
}

void Inline::GetBBoxSize(Vec3<float>& size) const {
    size = m_size;
}

void Inline::GetBBoxCenter(Vec3<float>& center) const {
    center = m_center;
}

bool Inline::UpdateBounds(bool) {
    if (!HasFlag(kChangeFlags))
        return false;
    const bool computed = ChildBounds::IsComputedSize(m_bboxSize.GetValue());
    if (IsLoaded()) {
        if (GetState() < StateAttempted) {
            // Still loading: try again on the next call.
            SetFlags(FlagPreprocess);
            return false;
        }
        const bool wasChanged = HasFlag(FlagChanged);
        ChildBounds::GatherChildren(*this, m_content);
        ClearFlags(kChangeFlags);
        if (!computed) {
            m_center = m_bboxCenter.GetValue();
            m_size = m_bboxSize.GetValue();
            return wasChanged;
        }
        BoxUnion box;
        ChildBounds::Unite(m_content, box);
        m_center = box.GetCenter();
        m_size = box.GetSize();
        return true;
    }
    ClearFlags(kChangeFlags | kSubtreeFlags);
    if (!GetLoad()) {
        m_center = Vec3<float>();
        m_size = Vec3<float>();
    } else if (computed) {
        SetFlags(FlagPreprocess);
    } else {
        m_center = m_bboxCenter.GetValue();
        m_size = m_bboxSize.GetValue();
    }
    return true;
}

float Inline::GetLoadProgress() const {
    return const_cast<Inline*>(this)->GetUrlProgress();
}

void Inline::SetUrl(const NodeField& source) {
    url.SetValue(source);
    UnloadContent();
}

bool Inline::GetLoad() const {
    std::lock_guard<std::mutex> lock(m_loadLock);
    return load.GetValue();
}

bool Inline::IsLoaded() const {
    std::lock_guard<std::mutex> lock(m_loadedLock);
    return m_loaded;
}

void Inline::SetLoaded(bool loaded) {
    {
        std::lock_guard<std::mutex> lock(m_loadedLock);
        m_loaded = loaded;
        if (!loaded) {
            std::lock_guard<std::mutex> stateLock(m_stateLock);
            m_state = StateNone;
        }
    }
    // Marking walks the parents and resolving imports makes routes: neither runs under a lock.
    MarkChanged();
    if (loaded)
        m_exports->RetryPendingRoutes();
}

int32_t Inline::GetState() const {
    std::lock_guard<std::mutex> lock(m_stateLock);
    return m_state;
}

void Inline::SetState(int32_t state) {
    {
        std::lock_guard<std::mutex> lock(m_stateLock);
        if (m_state == StateFailed && state == StateReady)
            return;
        m_state = state;
    }
    if (state == StateInUse)
        if (RootContext* outer = GetRootContext(true))
            outer->AddChildContext(m_contentRoot.Get());
}

void Inline::SetLoadProgress(float fraction) {
    std::lock_guard<std::mutex> lock(m_progressLock);
    m_progress = fraction;
}

float Inline::GetContentProgress() const {
    if (!GetLoad())
        return 1.0f;
    std::lock_guard<std::mutex> lock(m_progressLock);
    return m_progress;
}

void Inline::LoadProgressCallback(float fraction, void* node) {
    if (node)
        static_cast<Inline*>(node)->SetLoadProgress(fraction);
}

bool Inline::LoadContent(bool waitForDownloads) {
    if (!GetLoad() || IsLoaded())
        return false;
    // A copy: a reader may run code that changes url meanwhile.
    std::vector<UrlEntry> entries = url.GetValue();
    const int baseIndex = url.GetBaseUrlIndex();
    if (!m_attempting) {
        m_attempting = true;
        m_nextEntry = 0;
        m_brokenOff = entries.size();
        SetLoadProgress(0.0f);
    }
    SetState(StateLoading);
    bool loaded = false;
    // A file that broke off keeps the nodes it finished (its reader logged where it broke): the first such
    // entry is the content when no entry reads whole.
    for (; m_nextEntry < entries.size(); ++m_nextEntry) {
        const size_t i = m_nextEntry;
        const ResourceFetcher::FetchState fetched =
            waitForDownloads ? ResourceFetcher::FetchState::Ready : _FetchEntry(i, entries[i], baseIndex);
        // The frame never waits for the network: the walk comes back in a later frame.
        if (fetched == ResourceFetcher::FetchState::Pending)
            return false;
        if (fetched == ResourceFetcher::FetchState::Ready && _LoadEntry(entries[i], baseIndex)) {
            loaded = true;
            break;
        }
        if (m_content.GetCount() > 0 && m_brokenOff == entries.size()) {
            m_brokenOff = i;
            if (i + 1 == entries.size()) {
                loaded = true;
                break;
            }
        }
        // What a failed entry left behind must not mix with the next one's content.
        m_content.Clear();
        m_namespace->Clear();
    }
    if (!loaded && m_brokenOff < entries.size()) {
        _LoadEntry(entries[m_brokenOff], baseIndex);
        loaded = m_content.GetCount() > 0;
    }
    _EndAttempt();
    SetLoaded(true);
    SetState(StateAttempted);
    if (!loaded) {
        // Past the world's limit of file loads every later Inline fails: the limit's notice said so once.
        auto* root = dynamic_cast<RootNode*>(GetRootContext(false));
        const bool overLimit = root && root->GetTopRoot()->InlineLimitReached();
        if (!entries.empty() && !overLimit)
            if (BrowserContext* browser = GetBrowserContext())
                browser->LogWarning(
                    "Could not load any of the URL's defined by Inline node starting with URL \"" +
                    UrlForMessages(entries.front().url) + "\"");
        SetState(StateFailed);
        return false;
    }
    SetLoadProgress(1.0f);
    MarkChildChanged();
    UpdateBounds();
    MarkChanged();
    if (RootContext* outer = GetRootContext(true)) {
        m_queuedIn = outer->GetTopContext();
        if (m_queuedIn)
            m_queuedIn->AddToFrameList(RootContext::LoadedInlineList, this);
    }
    SetState(StateReady);
    return true;
}

ResourceFetcher::FetchState Inline::_FetchEntry(size_t index, const UrlEntry& entry, int baseIndex) {
    BrowserContext* browser = GetBrowserContext();
    ResourceFetcher* fetcher = browser ? browser->GetResourceFetcher() : nullptr;
    if (!fetcher)
        return ResourceFetcher::FetchState::Ready;
    if (m_fetches.size() <= index)
        m_fetches.resize(index + 1, -1);
    return fetcher->FetchAhead(entry.url, fetcher->GetBaseUrl(baseIndex), m_fetches[index]);
}

void Inline::_EndAttempt() {
    m_attempting = false;
    BrowserContext* browser = GetBrowserContext();
    ResourceFetcher* fetcher = browser ? browser->GetResourceFetcher() : nullptr;
    for (int32_t& hold : m_fetches)
        if (fetcher)
            fetcher->ReleaseHold(hold);
    m_fetches.clear();
}

void Inline::UnloadContent() {
    _EndAttempt();
    m_content.Clear();
    m_contentRoot->ClearNewScripts();
    m_namespace->Clear();
    MarkChildChanged();
    SetLoaded(false);
}

void Inline::AttachLoadedContent() {
    FrameWalks::InitializeScripts(*m_contentRoot);
    SetState(StateInUse);
}

bool Inline::ActivateLoadedInlines(RootContext& top) {
    bool attached = false;
    while (NodeBase* node = top.GetFrameList(RootContext::LoadedInlineList).PopFront()) {
        auto* loaded = static_cast<Inline*>(node);
        loaded->m_queuedIn = nullptr;
        loaded->AttachLoadedContent();
        attached = true;
    }
    return attached;
}

void Inline::SetUrlField(NodeField* value) {
    if (value)
        SetUrl(*value);
}

// The event goes out after the lock is released: a listener may read load again.
void Inline::SetLoadField(NodeField* value) {
    const SF<bool>* delivered = DeliveredAs<SF<bool>>(value);
    if (!delivered)
        return;
    bool changed = false;
    {
        std::lock_guard<std::mutex> lock(m_loadLock);
        changed = load.GetValue() != delivered->GetValue();
        load.GetValue() = delivered->GetValue();
    }
    load.SendEvent();
    if (changed)
        MarkChanged();
}

void Inline::SetFreeCacheOnly(NodeField* value) {
    StoreDelivered(freeCacheOnly, value);
}

bool Inline::_LoadEntry(UrlEntry& entry, int baseIndex) {
    BrowserContext* browser = GetBrowserContext();
    SceneLoaderBase* loader = browser ? browser->GetSceneLoader() : nullptr;
    return loader && loader->LoadSceneFromUrlList(entry, baseIndex, &m_content, std::string());
}

} // namespace core
