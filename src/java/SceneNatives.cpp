#include <jni.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "core/fields/FieldCodes.h"
#include "core/names/ExportImportList.h"
#include "core/names/Namespace.h"
#include "core/names/NodeIdMap.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/MFGenericNode.h"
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

// The node of a DEF name in the scene's own namespace; raises when the name, or its node, is gone.
NodeBase* DefinedNode(JNIEnv* env, OScenePeer* scene, const std::string& name) {
    Namespace* space = scene->Names();
    const int64_t id = space ? space->GetNodeIdMap().GetId(name) : -1;
    NodeBase* node = id >= 0 ? space->GetNodeIdMap().GetNode(id) : nullptr;
    if (!node)
        ThrowJavaException(env, kNoSuchName);
    return node;
}

jobject JNICALL SceneNamedNode(JNIEnv* env, jclass, jint handle, jstring name) {
    OScenePeer* peer = ScenePeerOf(env, handle);
    if (!peer)
        return nullptr;
    const std::string text = JavaText(env, name);
    JavaSceneLock lock(peer->registry);
    NodeBase* node = DefinedNode(env, peer, text);
    return node ? NewNodeObject(env, peer->registry, node) : nullptr;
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
    if (type < 0) {
        ThrowJavaException(env, kNoSuchName);
        return nullptr;
    }
    MFGenericNode* rootNodes = peer->RootNodes();
    RootNode* root = peer->Root();
    NodeBase* node = rootNodes && root ? table->CreateNode(type, root) : nullptr;
    if (!node)
        return nullptr;
    // The scene's root-node field gives the node its scene; the scene's list of made nodes holds it until it
    // is placed.
    node->AddParent(rootNodes);
    root->GetCreatedNodes().NodeInsert(node);
    return NewNodeObject(env, peer->registry, node, false);
}

// Checked in this order: the source node, its output, the destination node, its input.
jobject JNICALL SceneAddRoute(JNIEnv* env, jclass, jint handle, jint from, jstring fromField, jint to,
                              jstring toField) {
    OScenePeer* peer = ScenePeerOf(env, handle);
    if (!peer)
        return nullptr;
    const std::string fromName = JavaText(env, fromField), toName = JavaText(env, toField);
    JavaSceneLock lock(peer->registry);
    SPtr<NodeBase> source(SceneArgumentNode(env, from));
    if (!source)
        return nullptr;
    const uint16_t sourceIndex = source->GetOutputFieldIndex(fromName);
    if (sourceIndex == kNoFieldIndex) {
        ThrowJavaException(env, kInvalidField);
        return nullptr;
    }
    SPtr<NodeBase> destination(SceneArgumentNode(env, to));
    if (!destination)
        return nullptr;
    const uint16_t destinationIndex = destination->GetInputFieldIndex(toName);
    if (destinationIndex == kNoFieldIndex) {
        ThrowJavaException(env, kInvalidField);
        return nullptr;
    }
    Route* route = CreateRoute(sourceIndex, source.Get(), destinationIndex, destination.Get());
    if (!route) {
        ThrowJavaException(env, kInvalidRoute);
        return nullptr;
    }
    return NewRouteObject(env, peer->registry, route);
}

jobjectArray JNICALL SceneRootNodeObjects(JNIEnv* env, jclass, jint handle) {
    OScenePeer* peer = ScenePeerOf(env, handle);
    if (!peer)
        return nullptr;
    JavaSceneLock lock(peer->registry);
    MFGenericNode* rootNodes = peer->RootNodes();
    const size_t count = rootNodes ? rootNodes->GetNodes().size() : 0;
    jclass objectClass = env->FindClass("java/lang/Object");
    jobjectArray array = env->NewObjectArray(static_cast<jsize>(count), objectClass, nullptr);
    for (size_t i = 0; array && i < count; ++i) {
        jobject object = NewNodeObject(env, peer->registry, rootNodes->GetNodes()[i].Get());
        env->SetObjectArrayElement(array, static_cast<jsize>(i), object);
        env->DeleteLocalRef(object);
    }
    return array;
}

