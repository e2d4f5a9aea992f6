#pragma once

#include <cstdint>

#include "core/routes/Route.h"
#include "java/JniTypes.h"

namespace core {

class Registry;

// Tells a Java field listener "readableFieldChanged" at the moment the field sends its event. Only the
// watched field lists it: it is no route of the scene.
class JavaFieldListenerRoute final : public Route {
public:
    // Null unless the node has a field at the index.
    static JavaFieldListenerRoute* Create(JNIEnv* env, Registry* registry, NodeBase* node, uint16_t index,
                                          jobject listener, jobject fieldObject);
    ~JavaFieldListenerRoute() override;
    void Deliver() override;
    void Queue() override;
    bool HasListener(JNIEnv* env, jobject listener) const;

private:
    JavaFieldListenerRoute(Registry* registry, NodeBase* node, uint16_t index);

    Registry* m_registry;
    jobject m_listener = nullptr;
    jobject m_fieldObject = nullptr;
};

// Deletes the listener's routes on the node's field; the number removed.
size_t RemoveJavaFieldListener(JNIEnv* env, NodeBase* node, uint16_t index, jobject listener);

} // namespace core
