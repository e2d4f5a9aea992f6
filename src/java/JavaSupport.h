#pragma once

#include <jni.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace core {

class Registry;

// A class by its dotted name through the system class loader, or null (no exception left pending).
jclass FindJavaClass(JNIEnv* env, const char* dottedName);
// Raises the exception class with the message; false when the class cannot be loaded.
bool ThrowJavaException(JNIEnv* env, const char* dottedName, const std::string& message = std::string());
bool RegisterJavaNative(JNIEnv* env, jclass type, const char* name, const char* signature, void* function);

struct JavaNativeEntry {
    std::string name;
    std::string signature;
    void* function;
};
// Registers the natives on the class of the dotted name, in order; false when the class or one native is
// missing (the natives before it stay registered).
bool RegisterClassNatives(JNIEnv* env, const char* dottedName, const std::vector<JavaNativeEntry>& natives);
// The natives of several classes, class by class; false at the first that fails.
using JavaClassNatives = std::vector<std::pair<const char*, std::vector<JavaNativeEntry>>>;
bool RegisterClassNatives(JNIEnv* env, const JavaClassNatives& classes);
template <class T> void* NativeFunction(T function) {
    return reinterpret_cast<void*>(function);
}

// Raise ArrayIndexOutOfBoundsException and answer true for a null array shorter than needed, or for an index
// outside 0..last.
bool RefuseShortArray(JNIEnv* env, jarray values, int64_t needed);
bool RefuseIndex(JNIEnv* env, jint index, int64_t last);

std::string JavaText(JNIEnv* env, jstring text);
// The texts of a Java String[]; empty for null.
std::vector<std::string> JavaTexts(JNIEnv* env, jobjectArray texts);
jstring JavaString(JNIEnv* env, const std::string& text);
// Creates a Java object of the class with its one-handle constructor; null when the class is missing.
jobject NewPeerObject(JNIEnv* env, const char* dottedName, int32_t handle);

// The scene lock of a registry's scene manager, held while a native works on the scene.
class JavaSceneLock {
public:
    explicit JavaSceneLock(Registry* registry);
    ~JavaSceneLock();
    JavaSceneLock(const JavaSceneLock&) = delete;
    JavaSceneLock& operator=(const JavaSceneLock&) = delete;
    // Lets the frames run for a moment, and takes the lock back.
    void Release();
    void Acquire();

private:
    std::recursive_mutex* m_mutex = nullptr;
    bool m_held = false;
};

// Frees the local references made inside it when the code does not run inside a native method.
class JavaLocalFrame {
public:
    JavaLocalFrame(JNIEnv* env, jint capacity) : m_env(env) {
        m_pushed = env && env->PushLocalFrame(capacity) == 0;
    }
    ~JavaLocalFrame() {
        if (m_pushed)
            m_env->PopLocalFrame(nullptr);
    }
    JavaLocalFrame(const JavaLocalFrame&) = delete;
    JavaLocalFrame& operator=(const JavaLocalFrame&) = delete;

private:
    JNIEnv* m_env;
    bool m_pushed = false;
};

inline constexpr const char* kInvalidBrowser = "org.web3d.x3d.sai.InvalidBrowserException";
inline constexpr const char* kInvalidNode = "org.web3d.x3d.sai.InvalidNodeException";
inline constexpr const char* kInvalidField = "org.web3d.x3d.sai.InvalidFieldException";
inline constexpr const char* kInvalidRoute = "org.web3d.x3d.sai.InvalidRouteException";
inline constexpr const char* kInvalidExecutionContext = "org.web3d.x3d.sai.InvalidExecutionContextException";
inline constexpr const char* kIndexOutOfBounds = "java.lang.ArrayIndexOutOfBoundsException";
inline constexpr const char* kIllegalArgument = "java.lang.IllegalArgumentException";
inline constexpr const char* kNoSuchName = "javax.naming.InvalidNameException";
inline constexpr const char* kInvalidProto = "org.web3d.x3d.sai.InvalidProtoException";
inline constexpr const char* kNotSupported = "org.web3d.x3d.sai.NotSupportedException";

} // namespace core
