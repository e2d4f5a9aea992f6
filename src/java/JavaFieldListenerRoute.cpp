#include "java/JavaFieldListenerRoute.h"

#include <jni.h>

#include "core/fields/NodeField.h"
#include "core/node/NodeBase.h"
#include "core/routes/DeleteFieldRoutes.h"
#include "java/JVMConnection.h"
#include "java/JavaSupport.h"
#include "services/Registry.h"
#include "services/util/TimeValues.h"

namespace core {

JavaFieldListenerRoute* JavaFieldListenerRoute::Create(JNIEnv* env, Registry* registry, NodeBase* node,
                                                       uint16_t index, jobject listener, jobject fieldObject) {
    if (!env || !node || !listener || !node->GetField(index))
        return nullptr;
    auto* route = new JavaFieldListenerRoute(registry, node, index);
    route->m_listener = env->NewGlobalRef(listener);
    route->m_fieldObject = fieldObject ? env->NewGlobalRef(fieldObject) : nullptr;
    return route;
}

JavaFieldListenerRoute::JavaFieldListenerRoute(Registry* registry, NodeBase* node, uint16_t index)
    : m_registry(registry) {
    m_sourceNode = node;
    m_sourceIndex = index;
    m_sourceField = node->GetField(index);
    m_sourceField->AddRoute(this);
}

JavaFieldListenerRoute::~JavaFieldListenerRoute() {
    JVMConnection* connection = JVMConnection::Current(m_registry);
    JNIEnv* env = connection ? connection->GetEnv() : nullptr;
    if (!env)
        return;
    if (m_listener)
        env->DeleteGlobalRef(m_listener);
    if (m_fieldObject)
        env->DeleteGlobalRef(m_fieldObject);
}

void JavaFieldListenerRoute::Deliver() {
    JVMConnection* connection = JVMConnection::Current(m_registry);
    JNIEnv* env = connection ? connection->GetEnv() : nullptr;
    if (!env)
        return;
    JavaLocalFrame frame(env, 8);
    jclass eventClass = env->FindClass("org/web3d/x3d/sai/X3DFieldEvent");
    jmethodID constructor =
        eventClass ? env->GetMethodID(eventClass, "<init>", "(Ljava/lang/Object;DLjava/lang/Object;)V") : nullptr;
    jclass listenerClass = env->FindClass("org/web3d/x3d/sai/X3DFieldEventListener");
    jmethodID changed = listenerClass ? env->GetMethodID(listenerClass, "readableFieldChanged",
                                                         "(Lorg/web3d/x3d/sai/X3DFieldEvent;)V")
                                      : nullptr;
    if (!constructor || !changed) {
        env->ExceptionClear();
        return;
    }
    jobject event = env->NewObject(eventClass, constructor, m_fieldObject, TimeNow(), nullptr);
    // The listener may remove itself, which deletes this route: nothing of it is read after the call.
    Registry* registry = m_registry;
    if (event)
        env->CallVoidMethod(m_listener, changed, event);
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        if (registry)
            registry->Log("Unhandeled Java exception occured calling method: readableFieldChanged");
    }
}

void JavaFieldListenerRoute::Queue() {
    Deliver();
}

bool JavaFieldListenerRoute::HasListener(JNIEnv* env, jobject listener) const {
    return env->IsSameObject(m_listener, listener);
}

size_t RemoveJavaFieldListener(JNIEnv* env, NodeBase* node, uint16_t index, jobject listener) {
    return DeleteFieldRoutes<JavaFieldListenerRoute>(
        node ? node->GetField(index) : nullptr,
        [&](const JavaFieldListenerRoute& route) { return route.HasListener(env, listener); });
}

} // namespace core
