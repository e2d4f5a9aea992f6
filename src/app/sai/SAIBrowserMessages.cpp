#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/sai/SAIHandlers.h"
#include "app/sai/SAIListeners.h"
#include "app/sai/SAIPageObject.h"
#include "core/abstract/SceneFromSource.h"
#include "core/abstract/ViewpointBase.h"
#include "core/module/RayIntersectorBase.h"
#include "core/module/SceneLoaderBase.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneManagerBase.h"
#include "runtime/Avatar.h"
#include "services/Registry.h"
#include "services/net/DownloadTimeLimit.h"
#include "services/net/UrlInfo.h"
#include "services/sysinfo/SystemProperties.h"

namespace core {

namespace {

RootNode* SAICurrentWorld(Registry* registry) {
    SceneManagerBase* manager = registry ? registry->GetSceneManager() : nullptr;
    return manager ? manager->GetCurrentRoot() : nullptr;
}

Avatar* SAIWorldAvatar(RootNode* world) {
    return world ? dynamic_cast<Avatar*>(world->GetAvatar()) : nullptr;
}

// The answer to a rendering property; false for a name it does not know.
bool SAIRenderingProperty(Registry* registry, const std::string& name, std::string& answer) {
    const SystemProperties& system = registry->GetSystemProperties();
    const auto flag = [](bool on) { return std::string(on ? "true" : "false"); };
    if (name == "Shading")
        answer = system.shading;
    else if (name == "MaxTextureSize")
        answer = std::to_string(system.maxTextureSize) + "x" + std::to_string(system.maxTextureSize);
    else if (name == "TextureUnits")
        answer = std::to_string(system.textureUnits);
    else if (name == "AntiAliased")
        answer = flag(system.antiAliased);
    else if (name == "ColorDepth")
        answer = std::to_string(system.colorDepth);
    else if (name == "TextureMemory") {
        std::ostringstream text;
        text << static_cast<float>(system.textureMemoryMB);
        answer = text.str();
    } else if (name == "ShaderSupport")
        answer = flag(system.shaderSupport);
    else
        return false;
    return true;
}

// A scene of its own made from text or a URL, kept by the scene manager with its bindable nodes bound and
// its scripts started.
int32_t SAICreateScene(Registry* registry, const std::string& source, bool fromUrl, void* outSlot) {
    SceneLoaderBase* loader = registry->GetSceneLoader();
    SceneManagerBase* manager = registry->GetSceneManager();
    if (!loader || !manager)
        return SAIResult::kNotLoaded;
    RootNode* root = nullptr;
    // The frames wait for the page's call: so long and no longer may it wait for the file.
    const DownloadTimeLimit timeLimit(CallDownloadSeconds(registry), "the call's");
    const bool read =
        fromUrl ? SceneFromSource::CreateRootNodeFromUrl(
                      source, registry, *manager,
                      [loader](const std::string& url, MFGenericNode& children) {
                          return loader->LoadSceneFromUrl(url, &children, std::string(), std::string(), false);
                      },
                      root)
                : SceneFromSource::CreateRootNodeFromString(
                      source, registry, *manager,
                      [loader](const std::string& text, MFGenericNode& children, const std::string& base,
                               const std::string& type) {
                          return loader->CreateSceneFromString(text, &children, base, type, false);
                      },
                      root);
    // What does not fetch or read has been reported by the downloader and the readers.
    if (!read)
        return SAIResult::kNotLoaded;
    SAIWrite<RootNode*>(outSlot, root);
    return SAIResult::kOk;
}

void SAIReplaceWorld(Registry* registry, RootNode* scene) {
    SceneManagerBase* manager = registry->GetSceneManager();
    if (!manager)
        return;
    if (!scene)
        scene = manager->GetCurrentRoot();
    if (!scene)
        return;
    // The pointer's hold on the shown world's nodes goes first, so that world can go once nothing else holds it.
    if (Avatar* shown = SAIWorldAvatar(manager->GetCurrentRoot()))
        if (RayIntersectorBase* intersector = shown->GetRayIntersector())
            intersector->ResetPickState();
    manager->SetPendingRoot(scene);
    manager->ActivateLoadedScene();
    if (Avatar* avatar = SAIWorldAvatar(manager->GetCurrentRoot()))
        manager->ResetView(avatar);
    registry->NotifyBrowserListeners(0);
}

void SAILoadUrls(ApplicationBase* application, const std::string& pageUrl, const std::vector<std::string>* urls) {
    auto* window = dynamic_cast<MainWindow*>(application->GetMainWindow());
    if (!window || !urls)
        return;
    const UrlInfo page(pageUrl);
    std::string base;
    if (!page.GetScheme().empty())
        base = page.GetScheme() + "://";
    base += page.GetHost();
    if (!page.GetScheme().empty() && !page.GetHost().empty())
        base += "/";
    base += page.GetDirectory();
    for (const std::string& url : *urls)
        window->LoadUrl(UrlDecode(UrlInfo(url, base).GetUrl()), std::string(), std::string(), false, false,
                        std::string());
}

void SAIStepViewpoint(Registry* registry, uint32_t message) {
    RootNode* world = SAICurrentWorld(registry);
    Avatar* avatar = SAIWorldAvatar(world);
    if (!avatar)
        return;
    ViewpointBase* bound = world->GetRootScene().GetBoundViewpoint();
    ViewpointBase* target = nullptr;
    if (message == 13)
        target = avatar->GetNextViewpoint(bound);
    else if (message == 14)
        target = avatar->GetPreviousViewpoint(bound);
    else if (message == 15)
        target = avatar->GetFirstViewpoint(true);
    else
        target = avatar->GetLastViewpoint();
    if (!target)
        return;
    // The coming activation moves with the bound NavigationInfo's transition.
    avatar->m_animateNextBind = true;
    world->RequestBind(target, false);
}

} // namespace

int32_t HandleSAIBrowserMessage(uint32_t message, SAIRecord in, SAIRecord out) {
    auto* application = SAIHandle<ApplicationBase>(in[0]);
    if (message == 4 && (!application || !out[0]))
        return SAIResult::kNoApplication;
    Registry* registry = application ? application->GetRegistry() : nullptr;
    if (!registry)
        return SAIResult::kNoApplication;
    switch (message) {
    case 0:
        SAIWrite(out[0], registry->GetDisplayName());
        return SAIResult::kOk;
    case 1:
        SAIWrite(out[0], registry->GetVersionText());
        return SAIResult::kOk;
    case 2: {
        const Avatar* avatar = SAIWorldAvatar(SAICurrentWorld(registry));
        SAIWrite(out[0], avatar ? avatar->speedFactor * avatar->speed : 1.0f);
        return SAIResult::kOk;
    }
    case 3:
        // Before the first frame the frame time is 0 and the rate infinite.
        SAIWrite(out[0], 1.0f / registry->GetFrameTime());
        return SAIResult::kOk;
    case 4:
        SAIWrite(out[0], SAICurrentWorld(registry));
        return SAIResult::kOk;
    case 5:
        SAIReplaceWorld(registry, SAIHandle<RootNode>(in[1]));
        return SAIResult::kOk;
    case 6:
        SAILoadUrls(application, SAIString(in[1]), static_cast<const std::vector<std::string>*>(in[2]));
        return SAIResult::kOk;
    case 7:
        registry->SetStatusText(SAIString(in[1]));
        registry->StatusChangedFlag() = true;
        return SAIResult::kOk;
    case 8:
        return SAICreateScene(registry, SAIString(in[1]), false, out[0]);
    case 9:
        return SAICreateScene(registry, SAIString(in[1]), true, out[0]);
    case 10: {
        std::string answer;
        if (SAIRenderingProperty(registry, SAIString(in[1]), answer))
            SAIWrite(out[0], answer);
        return SAIResult::kOk;
    }
    case 11:
        if (auto* app = dynamic_cast<Application*>(application))
            app->GetSAIBrowserListeners().Add(SAIHandle<SAIPageObject>(in[1]), SAIHandle<SAIPageObject>(in[2]));
        return SAIResult::kOk;
    case 12:
        // The page's removeBrowserListener: every registration of the listener goes.
        if (auto* app = dynamic_cast<Application*>(application))
            app->GetSAIBrowserListeners().Remove(SAIHandle<SAIPageObject>(in[1]));
        return SAIResult::kOk;
    case 13:
    case 14:
    case 15:
    case 16:
        SAIStepViewpoint(registry, message);
        return SAIResult::kOk;
    case 17:
        registry->LogText(SAIString(in[1]));
        return SAIResult::kOk;
    case 18:
        registry->LogLine(SAIString(in[1]));
        return SAIResult::kOk;
    case 62:
    case 63: {
        // A page object holds its node (or scene) for as long as it lives.
        auto* app = dynamic_cast<Application*>(application);
        auto* node = SAIHandle<NodeBase>(in[1]);
        if (!app || !node)
            return SAIResult::kUnknownMessage;
        // After shut-down nothing is held any more, and nothing new may be.
        if (!registry->GetSceneManager())
            return message == 62 ? SAIResult::kNoApplication : SAIResult::kOk;
        if (message == 62) {
            app->GetSAIHeldNodes().Hold(node);
            return SAIResult::kOk;
        }
        return app->GetSAIHeldNodes().Release(node) ? SAIResult::kOk : SAIResult::kUnknownMessage;
    }
    case 23: {
        RootNode* world = SAICurrentWorld(registry);
        SAIWrite(out[0], world ? world->GetWorldUrl() : std::string());
        return SAIResult::kOk;
    }
    default:
        return SAIResult::kUnknownMessage;
    }
}

} // namespace core
