#include <jni.h>

#include "core/module/SceneLoaderBase.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneManagerBase.h"
#include "java/JavaPeers.h"
#include "java/JavaSupport.h"
#include "runtime/Avatar.h"
#include "services/Registry.h"
#include "services/util/JavaRuntime.h"

namespace core {

OBrowserPeer* BrowserPeer(JNIEnv* env, jint handle) {
    return JavaPeer<OBrowserPeer>(env, handle, kInvalidBrowser);
}

namespace {

// The scene the browser works on: its own, else the world shown.
RootNode* BrowserScene(OBrowserPeer* peer) {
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
    RootNode* world = BrowserScene(peer);
    const auto* avatar = world ? dynamic_cast<const Avatar*>(world->GetAvatar()) : nullptr;
    return avatar ? avatar->currentSpeed : 0.0f;
}

jfloat JNICALL BrowserFrameRate(JNIEnv* env, jclass, jint handle) {
    OBrowserPeer* peer = BrowserPeer(env, handle);
    if (!peer)
        return 0.0f;
    const float frameTime = peer->registry->GetFrameTime();
    return frameTime > 0.0f ? 1.0f / frameTime : 0.0f;
}

jobject JNICALL BrowserExecutionContext(JNIEnv* env, jclass, jint handle) {
    OBrowserPeer* peer = BrowserPeer(env, handle);
    if (!peer)
        return nullptr;
    JavaSceneLock lock(peer->registry);
    RootNode* scene = BrowserScene(peer);
    if (!scene) {
        ThrowJavaException(env, kInvalidExecutionContext, "No world is loaded");
        return nullptr;
    }
    return NewSceneObject(env, peer->registry, scene);
}

jobject JNICALL BrowserSceneFromString(JNIEnv* env, jclass, jint handle, jstring text) {
    OBrowserPeer* peer = BrowserPeer(env, handle);
    if (!peer)
        return nullptr;
    const std::string source = JavaText(env, text);
    JavaSceneLock lock(peer->registry);
    SceneLoaderBase* loader = peer->registry->GetSceneLoader();
    SceneManagerBase* manager = peer->registry->GetSceneManager();
    if (!loader || !manager)
        return nullptr;
    SPtr<RootNode> root(new RootNode(peer->registry, nullptr));
    const size_t first = source.find_first_not_of(" \t\r\n");
    const bool xml = first != std::string::npos && source[first] == '<';
    if (!loader->CreateSceneFromString(source, &root->GetChildren(), std::string(), xml ? "x3d" : "vrml", false)) {
        ThrowJavaException(env, "org.web3d.x3d.sai.InvalidX3DException", "Unable to parse the scene text");
        return nullptr;
    }
    manager->KeepRoot(root.Get());
    return NewSceneObject(env, peer->registry, root.Get());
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

bool RegisterBrowserNatives(JNIEnv* env, Registry* registry) {
    jclass type = FindJavaClass(env, "com.kelvra.sai.KelvraBrowser");
    if (!type) {
        if (registry)
            registry->LogWarning("Unable to find class \"com.kelvra.sai.KelvraBrowser\": Make sure \"KelvraSAI.jar\" "
                                 "is installed under " +
                                 GetJavaHome() + "/lib/ext/");
        return false;
    }
    const bool ok =
        RegisterJavaNative(env, type, "_getName", "(I)Ljava/lang/String;", reinterpret_cast<void*>(&BrowserName)) &&
        RegisterJavaNative(env, type, "_getVersion", "(I)Ljava/lang/String;", reinterpret_cast<void*>(&BrowserVersion)) &&
        RegisterJavaNative(env, type, "_getCurrentSpeed", "(I)F", reinterpret_cast<void*>(&BrowserSpeed)) &&
        RegisterJavaNative(env, type, "_getCurrentFrameRate", "(I)F", reinterpret_cast<void*>(&BrowserFrameRate)) &&
        RegisterJavaNative(env, type, "_getExecutionContext", "(I)Ljava/lang/Object;",
                           reinterpret_cast<void*>(&BrowserExecutionContext)) &&
        RegisterJavaNative(env, type, "_createX3DFromString", "(ILjava/lang/String;)Ljava/lang/Object;",
                           reinterpret_cast<void*>(&BrowserSceneFromString)) &&
        RegisterJavaNative(env, type, "_setDescription", "(ILjava/lang/String;)V",
                           reinterpret_cast<void*>(&BrowserDescription)) &&
        RegisterJavaNative(env, type, "_print", "(ILjava/lang/String;)V", reinterpret_cast<void*>(&BrowserPrint)) &&
        RegisterJavaNative(env, type, "_println", "(ILjava/lang/String;)V", reinterpret_cast<void*>(&BrowserPrintln));
    env->DeleteLocalRef(type);
    return ok;
}

} // namespace core
