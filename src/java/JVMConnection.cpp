#include "java/JVMConnection.h"

#include <dlfcn.h>
#include <jni.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "services/Registry.h"
#include "services/util/DynamicLibrary.h"
#include "services/util/JavaRuntime.h"

namespace core {

namespace {

using GetCreatedVMs = jint (*)(JavaVM**, jsize, jsize*);
using CreateVM = jint (*)(JavaVM**, void**, void*);

bool JavaFileExists(const std::string& path) {
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

std::string JVMConnection::FindSAIJar(Registry* registry) {
    std::string configured;
    if (registry && registry->GetSetting("config/java/saiJar", configured) && JavaFileExists(configured))
        return configured;
    const std::string beside = EngineLibraryFolder() + "/KelvraSAI.jar";
    if (JavaFileExists(beside))
        return beside;
    return registry ? registry->GetInstallFolder() + "KelvraSAI.jar" : std::string();
}

JVMConnection* JVMConnection::Current(Registry* registry) {
    return registry ? static_cast<JVMConnection*>(registry->GetJavaConnection()) : nullptr;
}

JVMConnection::~JVMConnection() {
    // The machine itself lives until the process ends; only this connection's hold on the library goes.
    if (m_registry && m_registry->GetJavaConnection() == this)
        m_registry->SetJavaConnection(nullptr);
    // The thread that goes with the connection leaves the machine; a later user attaches it again.
    if (m_vm)
        m_vm->DetachCurrentThread();
    if (m_library)
        dlclose(m_library);
}

bool JVMConnection::Connect() {
    const std::string library = GetJavaRuntimeLib();
    if (!library.empty())
        m_library = dlopen(library.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!m_library) {
        const std::string server = GetJavaServerRuntimeLib();
        if (!server.empty())
            m_library = dlopen(server.c_str(), RTLD_NOW | RTLD_GLOBAL);
    }
    if (!m_library) {
        if (m_registry)
            m_registry->LogError("Unable to load java runtime library");
        return false;
    }
    auto getCreated = reinterpret_cast<GetCreatedVMs>(dlsym(m_library, "JNI_GetCreatedJavaVMs"));
    JavaVM* found = nullptr;
    jsize count = 0;
    if (getCreated && getCreated(&found, 1, &count) == JNI_OK && count > 0 && found) {
        JNIEnv* env = nullptr;
        if (found->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK)
            return false;
        m_vm = found;
    } else {
        auto create = reinterpret_cast<CreateVM>(dlsym(m_library, "JNI_CreateJavaVM"));
        if (!create)
            return false;
        // The scene-access classes are on the class path; -Xrs leaves the process's own signals to it.
        std::string classPath = "-Djava.class.path=" + FindSAIJar(m_registry);
        std::vector<JavaVMOption> options(2);
        options[0].optionString = classPath.data();
        options[1].optionString = const_cast<char*>("-Xrs");
        JavaVMInitArgs arguments{};
        arguments.version = JNI_VERSION_1_4;
        arguments.nOptions = static_cast<jint>(options.size());
        arguments.options = options.data();
        arguments.ignoreUnrecognized = JNI_TRUE;
        JNIEnv* env = nullptr;
        JavaVM* vm = nullptr;
        if (create(&vm, reinterpret_cast<void**>(&env), &arguments) != JNI_OK || !vm)
            return false;
        m_vm = vm;
    }
    if (m_registry)
        m_registry->SetJavaConnection(this);
    return true;
}

int JVMConnection::AttachThread(JNIEnv** env) {
    if (!m_vm)
        return JNI_ERR;
    return m_vm->AttachCurrentThread(reinterpret_cast<void**>(env), nullptr);
}

JNIEnv* JVMConnection::GetEnv() {
    JNIEnv* env = nullptr;
    return AttachThread(&env) == JNI_OK ? env : nullptr;
}

} // namespace core
