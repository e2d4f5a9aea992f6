// EXTERNPROTO resolution: prototype files read once per URL into their own scene roots.
#include "io/vrml/VRMLParser.h"

#include "core/fields/MFURL.h"
#include "core/module/BrowserContext.h"
#include "core/module/ModelFileInfo.h"
#include "core/module/ResourceFetcher.h"
#include "core/names/Namespace.h"
#include "core/names/ProtoList.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/proto/ExternProtoResolver.h"
#include "core/proto/ProtoDefinition.h"
#include "core/scene/RootNode.h"
#include "io/SceneLoader.h"
#include "services/Registry.h"
#include "services/net/UrlInfo.h"

namespace core {

namespace {

// With a fragment the newest declaration of that name, without one the first that is not itself an
// EXTERNPROTO.
ProtoDefinition* FindPrototypeInVrmlFile(RootNode& file, const std::string& fragment) {
    Namespace* space = file.GetNamespace(false);
    if (!space)
        return nullptr;
    const ProtoList& declarations = space->GetProtoList();
    return fragment.empty() ? declarations.GetFirstProto() : declarations.FindLocalProtoDefinition(fragment);
}

} // namespace

// Finishes a declaration of a classic file whose prototype file was on its way.
class VRMLParser::LateExternProto final : public ExternProtoResolver {
public:
    void Resolve(ProtoDefinition& declaration) const override {
        VRMLParser resolver(Registry::From(declaration.GetBrowserContext()));
        resolver._ResolveExternProto(&declaration);
    }
};

bool VRMLParser::LoadExternProtoFile(const std::string& path, const std::string& url,
                                     const std::string& baseUrl, RootNode* root) {
    if (!root)
        return false;
    m_fileName = GetSourceName().empty() ? path : GetSourceName();
    const UrlInfo info(url, baseUrl);
    const std::string fullUrl = info.GetUrl();
    if (root->FindPrototypeFile(fullUrl))
        return true;
    SPtr<RootNode> file(new RootNode(m_browser, root));
    file->SetWorldUrl(fullUrl);
    file->SetBaseUrl(info.GetBaseUrl());
    m_fileInfo = &file->GetFileInfo();
    m_fileInfo->Clear();
    m_fileInfo->SetEncoding("VRML");
    m_exportList = file->GetExportList();
    m_holder = &file->GetChildren();
    if (Namespace* space = file->GetNamespace(false))
        m_namespaces.push_back(space);
    m_scratchHolders.push_back(std::make_unique<MFGenericNode>(file.Get()));
    m_frames.push_back({file.Get(), &file->GetChildren(), m_lexer.GetLine(), 0xFFFF});
    if (!ParseFile(path, fullUrl, false)) {
        // Declarations of the dropped file must not wait for resolution after their scene is gone.
        if (RootContext* top = root->GetTopContext())
            for (ProtoDefinition* declaration : top->GetExternProtoLoads())
                if (declaration->GetRootContext(false) == file.Get())
                    top->RemoveExternProtoLoad(declaration);
        return false;
    }
    root->AddPrototypeFile(fullUrl, file.Get());
    return true;
}

void VRMLParser::_ResolveExternProto(ProtoDefinition* declaration) {
    if (!declaration || declaration->GetNodeType() != NodeTypeProtoDefinition)
        return;
    RootContext* context = declaration->GetRootContext(true);
    auto* root = dynamic_cast<RootNode*>(context);
    if (!root)
        return;
    RootNode* top = root->GetTopRoot();
    MFURL& urls = declaration->GetUrl();
    ResourceFetcher* downloads = m_browser ? m_browser->GetResourceFetcher() : nullptr;
    const std::string baseUrl = downloads ? downloads->GetBaseUrl(urls.GetBaseUrlIndex()) : top->GetBaseUrl();
    UrlListFetch& fetch = declaration->GetUrlFetch();
    for (; fetch.next < urls.GetCount(); ++fetch.next) {
        const auto i = static_cast<unsigned>(fetch.next);
        const std::string text = urls.GetValue()[i].url;
        const std::string fragment = GetUrlFragment(text);
        // The frame never waits for the network: the declaration and its instances wait for the file.
        if (SceneLoader::FetchExternProtoFile(fetch, downloads, urls, i, baseUrl) == ResourceFetcher::FetchState::Pending) {
            static const LateExternProto kLate;
            top->WaitForExternProtoFile(declaration, &kLate);
            return;
        }
        if (!top->LoadExternProtoFile(urls, i))
            continue;
        RootNode* file = top->FindPrototypeFile(UrlInfo(text, baseUrl).GetUrl());
        ProtoDefinition* found = file ? FindPrototypeInVrmlFile(*file, fragment) : nullptr;
        // A declaration that leads back to this one would close a loop of references.
        for (ProtoDefinition* step = found; step; step = step->GetResolvedDefinition())
            if (step == declaration) {
                found = nullptr;
                break;
            }
        if (found) {
            fetch.Reset();
            declaration->Resolve(found);
            return;
        }
    }
    fetch.Reset();
    if (m_browser)
        m_browser->LogWarning("Could not find definition of EXTERNPROTO called " + declaration->GetName() +
                              " in file " + UrlForMessages(declaration->GetFirstUrl()));
}

} // namespace core
