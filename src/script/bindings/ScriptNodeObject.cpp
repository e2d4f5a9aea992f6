#include "script/bindings/ScriptFieldObjects.h"

#include <memory>
#include <string>
#include <vector>

#include "core/fields/FieldCodes.h"
#include "core/fields/NodeField.h"
#include "core/math/Vec3.h"
#include "core/module/ModelExporterBase.h"
#include "core/module/ModuleBase.h"
#include "core/node/NodeBase.h"
#include "core/nodetable/FieldData.h"
#include "core/nodetable/NodeData.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "script/bindings/ScriptSceneObjects.h"
#include "script/ecma/ScriptFieldValues.h"
#include "script/ecma/ScriptHost.h"
#include "script/ecma/ScriptInterpreter.h"
#include "services/Registry.h"

namespace core {

namespace {

// VRML97 worlds read a node's computed bounds under the bbox names, whatever fields the node has.
bool ReadsComputedBounds(ScriptInterpreter& interpreter) {
    return interpreter.GetHost().GetCompatibilityVersion() < 2.3;
}

bool IsBoundsName(const std::string& name) {
    return name == "bboxCenter" || name == "bboxSize";
}

ScriptValue BoundsOf(NodeBase& node, bool centre) {
    SPtr<NodeBase> keep(&node);
    node.UpdateBounds();
    Vec3<float> box;
    if (centre)
        node.GetBBoxCenter(box);
    else
        node.GetBBoxSize(box);
    return ScriptValue::Object(new ScriptFieldValue(FieldCode::SFVec3f, {box.x, box.y, box.z}));
}

// The node as scene text of the format ("vrml" or "x3d"); undefined without a writer.
ScriptValue SceneTextOf(NodeBase* node, const char* format) {
    Registry* registry = node ? Registry::From(node->GetBrowserContext()) : nullptr;
    if (!registry)
        return ScriptValue();
    SPtr<ModuleBase> module(registry->CreateLoader(kModuleModelExporter, std::string(), format));
    auto* writer = dynamic_cast<ModelExporterBase*>(module.Get());
    return writer ? ScriptValue::String(writer->ExportToString(node, false)) : ScriptValue();
}

constexpr const char* kNodeMethods[] = {"getNodeName",  "getNodeType",   "getFieldDefinitions",
                                        "toVRMLString", "toXMLString",   "getBBoxCenter",
                                        "getBBoxSize",  "getDefName",    "getParentNodes"};

} // namespace

ScriptNodeObject::ScriptNodeObject(NodeBase* node) : m_node(node) {}

ScriptNodeObject::~ScriptNodeObject() = default;

std::string ScriptNodeObject::_TypeName() const {
    const NodeData* data = m_node ? m_node->GetNodeData() : nullptr;
    return data ? data->GetName() : std::string();
}

// "#DEF name", a line end, then the type name and "{}"; the empty text for no node.
std::string ScriptNodeObject::ToString() const {
    if (!m_node)
        return std::string();
    const std::string& name = m_node->GetName();
    return (name.empty() ? std::string() : "#DEF " + name + "\n") + _TypeName() + "{}";
}

uint16_t ScriptNodeObject::_FieldIndex(const std::string& name, bool changedForm) const {
    if (!m_node)
        return kNoFieldIndex;
    uint16_t index = m_node->GetFieldIndex(name);
    if (index == kNoFieldIndex && name.size() > 4 && name.rfind("set_", 0) == 0)
        index = m_node->GetFieldIndex(name.substr(4));
    const std::string suffix = "_changed";
    if (changedForm && index == kNoFieldIndex && name.size() > suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        index = m_node->GetFieldIndex(name.substr(0, name.size() - suffix.size()));
    return index;
}

bool ScriptNodeObject::HasMember(const std::string& name) const {
    return _FieldIndex(name, true) != kNoFieldIndex;
}

ScriptValue ScriptNodeObject::GetMemberFieldType(const std::string& name) const {
    const uint16_t index = _FieldIndex(name, true);
    const NodeData* data = index == kNoFieldIndex ? nullptr : m_node->GetNodeData();
    const FieldData* entry = data ? data->GetEntry(index) : nullptr;
    if (entry)
        return ScriptValue::Integer(entry->GetTypeCode());
    if (m_node && IsBoundsName(name))
        return ScriptValue::Integer(FieldCode::SFVec3f);
    return ScriptValue();
}

// An unknown member reads as undefined, without a message.
ScriptValue ScriptNodeObject::GetMember(ScriptInterpreter& interpreter, int, const std::string& name) {
    if (!m_node)
        return ScriptValue();
    if (IsBoundsName(name) && ReadsComputedBounds(interpreter))
        return BoundsOf(*m_node, name == "bboxCenter");
    const uint16_t index = _FieldIndex(name, true);
    NodeField* field = index == kNoFieldIndex ? nullptr : m_node->GetField(index);
    return field ? FieldToScriptValue(*field) : ScriptValue();
}

// The value goes to the node at once, as a route would deliver it; outputs and the _changed names take
// nothing.
void ScriptNodeObject::SetMember(ScriptInterpreter& interpreter, int, const std::string& name,
                                 const ScriptValue& value) {
    const uint16_t index = _FieldIndex(name, false);
    NodeField* field = index == kNoFieldIndex ? nullptr : m_node->GetField(index);
    const NodeData* data = field ? m_node->GetNodeData() : nullptr;
    const FieldData* entry = data ? data->GetEntry(index) : nullptr;
    if (!field || (entry && entry->GetAccessCode() == AccessCode::OutputOnly))
        return;
    std::unique_ptr<NodeField> converted;
    try {
        converted.reset(ScriptValueToField(value, field->GetType()));
    } catch (ScriptAbort& abort) {
        interpreter.Warning(abort.message);
        return;
    }
    if (converted)
        m_node->SetField(index, converted.get());
}

bool ScriptNodeObject::HasMethod(const std::string& name) const {
    for (const char* method : kNodeMethods)
        if (name == method)
            return true;
    return false;
}

ScriptValue ScriptNodeObject::CallMethod(ScriptInterpreter& interpreter, int, const std::string& name,
                                         const ScriptArguments&) {
    if (name == "toVRMLString")
        return SceneTextOf(m_node.Get(), "vrml");
    if (name == "toXMLString")
        return SceneTextOf(m_node.Get(), "x3d");
    if (name == "getFieldDefinitions") {
        std::vector<ScriptValue> definitions;
        const NodeData* data = m_node ? m_node->GetNodeData() : nullptr;
        for (size_t i = 0; data && i < data->GetEntryCount(); ++i)
            if (const FieldData* entry = data->GetEntry(static_cast<uint16_t>(i)))
                definitions.push_back(ScriptValue::Object(new ScriptFieldDefinitionObject(
                    entry->GetName(), ScriptFieldDefinitionObject::AccessTypeOf(entry->GetAccessCode()),
                    entry->GetTypeCode())));
        return ScriptValue::Object(new ScriptNamedArray(ScriptSceneTypeCode::FieldDefinitionArray,
                                                        "FieldDefinitionArray", std::move(definitions)));
    }
    if (!HasMethod(name)) {
        const std::string& defName = m_node ? m_node->GetName() : std::string();
        const std::string subject = !m_node ? std::string("Node")
                                            : _TypeName() + (defName.empty() ? std::string() : " " + defName);
        interpreter.Warning(subject + " does not have a method called " + name);
        return ScriptValue();
    }
    if (!m_node)
        return ScriptValue();
    if (name == "getNodeName")
        return ScriptValue::String(_TypeName());
    if (name == "getDefName")
        return ScriptValue::String(m_node->GetName());
    if (name == "getBBoxCenter" || name == "getBBoxSize")
        return BoundsOf(*m_node, name == "getBBoxCenter");
    if (name == "getNodeType") {
        std::vector<int> types;
        m_node->GetTypes(types);
        std::vector<ScriptValue> codes;
        for (int type : types)
            codes.push_back(ScriptValue::Integer(type));
        return ScriptValue::Object(new ScriptFieldArray(FieldCode::MFInt32, std::move(codes)));
    }
    // getParentNodes: the owners of the fields that hold the node, scene roots left out.
    std::vector<ScriptValue> parents;
    const std::vector<NodeField*> links(m_node->GetParentFields().begin(), m_node->GetParentFields().end());
    for (NodeField* link : links) {
        NodeBase* owner = link ? link->GetOwnerNode() : nullptr;
        const NodeData* data = owner ? owner->GetNodeData() : nullptr;
        if (owner && !(data && data->GetTypeNumber() == NodeTypeRootNode))
            parents.push_back(ScriptValue::Object(new ScriptNodeObject(owner)));
    }
    return ScriptValue::Object(new ScriptFieldArray(FieldCode::MFNode, std::move(parents)));
}

void ScriptNodeObject::GetKeys(std::vector<ScriptValue>& keys) const {
    const NodeData* data = m_node ? m_node->GetNodeData() : nullptr;
    for (size_t i = 0; data && i < data->GetEntryCount(); ++i)
        if (const FieldData* entry = data->GetEntry(static_cast<uint16_t>(i)))
            keys.push_back(ScriptValue::String(entry->GetName()));
}

bool ScriptNodeObject::Equals(const ScriptValue& other) const {
    auto* object = dynamic_cast<const ScriptNodeObject*>(other.GetObject());
    return object && object->m_node.Get() == m_node.Get();
}

} // namespace core
