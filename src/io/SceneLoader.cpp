#include "io/SceneLoader.h"

#include "core/fields/MFURL.h"
#include "core/fields/NodeField.h"
#include "core/module/BrowserContext.h"
#include "core/module/ModelLoaderBase.h"
#include "core/module/ResourceFetcher.h"
#include "core/module/SPtr.h"
#include "core/module/UrlListFetch.h"
#include "core/node/NodeBase.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/proto/ProtoExpansionBudget.h"
#include "core/scene/LoadDepth.h"
#include "core/scene/LoadFanOut.h"
#include "core/scene/RootNode.h"
#include "io/vrml/VRMLParser.h"
#include "nodes/geo/GeoLOD.h"
#include "nodes/structure/Inline.h"
#include "services/net/UrlInfo.h"

#include <new>
#include <stdexcept>
#include <string>

namespace core {

namespace {

// A reader made by the browser's module factories, released when the load is over.
SPtr<ModelLoaderBase> MakeReader(BrowserContext* browser, const std::string& name, const std::string& hint) {
    ContentHandlerBase* handler = browser->CreateLoader(kModuleModelLoader, name, hint);
    auto* reader = dynamic_cast<ModelLoaderBase*>(handler);
    if (!reader && handler) {
        handler->AddRef();
        handler->Release();
    }
    return SPtr<ModelLoaderBase>(reader);
}

RootNode* AsRoot(NodeBase* node) {
    return node && node->GetNodeType() == NodeTypeRootNode ? dynamic_cast<RootNode*>(node) : nullptr;
}

RootNode* RootOf(NodeBase* owner, bool enclosing) {
    return owner ? dynamic_cast<RootNode*>(owner->GetRootContext(enclosing)) : nullptr;
}

// Whether the holder is the scene content of its root (a world, an Inline's scene): only then does the
// load decide the scene's base URL. A temporary holder (a Script asking for nodes) borrows it.
bool OwnsSceneContent(const NodeBase* owner) {
    return owner && (owner->GetNodeType() == NodeTypeRootNode || owner->GetNodeType() == NodeTypeInline);
}

// Lends the root a base URL for the time of one load into a temporary holder, so the nodes read
// there resolve against their own file while the world's base URL stays as it was.
class BorrowedBaseUrl {
public:
    BorrowedBaseUrl(RootNode* root, const std::string& url, bool restore)
        : m_root(root), m_saved(root ? root->GetBaseUrl() : std::string()), m_restore(restore) {
        if (m_root)
            m_root->SetBaseUrl(url);
    }
    ~BorrowedBaseUrl() {
        if (m_root && m_restore)
            m_root->SetBaseUrl(m_saved);
    }
    BorrowedBaseUrl(const BorrowedBaseUrl&) = delete;
    BorrowedBaseUrl& operator=(const BorrowedBaseUrl&) = delete;

private:
    RootNode* m_root;
    std::string m_saved;
    bool m_restore;
};

// The url as written with its base, not a resolved form: whether its path is percent-decoded depends on
// how it was written.
std::string FetchFile(BrowserContext* browser, const std::string& url, const std::string& baseUrl) {
    ResourceFetcher* downloads = browser->GetResourceFetcher();
    if (!downloads) {
        UrlInfo info(url, baseUrl);
        return info.IsLocal() ? info.GetLocalFile() : std::string();
    }
    bool ok = false;
    return downloads->GetFile(url, baseUrl, ok);
}

// The file of the node's field as a GeoLOD's tile list; empty for any other field.
const std::string& TileFileOf(const NodeField& field) {
    static const std::string kNone;
    const auto* lod = dynamic_cast<const GeoLOD*>(field.GetOwnerNode());
    return lod ? lod->GetTileFile(field) : kNone;
}

// The node that asks for a file, as the loads' messages name it: Inline "a.wrl", GeoLOD tile "t.x3dv".
std::string LoadingNodeName(const NodeBase& owner, const std::string& written) {
    return std::string(owner.GetNodeType() == NodeTypeInline ? "Inline" : "GeoLOD tile") + " \"" + written + "\"";
}

const NodeField* FirstCountingParent(const NodeBase& node) {
    for (NodeField* field : node.GetParentFields())
        if (NodeBase::IsCountingParentField(field) && field->GetOwnerNode())
            return field;
    return nullptr;
}

// A node that reads a file which is one of the files around it would nest without end: an Inline a level
// more on every frame, a GeoLOD tile within one walk until the stack is gone. The files around it are the
// tiles of the GeoLODs above it in its scene, then the scene's own file and those of the scenes around
// that; a chain of distinct files stops at the load depth limit. True refuses the load, with a message.
bool RefuseNesting(BrowserContext* browser, const NodeBase& owner, const RootContext* enclosing,
                   const UrlInfo& target, const std::string& written) {
    const bool isInline = owner.GetNodeType() == NodeTypeInline;
    const std::string what = LoadingNodeName(owner, written);
    const auto contains = [&](const std::string& url) {
        if (url.empty() || !UrlInfo(url).SameResource(target))
            return false;
        browser->LogWarning(what + " names a world that contains it, not loading it again");
        return true;
    };
    int depth = 0;
    for (const NodeField* field = FirstCountingParent(owner); field;
         field = FirstCountingParent(*field->GetOwnerNode())) {
        const std::string& tile = TileFileOf(*field);
        if (tile.empty())
            continue;
        ++depth;
        if (contains(tile))
            return true;
    }
    for (const RootContext* context = enclosing; context;) {
        const auto* root = dynamic_cast<const RootNode*>(context);
        if (!root)
            break;
        ++depth;
        if (contains(root->GetWorldUrl()))
            return true;
        context = root->GetOuterContext();
    }
    const int limit = LoadDepth::Limit(browser);
    if (depth > limit) {
        browser->LogWarning(what + " not loaded: " + (isInline ? "Inlines" : "GeoLOD tiles") + " nested more than " +
                            std::to_string(limit) + " levels deep (config/loading/maxInlineDepth)");
        return true;
    }
    return false;
}

// A load that runs out of memory ends there, with a message, and the player goes on: the nodes it made
// so far are released with the reader and the holder's owner.
template <class Load> bool EndOnAllocationFailure(BrowserContext* browser, const std::string& what, Load load) {
    // Every load runs within one budget of prototype nodes, shared with the loads it starts.
    const ProtoExpansionBudget budget(browser);
    try {
        return load();
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    browser->LogWarning("Out of memory while loading " + what + ", the load was stopped");
    return false;
}

void StoreRootProgress(float progress, void* context) {
    static_cast<RootNode*>(context)->SetLoadProgress(progress);
}

} // namespace

bool SceneLoader::LoadSceneFromUrl(BrowserContext* browser, const std::string& url, NodeField* holder,
                                   const std::string& baseUrl, const std::string& extensionHint,
                                   bool deferred) {
    if (!browser || !holder)
        return false;
    const UrlInfo info(url, baseUrl);
    const std::string fullUrl = info.GetUrl();
    const std::string folder = info.GetBaseUrl();
    NodeBase* owner = holder->GetOwnerNode();
    const bool ownsContent = OwnsSceneContent(owner);
    if (ownsContent) {
        if (RootNode* scene = RootOf(owner, false))
            scene->SetBaseUrl(folder);
    }

    const std::string localFile = FetchFile(browser, url, baseUrl);
    SPtr<ModelLoaderBase> reader = MakeReader(browser, localFile, extensionHint);
    if (!reader)
        reader = MakeReader(browser, fullUrl, extensionHint);
    if (!reader)
        return false;
    if (!info.IsLocal())
        reader->SetSourceName(UrlForMessages(fullUrl));

    RootNode* ownerRoot = AsRoot(owner);
    if (deferred && ownerRoot) {
        ownerRoot->SetWorldUrl(fullUrl);
        ownerRoot->SetState(RootNode::StateUrlSet);
        return true;
    }

    BorrowedBaseUrl base(RootOf(owner, true), folder, !ownsContent);
    if (ownerRoot)
        reader->AddProgressCallback(&StoreRootProgress, ownerRoot);
    return EndOnAllocationFailure(browser, fullUrl, [&] { return reader->LoadFile(localFile, holder); });
}

bool SceneLoader::LoadSceneFromUrlList(BrowserContext* browser, UrlEntry& entry, int baseIndex,
                                       NodeField* holder, const std::string& extensionHint) {
    if (!browser || !holder || entry.url.empty())
        return false;
    ResourceFetcher* downloads = browser->GetResourceFetcher();
    const std::string base = downloads ? downloads->GetBaseUrl(baseIndex) : std::string();
    const UrlInfo info(entry.url, base);
    NodeBase* owner = holder->GetOwnerNode();
    RootNode* scene = RootOf(owner, false);
    const bool isInline = owner && owner->GetNodeType() == NodeTypeInline;
    const bool isTile = owner && owner->GetNodeType() == NodeTypeGeoLOD;
    // An Inline's scene is its own, inside the scene that holds the Inline; a tile is read into the
    // GeoLOD's scene.
    const RootContext* enclosing = isInline && scene ? scene->GetOuterContext() : scene;
    if ((isInline || isTile) && (RefuseNesting(browser, *owner, enclosing, info, entry.url) ||
                                 LoadFanOut::Refuse(browser, scene, LoadingNodeName(*owner, entry.url))))
        return false;
    std::string localFile;
    if (downloads) {
        bool ok = false;
        localFile = downloads->GetRequestFile(entry, baseIndex, ok);
        if (!ok)
            return false;
    } else {
        localFile = FetchFile(browser, entry.url, std::string());
    }
    if (localFile.empty())
        return false;
    SPtr<ModelLoaderBase> reader = MakeReader(browser, localFile, extensionHint);
    if (!reader)
        return false;
    if (!info.IsLocal())
        reader->SetSourceName(UrlForMessages(info.GetUrl()));

    // A GeoLOD tile is read into the world's own context: the relative URLs inside it resolve against the
    // tile's folder while it is read, and the world keeps its own address and base afterwards.
    const bool lent = !OwnsSceneContent(owner);
    const std::string worldUrl = scene ? scene->GetWorldUrl() : std::string();
    if (scene)
        scene->SetWorldUrl(info.GetUrl());
    BorrowedBaseUrl borrowed(scene, info.GetBaseUrl(), lent);
    if (isInline)
        reader->AddProgressCallback(&Inline::LoadProgressCallback, owner);
    const bool loaded =
        EndOnAllocationFailure(browser, info.GetUrl(), [&] { return reader->LoadFile(localFile, holder); });
    if (scene && lent)
        scene->SetWorldUrl(worldUrl);
    return loaded;
}

bool SceneLoader::CreateSceneFromString(BrowserContext* browser, const std::string& text, NodeField* holder,
                                        const std::string& baseUrl, const std::string& type, bool report) {
    if (!browser || !holder)
        return false;
    SPtr<ModelLoaderBase> reader = MakeReader(browser, std::string(), type);
    if (!reader)
        return false;
    NodeBase* owner = holder->GetOwnerNode();
    BorrowedBaseUrl base(RootOf(owner, true), baseUrl, !OwnsSceneContent(owner));
    return EndOnAllocationFailure(browser, "a scene string", [&] {
        return type == "vrml" ? reader->LoadString(kVrmlHeader + text, holder, report)
                              : reader->LoadString(text, holder, report);
    });
}

ResourceFetcher::FetchState SceneLoader::FetchExternProtoFile(UrlListFetch& fetch, ResourceFetcher* fetcher,
                                                             const MFURL& urlList, unsigned index,
                                                             const std::string& baseUrl) {
    const std::string& text = urlList.GetValue()[index].url;
    const ResourceFetcher::FetchState file = fetch.Fetch(fetcher, index, text, baseUrl);
    const UrlInfo info(text, baseUrl);
    if (!fetcher || file == ResourceFetcher::FetchState::Failed || info.IsLocal() || info.GetScheme() == "data")
        return file;
    // The reader is picked by the name of the downloaded file, which is the URL's: only the VRML reader
    // reads a side file.
    if (!VRMLParser::TakesFileNamed(info.GetFileName()))
        return file;
    // The side data file is asked for by the name the reader gives it: the file's whole URL and ".dat".
    const ResourceFetcher::FetchState side =
        fetch.Fetch(fetcher, urlList.GetCount() + index, info.GetUrl() + ".dat", std::string());
    return side == ResourceFetcher::FetchState::Pending ? side : file;
}

bool SceneLoader::LoadExternProtoFile(RootNode* root, MFURL& urlList, unsigned index) {
    BrowserContext* browser = root ? root->GetBrowserContext() : nullptr;
    if (!browser || index >= urlList.GetCount())
        return false;
    UrlEntry& entry = urlList.GetValue()[index];
    ResourceFetcher* downloads = browser->GetResourceFetcher();
    const std::string baseUrl =
        downloads ? downloads->GetBaseUrl(urlList.GetBaseUrlIndex()) : root->GetBaseUrl();
    const std::string fullUrl = UrlInfo(entry.url, baseUrl).GetUrl();

    RootNode* top = root->GetTopRoot();
    if (top->IsReadingPrototypeFile(fullUrl)) {
        browser->LogWarning("EXTERNPROTO " + UrlForMessages(entry.url) +
                            " leads back to a file that is being read, skipping it");
        return false;
    }
    std::string localFile;
    if (downloads) {
        bool ok = false;
        localFile = downloads->GetRequestFile(entry, urlList.GetBaseUrlIndex(), ok);
    } else {
        localFile = FetchFile(browser, entry.url, baseUrl);
    }
    // A file the table has already gives true in every reader, before it reads anything; many
    // EXTERNPROTOs of one file would otherwise make and drop a reader each.
    if (root == top && top->FindPrototypeFile(fullUrl))
        return true;
    SPtr<ModelLoaderBase> reader = MakeReader(browser, localFile, std::string());
    if (!reader)
        return false;
    if (!UrlInfo(entry.url, baseUrl).IsLocal())
        reader->SetSourceName(UrlForMessages(fullUrl));
    top->BeginPrototypeFileRead(fullUrl);
    const bool result = EndOnAllocationFailure(
        browser, fullUrl, [&] { return reader->LoadExternProtoFile(localFile, entry.url, baseUrl, root); });
    top->EndPrototypeFileRead(fullUrl);
    return result;
}

} // namespace core
