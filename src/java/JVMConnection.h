#pragma once

#include <string>

#include "java/JniTypes.h"

namespace core {

class Registry;

// The link to the process's one Java virtual machine: loads the runtime library, joins the machine that
// runs or creates it with the scene-access classes on its class path, and attaches threads to it.
class JavaConnection {
public:
    virtual ~JavaConnection() = default;
    virtual bool Connect() = 0;
    virtual int AttachThread(JNIEnv** env) = 0;
    // The calling thread's environment, attaching the thread first; null when attaching fails.
    virtual JNIEnv* GetEnv() = 0;
};

class JVMConnection final : public JavaConnection {
public:
    explicit JVMConnection(Registry* registry) : m_registry(registry) {}
    ~JVMConnection() override;
    JVMConnection(const JVMConnection&) = delete;
    JVMConnection& operator=(const JVMConnection&) = delete;

    bool Connect() override;
    int AttachThread(JNIEnv** env) override;
    JNIEnv* GetEnv() override;

    // The jar of the scene-access classes: the setting "config/java/saiJar", else "KelvraSAI.jar" beside the
    // engine library, else in the install folder.
    static std::string FindSAIJar(Registry* registry);
    // The Registry's current connection, or null.
    static JVMConnection* Current(Registry* registry);

private:
    Registry* m_registry;
    void* m_library = nullptr;
    JavaVM* m_vm = nullptr;
};

} // namespace core
