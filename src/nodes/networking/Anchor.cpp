#include "nodes/networking/Anchor.h"

#include "core/abstract/ViewpointBase.h"
#include "core/module/BrowserContext.h"
#include "core/module/PluginBase.h"
#include "core/module/ResourceFetcher.h"
#include "core/names/Namespace.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/AvatarBase.h"
#include "core/scene/RootContext.h"
#include "core/scene/RootNode.h"
#include "services/Registry.h"
#include "services/net/HttpAccess.h"
#include "services/net/UrlInfo.h"
#include "services/text/TextHelpers.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

namespace core {

// One remote probe, shared by the Anchor and the worker thread that runs it.
struct AnchorProbe {
    std::string link; // the full URL, followed when it exists
    std::mutex mutex;
    bool answered = false;
    bool exists = false;
};

namespace {

// The Anchors waiting on a probe; they leave the list when they go on or are destroyed.
std::mutex pendingAnchorsMutex;
std::vector<Anchor*> pendingAnchors;

void SetPending(Anchor* anchor, bool pending) {
    std::lock_guard<std::mutex> lock(pendingAnchorsMutex);
    const auto it = std::find(pendingAnchors.begin(), pendingAnchors.end(), anchor);
    if (pending && it == pendingAnchors.end())
        pendingAnchors.push_back(anchor);
    else if (!pending && it != pendingAnchors.end())
        pendingAnchors.erase(it);
}

// The opener takes web, FTP and mail addresses and local documents, never a file the desktop would run;
// any other scheme could start arbitrary handlers on the desktop.
bool AnchorOpenOnDesktop(const std::string& link) {
    return NavigateToUrl(link, std::string());
}

// Mail and FTP addresses answer no HTTP probe: they are handed on without one.
bool IsUnprobedLink(const std::string& text) {
    for (const char* scheme : {"mailto:", "ftp://"}) {
        const std::string prefix(scheme);
        if (text.size() >= prefix.size() && CompareNoCase(text.substr(0, prefix.size()), prefix) == 0)
            return true;
    }
    return false;
}

Anchor::DesktopOpener anchorDesktopOpener = &AnchorOpenOnDesktop;

} // namespace

Anchor::Anchor(RootContext* rootContext) : StructureNode(rootContext), url(rootContext) {
    SetNodeType(NodeTypeAnchor);
    // Presses are only picked in worlds that hold something pointer-sensitive.
    if (auto* root = dynamic_cast<RootNode*>(rootContext))
        root->SetHasPointingSensors();
}

Anchor::~Anchor() {
    _AbandonProbe();
    DeleteOutputRoutes();
}

void Anchor::BuildFieldTable(FieldTable<Anchor>& table) {
    using A = Anchor;
    table.SetName("Anchor");
    AddAddRemoveEntries(table);
    AddChildrenEntry(table);
    table.AddEntry(FieldCode::SFString, "description", AccessCode::InputOutput, &A::description,
                   &A::SetDescription);
    table.AddEntry(FieldCode::MFString, "parameter", AccessCode::InputOutput, &A::parameter, &A::SetParameter);
    table.AddEntry(FieldCode::MFURL, "url", AccessCode::InputOutput, &A::url, &A::SetUrlField);
    table.AddMetadataEntry();
    AddBoundsEntries(table);
}

void Anchor::SetDescription(NodeField* value) {
    StoreSameType(description, value);
}

void Anchor::SetParameter(NodeField* value) {
    StoreDelivered(parameter, value);
}

void Anchor::SetUrlField(NodeField* value) {
    if (value && (value->GetType() == FieldCode::MFURL || value->GetType() == FieldCode::MFString))
        url.SetValue(*value);
}

void Anchor::SetDesktopOpener(DesktopOpener opener) {
    anchorDesktopOpener = opener ? opener : &AnchorOpenOnDesktop;
}

std::string Anchor::GetParameter(const std::string& key) const {
    for (const std::string& entry : parameter.GetValue()) {
        const size_t equals = entry.find('=');
        if (equals != std::string::npos && entry.compare(0, equals, key) == 0 && equals == key.size())
            return entry.substr(equals + 1);
    }
    return std::string();
}

bool Anchor::Activate() {
    _AbandonProbe();
    BrowserContext* browser = GetBrowserContext();
    ResourceFetcher* fetcher = browser ? browser->GetResourceFetcher() : nullptr;
    m_pendingBase = fetcher ? fetcher->GetBaseUrl(url.GetBaseUrlIndex()) : std::string();
    // A copy: binding a viewpoint runs routes that may change url.
    m_pendingEntries = url.GetValue();
    m_nextEntry = 0;
    return _WalkEntries();
}

bool Anchor::_WalkEntries() {
    Registry* registry = Registry::From(GetBrowserContext());
    PluginBase* plugin = registry ? registry->GetPlugin() : nullptr;
    while (m_nextEntry < m_pendingEntries.size()) {
        const UrlEntry& entry = m_pendingEntries[m_nextEntry++];
        if (entry.url.empty())
            continue;
        if (entry.url[0] == '#') {
            if (_JumpToViewpoint(entry.url.substr(1)))
                return true;
            continue;
        }
        const UrlInfo info(entry.url, m_pendingBase);
        // The world the link loads binds the viewpoint its fragment names.
        const std::string link = UrlWithFragment(info, entry.url);
        if (plugin && info.IsScript()) {
            plugin->OpenScriptUrl(entry.url);
            return true;
        }
        if (IsUnprobedLink(entry.url)) {
            _FollowLink(entry.url);
            return true;
        }
        if (info.IsLocal()) {
            if (!info.Exists())
                continue;
            _FollowLink(link);
            return true;
        }
        // A remote probe may take seconds: it runs on a worker and a later frame goes on from here.
        m_probe = std::make_shared<AnchorProbe>();
        m_probe->link = link;
        std::thread([probe = m_probe, info] {
            const bool exists = info.Exists();
            std::lock_guard<std::mutex> lock(probe->mutex);
            probe->exists = exists;
            probe->answered = true;
        }).detach();
        SetPending(this, true);
        return true;
    }
    return false;
}

void Anchor::_AbandonProbe() {
    if (!m_probe)
        return;
    m_probe.reset();
    SetPending(this, false);
}

int Anchor::UpdateAll(RootContext& world) {
    std::vector<SPtr<NodeBase>> answered;
    {
        std::lock_guard<std::mutex> lock(pendingAnchorsMutex);
        for (Anchor* anchor : pendingAnchors) {
            RootContext* context = anchor->GetRootContext(false);
            if (!context || context->GetTopContext() != &world)
                continue;
            std::lock_guard<std::mutex> probeLock(anchor->m_probe->mutex);
            if (anchor->m_probe->answered)
                answered.emplace_back(anchor);
        }
    }
    // Held: following a link runs routes that may take the Anchor out of the graph.
    for (const SPtr<NodeBase>& node : answered) {
        auto& anchor = static_cast<Anchor&>(*node);
        if (!anchor.m_probe)
            continue;
        const std::shared_ptr<AnchorProbe> probe = anchor.m_probe;
        anchor._AbandonProbe();
        if (probe->exists)
            anchor._FollowLink(probe->link);
        else
            anchor._WalkEntries();
    }
    return static_cast<int>(answered.size());
}

bool Anchor::_JumpToViewpoint(const std::string& name) {
    const Namespace* names = GetNamespace(false);
    if (!names)
        return false;
    auto* viewpoint = dynamic_cast<ViewpointBase*>(Namespace::FindNode(names->GetNodeIdMap().GetId(name), names));
    if (!viewpoint)
        return false;
    RootContext* context = GetRootContext(false);
    auto* top = context ? dynamic_cast<RootNode*>(context->GetTopContext()) : nullptr;
    if (AvatarBase* avatar = top ? top->GetRootScene().GetAvatar() : nullptr) {
        avatar->m_forceNextJump = true;
        avatar->m_animateNextBind = false;
    }
    viewpoint->GetSetBindField().SetValueAndNotify(true);
    viewpoint->SetBind();
    return true;
}

void Anchor::_FollowLink(const std::string& link) {
    Registry* registry = Registry::From(GetBrowserContext());
    const std::string target = GetParameter("target");
    if (PluginBase* plugin = registry ? registry->GetPlugin() : nullptr) {
        plugin->Navigate(link, target);
        return;
    }
    if (registry && (target == "standalone" || target == "_self")) {
        // The window replaces the world after this frame; a later press in the same frame wins.
        registry->pendingUrl = link;
        registry->pendingRequests |= Registry::kRequestLoadWorld;
        return;
    }
    anchorDesktopOpener(link);
}

} // namespace core
