#include "io/SceneReaders.h"

#include "core/module/ModuleBase.h"
#include "core/module/SceneLoaderBase.h"
#include "io/SceneLoader.h"
#include "io/vrml/VRMLParser.h"
#include "io/wrappers/AudioPlayerScene.h"
#include "io/wrappers/CubeMapViewerScene.h"
#include "io/wrappers/ImageViewerScene.h"
#include "io/wrappers/MoviePlayerScene.h"
#include "io/wrappers/Texture3DViewerScene.h"
#include "io/wrappers/WrapperScene.h"
#include "io/x3d/X3DParser.h"
#include "services/Registry.h"

#include <memory>

namespace core {

namespace {

// The browser's scene loading: the loader's road for worlds, Inlines, scene text and EXTERNPROTO files,
// and the generated media scenes.
class ReaderSceneLoader final : public SceneLoaderBase {
public:
    explicit ReaderSceneLoader(Registry* registry) : m_registry(registry) {}

    bool LoadSceneFromUrl(const std::string& url, NodeField* holder, const std::string& baseUrl,
                          const std::string& extensionHint, bool deferred) override {
        return SceneLoader::LoadSceneFromUrl(m_registry, url, holder, baseUrl, extensionHint, deferred);
    }
    bool LoadSceneFromUrlList(UrlEntry& entry, int baseIndex, NodeField* holder,
                              const std::string& extensionHint) override {
        return SceneLoader::LoadSceneFromUrlList(m_registry, entry, baseIndex, holder, extensionHint);
    }
    bool CreateSceneFromString(const std::string& text, NodeField* holder, const std::string& baseUrl,
                               const std::string& type, bool report) override {
        return SceneLoader::CreateSceneFromString(m_registry, text, holder, baseUrl, type, report);
    }
    bool LoadExternProtoFile(RootNode* root, MFURL& urlList, unsigned index) override {
        return SceneLoader::LoadExternProtoFile(root, urlList, index);
    }
    bool ShowMediaFile(MediaScene kind, const std::string& url, const std::string& baseUrl, NodeField* holder,
                       const std::string& extensionHint) override {
        if (WrapperScene::NamesSpecialFile(url, baseUrl))
            return false;
        switch (kind) {
        case MediaScene::Image:
            return ImageViewerScene::Show(m_registry, url, baseUrl, holder);
        case MediaScene::Movie:
            return MoviePlayerScene::Show(m_registry, url, baseUrl, holder);
        case MediaScene::Audio:
            return AudioPlayerScene::Show(m_registry, url, baseUrl, holder, extensionHint);
        case MediaScene::CubeMap:
            return CubeMapViewerScene::Show(m_registry, url, baseUrl, holder);
        case MediaScene::Texture3D:
            return Texture3DViewerScene::Show(m_registry, url, baseUrl, holder);
        }
        return false;
    }

private:
    Registry* m_registry;
};

} // namespace

void RegisterSceneReaders(Registry& registry) {
    registry.RegisterModule(kModuleModelLoader, [](Registry* r) -> ModuleBase* { return new VRMLParser(r); });
    registry.RegisterModule(kModuleModelLoader, &X3DParser::Create);
    RegisterSceneLoader(registry);
}

void RegisterSceneLoader(Registry& registry) {
    registry.SetSceneLoader(std::make_unique<ReaderSceneLoader>(&registry));
}

} // namespace core
