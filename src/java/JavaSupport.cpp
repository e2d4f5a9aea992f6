#include "java/JavaSupport.h"

#include "core/scene/RootNode.h"
#include "core/scene/SceneManagerBase.h"
#include "java/PeerPool.h"
#include "services/Registry.h"

namespace core {

jclass FindJavaClass(JNIEnv* env, const char* dottedName) {
    if (!env)
        return nullptr;
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    jmethodID systemLoader =
        loaderClass ? env->GetStaticMethodID(loaderClass, "getSystemClassLoader", "()Ljava/lang/ClassLoader;")
                    : nullptr;
    jmethodID loadClass =
        loaderClass ? env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;")
                    : nullptr;
    jobject loader = systemLoader ? env->CallStaticObjectMethod(loaderClass, systemLoader) : nullptr;
    jstring name = loader && loadClass ? env->NewStringUTF(dottedName) : nullptr;
    jobject found = name ? env->CallObjectMethod(loader, loadClass, name) : nullptr;
    // A class that is not there is an answer, not an error of the caller.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        found = nullptr;
    }
    if (name)
        env->DeleteLocalRef(name);
    if (loader)
        env->DeleteLocalRef(loader);
    if (loaderClass)
        env->DeleteLocalRef(loaderClass);
    return static_cast<jclass>(found);
}

bool ThrowJavaException(JNIEnv* env, const char* dottedName, const std::string& message) {
    jclass type = FindJavaClass(env, dottedName);
    if (!type)
        return false;
    const bool thrown = env->ThrowNew(type, message.c_str()) == 0;
    env->DeleteLocalRef(type);
    return thrown;
}

bool RegisterJavaNative(JNIEnv* env, jclass type, const char* name, const char* signature, void* function) {
    JNINativeMethod method{const_cast<char*>(name), const_cast<char*>(signature), function};
    if (env->RegisterNatives(type, &method, 1) == 0)
        return true;
    env->ExceptionClear();
    return false;
}

bool RegisterClassNatives(JNIEnv* env, const char* dottedName, const std::vector<JavaNativeEntry>& natives) {
    jclass type = FindJavaClass(env, dottedName);
    bool ok = type != nullptr;
    for (const JavaNativeEntry& native : natives)
        ok = ok &&
             RegisterJavaNative(env, type, native.name.c_str(), native.signature.c_str(), native.function);
    if (type)
        env->DeleteLocalRef(type);
    return ok;
}

bool RegisterClassNatives(JNIEnv* env, const JavaClassNatives& classes) {
    for (const auto& [dottedName, natives] : classes)
        if (!RegisterClassNatives(env, dottedName, natives))
            return false;
    return true;
}

bool RefuseShortArray(JNIEnv* env, jarray values, int64_t needed) {
    if (values && env->GetArrayLength(values) >= needed)
        return false;
    ThrowJavaException(env, kIndexOutOfBounds);
    return true;
}

bool RefuseIndex(JNIEnv* env, jint index, int64_t last) {
    if (index >= 0 && index <= last)
        return false;
    ThrowJavaException(env, kIndexOutOfBounds);
    return true;
}

std::string JavaText(JNIEnv* env, jstring text) {
    if (!text)
        return {};
    const char* characters = env->GetStringUTFChars(text, nullptr);
    std::string result = characters ? characters : "";
    if (characters)
        env->ReleaseStringUTFChars(text, characters);
    return result;
}

jstring JavaString(JNIEnv* env, const std::string& text) {
    return env->NewStringUTF(text.c_str());
}

jobject NewPeerObject(JNIEnv* env, const char* dottedName, int32_t handle) {
    jclass type = FindJavaClass(env, dottedName);
    if (!type)
        return nullptr;
    jmethodID constructor = env->GetMethodID(type, "<init>", "(I)V");
    jobject object = constructor ? env->NewObject(type, constructor, static_cast<jint>(handle)) : nullptr;
    if (!constructor)
        env->ExceptionClear();
    env->DeleteLocalRef(type);
    return object;
}

JavaSceneLock::JavaSceneLock(Registry* registry) {
    SceneManagerBase* manager = registry ? registry->GetSceneManager() : nullptr;
    if (manager)
        m_mutex = &manager->GetSceneLock();
    Acquire();
}

JavaSceneLock::~JavaSceneLock() {
    Release();
}

void JavaSceneLock::Release() {
    if (!m_held)
        return;
    // Peers released during the call go while the scene is still locked: they may hold the last reference
    // to a node.
    LeaveNativeCall();
    if (m_mutex)
        m_mutex->unlock();
    m_held = false;
}

void JavaSceneLock::Acquire() {
    if (m_held)
        return;
    if (m_mutex)
        m_mutex->lock();
    EnterNativeCall();
    m_held = true;
}

std::vector<std::string> JavaTexts(JNIEnv* env, jobjectArray texts) {
    std::vector<std::string> result;
    const jsize count = texts ? env->GetArrayLength(texts) : 0;
    for (jsize i = 0; i < count; ++i) {
        auto text = static_cast<jstring>(env->GetObjectArrayElement(texts, i));
        result.push_back(text ? JavaText(env, text) : std::string());
        if (text)
            env->DeleteLocalRef(text);
    }
    return result;
}

} // namespace core
