#include <jni.h>

#include "core/fields/FieldCodes.h"
#include "core/names/Namespace.h"
#include "core/names/NodeIdMap.h"
#include "core/node/NodeBase.h"
#include "core/nodetable/FieldData.h"
#include "core/nodetable/NodeData.h"
#include "core/nodetable/NodeFactoryBase.h"
#include "core/nodetable/NodeTable.h"
#include "core/routes/CreateRoute.h"
#include "core/routes/Route.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneManagerBase.h"
#include "java/JavaPeers.h"
#include "java/JavaSupport.h"
#include "services/Registry.h"

namespace core {

namespace {

OScenePeer* ScenePeerOf(JNIEnv* env, jint handle) {
    return JavaPeer<OScenePeer>(env, handle, kInvalidExecutionContext);
}

// The node of a node handle passed as an argument; raises for a handle that names none.
NodeBase* SceneArgumentNode(JNIEnv* env, jint handle) {
    ONodePeer* peer = JavaPeer<ONodePeer>(env, handle, kInvalidNode);
    NodeBase* node = peer ? peer->Node() : nullptr;
    if (peer && !node)
        ThrowJavaException(env, kInvalidNode);
    return node;
}

jobject JNICALL SceneNamedNode(JNIEnv* env, jclass, jint handle, jstring name) {
    OScenePeer* peer = ScenePeerOf(env, handle);
    if (!peer)
        return nullptr;
    const std::string text = JavaText(env, name);
    JavaSceneLock lock(peer->registry);
    Namespace* space = peer->root->GetNamespace(false);
    const int64_t id = space ? space->GetNodeIdMap().GetId(text) : -1;
    NodeBase* node = id >= 0 ? space->GetNodeIdMap().GetNode(id) : nullptr;
    if (!node) {
        ThrowJavaException(env, kNoSuchName, text);
        return nullptr;
    }
    return NewNodeObject(env, peer->registry, node);
}

jobject JNICALL SceneCreateNode(JNIEnv* env, jclass, jint handle, jstring typeName) {
    OScenePeer* peer = ScenePeerOf(env, handle);
    if (!peer)
        return nullptr;
    const std::string name = JavaText(env, typeName);
    JavaSceneLock lock(peer->registry);
    NodeTable* table = peer->registry->GetNodeTable();
    int type = -1;
    for (size_t number = 0; table && number < table->GetSize(); ++number) {
        NodeFactoryBase* factory = table->GetFactory(static_cast<int>(number));
        const NodeData* data = factory ? factory->GetNodeData() : nullptr;
        if (data && data->GetName() == name)
            type = data->GetTypeNumber();
    }
    NodeBase* node = type >= 0 ? table->CreateNode(type, peer->root.Get()) : nullptr;
    if (!node) {
        ThrowJavaException(env, "org.web3d.x3d.sai.InvalidNodeException", "Unknown node type " + name);
        return nullptr;
    }
    // The scene's list of made nodes holds it until it is placed.
    node->AddParent(&peer->root->GetChildren());
    peer->root->GetCreatedNodes().NodeInsert(node);
    return NewNodeObject(env, peer->registry, node, false);
}

jobject JNICALL SceneAddRoute(JNIEnv* env, jclass, jint handle, jint from, jstring fromField, jint to,
                              jstring toField) {
    OScenePeer* peer = ScenePeerOf(env, handle);
    NodeBase* source = peer ? SceneArgumentNode(env, from) : nullptr;
    NodeBase* destination = source ? SceneArgumentNode(env, to) : nullptr;
    if (!destination)
        return nullptr;
    const std::string fromName = JavaText(env, fromField), toName = JavaText(env, toField);
    JavaSceneLock lock(peer->registry);
    const uint16_t sourceIndex = source->GetOutputFieldIndex(fromName);
    const uint16_t destinationIndex = destination->GetInputFieldIndex(toName);
    if (sourceIndex == kNoFieldIndex || destinationIndex == kNoFieldIndex) {
        ThrowJavaException(env, kInvalidField, sourceIndex == kNoFieldIndex ? fromName : toName);
        return nullptr;
    }
    Route* route = CreateRoute(sourceIndex, source, destinationIndex, destination);
    if (!route) {
        ThrowJavaException(env, kInvalidRoute, "Field types do not match");
        return nullptr;
    }
    return NewRouteObject(env, peer->registry, route);
}

jobjectArray JNICALL SceneRootNodes(JNIEnv* env, jclass, jint handle) {
    OScenePeer* peer = ScenePeerOf(env, handle);
    if (!peer)
        return nullptr;
    JavaSceneLock lock(peer->registry);
    const auto& nodes = peer->root->GetChildren().GetNodes();
    jclass objectClass = env->FindClass("java/lang/Object");
    jobjectArray array = env->NewObjectArray(static_cast<jsize>(nodes.size()), objectClass, nullptr);
    for (size_t i = 0; array && i < nodes.size(); ++i) {
        jobject object = NewNodeObject(env, peer->registry, nodes[i].Get());
        env->SetObjectArrayElement(array, static_cast<jsize>(i), object);
        env->DeleteLocalRef(object);
    }
    return array;
}

jstring JNICALL SceneWorldUrl(JNIEnv* env, jclass, jint handle) {
    OScenePeer* peer = ScenePeerOf(env, handle);
    return peer ? JavaString(env, peer->root->GetWorldUrl()) : nullptr;
}

void JNICALL SceneAddRootNode(JNIEnv* env, jclass, jint handle, jint nodeHandle) {
    OScenePeer* peer = ScenePeerOf(env, handle);
    NodeBase* node = peer ? SceneArgumentNode(env, nodeHandle) : nullptr;
    if (!node)
        return;
    JavaSceneLock lock(peer->registry);
    peer->root->GetChildren().NodeInsert(node);
    peer->root->MarkChildChanged();
}

void JNICALL SceneRemoveRootNode(JNIEnv* env, jclass, jint handle, jint nodeHandle) {
    OScenePeer* peer = ScenePeerOf(env, handle);
    NodeBase* node = peer ? SceneArgumentNode(env, nodeHandle) : nullptr;
    if (!node)
        return;
    JavaSceneLock lock(peer->registry);
    SPtr<NodeBase> keep(node);
    peer->root->GetChildren().RemoveNode(node);
}

ORoutePeer* RoutePeerOf(JNIEnv* env, jint handle) {
    return JavaPeer<ORoutePeer>(env, handle, kInvalidRoute);
}

std::string RouteFieldName(NodeBase* node, uint16_t index) {
    const NodeData* data = node ? node->GetNodeData() : nullptr;
    const FieldData* entry = data ? data->GetEntry(index) : nullptr;
    return entry ? entry->GetName() : std::string();
}

jstring JNICALL RouteSourceField(JNIEnv* env, jclass, jint handle) {
    ORoutePeer* peer = RoutePeerOf(env, handle);
    return peer ? JavaString(env, RouteFieldName(peer->source.Get(), peer->sourceIndex)) : nullptr;
}

jstring JNICALL RouteDestinationField(JNIEnv* env, jclass, jint handle) {
    ORoutePeer* peer = RoutePeerOf(env, handle);
    return peer ? JavaString(env, RouteFieldName(peer->destination.Get(), peer->destinationIndex)) : nullptr;
}

void JNICALL RouteDispose(JNIEnv* env, jclass, jint handle, jboolean deleteRoute) {
    ORoutePeer* peer = RoutePeerOf(env, handle);
    if (!peer)
        return;
    JavaSceneLock lock(peer->registry);
    if (deleteRoute) {
        if (Route* route = peer->Find()) {
            route->Disconnect();
            delete route;
        }
    }
    ReleasePeer(handle, peer);
}

} // namespace

bool RegisterSceneNatives(JNIEnv* env) {
    jclass scene = FindJavaClass(env, "com.kelvra.sai.OScene");
    jclass route = FindJavaClass(env, "com.kelvra.sai.ORoute");
    bool ok = scene && route;
    ok = ok &&
         RegisterJavaNative(env, scene, "_getNamedNode", "(ILjava/lang/String;)Ljava/lang/Object;",
                            reinterpret_cast<void*>(&SceneNamedNode)) &&
         RegisterJavaNative(env, scene, "_createNode", "(ILjava/lang/String;)Ljava/lang/Object;",
                            reinterpret_cast<void*>(&SceneCreateNode)) &&
         RegisterJavaNative(env, scene, "_addRoute", "(IILjava/lang/String;ILjava/lang/String;)Ljava/lang/Object;",
                            reinterpret_cast<void*>(&SceneAddRoute)) &&
         RegisterJavaNative(env, scene, "_getRootNodes", "(I)[Ljava/lang/Object;",
                            reinterpret_cast<void*>(&SceneRootNodes)) &&
         RegisterJavaNative(env, scene, "_getWorldURL", "(I)Ljava/lang/String;", reinterpret_cast<void*>(&SceneWorldUrl)) &&
         RegisterJavaNative(env, scene, "_addRootNode", "(II)V", reinterpret_cast<void*>(&SceneAddRootNode)) &&
         RegisterJavaNative(env, scene, "_removeRootNode", "(II)V", reinterpret_cast<void*>(&SceneRemoveRootNode)) &&
         RegisterJavaNative(env, route, "_getSourceField", "(I)Ljava/lang/String;",
                            reinterpret_cast<void*>(&RouteSourceField)) &&
         RegisterJavaNative(env, route, "_getDestinationField", "(I)Ljava/lang/String;",
                            reinterpret_cast<void*>(&RouteDestinationField)) &&
         RegisterJavaNative(env, route, "_dispose", "(IZ)V", reinterpret_cast<void*>(&RouteDispose));
    if (scene)
        env->DeleteLocalRef(scene);
    if (route)
        env->DeleteLocalRef(route);
    return ok;
}

} // namespace core
