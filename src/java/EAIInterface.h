#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/module/SPtr.h"
#include "java/JniTypes.h"

namespace core {

class NodeBase;
class NodeField;
class Registry;

// Hosts one Script node's Java class of the VRML form (a subclass of vrml.node.Script): makes the script
// object, calls it in the frame and carries out on the scene what its natives ask for. The script knows nodes
// by ids in the host's node table and reaches the host by its script interface id.
class EAIInterface {
public:
    EAIInterface(NodeBase* scriptNode, Registry* registry);
    ~EAIInterface();
    EAIInterface(const EAIInterface&) = delete;
    EAIInterface& operator=(const EAIInterface&) = delete;

    // True when the script object exists, knows its browser and its Script node, and ran its initialize.
    bool CreateScriptObject(JNIEnv* env, const std::string& classPath, const std::string& className);
    // A method of the script without arguments; false when there is none. An exception it raises is logged
    // and cleared.
    bool CallScriptMethod(JNIEnv* env, const char* name);
    // Tells the script that its field of that name received an event; false when the script class lacks
    // the means. An exception it raises is logged and cleared.
    bool DispatchEvent(JNIEnv* env, const std::string& fieldName);
    bool ReleaseScriptObject(JNIEnv* env);

    Registry* GetRegistry() const { return m_registry; }
    NodeBase* GetScriptNode() const { return m_scriptNode; }
    // The script interface id; -1 until the script object was made.
    int32_t GetId() const { return m_id; }

    // The node table: every node handed to the script gets a new id. The entries hold their nodes (all but
    // the Script node itself, which holds this host), so an id never reaches a deleted node.
    int32_t AddNode(NodeBase* node);
    NodeBase* GetNode(int32_t id) const;

    void ReplaceWorld(const std::vector<int32_t>& nodes);
    std::vector<int32_t> CreateVrmlFromString(const std::string& text);
    void CreateVrmlFromURL(const std::vector<std::string>& urls, int32_t node, const std::string& eventName);
    void AddRoute(int32_t from, const std::string& fromField, int32_t to, const std::string& toField);
    void DeleteRoute(int32_t from, const std::string& fromField, int32_t to, const std::string& toField);
    void LoadURL(const std::vector<std::string>& urls, const std::vector<std::string>& parameters);
    void Print(const std::string& text);

    // Kind 0 eventIn, 1 eventOut, 2 exposedField, 3 field: the index when the field exists with such
    // access, else -1; kind 4: the index by name alone (0xFFFF when there is none).
    int GetFieldId(int32_t node, const std::string& name, int kind) const;
    int GetFieldType(int32_t node, int index) const;
    std::string GetNodeType(int32_t node) const;
    // The node's field at the index when its description has exactly that type code, else null.
    NodeField* GetTypedField(int32_t node, int index, int typeCode) const;
    // Hands a value of the field's type to the node at the index, as a route delivers an event; the Script
    // node's own fields take the value and send their event.
    void SetTypedField(int32_t node, int index, NodeField& value);

private:
    struct Entry {
        SPtr<NodeBase> held;
        NodeBase* plain = nullptr;
    };
    std::string _BaseUrl() const;
    bool _ReportException(JNIEnv* env, const std::string& line);

    NodeBase* m_scriptNode;
    Registry* m_registry;
    int32_t m_id = -1;
    jobject m_script = nullptr;
    std::vector<Entry> m_nodes;
    std::vector<SPtr<NodeBase>> m_kept;
};

// The host of a script interface id, or null; -1 names the live host with the lowest id. An id carries its
// slot's generation, so the id of a host that is gone names nothing, even once another host has the slot.
EAIInterface* GetEAIInterface(int32_t id);
// The Registry of the host of the id, read under the table's lock (null when the id names no host).
Registry* GetEAIRegistry(int32_t id);

// Registers the natives of vrml.Browser and vrml.BaseNode; false when a class or a native is missing.
bool RegisterVrmlNatives(JNIEnv* env);

} // namespace core
