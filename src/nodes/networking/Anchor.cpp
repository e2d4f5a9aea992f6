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

#include <vector>

namespace core {

namespace {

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
    BrowserContext* browser = GetBrowserContext();
    ResourceFetcher* fetcher = browser ? browser->GetResourceFetcher() : nullptr;
    const std::string baseUrl = fetcher ? fetcher->GetBaseUrl(url.GetBaseUrlIndex()) : std::string();
    Registry* registry = Registry::From(browser);
    PluginBase* plugin = registry ? registry->GetPlugin() : nullptr;
    // A copy: binding a viewpoint runs routes that may change url.
    const std::vector<UrlEntry> entries = url.GetValue();
    for (const UrlEntry& entry : entries) {
        if (entry.url.empty())
            continue;
        if (entry.url[0] == '#') {
            if (_JumpToViewpoint(entry.url.substr(1)))
                return true;
            continue;
        }
        const UrlInfo info(entry.url, baseUrl);
        if (plugin && info.IsScript()) {
            plugin->HandleScriptUrl(entry.url);
            return true;
        }
        if (IsUnprobedLink(entry.url)) {
            _FollowLink(entry.url);
            return true;
        }
        if (!info.Exists())
            continue;
        _FollowLink(info.GetUrl());
        return true;
    }
    return false;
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
