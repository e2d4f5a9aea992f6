#pragma once

#include <jni.h>

#include <string>

#include "java/JVMConnection.h"
#include "services/Registry.h"

namespace javatest {

inline const std::string kFixtures = KELVRA_JAVA_TEST_DIR "/";

// A class of the test fixtures (compiled beside the worlds), loaded by a class loader of its own.
inline jclass LoadFixtureClass(JNIEnv* env, const char* name) {
    jclass fileClass = env->FindClass("java/io/File");
    jobject file = env->NewObject(fileClass, env->GetMethodID(fileClass, "<init>", "(Ljava/lang/String;)V"),
                                  env->NewStringUTF(kFixtures.c_str()));
    jobject uri = env->CallObjectMethod(file, env->GetMethodID(fileClass, "toURI", "()Ljava/net/URI;"));
    jclass uriClass = env->FindClass("java/net/URI");
    jobject url = env->CallObjectMethod(uri, env->GetMethodID(uriClass, "toURL", "()Ljava/net/URL;"));
    jclass urlClass = env->FindClass("java/net/URL");
    jobjectArray urls = env->NewObjectArray(1, urlClass, url);
    jclass loaderClass = env->FindClass("java/net/URLClassLoader");
    jobject loader = env->NewObject(loaderClass, env->GetMethodID(loaderClass, "<init>", "([Ljava/net/URL;)V"), urls);
    jobject type = env->CallObjectMethod(
        loader, env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;"),
        env->NewStringUTF(name));
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        env->ExceptionClear();
        return nullptr;
    }
    return static_cast<jclass>(type);
}

// The text a static "()Ljava/lang/String;" method answers.
inline std::string CallText(JNIEnv* env, jclass type, const char* method) {
    jmethodID id = env->GetStaticMethodID(type, method, "()Ljava/lang/String;");
    auto text = static_cast<jstring>(id ? env->CallStaticObjectMethod(type, id) : nullptr);
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        env->ExceptionClear();
        return "FAIL: exception in " + std::string(method);
    }
    const char* characters = text ? env->GetStringUTFChars(text, nullptr) : nullptr;
    std::string result = characters ? characters : "FAIL: no answer";
    if (characters)
        env->ReleaseStringUTFChars(text, characters);
    return result;
}

} // namespace javatest
