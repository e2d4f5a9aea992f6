#include "java/JavaPeers.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "core/fields/FieldCodes.h"
#include "core/fields/NodeField.h"
#include "core/node/NodeBase.h"
#include "core/nodetable/FieldData.h"
#include "core/nodetable/NodeData.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/proto/Proto.h"
#include "core/routes/FieldRouteList.h"
#include "core/routes/Route.h"
#include "core/scene/RootNode.h"
#include "java/JavaSupport.h"
#include "nodes/structure/Inline.h"
#include "services/Registry.h"

namespace core {

namespace {

struct WatchedNodes {
    std::mutex mutex;
    std::map<NodeBase*, std::vector<int32_t>> handles;
};

WatchedNodes& Watched() {
    static WatchedNodes watched;
    return watched;
}

bool IsWatched(NodeBase* node) {
    std::lock_guard<std::mutex> lock(Watched().mutex);
    return Watched().handles.count(node) != 0;
}

// Enters the peer and, for a watched node, remembers its handle with the node.
int32_t AddNodePeer(NativeObjectBase* peer, NodeBase* node, bool watched) {
    const int32_t handle = AddPeer(peer);
    if (watched && handle >= 0) {
        std::lock_guard<std::mutex> lock(Watched().mutex);
        Watched().handles[node].push_back(handle);
    }
    return handle;
}

// The Java class of each field type (URLs are texts to Java); other types get the plain field class.
const char* FieldClassName(int typeCode) {
    static constexpr std::pair<int, const char*> kClasses[] = {
        {FieldCode::SFBool, "com.kelvra.sai.OSFBool"},
        {FieldCode::SFFloat, "com.kelvra.sai.OSFFloat"},
        {FieldCode::SFTime, "com.kelvra.sai.OSFTime"},
        {FieldCode::SFInt32, "com.kelvra.sai.OSFInt32"},
        {FieldCode::SFString, "com.kelvra.sai.OSFString"},
        {FieldCode::SFVec3f, "com.kelvra.sai.OSFVec3f"},
        {FieldCode::SFVec2f, "com.kelvra.sai.OSFVec2f"},
        {FieldCode::SFColor, "com.kelvra.sai.OSFColor"},
        {FieldCode::SFRotation, "com.kelvra.sai.OSFRotation"},
        {FieldCode::SFImage, "com.kelvra.sai.OSFImage"},
        {FieldCode::SFNode, "com.kelvra.sai.OSFNode"},
        {FieldCode::SFURL, "com.kelvra.sai.OSFString"},
        {FieldCode::SFVec4f, "com.kelvra.sai.OSFVec4f"},
        {FieldCode::SFColorRGBA, "com.kelvra.sai.OSFColorRGBA"},
        {FieldCode::SFMatrix3f, "com.kelvra.sai.OSFMatrix3f"},
        {FieldCode::SFMatrix4f, "com.kelvra.sai.OSFMatrix4f"},
        {FieldCode::SFDouble, "com.kelvra.sai.OSFDouble"},
        {FieldCode::SFVec2d, "com.kelvra.sai.OSFVec2d"},
        {FieldCode::SFVec3d, "com.kelvra.sai.OSFVec3d"},
        {FieldCode::SFVec4d, "com.kelvra.sai.OSFVec4d"},
        {FieldCode::SFMatrix3d, "com.kelvra.sai.OSFMatrix3d"},
        {FieldCode::SFMatrix4d, "com.kelvra.sai.OSFMatrix4d"},
        {FieldCode::MFBool, "com.kelvra.sai.OMFBool"},
        {FieldCode::MFFloat, "com.kelvra.sai.OMFFloat"},
        {FieldCode::MFTime, "com.kelvra.sai.OMFTime"},
        {FieldCode::MFInt32, "com.kelvra.sai.OMFInt32"},
        {FieldCode::MFString, "com.kelvra.sai.OMFString"},
        {FieldCode::MFVec3f, "com.kelvra.sai.OMFVec3f"},
        {FieldCode::MFVec2f, "com.kelvra.sai.OMFVec2f"},
        {FieldCode::MFColor, "com.kelvra.sai.OMFColor"},
        {FieldCode::MFRotation, "com.kelvra.sai.OMFRotation"},
        {FieldCode::MFNode, "com.kelvra.sai.OMFNode"},
        {FieldCode::MFURL, "com.kelvra.sai.OMFString"},
        {FieldCode::MFVec4f, "com.kelvra.sai.OMFVec4f"},
        {FieldCode::MFColorRGBA, "com.kelvra.sai.OMFColorRGBA"},
        {FieldCode::MFMatrix3f, "com.kelvra.sai.OMFMatrix3f"},
        {FieldCode::MFMatrix4f, "com.kelvra.sai.OMFMatrix4f"},
        {FieldCode::MFDouble, "com.kelvra.sai.OMFDouble"},
        {FieldCode::MFVec2d, "com.kelvra.sai.OMFVec2d"},
        {FieldCode::MFVec3d, "com.kelvra.sai.OMFVec3d"},
        {FieldCode::MFVec4d, "com.kelvra.sai.OMFVec4d"},
        {FieldCode::MFMatrix3d, "com.kelvra.sai.OMFMatrix3d"},
        {FieldCode::MFMatrix4d, "com.kelvra.sai.OMFMatrix4d"}};
    for (const auto& [code, name] : kClasses)
        if (code == typeCode)
            return name;
    return nullptr;
}

} // namespace

bool JavaObjectServesField(JNIEnv* env, jobject object, const NodeField& field) {
    const char* name = FieldClassName(field.GetType());
    if (!name || !object)
        return false;
    std::string path(name);
    std::replace(path.begin(), path.end(), '.', '/');
    jclass type = env->FindClass(path.c_str());
    if (!type) {
        env->ExceptionClear();
        return false;
    }
    const bool serves = env->IsInstanceOf(object, type);
    env->DeleteLocalRef(type);
    return serves;
}

OBrowserPeer::OBrowserPeer(Registry* r, NodeBase* c) : registry(r), context(c) {}
OBrowserPeer::~OBrowserPeer() = default;

NodeBase* ScriptSceneOf(NodeBase* scriptNode) {
    if (!scriptNode)
        return nullptr;
    if (NodeBase* context = scriptNode->GetExecutionContext(false))
        return context;
    return scriptNode->GetRootContext(false);
}

OScenePeer::OScenePeer(Registry* r, NodeBase* s) : registry(r), scene(s) {}
OScenePeer::~OScenePeer() = default;

Namespace* OScenePeer::Names() const {
    return scene->GetNamespace(false);
}

MFGenericNode* SceneRootNodes(NodeBase* scene) {
    if (auto* root = dynamic_cast<RootNode*>(scene))
        return &root->GetChildren();
    if (auto* inlined = dynamic_cast<Inline*>(scene))
        return &inlined->GetContent();
    if (auto* instance = dynamic_cast<Proto*>(scene))
        return &instance->GetBody();
    return nullptr;
}

RootNode* SceneRoot(NodeBase* scene) {
    return scene ? dynamic_cast<RootNode*>(scene->GetRootContext(false)) : nullptr;
}

ONodePeer::ONodePeer(Registry* r, NodeBase* node) : registry(r) {
    if (IsWatched(node))
        m_plain = node;
    else
        m_held = node;
}
ONodePeer::~ONodePeer() = default;

void ONodePeer::Place() {
    NodeBase* node = Node();
    if (placed || !node)
        return;
    placed = true;
    if (node->GetParentCount() > 0)
        node->RemoveParent(node->GetParentFields().front());
}

OFieldPeer::OFieldPeer(Registry* r, NodeBase* owner, uint16_t i) : registry(r), index(i) {
    if (IsWatched(owner))
        m_plain = owner;
    else
        m_held = owner;
}
OFieldPeer::~OFieldPeer() = default;

NodeField* OFieldPeer::Field() const {
    NodeBase* owner = Owner();
    return owner ? owner->GetField(index) : nullptr;
}

int OFieldPeer::Access() const {
    NodeBase* owner = Owner();
    const NodeData* data = owner ? owner->GetNodeData() : nullptr;
    const FieldData* entry = data ? data->GetEntry(index) : nullptr;
    return entry ? entry->GetAccessCode() : -1;
}

bool OFieldPeer::Writable() const {
    NodeBase* owner = Owner();
    return owner && (owner->GetNodeType() == NodeTypeScript || Access() != AccessCode::OutputOnly);
}

bool OFieldPeer::OwnedByJavaScript() const {
    NodeBase* owner = Owner();
    return owner && owner->GetNodeType() == NodeTypeScript && IsWatched(owner);
}

void OFieldPeer::Deliver() const {
    NodeBase* owner = Owner();
    NodeField* field = Field();
    if (!owner || !field)
        return;
    if (OwnedByJavaScript()) {
        field->SendEvent();
        return;
    }
    // A listener the field tells may let go of this peer, and with it of the node.
    SPtr<NodeBase> keep(owner);
    owner->SetField(index, field);
}

void OFieldPeer::SendAndDeliver() const {
    NodeBase* owner = Owner();
    NodeField* field = Field();
    if (!owner || !field)
        return;
    if (OwnedByJavaScript() || !owner->HasInputHandler(index)) {
        field->SendEvent();
        return;
    }
    SPtr<NodeBase> keep(owner);
    owner->SetField(index, field);
}

ORoutePeer::ORoutePeer(Registry* r, Route* route)
    : registry(r), source(route->GetSourceNode()), sourceIndex(route->GetSourceIndex()),
      destination(route->GetDestinationNode()), destinationIndex(route->GetDestinationIndex()) {}
ORoutePeer::~ORoutePeer() = default;

Route* ORoutePeer::Find() const {
    NodeField* field = source ? source->GetField(sourceIndex) : nullptr;
    FieldRouteList* routes = field ? field->GetRouteList() : nullptr;
    for (size_t i = 0; routes && i < routes->GetRouteCount(); ++i) {
        Route* route = routes->GetRoute(i);
        if (route && route->GetDestinationNode() == destination.Get() &&
            route->GetDestinationIndex() == destinationIndex)
            return route;
    }
    return nullptr;
}

void ThrowPeerException(JNIEnv* env, const char* exception) {
    ThrowJavaException(env, exception);
}

jobject NewNodeObject(JNIEnv* env, Registry* registry, NodeBase* node, bool placed) {
    if (!node)
        return nullptr;
    const bool watched = IsWatched(node);
    auto* peer = new ONodePeer(registry, node);
    peer->placed = placed;
    const int32_t handle = AddNodePeer(peer, node, watched);
    if (node->GetNodeType() == NodeTypeProto)
        return NewPeerObject(env, "com.kelvra.sai.OProtoInstance", handle);
    const NodeData* data = node->GetNodeData();
    const std::string typed = "com.kelvra.sai.node.ONode" + (data ? data->GetName() : std::string());
    return NewPeerObject(env, typed.c_str(), handle);
}

jobject NewFieldObject(JNIEnv* env, Registry* registry, NodeBase* node, uint16_t index) {
    NodeField* field = node ? node->GetField(index) : nullptr;
    const char* className = field ? FieldClassName(field->GetType()) : nullptr;
    if (!className)
        return nullptr;
    const int32_t handle = AddNodePeer(new OFieldPeer(registry, node, index), node, IsWatched(node));
    return NewPeerObject(env, className, handle);
}

jobject NewSceneObject(JNIEnv* env, Registry* registry, NodeBase* scene) {
    if (!scene)
        return nullptr;
    return NewPeerObject(env, "com.kelvra.sai.OScene", AddPeer(new OScenePeer(registry, scene)));
}

jobject NewRouteObject(JNIEnv* env, Registry* registry, Route* route) {
    if (!route)
        return nullptr;
    return NewPeerObject(env, "com.kelvra.sai.ORoute", AddPeer(new ORoutePeer(registry, route)));
}

int32_t AddScriptPeer(NativeObjectBase* peer, NodeBase* scriptNode) {
    return AddNodePeer(peer, scriptNode, true);
}

void WatchJavaScriptNode(NodeBase* node) {
    std::lock_guard<std::mutex> lock(Watched().mutex);
    Watched().handles[node];
}

void ForgetJavaScriptNode(NodeBase* node) {
    std::vector<int32_t> handles;
    {
        std::lock_guard<std::mutex> lock(Watched().mutex);
        auto found = Watched().handles.find(node);
        if (found == Watched().handles.end())
            return;
        handles = std::move(found->second);
        Watched().handles.erase(found);
    }
    for (int32_t handle : handles)
        ReleasePeer(handle, LookUpPeer(handle));
}

} // namespace core
