#pragma once

#include <string>

#include "core/module/ResourceFetcher.h"

namespace core {

class BrowserContext;
class MFURL;
class NodeField;
class RootNode;
class UrlListFetch;
struct UrlEntry;

// The one road from a URL, a URL-list entry or scene text to a scene reader (module kind 128):
// fetch through the browser's resource fetcher, pick the reader, let it fill the node holder. The
// browser context reaches it through the scene loader that RegisterSceneLoader installs.
class SceneLoader {
public:
    static bool LoadSceneFromUrl(BrowserContext* browser, const std::string& url, NodeField* holder,
                                 const std::string& baseUrl, const std::string& extensionHint, bool deferred);
    static bool LoadSceneFromUrlList(BrowserContext* browser, UrlEntry& entry, int baseIndex,
                                     NodeField* holder, const std::string& extensionHint);
    static bool CreateSceneFromString(BrowserContext* browser, const std::string& text, NodeField* holder,
                                      const std::string& baseUrl, const std::string& type, bool report);
    // One URL of an EXTERNPROTO declaration into the prototype-file table of the root.
    static bool LoadExternProtoFile(RootNode* root, MFURL& urlList, unsigned index);
    // Whether that URL's file is here, starting its download when it is not: a remote one with the side
    // data file a VRML text may name beside it, so that reading the file never waits on the network. A
    // side data file that fails counts as none.
    static ResourceFetcher::FetchState FetchExternProtoFile(UrlListFetch& fetch, ResourceFetcher* fetcher,
                                                            const MFURL& urlList, unsigned index,
                                                            const std::string& baseUrl);

    // The text a "vrml" scene string starts with, whatever the caller's text holds.
    static constexpr const char* kVrmlHeader = "#VRML V2.0 utf8 \n";
};

} // namespace core
