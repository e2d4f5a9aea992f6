#include <jni.h>

#include <chrono>
#include <thread>

#include "core/abstract/BindableBase.h"
#include "core/abstract/SceneFromSource.h"
#include "core/abstract/ViewpointBase.h"
#include "core/module/PluginBase.h"
#include "core/module/SceneLoaderBase.h"
#include "core/names/Namespace.h"
#include "core/names/NodeIdMap.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/scene/SceneBase.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneManagerBase.h"
#include "java/JavaPeers.h"
#include "java/JavaSupport.h"
#include "runtime/Avatar.h"
#include "services/Registry.h"
#include "services/net/DownloadTimeLimit.h"
#include "services/net/HttpAccess.h"
#include "services/net/UrlInfo.h"

namespace core {

OBrowserPeer* BrowserPeer(JNIEnv* env, jint handle) {
    return JavaPeer<OBrowserPeer>(env, handle, kInvalidBrowser);
}

namespace {

// The scene the browser works on: its own, else the world shown.
NodeBase* BrowserScene(OBrowserPeer* peer) {
    if (peer->context)
        return peer->context;
    SceneManagerBase* manager = peer->registry->GetSceneManager();
    return manager ? manager->GetCurrentRoot() : nullptr;
}

jstring JNICALL BrowserName(JNIEnv* env, jclass, jint handle) {
    OBrowserPeer* peer = BrowserPeer(env, handle);
    return peer ? JavaString(env, peer->registry->GetDisplayName()) : nullptr;
}

jstring JNICALL BrowserVersion(JNIEnv* env, jclass, jint handle) {
    OBrowserPeer* peer = BrowserPeer(env, handle);
    return peer ? JavaString(env, peer->registry->GetVersionText()) : nullptr;
}

jfloat JNICALL BrowserSpeed(JNIEnv* env, jclass, jint handle) {
    OBrowserPeer* peer = BrowserPeer(env, handle);
    if (!peer)
        return 0.0f;
    JavaSceneLock lock(peer->registry);
    // The world's avatar, also for a scene inside the world.
    NodeBase* scene = BrowserScene(peer);
    RootContext* context = scene ? scene->GetRootContext(false) : nullptr;
    auto* world = context ? dynamic_cast<RootNode*>(context->GetTopContext()) : nullptr;
    const auto* avatar = world ? dynamic_cast<const Avatar*>(world->GetAvatar()) : nullptr;
    return avatar ? avatar->currentSpeed : 0.0f;
}

jfloat JNICALL BrowserFrameRate(JNIEnv* env, jclass, jint handle) {
    OBrowserPeer* peer = BrowserPeer(env, handle);
    if (!peer)
        return 0.0f;
    // Before the first frame the frame time is 0 and the rate infinite.
    return 1.0f / peer->registry->GetFrameTime();
}

// How long a program waits for a world being loaded before it is handed the loading scene itself.
constexpr int kSaiLoadingChecks = 300;

bool SaiShowsLoadingScene(Registry* registry) {
    SceneManagerBase* manager = registry->GetSceneManager();
    return manager && manager->GetLoadingRoot() && manager->GetCurrentRoot() == manager->GetLoadingRoot();
}

jobject JNICALL BrowserExecutionContext(JNIEnv* env, jclass, jint handle) {
    // The one browser native whose refusal says what is missing.
    OBrowserPeer* peer = PeerAs<OBrowserPeer>(handle);
    if (!peer) {
        ThrowJavaException(env, kInvalidBrowser, "Browser not found");
        return nullptr;
    }
    JavaSceneLock lock(peer->registry);
    // An outside program asks for the world being loaded: the frames may show it once the lock is let go.
    for (int check = 0; !peer->context && check < kSaiLoadingChecks && SaiShowsLoadingScene(peer->registry); ++check) {
        lock.Release();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        lock.Acquire();
    }
    NodeBase* scene = BrowserScene(peer);
    if (!scene) {
        ThrowJavaException(env, kInvalidExecutionContext);
        return nullptr;
    }
    return NewSceneObject(env, peer->registry, scene);
}

// A scene of its own read from text or a URL: kept by the scene manager, its bindable nodes bound and its
// scripts started. Null, with the Java exception raised, when nothing could be read.
template <class Read> jobject NewSceneFrom(JNIEnv* env, OBrowserPeer* peer, Read&& read) {
    JavaSceneLock lock(peer->registry);
    SceneLoaderBase* loader = peer->registry->GetSceneLoader();
    SceneManagerBase* manager = peer->registry->GetSceneManager();
    RootNode* root = nullptr;
    if (!loader || !manager || !read(*loader, *manager, root)) {
        ThrowJavaException(env, "org.web3d.x3d.sai.InvalidX3DException");
        return nullptr;
    }
    return NewSceneObject(env, peer->registry, root);
}

jobject JNICALL BrowserSceneFromString(JNIEnv* env, jclass, jint handle, jstring text) {
    OBrowserPeer* peer = BrowserPeer(env, handle);
    if (!peer)
        return nullptr;
    const std::string source = JavaText(env, text);
    return NewSceneFrom(env, peer, [&](SceneLoaderBase& loader, SceneManagerBase& manager, RootNode*& root) {
        return SceneFromSource::CreateRootNodeFromString(
            source, peer->registry, manager,
            [&loader](const std::string& scene, MFGenericNode& children, const std::string& base,
                      const std::string& type) {
                return loader.CreateSceneFromString(scene, &children, base, type, false);
            },
            root);
    });
}

// Only the first URL is read.
jobject JNICALL SaiBrowserSceneFromUrl(JNIEnv* env, jclass, jint handle, jobjectArray urls) {
    OBrowserPeer* peer = BrowserPeer(env, handle);
    if (!peer)
        return nullptr;
    const std::vector<std::string> texts = JavaTexts(env, urls);
    // The frames wait for the call: so long and no longer may it wait for the file.
    const DownloadTimeLimit timeLimit(CallDownloadSeconds(peer->registry), "the call's");
    return NewSceneFrom(env, peer, [&](SceneLoaderBase& loader, SceneManagerBase& manager, RootNode*& root) {
        return !texts.empty() &&
               SceneFromSource::CreateRootNodeFromUrl(
                   texts.front(), peer->registry, manager,
                   [&loader](const std::string& url, MFGenericNode& children) {
                       return loader.LoadSceneFromUrl(url, &children, std::string(), std::string(), false);
                   },
                   root);
    });
}

// -1 asks for an empty world; any other value names a scene object whose scene becomes the world.
void JNICALL SaiBrowserReplaceWorld(JNIEnv* env, jclass, jint handle, jint sceneHandle) {
    OBrowserPeer* peer = BrowserPeer(env, handle);
    if (!peer)
        return;
    JavaSceneLock lock(peer->registry);
    SceneManagerBase* manager = peer->registry->GetSceneManager();
    if (!manager)
        return;
    if (sceneHandle == -1) {
        manager->CreateEmptyScene();
        manager->SetCurrentScene(manager->GetCurrentRoot());
    } else if (auto* scene = PeerAs<OScenePeer>(sceneHandle)) {
        // The scene of an Inline or a prototype instance is part of the world it sits in.
        auto* root = dynamic_cast<RootNode*>(scene->Scene());
        if (!root) {
            ThrowJavaException(env, kInvalidExecutionContext);
            return;
        }
        manager->SetCurrentScene(root);
    } else {
        ThrowJavaException(env, kInvalidExecutionContext);
        return;
    }
    peer->registry->UiUpdateFlag() = true;
}

// "#name" binds the bindable node of that DEF name in the browser's world; any other URL goes to the page
// that holds the player, or to the desktop's web browser (web and mail addresses only).
void JNICALL SaiBrowserLoadUrl(JNIEnv* env, jclass, jint handle, jobjectArray urls, jobjectArray parameters) {
    OBrowserPeer* peer = BrowserPeer(env, handle);
    if (!peer)
        return;
    const std::vector<std::string> texts = JavaTexts(env, urls);
    std::string target;
    for (const std::string& parameter : JavaTexts(env, parameters)) {
        const size_t equals = parameter.find('=');
        if (equals != std::string::npos && parameter.compare(0, equals, "target") == 0)
            target = parameter.substr(equals + 1);
    }
    if (texts.empty())
        return;
    const std::string& url = texts.front();
    JavaSceneLock lock(peer->registry);
    if (!url.empty() && url[0] == '#') {
        NodeBase* world = BrowserScene(peer);
        Namespace* space = world ? world->GetNamespace(false) : nullptr;
        NodeBase* node = space ? space->GetNodeIdMap().GetNode(space->GetNodeIdMap().GetId(url.substr(1))) : nullptr;
        if (dynamic_cast<BindableBase*>(node))
            world->RequestBind(node, false);
        return;
    }
    // A "javascript:" link belongs to the page's own script: the host gets it as written, and it never runs here.
    const bool script = UrlInfo(url).IsScript();
    const std::string full = script ? url : UrlInfo(url).GetUrl();
    if (PluginBase* plugin = peer->registry->GetPlugin()) {
        if (script)
            plugin->OpenScriptUrl(full);
        else
            plugin->Navigate(full, target);
        return;
    }
    const std::string scheme = UrlInfo(full).GetScheme();
    // Once until the user acts, as for the other script engines.
    if (scheme != "http" && scheme != "https" && scheme != "ftp" && scheme != "mailto") {
        if (peer->registry->linkGate.Admit("refused " + full))
            peer->registry->LogWarning("Browser.loadURL() opens only http, https, ftp and mailto addresses: " +
                                       UrlForMessages(full));
        return;
    }
    if (peer->registry->linkGate.Admit("open " + full))
        NavigateToUrl(full, target);
}

// The frames wait while a thread holds these: what it changes in between shows in one frame. A thread ends
// only the updates it began.
thread_local int t_updateDepth = 0;

void JNICALL SaiBrowserBeginUpdate(JNIEnv* env, jclass, jint handle) {
    OBrowserPeer* peer = BrowserPeer(env, handle);
    SceneManagerBase* manager = peer ? peer->registry->GetSceneManager() : nullptr;
    if (!manager)
        return;
    manager->GetSceneLock().lock();
    ++t_updateDepth;
}

void JNICALL SaiBrowserEndUpdate(JNIEnv* env, jclass, jint handle) {
    OBrowserPeer* peer = BrowserPeer(env, handle);
    SceneManagerBase* manager = peer ? peer->registry->GetSceneManager() : nullptr;
    if (!manager || t_updateDepth == 0)
        return;
    --t_updateDepth;
    manager->GetSceneLock().unlock();
}

enum class ViewpointStep { First, Last, Next, Previous };

template <ViewpointStep kStep> void JNICALL SaiBrowserStepViewpoint(JNIEnv* env, jclass, jint handle) {
    OBrowserPeer* peer = BrowserPeer(env, handle);
    if (!peer)
        return;
    JavaSceneLock lock(peer->registry);
    SceneBase* current = peer->registry->GetCurrentScene();
    SceneBase* navigable = peer->registry->GetNavigationScene();
    auto* avatar = navigable ? dynamic_cast<Avatar*>(navigable->GetAvatar()) : nullptr;
    if (!current || !avatar)
        return;
    ViewpointBase* bound = navigable->GetBoundViewpoint();
    ViewpointBase* target = kStep == ViewpointStep::First  ? avatar->GetFirstViewpoint(true)
                            : kStep == ViewpointStep::Last ? avatar->GetLastViewpoint()
                            : kStep == ViewpointStep::Next ? avatar->GetNextViewpoint(bound)
                                                  : avatar->GetPreviousViewpoint(bound);
    NodeBase* owner = current->GetOwnerNode();
    if (!target || !owner)
        return;
    // The coming activation moves with the NavigationInfo's transition.
    avatar->m_animateNextBind = true;
    owner->RequestBind(target, false);
}

void JNICALL BrowserDescription(JNIEnv* env, jclass, jint handle, jstring text) {
    if (OBrowserPeer* peer = BrowserPeer(env, handle)) {
        peer->registry->SetStatusText(JavaText(env, text));
        peer->registry->StatusChangedFlag() = true;
    }
}

void JNICALL BrowserPrint(JNIEnv* env, jclass, jint handle, jstring text) {
    if (OBrowserPeer* peer = BrowserPeer(env, handle))
        peer->registry->LogText(JavaText(env, text));
}

void JNICALL BrowserPrintln(JNIEnv* env, jclass, jint handle, jstring text) {
    if (OBrowserPeer* peer = BrowserPeer(env, handle))
        peer->registry->LogLine(JavaText(env, text));
}

} // namespace

void AddBrowserNatives(JavaClassNatives& classes) {
    std::vector<JavaNativeEntry> natives = {
        {"_getName", "(I)Ljava/lang/String;", NativeFunction(&BrowserName)},
        {"_getVersion", "(I)Ljava/lang/String;", NativeFunction(&BrowserVersion)},
        {"_getCurrentSpeed", "(I)F", NativeFunction(&BrowserSpeed)},
        {"_getCurrentFrameRate", "(I)F", NativeFunction(&BrowserFrameRate)}};
    for (JavaNativeEntry& entry : BrowserInfoNatives())
        natives.push_back(std::move(entry));
    const JavaNativeEntry rest[] = {
        {"_getExecutionContext", "(I)Ljava/lang/Object;", NativeFunction(&BrowserExecutionContext)},
        {"_replaceWorld", "(II)V", NativeFunction(&SaiBrowserReplaceWorld)},
        {"_loadURL", "(I[Ljava/lang/String;[Ljava/lang/String;)V", NativeFunction(&SaiBrowserLoadUrl)},
        {"_setDescription", "(ILjava/lang/String;)V", NativeFunction(&BrowserDescription)},
        {"_createX3DFromString", "(ILjava/lang/String;)Ljava/lang/Object;", NativeFunction(&BrowserSceneFromString)},
        {"_createX3DFromURL", "(I[Ljava/lang/String;)Ljava/lang/Object;", NativeFunction(&SaiBrowserSceneFromUrl)},
        {"_beginUpdate", "(I)V", NativeFunction(&SaiBrowserBeginUpdate)},
        {"_endUpdate", "(I)V", NativeFunction(&SaiBrowserEndUpdate)},
        {"_nextViewpoint", "(I)V", NativeFunction(&SaiBrowserStepViewpoint<ViewpointStep::Next>)},
        {"_previousViewpoint", "(I)V", NativeFunction(&SaiBrowserStepViewpoint<ViewpointStep::Previous>)},
        {"_firstViewpoint", "(I)V", NativeFunction(&SaiBrowserStepViewpoint<ViewpointStep::First>)},
        {"_lastViewpoint", "(I)V", NativeFunction(&SaiBrowserStepViewpoint<ViewpointStep::Last>)},
        {"_print", "(ILjava/lang/String;)V", NativeFunction(&BrowserPrint)},
        {"_println", "(ILjava/lang/String;)V", NativeFunction(&BrowserPrintln)}};
    natives.insert(natives.end(), std::begin(rest), std::end(rest));
    classes.emplace_back("com.kelvra.sai.KelvraBrowser", std::move(natives));
}

} // namespace core
