#include "java/JavaPeers.h"

namespace core {

bool RegisterJavaNatives(JNIEnv* env, Registry* registry) {
    return RegisterBrowserNatives(env, registry) && RegisterSceneNatives(env) && RegisterNodeNatives(env) &&
           RegisterFieldNatives(env) && RegisterListNatives(env) && RegisterInfoNatives(env) &&
           RegisterProtoNatives(env);
}

} // namespace core