// A copy of the scene's own routes, so Java's objects do not follow later changes to the list.
jobjectArray JNICALL SceneRoutes(JNIEnv* env, jclass, jint handle) {
    OScenePeer* peer = ScenePeerOf(env, handle);
    if (!peer)
        return nullptr;
    JavaSceneLock lock(peer->registry);
    Namespace* space = peer->Names();
    std::vector<Route*> routes;
    for (size_t i = 0; space && i < space->GetRouteVector().Size(); ++i)
        if (Route* route = space->GetRouteVector().At(i))
            routes.push_back(route);
    jclass objectClass = env->FindClass("java/lang/Object");
    jobjectArray array = env->NewObjectArray(static_cast<jsize>(routes.size()), objectClass, nullptr);
    for (size_t i = 0; array && i < routes.size(); ++i) {
        jobject object = NewRouteObject(env, peer->registry, routes[i]);
        if (!object)
            return nullptr;
        env->SetObjectArrayElement(array, static_cast<jsize>(i), object);
        env->DeleteLocalRef(object);
    }
    return array;
}

// The URL of the world shown, whichever scene is asked; the scene's own world's when none is shown.
jstring JNICALL SceneWorldUrl(JNIEnv* env, jclass, jint handle) {
    OScenePeer* peer = ScenePeerOf(env, handle);
    if (!peer)
        return nullptr;
    std::string url;
    {
        JavaSceneLock lock(peer->registry);
        SceneManagerBase* manager = peer->registry->GetSceneManager();
        RootNode* world = manager ? manager->GetCurrentRoot() : nullptr;
        RootContext* context = world ? nullptr : peer->Scene()->GetRootContext(false);
        if (context)
            world = dynamic_cast<RootNode*>(context->GetTopContext());
        url = world ? world->GetWorldUrl() : std::string();
    }
    return JavaString(env, url);
}

void JNICALL SceneAddRootNode(JNIEnv* env, jclass, jint handle, jint nodeHandle) {
    OScenePeer* peer = ScenePeerOf(env, handle);
    NodeBase* node = peer ? SceneArgumentNode(env, nodeHandle) : nullptr;
    if (!node)
        return;
    JavaSceneLock lock(peer->registry);
    if (MFGenericNode* rootNodes = peer->RootNodes())
        rootNodes->NodeInsert(node);
    peer->Scene()->MarkChildChanged();
}

void JNICALL SceneRemoveRootNode(JNIEnv* env, jclass, jint handle, jint nodeHandle) {
    OScenePeer* peer = ScenePeerOf(env, handle);
    NodeBase* node = peer ? SceneArgumentNode(env, nodeHandle) : nullptr;
    if (!node)
        return;
    JavaSceneLock lock(peer->registry);
    SPtr<NodeBase> keep(node);
    if (MFGenericNode* rootNodes = peer->RootNodes())
        rootNodes->RemoveNode(node);
}

ORoutePeer* RoutePeerOf(JNIEnv* env, jint handle) {
    return JavaPeer<ORoutePeer>(env, handle, kInvalidRoute);
}

// The route leaves the scene, but its Java object keeps its peer and stays readable.
void JNICALL SceneDeleteRoute(JNIEnv* env, jclass, jint handle, jint routeHandle) {
    OScenePeer* scene = ScenePeerOf(env, handle);
    ORoutePeer* peer = scene ? RoutePeerOf(env, routeHandle) : nullptr;
    if (!peer)
        return;
    JavaSceneLock lock(scene->registry);
    // A route deleted already stays deleted: its object is still a route object, so nothing is raised.
    Route* route = peer->Find();
    if (!route)
        return;
    route->Disconnect();
    delete route;
}

// The node takes the name in its own scene; a taken name moves over to it.
void JNICALL SceneUpdateNamedNode(JNIEnv* env, jclass, jint handle, jint nodeHandle, jstring name) {
    OScenePeer* scene = ScenePeerOf(env, handle);
    NodeBase* node = scene ? SceneArgumentNode(env, nodeHandle) : nullptr;
    if (!node)
        return;
    const std::string text = JavaText(env, name);
    if (text.empty()) {
        ThrowJavaException(env, kNoSuchName);
        return;
    }
    JavaSceneLock lock(scene->registry);
    if (node->SetName(text) < 0)
        ThrowJavaException(env, kInvalidNode);
}

void JNICALL SceneRemoveNamedNode(JNIEnv* env, jclass, jint handle, jstring name) {
    OScenePeer* scene = ScenePeerOf(env, handle);
    if (!scene)
        return;
    const std::string text = JavaText(env, name);
    JavaSceneLock lock(scene->registry);
    if (NodeBase* node = DefinedNode(env, scene, text)) {
        SPtr<NodeBase> keep(node);
        node->DetachFromParents();
    }
}

// Null for a scene that keeps no IMPORT/EXPORT list: lookups there give null and removals do nothing.
ExportImportList* SceneExports(OScenePeer* scene) {
    return scene->Scene()->GetExportList();
}

