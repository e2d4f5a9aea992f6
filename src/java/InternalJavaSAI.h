#pragma once

#include <string>

#include "java/JniTypes.h"

namespace core {

class NodeBase;
class Registry;

// Runs a Script node's Java class written against the scene-access interfaces: makes the script object,
// hands it its browser, its node and its fields, and calls it during the frame.
class InternalJavaSAI {
public:
    explicit InternalJavaSAI(Registry* registry) : m_registry(registry) {}
    ~InternalJavaSAI();
    InternalJavaSAI(const InternalJavaSAI&) = delete;
    InternalJavaSAI& operator=(const InternalJavaSAI&) = delete;

    // True when the script object exists, has its browser and fields and ran its initialize.
    bool Create(JNIEnv* env, NodeBase* scriptNode, const std::string& location, const std::string& className);
    // A method of the script interface without arguments; false when it is not one.
    bool CallMethod(JNIEnv* env, const char* name);
    // False when the script does not observe frames.
    bool PrepareEvents(JNIEnv* env);
    void Release(JNIEnv* env);

private:
    void _ReportException(JNIEnv* env, const char* method);

    Registry* m_registry;
    bool m_perFrameObserver = false;
    jobject m_script = nullptr;
};

} // namespace core
