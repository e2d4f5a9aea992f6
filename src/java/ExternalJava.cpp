#include "java/ExternalJava.h"

#include <jni.h>

#include "java/JVMConnection.h"
#include "java/JavaPeers.h"
#include "java/JavaSupport.h"
#include "services/Registry.h"

namespace core {

ExternalJava::ExternalJava(Registry* registry) : m_registry(registry) {}

ExternalJava::~ExternalJava() {
    if (m_connection && m_browser)
        if (JNIEnv* env = m_connection->GetEnv())
            env->DeleteGlobalRef(m_browser);
}

bool ExternalJava::Start(int port) {
    m_started = false;
    m_connection = std::make_unique<JVMConnection>(m_registry);
    JNIEnv* env = m_connection->Connect() ? m_connection->GetEnv() : nullptr;
    if (env && RegisterJavaNatives(env, m_registry)) {
        // The browser of the link works on the world shown, whichever it is.
        const int32_t handle = AddPeer(new OBrowserPeer(m_registry, nullptr));
        if (port < 0) {
            m_started = true;
        } else {
            JavaLocalFrame frame(env, 8);
            jclass type = FindJavaClass(env, "com.kelvra.sai.KelvraBrowser");
            jmethodID constructor = type ? env->GetMethodID(type, "<init>", "(II)V") : nullptr;
            jobject browser = constructor ? env->NewObject(type, constructor, handle, static_cast<jint>(port)) : nullptr;
            if (browser && !env->ExceptionCheck()) {
                m_browser = env->NewGlobalRef(browser);
                m_started = true;
            }
            env->ExceptionClear();
        }
    }
    if (!m_started)
        m_connection.reset();
    return m_started;
}

} // namespace core