// An import or export asked of a scene that keeps none is refused, not dropped in silence.
ExportImportList* SceneExportsToChange(JNIEnv* env, OScenePeer* scene) {
    ExportImportList* list = SceneExports(scene);
    if (!list)
        ThrowJavaException(env, kNotSupported);
    return list;
}

jobject JNICALL SceneImportedOrExportedNode(JNIEnv* env, jint handle, jstring name, bool imported) {
    OScenePeer* scene = ScenePeerOf(env, handle);
    if (!scene)
        return nullptr;
    const std::string text = JavaText(env, name);
    JavaSceneLock lock(scene->registry);
    ExportImportList* list = SceneExports(scene);
    if (!list)
        return nullptr;
    NodeBase* node = imported ? list->GetImportedNode(text) : list->GetExportedNode(text);
    if (!node) {
        ThrowJavaException(env, kNoSuchName);
        return nullptr;
    }
    return NewNodeObject(env, scene->registry, node);
}

jobject JNICALL SceneImportedNode(JNIEnv* env, jclass, jint handle, jstring name) {
    return SceneImportedOrExportedNode(env, handle, name, true);
}

jobject JNICALL SceneExportedNode(JNIEnv* env, jclass, jint handle, jstring name) {
    return SceneImportedOrExportedNode(env, handle, name, false);
}

void JNICALL SceneUpdateImportedNode(JNIEnv* env, jclass, jint handle, jstring localName, jstring exportedName,
                                     jobject) {
    OScenePeer* scene = ScenePeerOf(env, handle);
    if (!scene)
        return;
    const std::string local = JavaText(env, localName), exported = JavaText(env, exportedName);
    if (local.empty() || exported.empty()) {
        ThrowJavaException(env, kNoSuchName);
        return;
    }
    JavaSceneLock lock(scene->registry);
    if (ExportImportList* list = SceneExportsToChange(env, scene))
        list->UpdateImportedNode(local, exported);
}

// Only a name the scene knows can go, so a mistyped name is reported instead of ignored.
void JNICALL SceneRemoveImportedNode(JNIEnv* env, jclass, jint handle, jstring localName) {
    OScenePeer* scene = ScenePeerOf(env, handle);
    if (!scene)
        return;
    const std::string text = JavaText(env, localName);
    JavaSceneLock lock(scene->registry);
    ExportImportList* list = SceneExports(scene);
    if (list && DefinedNode(env, scene, text))
        list->RemoveImportedNode(text);
}

// Exports the node of a DEF name; the node must be one the scene names.
void JNICALL SceneUpdateExportedNode(JNIEnv* env, jclass, jint handle, jstring localName, jstring exportedName) {
    OScenePeer* scene = ScenePeerOf(env, handle);
    if (!scene)
        return;
    const std::string local = JavaText(env, localName), exported = JavaText(env, exportedName);
    JavaSceneLock lock(scene->registry);
    ExportImportList* list = SceneExportsToChange(env, scene);
    NodeBase* node = list ? DefinedNode(env, scene, local) : nullptr;
    if (!node)
        return;
    if (exported.empty()) {
        ThrowJavaException(env, kNoSuchName);
        return;
    }
    list->UpdateExportedNode(node, exported);
}

void JNICALL SceneRemoveExportedNode(JNIEnv* env, jclass, jint handle, jstring exportedName) {
    OScenePeer* scene = ScenePeerOf(env, handle);
    if (!scene)
        return;
    const std::string text = JavaText(env, exportedName);
    JavaSceneLock lock(scene->registry);
    ExportImportList* list = SceneExports(scene);
    if (list && DefinedNode(env, scene, text))
        list->RemoveExportedNode(text);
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

jobject JNICALL RouteSourceNode(JNIEnv* env, jclass, jint handle) {
    ORoutePeer* peer = RoutePeerOf(env, handle);
    if (!peer)
        return nullptr;
    JavaSceneLock lock(peer->registry);
    return NewNodeObject(env, peer->registry, peer->source.Get());
}

jobject JNICALL RouteDestinationNode(JNIEnv* env, jclass, jint handle) {
    ORoutePeer* peer = RoutePeerOf(env, handle);
    if (!peer)
        return nullptr;
    JavaSceneLock lock(peer->registry);
    return NewNodeObject(env, peer->registry, peer->destination.Get());
}

// Forgets the route object; the route stays in the scene.
void JNICALL RouteDispose(JNIEnv* env, jclass, jint handle) {
    ORoutePeer* peer = RoutePeerOf(env, handle);
    if (!peer)
        return;
    JavaSceneLock lock(peer->registry);
    ReleasePeer(handle, peer);
}

} // namespace

