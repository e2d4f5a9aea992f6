/*
 * Turns generated VRML text into nodes under a holder field and offers the checks made before
 * that. ProbeImage chains FetchLocal and CreateImageLoader to find out whether a file can be
 * shown. ParseInGroup chains CreateOuterNode and Parse, and takes the new group out again when the
 * parse fails. Quote and Fill prepare the text beforehand. The functions keep no state of their
 * own; what they change is the holder and, during a parse, a flag of its root.
 */
#include "io/wrappers/WrapperScene.h"

#include "core/fields/FieldCodes.h"
#include "core/fields/NodeField.h"
#include "core/module/BrowserContext.h"
#include "core/module/ImageLoaderBase.h"
#include "core/module/ModuleBase.h"
#include "core/module/ResourceFetcher.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/scene/RootContext.h"
#include "io/SceneLoader.h"
#include "services/net/UrlInfo.h"

#include <string_view>

#include <sys/stat.h>

namespace core {

// Other characters, line breaks included, are copied as they are: a"b\c becomes "a\"b\\c" with the
// outer quotes added.
std::string WrapperScene::Quote(const std::string& text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    for (char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

// An '@' that opens no known key is copied alone and the search resumes right behind it, so the
// closing '@' of an unknown key can still open a known one. With URL set to u, "a@X@b@URL@" gives
// "a@X@bu": X and b are no keys, URL is.
std::string WrapperScene::Fill(const std::string& text, const Placeholders& values) {
    std::string filled;
    filled.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        const size_t open = text.find('@', at);
        if (open == std::string::npos)
            break;
        filled.append(text, at, open - at);
        const size_t close = text.find('@', open + 1);
        const Placeholders::value_type* match = nullptr;
        if (close != std::string::npos) {
            const std::string_view key(text.data() + open + 1, close - open - 1);
            // The loop runs on after a match, so the last of several entries with the same key
            // wins.
            for (const auto& value : values) {
                if (value.first == key)
                    match = &value;
            }
        }
        if (match) {
            filled += match->second;
            at = close + 1;
        } else {
            filled += '@';
            at = open + 1;
        }
    }
    filled.append(text, at, std::string::npos);
    return filled;
}

bool WrapperScene::NamesSpecialFile(const std::string& url, const std::string& baseUrl) {
    const UrlInfo info(url, baseUrl);
    struct stat status {};
    // The stat call follows links, so a link to a plain file counts as plain. A remote URL or a
    // missing file answers false.
    return info.IsLocal() && ::stat(info.GetLocalFile().c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}

std::string WrapperScene::FetchLocal(BrowserContext* browser, const std::string& url,
                                     const std::string& baseUrl) {
    if (!browser || url.empty())
        return std::string();
    ResourceFetcher* downloads = browser->GetResourceFetcher();
    // Without a fetcher only a local URL can be answered, and its name is returned without
    // checking that the file exists.
    if (!downloads) {
        const UrlInfo info(url, baseUrl);
        return info.IsLocal() ? info.GetLocalFile() : std::string();
    }
    bool ok = false;
    std::string local = downloads->GetFile(url, baseUrl, ok);
    return ok ? local : std::string();
}

// The browser must not be null here; ProbeImage ensures that, as FetchLocal gives an empty name
// for a null browser. A handler that is no ImageLoaderBase fails the cast and comes back as null.
SPtr<ImageLoaderBase> WrapperScene::CreateImageLoader(BrowserContext* browser, const std::string& localFile) {
    SPtr<ContentHandlerBase> handler(browser->CreateLoader(kModuleImageLoader, localFile, std::string()));
    return SPtr<ImageLoaderBase>(dynamic_cast<ImageLoaderBase*>(handler.Get()));
}

bool WrapperScene::ProbeImage(BrowserContext* browser, const std::string& url, const std::string& baseUrl,
                              const ImageProbe& probe) {
    const std::string local = FetchLocal(browser, url, baseUrl);
    if (local.empty())
        return false;
    SPtr<ImageLoaderBase> loader = CreateImageLoader(browser, local);
    return loader && probe(*loader, local);
}

MFGenericNode* WrapperScene::CreateOuterNode(BrowserContext* browser, NodeField* holder, int nodeType) {
    auto* list = dynamic_cast<MFGenericNode*>(holder);
    NodeBase* outer = list ? list->CreateNode(nodeType) : nullptr;
    if (!outer) {
        if (browser)
            browser->LogWarning("Unable to create the grouping node of a media scene");
        return nullptr;
    }
    list->NodeInsert(outer);
    const uint16_t index = outer->GetFieldIndex("children");
    auto* children = index == kNoFieldIndex ? nullptr : dynamic_cast<MFGenericNode*>(outer->GetField(index));
    // A group without a usable children field can't take the scene, so it is removed from the
    // holder again.
    if (!children)
        list->RemoveNode(outer);
    return children;
}

bool WrapperScene::Parse(BrowserContext* browser, const std::string& text, NodeField* holder,
                         const std::string& baseUrl) {
    if (!browser || !holder)
        return false;
    NodeBase* owner = holder->GetOwnerNode();
    RootContext* root = owner ? owner->GetRootContext(true) : nullptr;
    // The old value is put back after the parse, whether it succeeded or not, so a flag that was
    // already on stays on. A holder without an owner or root is parsed without touching any flag.
    const bool savedBind = root && root->GetBindAfterParse();
    if (root)
        root->SetBindAfterParse(true);
    const bool parsed = SceneLoader::CreateSceneFromString(browser, text, holder, baseUrl, "vrml", true);
    if (root)
        root->SetBindAfterParse(savedBind);
    return parsed;
}

bool WrapperScene::ParseInGroup(BrowserContext* browser, const std::string& text, NodeField* holder,
                                int nodeType, const std::string& baseUrl) {
    // A result here proves that the holder is a MFGenericNode, which the static_cast after a
    // failed parse relies on.
    MFGenericNode* children = CreateOuterNode(browser, holder, nodeType);
    if (!children)
        return false;
    if (Parse(browser, text, children, baseUrl))
        return true;
    // A half-built viewer would otherwise stay in a world that the next wrapper may take.
    static_cast<MFGenericNode*>(holder)->RemoveNode(children->GetOwnerNode());
    return false;
}

} // namespace core
