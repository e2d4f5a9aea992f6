#pragma once

#include <jni.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/module/SPtr.h"
#include "java/JavaSupport.h"
#include "java/PeerPool.h"

namespace core {

class MFGenericNode;
class Namespace;
class NodeBase;
class NodeField;
class Registry;
class Route;
class RootNode;

// The browser: works on its own scene (the scene its Script node sits in, which outlives the script and its
// peers), or on the world shown when it has none.
class OBrowserPeer final : public NativeObjectBase {
public:
    OBrowserPeer(Registry* registry, NodeBase* context);
    ~OBrowserPeer() override;
    Registry* registry;
    NodeBase* context;
};

// The scene a Script node's script works on: the Inline or prototype instance it sits in, whose DEF names,
// routes and root nodes are those of its own file or body, else its scene root.
NodeBase* ScriptSceneOf(NodeBase* scriptNode);

// The browser a Java handle names, or null with InvalidBrowserException pending.
OBrowserPeer* BrowserPeer(JNIEnv* env, jint handle);

// What a scene is made of, for a scene root (the world, a scene read for Java) or for an Inline or prototype
// instance standing for the scene of its file or body. The field that lists its root nodes: a root's
// children, an Inline's content, an instance's body.
MFGenericNode* SceneRootNodes(NodeBase* scene);
// The scene root that keeps what Java makes in the scene: the root itself, an Inline's content root, the root
// an instance lives in.
RootNode* SceneRoot(NodeBase* scene);

class OScenePeer final : public NativeObjectBase {
public:
    OScenePeer(Registry* registry, NodeBase* scene);
    ~OScenePeer() override;
    NodeBase* Scene() const { return scene.Get(); }
    Namespace* Names() const;
    MFGenericNode* RootNodes() const { return SceneRootNodes(scene.Get()); }
    RootNode* Root() const { return SceneRoot(scene.Get()); }
    Registry* registry;
    SPtr<NodeBase> scene;
};

// A node. The Script node of a running Java script is not held (the script's objects would keep its node
// alive for ever): its peers go when its engine goes.
class ONodePeer final : public NativeObjectBase {
public:
    ONodePeer(Registry* registry, NodeBase* node);
    ~ONodePeer() override;
    NodeBase* Node() const { return m_held ? m_held.Get() : m_plain; }
    // A node the scene made for Java hangs on a provisional link (to the scene's children, which do not list
    // it) until a write first puts it into a node field: that write drops the provisional link.
    void Place();
    Registry* registry;
    bool placed = true;

private:
    SPtr<NodeBase> m_held;
    NodeBase* m_plain = nullptr;
};

// One field of one node, by the node and the field's index.
class OFieldPeer final : public NativeObjectBase {
public:
    OFieldPeer(Registry* registry, NodeBase* owner, uint16_t index);
    ~OFieldPeer() override;
    NodeBase* Owner() const { return m_held ? m_held.Get() : m_plain; }
    NodeField* Field() const;
    int Access() const;
    // Whether Java may write it: a Script's own fields always, other nodes' fields unless outputOnly.
    bool Writable() const;
    // Whether the owner is a scene-access Java script. Such a script writes its own fields through these
    // peers and hears its inputs through its listeners on them, so it is never handed a field: that would
    // run its own code again for what it wrote itself.
    bool OwnedByJavaScript() const;
    // Completes a write stored quietly: a Java script's field sends its event; any other node, a Script in
    // another engine included, takes the field as a route delivers it, which sends the one event and runs
    // the node's handling (a script's function for the input).
    void Deliver() const;
    // Completes a value stored in place: announced by the node's handling where it takes input for the field,
    // else (a Java script's field, an output) by the field itself.
    void SendAndDeliver() const;
    Registry* registry;
    uint16_t index;

private:
    SPtr<NodeBase> m_held;
    NodeBase* m_plain = nullptr;
};

// A route, found again by its ends on every use: a route deleted meanwhile is simply not found.
class ORoutePeer final : public NativeObjectBase {
public:
    ORoutePeer(Registry* registry, Route* route);
    ~ORoutePeer() override;
    Route* Find() const;
    Registry* registry;
    SPtr<NodeBase> source;
    uint16_t sourceIndex;
    SPtr<NodeBase> destination;
    uint16_t destinationIndex;
};

// Java objects for engine objects (null for a null engine object or a missing class).
jobject NewNodeObject(JNIEnv* env, Registry* registry, NodeBase* node, bool placed = true);
jobject NewFieldObject(JNIEnv* env, Registry* registry, NodeBase* node, uint16_t index);
jobject NewSceneObject(JNIEnv* env, Registry* registry, NodeBase* scene);
jobject NewRouteObject(JNIEnv* env, Registry* registry, Route* route);

// Script nodes whose peers are not held, and the handles of those peers.
void WatchJavaScriptNode(NodeBase* node);
// Enters a peer that goes with the watched Script node.
int32_t AddScriptPeer(NativeObjectBase* peer, NodeBase* scriptNode);
// Releases every peer of the node; its handles name nothing afterwards.
void ForgetJavaScriptNode(NodeBase* node);

// Java numbers of access and field types (a URL is a text to Java), and the name of a field-type number.
int32_t ToJavaAccessType(int accessCode);
int32_t ToJavaFieldType(int typeCode);
// The Java numbers of one abstract node type code (a grouping node is also a bounded object).
std::vector<jint> JavaNodeTypeNumbers(int code);
const char* JavaFieldTypeName(int32_t number);
// Objects that only describe: a component at a level, a field of a node type or PROTO interface.
jobject NewComponentObject(JNIEnv* env, const std::string& name, int32_t level);
jobject NewFieldDefinitionObject(JNIEnv* env, const std::string& name, int accessCode, int typeCode);

// Whether the Java object is of the peer class that Java gets for the field's type.
bool JavaObjectServesField(JNIEnv* env, jobject object, const NodeField& field);

void ThrowPeerException(JNIEnv* env, const char* exception);
// The native rule: the peer of the handle as T, or a raised exception of the class and null.
template <class T> T* JavaPeer(JNIEnv* env, jint handle, const char* exception) {
    T* peer = PeerAs<T>(handle);
    if (!peer)
        ThrowPeerException(env, exception);
    return peer;
}

// Each adds the natives of its group's classes, by class.
void AddBrowserNatives(JavaClassNatives& classes);
// The browser's profile and component natives, in their place among the browser's.
std::vector<JavaNativeEntry> BrowserInfoNatives();
// The scene's natives with those below, in the order of the scene class's table, and the route's.
void AddSceneNatives(JavaClassNatives& classes);
// The scene's natives that live beside the file information and the declarations they read.
std::vector<JavaNativeEntry> SceneInfoNatives();
std::vector<JavaNativeEntry> SceneDeclarationNatives();
void AddNodeNatives(JavaClassNatives& classes);
void AddFieldNatives(JavaClassNatives& classes);
void AddListNatives(JavaClassNatives& classes);
void AddInfoNatives(JavaClassNatives& classes);
void AddProtoNatives(JavaClassNatives& classes);

// Loads a scene-access class by its dotted name; null when it is not there.
using JavaClassFinder = jclass (*)(JNIEnv* env, const char* dottedName);
// Registers the natives of all scene-access classes, class by class in a fixed order; the first class that
// cannot be loaded, or native that cannot be registered, ends it with false. Only a missing browser class is
// logged.
bool RegisterJavaNatives(JNIEnv* env, Registry* registry, JavaClassFinder find = FindJavaClass);

} // namespace core