void AddSceneNatives(JavaClassNatives& classes) {
    classes.emplace_back(
        "com.kelvra.sai.ORoute",
        std::vector<JavaNativeEntry>{
            {"_getDestinationField", "(I)Ljava/lang/String;", NativeFunction(&RouteDestinationField)},
            {"_getDestinationNode", "(I)Ljava/lang/Object;", NativeFunction(&RouteDestinationNode)},
            {"_getSourceField", "(I)Ljava/lang/String;", NativeFunction(&RouteSourceField)},
            {"_getSourceNode", "(I)Ljava/lang/Object;", NativeFunction(&RouteSourceNode)},
            {"_dispose", "(I)V", NativeFunction(&RouteDispose)}});
    std::vector<JavaNativeEntry> natives = {
        {"_addRoute", "(IILjava/lang/String;ILjava/lang/String;)Ljava/lang/Object;", NativeFunction(&SceneAddRoute)},
        {"_createNode", "(ILjava/lang/String;)Ljava/lang/Object;", NativeFunction(&SceneCreateNode)},
        {"_deleteRoute", "(II)V", NativeFunction(&SceneDeleteRoute)},
        {"_getImportedNode", "(ILjava/lang/String;)Ljava/lang/Object;", NativeFunction(&SceneImportedNode)},
        {"_getNamedNode", "(ILjava/lang/String;)Ljava/lang/Object;", NativeFunction(&SceneNamedNode)},
        {"_getRootNodes", "(I)[Ljava/lang/Object;", NativeFunction(&SceneRootNodeObjects)},
        {"_getRoutes", "(I)[Ljava/lang/Object;", NativeFunction(&SceneRoutes)},
        {"_getWorldURL", "(I)Ljava/lang/String;", NativeFunction(&SceneWorldUrl)},
        {"_removeImportedNode", "(ILjava/lang/String;)V", NativeFunction(&SceneRemoveImportedNode)},
        {"_removeNamedNode", "(ILjava/lang/String;)V", NativeFunction(&SceneRemoveNamedNode)},
        {"_updateImportedNode", "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/Object;)V",
         NativeFunction(&SceneUpdateImportedNode)},
        {"_updateNamedNode", "(IILjava/lang/String;)V", NativeFunction(&SceneUpdateNamedNode)},
        {"_addRootNode", "(II)V", NativeFunction(&SceneAddRootNode)},
        {"_getExportedNode", "(ILjava/lang/String;)Ljava/lang/Object;", NativeFunction(&SceneExportedNode)},
        {"_removeRootNode", "(II)V", NativeFunction(&SceneRemoveRootNode)},
        {"_removeExportedNode", "(ILjava/lang/String;)V", NativeFunction(&SceneRemoveExportedNode)},
        {"_updateExportedNode", "(ILjava/lang/String;Ljava/lang/String;)V", NativeFunction(&SceneUpdateExportedNode)}};
    for (auto&& more : {SceneInfoNatives(), SceneDeclarationNatives()})
        natives.insert(natives.end(), more.begin(), more.end());
    // The order of the scene class's table: the ones before a native that is missing stay registered.
    static constexpr const char* kOrder[] = {
        "_addRoute", "_createNode", "_createProto", "_deleteRoute", "_getComponents", "_getEncoding",
        "_getExternProtoDeclaration", "_getImportedNode", "_getNamedNode", "_getProfile", "_getProtoDeclaration",
        "_getRootNodes", "_getRoutes", "_getSpecificationVersion", "_getWorldURL", "_removeExternProtoDeclaration",
        "_removeImportedNode", "_removeNamedNode", "_removeProtoDeclaration", "_updateExternProtoDeclaration",
        "_updateImportedNode", "_updateNamedNode", "_updateProtoDeclaration", "_addRootNode", "_getExportedNode",
        "_removeRootNode", "_removeExportedNode", "_updateExportedNode"};
    const auto rank = [](const JavaNativeEntry& entry) {
        return std::find(std::begin(kOrder), std::end(kOrder), entry.name) - std::begin(kOrder);
    };
    std::stable_sort(natives.begin(), natives.end(),
                     [&](const JavaNativeEntry& a, const JavaNativeEntry& b) { return rank(a) < rank(b); });
    classes.emplace_back("com.kelvra.sai.OScene", std::move(natives));
}

} // namespace core
