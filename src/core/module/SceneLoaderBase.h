#pragma once

#include <string>

namespace core {

class MFURL;
class NodeField;
class RootNode;
struct UrlEntry;

// Scene loading as the scene graph asks for it: a URL, a URL-list entry or scene text read into a node
// holder by the scene readers. The readers' side registers its implementation with the browser
// context, so the scene graph loads worlds, Inlines and EXTERNPROTO files without knowing the readers.
class SceneLoaderBase {
public:
    // Media files that no scene reader takes, shown through a generated scene.
    enum class MediaScene { Image, Movie, Audio, CubeMap, Texture3D };

    virtual ~SceneLoaderBase() = default;

    // With deferred on a scene root only the world URL is recorded and the parse comes later.
    virtual bool LoadSceneFromUrl(const std::string& url, NodeField* holder, const std::string& baseUrl,
                                  const std::string& extensionHint, bool deferred) = 0;
    // One entry of an Inline's or GeoLOD's URL list; false for an empty URL or a failed fetch.
    virtual bool LoadSceneFromUrlList(UrlEntry& entry, int baseIndex, NodeField* holder,
                                      const std::string& extensionHint) = 0;
    // Scene text of the type "vrml" or "x3d".
    virtual bool CreateSceneFromString(const std::string& text, NodeField* holder, const std::string& baseUrl,
                                       const std::string& type, bool report) = 0;
    // One URL of an EXTERNPROTO declaration into the prototype-file table of the root.
    virtual bool LoadExternProtoFile(RootNode* root, MFURL& urlList, unsigned index) = 0;
    // False, with nothing added, when the file is not of the kind; else what the parse of its scene answered.
    virtual bool ShowMediaFile(MediaScene kind, const std::string& url, const std::string& baseUrl,
                               NodeField* holder, const std::string& extensionHint) = 0;
};

} // namespace core
