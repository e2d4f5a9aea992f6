#include "java/InternalJavaSAI.h"

#include <jni.h>

#include "core/node/NodeBase.h"
#include "java/JVMConnection.h"
#include "java/JavaPeers.h"
#include "java/JavaSupport.h"
#include "services/Registry.h"

namespace core {

InternalJavaSAI::~InternalJavaSAI() = default;

void InternalJavaSAI::_ReportException(JNIEnv* env, const char* method) {
    if (!env->ExceptionCheck())
        return;
    env->ExceptionDescribe();
    env->ExceptionClear();
    if (m_registry)
        m_registry->Log(std::string("Unhandeled Java exception occured calling method: ") + method);
}

bool InternalJavaSAI::Create(JNIEnv* env, NodeBase* scriptNode, const std::string& location,
                             const std::string& className) {
    if (!env || !scriptNode)
        return false;
    JavaLocalFrame frame(env, 32);
    jclass browserClass = FindJavaClass(env, "com.kelvra.sai.KelvraBrowser");
    jmethodID create =
        browserClass ? env->GetStaticMethodID(browserClass, "createX3DScriptImplementation",
                                              "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)"
                                              "Lorg/web3d/x3d/sai/X3DScriptImplementation;")
                     : nullptr;
    if (!create) {
        env->ExceptionClear();
        return false;
    }
    const std::string jar = JVMConnection::FindSAIJar(m_registry);
    jobject script = env->CallStaticObjectMethod(browserClass, create, JavaString(env, location),
                                                 JavaString(env, jar), JavaString(env, className));
    if (env->ExceptionCheck() || !script) {
        env->ExceptionClear();
        return false;
    }
    m_script = env->NewGlobalRef(script);
    m_perFrameObserver = false;
    if (jmethodID observer = env->GetStaticMethodID(browserClass, "instanceofX3DPerFrameObserverScript",
                                                    "(Lorg/web3d/x3d/sai/X3DScriptImplementation;)Z"))
        m_perFrameObserver = env->CallStaticBooleanMethod(browserClass, observer, m_script) == JNI_TRUE;
    env->ExceptionClear();

    WatchJavaScriptNode(scriptNode);
    auto* browserPeer = new OBrowserPeer(m_registry, ScriptSceneOf(scriptNode));
    const int32_t browserHandle = AddScriptPeer(browserPeer, scriptNode);
    jmethodID browserConstructor = env->GetMethodID(browserClass, "<init>", "(II)V");
    jobject browser =
        browserConstructor ? env->NewObject(browserClass, browserConstructor, browserHandle, static_cast<jint>(-1)) : nullptr;
    jclass scriptInterface = env->FindClass("org/web3d/x3d/sai/X3DScriptImplementation");
    jmethodID setBrowser =
        scriptInterface ? env->GetMethodID(scriptInterface, "setBrowser", "(Lorg/web3d/x3d/sai/Browser;)V") : nullptr;
    if (!browser || !setBrowser) {
        env->ExceptionClear();
        return false;
    }
    env->CallVoidMethod(m_script, setBrowser, browser);
    _ReportException(env, "setBrowser");

    jobject node = NewNodeObject(env, m_registry, scriptNode);
    jmethodID initFields = env->GetStaticMethodID(
        browserClass, "initScriptFields",
        "(Lorg/web3d/x3d/sai/X3DScriptImplementation;Lorg/web3d/x3d/sai/X3DScriptNode;)Z");
    if (!node || !initFields || !env->IsInstanceOf(node, env->FindClass("org/web3d/x3d/sai/X3DScriptNode"))) {
        env->ExceptionClear();
        return false;
    }
    const bool fieldsSet = env->CallStaticBooleanMethod(browserClass, initFields, m_script, node) == JNI_TRUE;
    if (env->ExceptionCheck() || !fieldsSet) {
        _ReportException(env, "setFields");
        return false;
    }
    jmethodID initialize = env->GetMethodID(scriptInterface, "initialize", "()V");
    if (!initialize) {
        env->ExceptionClear();
        return false;
    }
    env->CallVoidMethod(m_script, initialize);
    _ReportException(env, "initialize");
    return true;
}

bool InternalJavaSAI::CallMethod(JNIEnv* env, const char* name) {
    if (!env || !m_script)
        return false;
    JavaLocalFrame frame(env, 8);
    jclass scriptInterface = env->FindClass("org/web3d/x3d/sai/X3DScriptImplementation");
    jmethodID method = scriptInterface ? env->GetMethodID(scriptInterface, name, "()V") : nullptr;
    if (!method) {
        env->ExceptionClear();
        return false;
    }
    env->CallVoidMethod(m_script, method);
    _ReportException(env, name);
    return true;
}

bool InternalJavaSAI::PrepareEvents(JNIEnv* env) {
    if (!env || !m_script || !m_perFrameObserver)
        return false;
    JavaLocalFrame frame(env, 8);
    jclass observer = env->FindClass("org/web3d/x3d/sai/X3DPerFrameObserverScript");
    jmethodID method = observer ? env->GetMethodID(observer, "prepareEvents", "()V") : nullptr;
    if (!method) {
        env->ExceptionClear();
        return false;
    }
    // The frame keeps the scene lock: natives the script calls on this thread take it again, other Java
    // threads wait for the frame to end.
    env->CallVoidMethod(m_script, method);
    _ReportException(env, "prepareEvents");
    return true;
}

void InternalJavaSAI::Release(JNIEnv* env) {
    if (env && m_script)
        env->DeleteGlobalRef(m_script);
    m_script = nullptr;
}

} // namespace core
