#include <jni.h>

#include <string>
#include <utility>
#include <vector>

#include "core/module/SPtr.h"
#include "core/names/Namespace.h"
#include "core/names/ProtoList.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodetable/FieldData.h"
#include "core/nodetable/NodeData.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/proto/Proto.h"
#include "core/proto/ProtoDefinition.h"
#include "core/scene/RootNode.h"
#include "java/JavaPeers.h"
#include "java/JavaSupport.h"

namespace core {

namespace {

// A PROTO or EXTERNPROTO declaration and the scene that found it; both are held, so a declaration the scene
// drops meanwhile stays readable through its object.
class OProtoDeclarationPeer final : public NativeObjectBase {
public:
    OProtoDeclarationPeer(Registry* r, NodeBase* s, ProtoDefinition* d) : registry(r), scene(s), declaration(d) {}
    Registry* registry;
    SPtr<NodeBase> scene;
    SPtr<ProtoDefinition> declaration;
};

OProtoDeclarationPeer* DeclarationPeer(JNIEnv* env, jint handle, bool externOnly) {
    auto* peer = PeerAs<OProtoDeclarationPeer>(handle);
    if (!peer || (externOnly && !peer->declaration->IsExternProto())) {
        ThrowJavaException(env, kInvalidProto);
        return nullptr;
    }
    return peer;
}

// The instance is made by the declaration's current name in the scene, as the scene's own creation does; a
// declaration no longer found there makes none.
jobject JNICALL CreateInstance(JNIEnv* env, jclass, jint handle) {
    OProtoDeclarationPeer* peer = DeclarationPeer(env, handle, false);
    if (!peer)
        return nullptr;
    JavaSceneLock lock(peer->registry);
    MFGenericNode* rootNodes = SceneRootNodes(peer->scene.Get());
    RootNode* root = SceneRoot(peer->scene.Get());
    Proto* instance = rootNodes && root ? rootNodes->CreateProto(peer->declaration->GetName()) : nullptr;
    if (!instance) {
        ThrowJavaException(env, kInvalidProto);
        return nullptr;
    }
    // The instance hangs on the scene's children (which do not list it) until it is placed, and the scene's
    // list of made nodes holds it.
    root->GetCreatedNodes().NodeInsert(instance);
    return NewNodeObject(env, peer->registry, instance, false);
}

jobjectArray JNICALL FieldDefinitions(JNIEnv* env, jclass, jint handle) {
    OProtoDeclarationPeer* peer = DeclarationPeer(env, handle, false);
    if (!peer)
        return nullptr;
    JavaSceneLock lock(peer->registry);
    const NodeData* data = peer->declaration->GetNodeData();
    const size_t count = data ? data->GetEntryCount() : 0;
    jclass objectClass = env->FindClass("java/lang/Object");
    jobjectArray array = env->NewObjectArray(static_cast<jsize>(count), objectClass, nullptr);
    env->DeleteLocalRef(objectClass);
    for (size_t i = 0; array && i < count; ++i) {
        const FieldData* entry = data->GetEntry(static_cast<uint16_t>(i));
        jobject definition = entry ? NewFieldDefinitionObject(env, entry->GetName(), entry->GetAccessCode(),
                                                              entry->GetTypeCode())
                                   : nullptr;
        env->SetObjectArrayElement(array, static_cast<jsize>(i), definition);
        if (definition)
            env->DeleteLocalRef(definition);
    }
    return array;
}

jboolean JNICALL IsExternProto(JNIEnv* env, jclass, jint handle) {
    OProtoDeclarationPeer* peer = DeclarationPeer(env, handle, false);
    return peer && peer->declaration->IsExternProto();
}

void JNICALL DisposeDeclaration(JNIEnv* env, jclass, jint handle) {
    OProtoDeclarationPeer* peer = DeclarationPeer(env, handle, false);
    if (!peer)
        return;
    JavaSceneLock lock(peer->registry);
    ReleasePeer(handle, peer);
}

// 3 once the EXTERNPROTO's definition is loaded, 4 while it is not.
jint JNICALL CheckLoadState(JNIEnv* env, jclass, jint handle) {
    OProtoDeclarationPeer* peer = DeclarationPeer(env, handle, true);
    if (!peer)
        return -1;
    JavaSceneLock lock(peer->registry);
    return peer->declaration->IsLoaded() ? 3 : 4;
}

// Loading follows the scene's own downloads.
void JNICALL LoadNow(JNIEnv*, jclass, jint) {}

// The Java numbers of the engine's abstract node types; a type without a number of its own is its code
// plus 100, and grouping nodes are also bounded objects.
struct JavaNodeType {
    int code;
    std::vector<jint> numbers;
};

} // namespace

std::vector<jint> JavaNodeTypeNumbers(int code) {
    static const JavaNodeType kTypes[] = {
        {0, {10}},     {1, {11}},  {2, {30}},  {3, {29}},  {4, {1}},    {6, {28}},  {7, {22}},
        {8, {108}},    {9, {23}},  {11, {41}}, {13, {37}}, {17, {26}},  {18, {19}}, {19, {18}},
        {21, {31, 1}}, {22, {47}}, {23, {33}}, {24, {38}}, {27, {34}},  {28, {12}}, {29, {2}},
        {32, {39}},    {34, {24}}, {35, {48}}, {36, {21}}, {37, {20}},  {42, {40}}, {45, {27}},
        {47, {35}},    {48, {36}}, {49, {43}}, {51, {32}}, {52, {152}}, {53, {45}}, {54, {25}},
        {55, {13}},    {56, {14}}, {58, {16}}, {59, {44}}, {60, {42}},  {61, {46}}, {62, {3}}};
    for (const JavaNodeType& type : kTypes)
        if (type.code == code)
            return type.numbers;
    return {code + 100};
}

namespace {

// The most specific abstract type of the instance's node, as Java numbers.
jintArray JNICALL ImplementationTypes(JNIEnv* env, jclass, jint handle) {
    auto* peer = PeerAs<ONodePeer>(handle);
    NodeBase* node = peer ? peer->Node() : nullptr;
    if (!node || node->GetNodeType() != NodeTypeProto) {
        ThrowJavaException(env, kInvalidNode);
        return nullptr;
    }
    std::vector<int> codes;
    {
        JavaSceneLock lock(peer->registry);
        node->GetTypes(codes);
    }
    if (codes.empty())
        return nullptr;
    const std::vector<jint> numbers = JavaNodeTypeNumbers(codes.back());
    jintArray array = env->NewIntArray(static_cast<jsize>(numbers.size()));
    if (array)
        env->SetIntArrayRegion(array, 0, static_cast<jsize>(numbers.size()), numbers.data());
    return array;
}

// The scene's declaration of that name and kind: another kind gives null, an unknown name the name exception.
jobject FindDeclaration(JNIEnv* env, jint handle, jstring name, bool wantExtern) {
    OScenePeer* scene = JavaPeer<OScenePeer>(env, handle, kInvalidExecutionContext);
    if (!scene)
        return nullptr;
    const std::string text = JavaText(env, name);
    JavaSceneLock lock(scene->registry);
    Namespace* space = scene->Names();
    ProtoDefinition* declaration = space ? ProtoList::FindProtoDefinition(space, text, false) : nullptr;
    if (!declaration) {
        ThrowJavaException(env, kNoSuchName);
        return nullptr;
    }
    if (declaration->IsExternProto() != wantExtern)
        return nullptr;
    const int32_t declarationHandle =
        AddPeer(new OProtoDeclarationPeer(scene->registry, scene->Scene(), declaration));
    return NewPeerObject(
        env, wantExtern ? "com.kelvra.sai.OExternProtoDeclaration" : "com.kelvra.sai.OProtoDeclaration",
        declarationHandle);
}

jobject JNICALL SceneProtoDeclaration(JNIEnv* env, jclass, jint handle, jstring name) {
    return FindDeclaration(env, handle, name, false);
}

jobject JNICALL SceneExternProtoDeclaration(JNIEnv* env, jclass, jint handle, jstring name) {
    return FindDeclaration(env, handle, name, true);
}

jobject JNICALL SceneCreateProto(JNIEnv* env, jclass, jint handle, jstring name) {
    OScenePeer* scene = JavaPeer<OScenePeer>(env, handle, kInvalidExecutionContext);
    if (!scene)
        return nullptr;
    const std::string text = JavaText(env, name);
    JavaSceneLock lock(scene->registry);
    MFGenericNode* rootNodes = scene->RootNodes();
    RootNode* root = scene->Root();
    Proto* instance = rootNodes && root ? rootNodes->CreateProto(text) : nullptr;
    if (!instance) {
        ThrowJavaException(env, kNoSuchName);
        return nullptr;
    }
    root->GetCreatedNodes().NodeInsert(instance);
    return NewNodeObject(env, scene->registry, instance, false);
}

// Renames the declaration of the handle, of any kind or EXTERNPROTO only. A handle that names no such
// declaration, or an empty name (no instance could be made by it), raises and keeps the old name.
void RenameDeclaration(JNIEnv* env, jint sceneHandle, jstring name, jint declarationHandle, bool externOnly) {
    OScenePeer* scene = JavaPeer<OScenePeer>(env, sceneHandle, kInvalidExecutionContext);
    OProtoDeclarationPeer* peer = scene ? DeclarationPeer(env, declarationHandle, externOnly) : nullptr;
    if (!peer)
        return;
    const std::string text = JavaText(env, name);
    if (text.empty()) {
        ThrowJavaException(env, kNoSuchName);
        return;
    }
    JavaSceneLock lock(scene->registry);
    peer->declaration->Rename(text);
}

void JNICALL SceneUpdateProtoDeclaration(JNIEnv* env, jclass, jint handle, jstring name, jint declaration) {
    RenameDeclaration(env, handle, name, declaration, false);
}

void JNICALL SceneUpdateExternProtoDeclaration(JNIEnv* env, jclass, jint handle, jstring name,
                                               jint declaration) {
    RenameDeclaration(env, handle, name, declaration, true);
}

// Either kind goes by its name, from the scope that declares it; objects Java holds for it stay readable.
void JNICALL SceneRemoveDeclaration(JNIEnv* env, jclass, jint handle, jstring name) {
    OScenePeer* scene = JavaPeer<OScenePeer>(env, handle, kInvalidExecutionContext);
    if (!scene)
        return;
    const std::string text = JavaText(env, name);
    JavaSceneLock lock(scene->registry);
    Namespace* space = scene->Names();
    ProtoDefinition* declaration = space ? ProtoList::FindProtoDefinition(space, text, false) : nullptr;
    Namespace* holding = declaration ? declaration->GetHoldingNamespace() : nullptr;
    if (!holding) {
        ThrowJavaException(env, kNoSuchName);
        return;
    }
    holding->GetProtoList().RemoveProtoDefinition(declaration);
}

} // namespace

void AddProtoNatives(JavaClassNatives& classes) {
    const JavaClassNatives own{
                 {"com.kelvra.sai.OProtoDeclaration",
                  {{"_createInstance", "(I)Ljava/lang/Object;", NativeFunction(&CreateInstance)},
                   {"_getFieldDefinitions", "(I)[Ljava/lang/Object;", NativeFunction(&FieldDefinitions)},
                   {"_isExternproto", "(I)Z", NativeFunction(&IsExternProto)},
                   {"_dispose", "(I)V", NativeFunction(&DisposeDeclaration)}}},
                 {"com.kelvra.sai.OExternProtoDeclaration",
                  {{"_checkLoadState", "(I)I", NativeFunction(&CheckLoadState)},
                   {"_loadNow", "(I)V", NativeFunction(&LoadNow)}}},
                 {"com.kelvra.sai.OProtoInstance",
                  {{"_getImplementationTypes", "(I)[I", NativeFunction(&ImplementationTypes)}}}};
    classes.insert(classes.end(), own.begin(), own.end());
}

std::vector<JavaNativeEntry> SceneDeclarationNatives() {
    return {{"_getProtoDeclaration", "(ILjava/lang/String;)Ljava/lang/Object;", NativeFunction(&SceneProtoDeclaration)},
            {"_getExternProtoDeclaration", "(ILjava/lang/String;)Ljava/lang/Object;",
             NativeFunction(&SceneExternProtoDeclaration)},
            {"_createProto", "(ILjava/lang/String;)Ljava/lang/Object;", NativeFunction(&SceneCreateProto)},
            {"_updateProtoDeclaration", "(ILjava/lang/String;I)V", NativeFunction(&SceneUpdateProtoDeclaration)},
            {"_removeProtoDeclaration", "(ILjava/lang/String;)V", NativeFunction(&SceneRemoveDeclaration)},
            {"_updateExternProtoDeclaration", "(ILjava/lang/String;I)V",
             NativeFunction(&SceneUpdateExternProtoDeclaration)},
            {"_removeExternProtoDeclaration", "(ILjava/lang/String;)V", NativeFunction(&SceneRemoveDeclaration)}};
}

} // namespace core
