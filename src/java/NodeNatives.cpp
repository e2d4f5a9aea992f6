#include <jni.h>

#include "core/node/NodeBase.h"
#include "core/nodetable/FieldData.h"
#include "core/nodetable/NodeData.h"
#include "java/JavaPeers.h"
#include "java/JavaSupport.h"

namespace core {

namespace {

// The node peer and its node; raises for a handle that names none.
NodeBase* NodeOfHandle(JNIEnv* env, jint handle, ONodePeer*& peer) {
    peer = JavaPeer<ONodePeer>(env, handle, kInvalidNode);
    NodeBase* node = peer ? peer->Node() : nullptr;
    if (peer && !node)
        ThrowJavaException(env, kInvalidNode);
    return node;
}

jobject JNICALL NodeGetField(JNIEnv* env, jclass, jint handle, jstring name) {
    ONodePeer* peer = nullptr;
    NodeBase* node = NodeOfHandle(env, handle, peer);
    if (!node)
        return nullptr;
    const std::string text = JavaText(env, name);
    JavaSceneLock lock(peer->registry);
    const uint16_t index = node->GetFieldIndex(text);
    if (index == 0xFFFF || !node->GetField(index)) {
        ThrowJavaException(env, kInvalidField);
        return nullptr;
    }
    return NewFieldObject(env, peer->registry, node, index);
}

// The node's type name ("Transform"), not its DEF name.
jstring JNICALL NodeGetName(JNIEnv* env, jclass, jint handle) {
    ONodePeer* peer = nullptr;
    NodeBase* node = NodeOfHandle(env, handle, peer);
    if (!node)
        return nullptr;
    JavaSceneLock lock(peer->registry);
    const NodeData* data = node->GetNodeData();
    return data ? JavaString(env, data->GetName()) : nullptr;
}

jobjectArray JNICALL NodeFieldDefinitions(JNIEnv* env, jclass, jint handle) {
    ONodePeer* peer = nullptr;
    NodeBase* node = NodeOfHandle(env, handle, peer);
    if (!node)
        return nullptr;
    JavaSceneLock lock(peer->registry);
    const NodeData* data = node->GetNodeData();
    const auto count = static_cast<uint16_t>(data ? data->GetEntryCount() : 0);
    jclass objectClass = env->FindClass("java/lang/Object");
    jobjectArray array = objectClass ? env->NewObjectArray(count, objectClass, nullptr) : nullptr;
    for (uint16_t i = 0; array && i < count; ++i) {
        const FieldData* entry = data->GetEntry(i);
        jobject definition =
            entry ? NewFieldDefinitionObject(env, entry->GetName(), entry->GetAccessCode(), entry->GetTypeCode())
                  : nullptr;
        if (!definition)
            return nullptr;
        env->SetObjectArrayElement(array, i, definition);
        env->DeleteLocalRef(definition);
    }
    return array;
}

// The Java numbers of the node's most specific abstract type.
jintArray JNICALL NodeGetType(JNIEnv* env, jclass, jint handle) {
    ONodePeer* peer = nullptr;
    NodeBase* node = NodeOfHandle(env, handle, peer);
    if (!node)
        return nullptr;
    JavaSceneLock lock(peer->registry);
    std::vector<int> codes;
    node->GetTypes(codes);
    if (codes.empty())
        return nullptr;
    const std::vector<jint> numbers = JavaNodeTypeNumbers(codes.back());
    jintArray array = env->NewIntArray(static_cast<jsize>(numbers.size()));
    if (array)
        env->SetIntArrayRegion(array, 0, static_cast<jsize>(numbers.size()), numbers.data());
    return array;
}

jboolean JNICALL NodeIsRealized(JNIEnv*, jclass, jint) {
    return false;
}

jboolean JNICALL NodeIsSame(JNIEnv* env, jclass, jint handle, jint other) {
    ONodePeer* first = PeerAs<ONodePeer>(handle);
    ONodePeer* second = PeerAs<ONodePeer>(other);
    (void)env;
    return first && second && first->Node() && first->Node() == second->Node();
}

void JNICALL NodeDispose(JNIEnv* env, jclass, jint handle) {
    ONodePeer* peer = JavaPeer<ONodePeer>(env, handle, kInvalidNode);
    if (!peer)
        return;
    JavaSceneLock lock(peer->registry);
    ReleasePeer(handle, peer);
}

// The declared fields of a Script node, after its built-in ones.
jobjectArray JNICALL ScriptNodeFieldNames(JNIEnv* env, jclass, jint handle) {
    ONodePeer* peer = nullptr;
    NodeBase* node = NodeOfHandle(env, handle, peer);
    if (!node)
        return nullptr;
    JavaSceneLock lock(peer->registry);
    const NodeData* data = node->GetNodeData();
    std::vector<std::string> names;
    for (size_t i = 0; data && i < data->GetEntryCount(); ++i) {
        const FieldData* entry = data->GetEntry(static_cast<uint16_t>(i));
        const std::string& name = entry ? entry->GetName() : std::string();
        if (entry && name != "url" && name != "directOutput" && name != "mustEvaluate" && name != "metadata")
            names.push_back(name);
    }
    jclass stringClass = env->FindClass("java/lang/String");
    jobjectArray array = env->NewObjectArray(static_cast<jsize>(names.size()), stringClass, nullptr);
    for (size_t i = 0; array && i < names.size(); ++i) {
        jstring text = JavaString(env, names[i]);
        env->SetObjectArrayElement(array, static_cast<jsize>(i), text);
        env->DeleteLocalRef(text);
    }
    return array;
}

} // namespace

void AddNodeNatives(JavaClassNatives& classes) {
    classes.emplace_back(
        "com.kelvra.sai.ONode",
        std::vector<JavaNativeEntry>{
            {"_getField", "(ILjava/lang/String;)Ljava/lang/Object;", NativeFunction(&NodeGetField)},
            {"_getNodeName", "(I)Ljava/lang/String;", NativeFunction(&NodeGetName)},
            {"_getFieldDefinitions", "(I)[Ljava/lang/Object;", NativeFunction(&NodeFieldDefinitions)},
            {"_getType", "(I)[I", NativeFunction(&NodeGetType)},
            {"_isRealized", "(I)Z", NativeFunction(&NodeIsRealized)},
            {"_isSameNode", "(II)Z", NativeFunction(&NodeIsSame)},
            {"_dispose", "(I)V", NativeFunction(&NodeDispose)}});
    classes.emplace_back("com.kelvra.sai.node.ONodeScript",
                         std::vector<JavaNativeEntry>{{"_getFieldNames", "(I)[Ljava/lang/String;",
                                                       NativeFunction(&ScriptNodeFieldNames)}});
}

} // namespace core
