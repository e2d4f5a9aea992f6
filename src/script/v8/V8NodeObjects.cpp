#include "script/v8/V8NodeObjects.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/fields/CreateField.h"
#include "core/fields/FieldCodes.h"
#include "core/fields/NodeField.h"
#include "core/math/Vec3.h"
#include "core/module/ModelExporterBase.h"
#include "core/module/ModuleBase.h"
#include "core/module/SPtr.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/MFNodeDataType.h"
#include "core/nodetable/NodeCategories.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/FieldData.h"
#include "core/nodetable/NodeData.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "script/v8/V8ElementViews.h"
#include "script/v8/V8EngineWrapper.h"
#include "script/v8/V8FieldObjects.h"
#include "script/v8/V8SceneObjects.h"
#include "script/v8/V8SceneText.h"
#include "services/Registry.h"

namespace core {

namespace {

// The host's errors reach scripts as plain texts, not as Error objects.
void ThrowText(v8::Isolate* isolate, const std::string& text) {
    isolate->ThrowException(V8String(isolate, text));
}

// The node's field named as the script names it: the field itself, or its "set_" or "_changed" form.
uint16_t ScriptFieldIndex(NodeBase& node, const std::string& name) {
    uint16_t index = node.GetFieldIndex(name);
    if (index != kNoFieldIndex)
        return index;
    if (name.rfind("set_", 0) == 0)
        return node.GetFieldIndex(name.substr(4));
    const std::string suffix = "_changed";
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        return node.GetFieldIndex(name.substr(0, name.size() - suffix.size()));
    return kNoFieldIndex;
}

// The node class's own methods: every other name is one of the node's fields, or nothing.
bool IsNodeMethodName(v8::Isolate* isolate, v8::Local<v8::Name> property) {
    static constexpr const char* kMethods[] = {"getNodeName", "getName",       "getNodeType", "getFieldDefinitions",
                                               "toVRMLString", "toXMLString",  "getBBoxCenter", "getBBoxSize",
                                               "getDefName",   "getParentNodes", "toString"};
    v8::String::Utf8Value name(isolate, property);
    for (const char* method : kMethods)
        if (std::strcmp(*name, method) == 0)
            return true;
    return false;
}

// The node an SFNode object stands for now: its own node, or the one the field or list place it views
// holds at this moment.
NodeBase* NodeOfRecord(const V8ObjectRecord* record) {
    if (!record || record->typeCode != FieldCode::SFNode || !record->value)
        return nullptr;
    const V8FieldValue& value = *record->value;
    if (record->element >= 0) {
        // A place of a copy, or of the node's own list read without a copy.
        const NodeField* list = value.field ? value.field.get() : V8EngineWrapper::NodeListNow(value);
        if (!list || list->GetType() != FieldCode::MFNode)
            return nullptr;
        return static_cast<const MFGenericNode&>(*list).GetNode(static_cast<uint64_t>(record->element));
    }
    if (value.node || !value.writeBackNode)
        return value.node.Get();
    const NodeField* field = value.writeBackNode->GetField(value.writeBackIndex);
    return field && field->GetType() == FieldCode::SFNode ? static_cast<const SFGenericNode&>(*field).GetNode()
                                                           : nullptr;
}

NodeBase* NodeOfReceiver(v8::Local<v8::Object> object) {
    V8EngineWrapper::HandPendingWrites();
    return NodeOfRecord(V8EngineWrapper::RecordOf(object));
}

// The field of the receiver's node that the property names; null for none.
template <class Info>
NodeField* NamedField(v8::Local<v8::Name> property, const Info& info, NodeBase*& node, uint16_t& index) {
    node = NodeOfReceiver(info.This());
    if (!node || !property->IsString())
        return nullptr;
    v8::String::Utf8Value name(info.GetIsolate(), property);
    index = ScriptFieldIndex(*node, std::string(*name, static_cast<size_t>(name.length())));
    return index == kNoFieldIndex ? nullptr : node->GetField(index);
}

// The copies of node lists an engine's scripts read last. A list read again while no field may have
// changed and no script changed the copy is given the same copy: a loop that reads one element of a long
// list at a time (g.children[i]) copies the list once, not at every read.
struct ListReadCopy {
    const V8EngineWrapper* engine = nullptr;
    const NodeBase* node = nullptr;
    uint16_t index = 0;
    std::weak_ptr<V8FieldValue> value;
    // For a node list: the count of node list changes once the copy was made.
    uint64_t listChanges = 0;
};
constexpr size_t kListReadCopies = 8;
thread_local ListReadCopy t_listReadCopies[kListReadCopies];
thread_local size_t t_nextListReadCopy = 0;

ListReadCopy& ListReadCopyOf(const V8EngineWrapper& engine, const NodeBase& node, uint16_t index) {
    for (ListReadCopy& copy : t_listReadCopies)
        if (copy.engine == &engine && copy.node == &node && copy.index == index)
            return copy;
    ListReadCopy& copy = t_listReadCopies[t_nextListReadCopy];
    t_nextListReadCopy = (t_nextListReadCopy + 1) % kListReadCopies;
    copy = ListReadCopy{&engine, &node, index, {}};
    return copy;
}

// The copy still equals the field: no script wrote since, and no node list changed (the host hands nodes
// to a node's list without a script's write, as a call that loads a file into a field does).
std::shared_ptr<V8FieldValue> SharedListCopy(const ListReadCopy& copy, const NodeBase& node, const NodeField& field) {
    std::shared_ptr<V8FieldValue> value = copy.value.lock();
    if (!value || value->epoch != V8EngineWrapper::FieldEpoch() || value->pending || value->changedByScript ||
        !value->field || value->field->GetType() != field.GetType() || value->writeBackNode.Get() != &node)
        return nullptr;
    if (field.GetType() == FieldCode::MFNode && copy.listChanges != MFGenericNode::ListChanges())
        return nullptr;
    return value;
}

// The copy read last, which a new read may not share, lets go of its list when nothing of it is the script's
// own: it holds no change the node has not had and is read again from the node before any use. A loop that
// reads a long list afresh after each write then holds one list, not one per read until a collection.
void ReleaseUnsharedCopy(const ListReadCopy& copy) {
    std::shared_ptr<V8FieldValue> value = copy.value.lock();
    if (!value || value->pending || !value->field || value->epoch == V8EngineWrapper::FieldEpoch() ||
        value->field->GetType() == FieldCode::MFNode || !value->writeBackNode || V8ElementViews::Has(*value))
        return;
    const int code = value->field->GetType();
    std::unique_ptr<NodeField> empty(CreateField(code, value->writeBackNode.Get()));
    if (!empty)
        return;
    value->field = std::move(empty);
    value->epoch = 0;
}

void GetNodeField(v8::Local<v8::Name> property, const v8::PropertyCallbackInfo<v8::Value>& info) {
    NodeBase* node = nullptr;
    uint16_t index = kNoFieldIndex;
    if (!property->IsString() || IsNodeMethodName(info.GetIsolate(), property))
        return;
    NodeField* field = NamedField(property, info, node, index);
    if (!field) {
        info.GetReturnValue().SetUndefined();
        return;
    }
    V8EngineWrapper& engine = *V8EngineWrapper::RecordOf(info.This())->engine;
    auto value = NewFieldValue();
    const int code = field->GetType();
    const NodeData* data = node->GetNodeData();
    const FieldData* entry = data ? data->GetEntry(index) : nullptr;
    value->access = entry ? entry->GetAccessCode() : AccessCode::InputOutput;
    value->writeBackNode = node;
    value->writeBackIndex = index;
    value->epoch = V8EngineWrapper::FieldEpoch();
    if (code == FieldCode::SFNode) {
        // A view of the field: it stands for whatever node the field holds when it is used.
        if (!static_cast<SFGenericNode&>(*field).GetNode()) {
            info.GetReturnValue().SetNull();
            return;
        }
        v8::Local<v8::Object> view = engine.WrapValue(value, -1, FieldCode::SFNode);
        if (!view.IsEmpty())
            info.GetReturnValue().Set(view);
        return;
    }
    ListReadCopy* listCopy = field->IsSingleValued() ? nullptr : &ListReadCopyOf(engine, *node, index);
    if (listCopy) {
        if (std::shared_ptr<V8FieldValue> shared = SharedListCopy(*listCopy, *node, *field)) {
            v8::Local<v8::Value> result = FieldToV8(engine, shared);
            if (!result.IsEmpty() && !result->IsUndefined()) {
                info.GetReturnValue().Set(result);
                return;
            }
        }
        ReleaseUnsharedCopy(*listCopy);
    }
    // A copy that hands its changes back to the node and takes the node's field again before a use when it
    // may have changed (a single value at each use, a list or image once per change): the script never holds
    // the node's own field.
    value->field.reset(CreateField(code, code == FieldCode::SFNode || code == FieldCode::MFNode ? nullptr : node));
    v8::Local<v8::Value> result;
    if (value->field) {
        // A node list is taken only once a use needs the whole copy: its length and elements are read
        // from the node until then.
        if (code == FieldCode::MFNode) {
            value->unread = true;
            MarkNodeFieldCopy(*value);
        } else {
            CopyFieldValue(*value->field, *field);
        }
        result = FieldToV8(engine, value);
        if (listCopy) {
            listCopy->value = value;
            listCopy->listChanges = MFGenericNode::ListChanges();
        }
    }
    // Only a field of a type without a script class gives no value.
    if (result.IsEmpty() || result->IsUndefined()) {
        v8::String::Utf8Value name(info.GetIsolate(), property);
        ThrowText(info.GetIsolate(), "Type represented by " + std::string(*name, static_cast<size_t>(name.length())) +
                                         " not implemented yet!");
        return;
    }
    info.GetReturnValue().Set(result);
}

void SetNodeField(v8::Local<v8::Name> property, v8::Local<v8::Value> value,
                  const v8::PropertyCallbackInfo<v8::Value>& info) {
    NodeBase* node = nullptr;
    uint16_t index = kNoFieldIndex;
    if (!property->IsString() || IsNodeMethodName(info.GetIsolate(), property))
        return;
    // A name that is no field of the node is taken and dropped: nothing of the script's own sticks to a node.
    info.GetReturnValue().Set(value);
    NodeField* field = NamedField(property, info, node, index);
    if (!field)
        return;
    V8EngineWrapper& engine = *V8EngineWrapper::RecordOf(info.This())->engine;
    const int code = field->GetType();
    std::unique_ptr<NodeField> copy(
        CreateField(code, code == FieldCode::SFNode || code == FieldCode::MFNode ? nullptr : node));
    if (!copy)
        return;
    CopyFieldValue(*copy, *field);
    SPtr<NodeBase> keep(node);
    if (!AssignToField(engine, value, *copy)) {
        ThrowText(info.GetIsolate(), "Unable to set value");
        return;
    }
    // The conversion may have run the script's code: what it wrote through copies of the node's fields
    // reaches the node before this value does, and the field is looked up again. The views held of the
    // places of a list the new value changes let go of them first.
    V8EngineWrapper::HandPendingWrites();
    field = node->GetField(index);
    if (field && !field->IsSingleValued())
        DetachReplacedPlaces(*node, index, *field, *copy);
    // The node answers an event by changing other fields of its own (removeChildren shifts its children):
    // the views held of its lists keep what they show.
    const NodeData* data = node->GetNodeData();
    const FieldData* entry = data ? data->GetEntry(index) : nullptr;
    std::optional<V8HeldPlacesWatch> held;
    if (entry && entry->GetAccessCode() == AccessCode::InputOnly)
        held.emplace(*node, index, index);
    node->SetField(index, copy.get());
    if (held)
        held->DetachChanged();
    V8EngineWrapper::FieldsMayHaveChanged();
}


// "#DEF name", a line end, then the type name and "{}"; the empty text for no node.
void NodeToString(const v8::FunctionCallbackInfo<v8::Value>& info) {
    NodeBase* node = NodeOfReceiver(info.This());
    if (!node) {
        info.GetReturnValue().Set(v8::String::Empty(info.GetIsolate()));
        return;
    }
    const NodeData* data = node->GetNodeData();
    std::string text = node->GetName().empty() ? std::string() : "#DEF " + node->GetName() + "\n";
    text += (data ? data->GetName() : std::string()) + "{}";
    info.GetReturnValue().Set(V8String(info.GetIsolate(), text));
}

// The node's type ("Transform"); the DEF name is getDefName's.
void GetNodeName(const v8::FunctionCallbackInfo<v8::Value>& info) {
    NodeBase* node = NodeOfReceiver(info.This());
    const NodeData* data = node ? node->GetNodeData() : nullptr;
    if (data)
        info.GetReturnValue().Set(V8String(info.GetIsolate(), data->GetName()));
}

// The node written by the browser's scene writer for the format ("vrml" or "x3d"); undefined without a
// node or a writer.
template <bool Xml>
void NodeToSceneText(const v8::FunctionCallbackInfo<v8::Value>& info) {
    NodeBase* node = NodeOfReceiver(info.This());
    Registry* registry = node ? Registry::From(node->GetBrowserContext()) : nullptr;
    if (!registry)
        return;
    SPtr<ModuleBase> module(registry->CreateLoader(kModuleModelExporter, std::string(), Xml ? "x3d" : "vrml"));
    auto* writer = dynamic_cast<ModelExporterBase*>(module.Get());
    if (!writer)
        return;
    // Written no further than a script string holds: a large scene's text would take gigabytes.
    v8::Isolate* isolate = info.GetIsolate();
    std::string text;
    if (!writer->ExportToString(node, false, static_cast<size_t>(v8::String::kMaxLength), text)) {
        isolate->ThrowException(v8::Exception::RangeError(
            V8String(isolate, "The scene text is longer than a script string holds (" +
                                  std::to_string(v8::String::kMaxLength) + " characters)")));
        return;
    }
    info.GetReturnValue().Set(V8String(isolate, text));
}

void GetDefName(const v8::FunctionCallbackInfo<v8::Value>& info) {
    if (NodeBase* node = NodeOfReceiver(info.This()))
        info.GetReturnValue().Set(V8String(info.GetIsolate(), node->GetName()));
}

// The node's abstract type codes, in the node's own order.
void GetNodeType(const v8::FunctionCallbackInfo<v8::Value>& info) {
    v8::Isolate* isolate = info.GetIsolate();
    std::vector<int> types;
    if (NodeBase* node = NodeOfReceiver(info.This()))
        node->GetTypes(types);
    v8::Local<v8::Array> result = v8::Array::New(isolate, static_cast<int>(types.size()));
    for (size_t i = 0; i < types.size(); ++i) {
        if (result->Set(isolate->GetCurrentContext(), static_cast<uint32_t>(i), v8::Integer::New(isolate, types[i]))
                .IsNothing())
            return;
    }
    info.GetReturnValue().Set(result);
}

void GetFieldDefinitions(const v8::FunctionCallbackInfo<v8::Value>& info) {
    NodeBase* node = NodeOfReceiver(info.This());
    info.GetReturnValue().Set(
        FieldDefinitionsToV8(V8EngineWrapper::Current(info.GetIsolate()), node ? node->GetNodeData() : nullptr));
}

// The owners of the fields that hold the node, one position per holding field; a link from a scene root, or
// from a field without owner, leaves its position empty.
void GetParentNodes(const v8::FunctionCallbackInfo<v8::Value>& info) {
    v8::Isolate* isolate = info.GetIsolate();
    NodeBase* node = NodeOfReceiver(info.This());
    SPtr<NodeBase> keep(node);
    // The list is copied: wrapping a parent must not meet a list that changes under the walk. The script's
    // own copies of fields are no places.
    std::vector<NodeField*> links;
    if (node)
        for (NodeField* link : node->GetParentFields())
            if (!IsNodeFieldCopy(link))
                links.push_back(link);
    v8::Local<v8::Array> result = v8::Array::New(isolate, static_cast<int>(links.size()));
    if (node) {
        V8EngineWrapper& engine = V8EngineWrapper::Current(isolate);
        uint32_t position = 0;
        for (NodeField* link : links) {
            NodeBase* owner = link ? link->GetOwnerNode() : nullptr;
            if (owner && owner->GetNodeType() != NodeTypeRootNode) {
                v8::Local<v8::Object> parent = NodeObjectOf(engine, owner);
                if (!parent.IsEmpty() && result->Set(isolate->GetCurrentContext(), position, parent).IsNothing())
                    return;
            }
            ++position;
        }
    }
    info.GetReturnValue().Set(result);
}

// The node's bounds brought up to date, answered as a new SFVec3f.
template <bool Centre> void GetBounds(const v8::FunctionCallbackInfo<v8::Value>& info) {
    NodeBase* node = NodeOfReceiver(info.This());
    if (!node)
        return;
    SPtr<NodeBase> keep(node);
    node->UpdateBounds();
    Vec3<float> box;
    if (Centre)
        node->GetBBoxCenter(box);
    else
        node->GetBBoxSize(box);
    const double components[3] = {box.x, box.y, box.z};
    v8::Local<v8::Object> vector =
        V8NewNumericObject(*V8EngineWrapper::RecordOf(info.This())->engine, FieldCode::SFVec3f, components, 3);
    if (!vector.IsEmpty())
        info.GetReturnValue().Set(vector);
}

// new SFNode('node text'): the first node the classic text makes; an object standing for no node when it makes
// none.
void ConstructNode(const v8::FunctionCallbackInfo<v8::Value>& info) {
    v8::Isolate* isolate = info.GetIsolate();
    if (!info.IsConstructCall()) {
        isolate->ThrowException(v8::String::NewFromUtf8Literal(isolate, "Cannot call SFNode constructor as function"));
        return;
    }
    V8EngineWrapper& engine = V8EngineWrapper::Current(isolate);
    auto value = NewFieldValue();
    if (info.Length() > 0) {
        v8::String::Utf8Value text(isolate, info[0]);
        MFNodeDataType<NodeCategoryAnyNode> holder(engine.GetScriptNode());
        if (*text &&
            NodesFromSceneText(engine.GetScriptNode(), std::string(*text, static_cast<size_t>(text.length())),
                               holder, SceneTextReaders::Classic)) {
            const auto& nodes = holder.GetNodes();
            const auto first = std::find_if(nodes.begin(), nodes.end(), [](const SPtr<NodeBase>& node) { return node; });
            if (first != nodes.end())
                value->node = *first;
        }
    }
    engine.AttachRecord(info.This(), value, -1, FieldCode::SFNode);
}

} // namespace

void InstallNodeClass(V8EngineWrapper& engine, v8::Local<v8::ObjectTemplate> global,
                      v8::Local<v8::FunctionTemplate> base) {
    v8::Isolate* isolate = engine.GetIsolate();
    V8ClassData* classData = engine.GetClassData(FieldCode::SFNode);
    classData->typeCode = FieldCode::SFNode;
    v8::Local<v8::External> data = v8::External::New(isolate, classData);
    v8::Local<v8::FunctionTemplate> classTemplate = v8::FunctionTemplate::New(isolate, &ConstructNode, data);
    classTemplate->Inherit(base);
    classTemplate->SetClassName(v8::String::NewFromUtf8Literal(isolate, "SFNode"));
    v8::Local<v8::ObjectTemplate> instance = classTemplate->InstanceTemplate();
    instance->SetInternalFieldCount(1);
    instance->SetHandler(v8::NamedPropertyHandlerConfiguration(&GetNodeField, &SetNodeField));
    v8::Local<v8::ObjectTemplate> prototype = classTemplate->PrototypeTemplate();
    prototype->Set(isolate, "getNodeName", v8::FunctionTemplate::New(isolate, &GetNodeName, data));
    prototype->Set(isolate, "getNodeType", v8::FunctionTemplate::New(isolate, &GetNodeType, data));
    prototype->Set(isolate, "getFieldDefinitions", v8::FunctionTemplate::New(isolate, &GetFieldDefinitions, data));
    prototype->Set(isolate, "toVRMLString", v8::FunctionTemplate::New(isolate, &NodeToSceneText<false>, data));
    prototype->Set(isolate, "toXMLString", v8::FunctionTemplate::New(isolate, &NodeToSceneText<true>, data));
    prototype->Set(isolate, "getBBoxCenter", v8::FunctionTemplate::New(isolate, &GetBounds<true>, data));
    prototype->Set(isolate, "getBBoxSize", v8::FunctionTemplate::New(isolate, &GetBounds<false>, data));
    prototype->Set(isolate, "getDefName", v8::FunctionTemplate::New(isolate, &GetDefName, data));
    prototype->Set(isolate, "getParentNodes", v8::FunctionTemplate::New(isolate, &GetParentNodes, data));
    prototype->Set(isolate, "toString", v8::FunctionTemplate::New(isolate, &NodeToString, data));
    engine.SetClassTemplate(FieldCode::SFNode, classTemplate);
    engine.SetLazyGlobal(global, "SFNode", classTemplate);
}

v8::Local<v8::Object> NodeObjectOf(V8EngineWrapper& engine, NodeBase* node) {
    auto value = NewFieldValue();
    value->node = node;
    return engine.WrapValue(value, -1, FieldCode::SFNode);
}

v8::Local<v8::Value> NodeToV8(V8EngineWrapper& engine, NodeBase* node) {
    if (!node)
        return v8::Null(engine.GetIsolate());
    v8::Local<v8::Object> object = NodeObjectOf(engine, node);
    if (object.IsEmpty())
        return v8::Null(engine.GetIsolate());
    return object;
}

bool IsV8NodeObject(v8::Local<v8::Value> value) {
    V8ObjectRecord* record = V8EngineWrapper::RecordOf(value);
    return record && record->typeCode == FieldCode::SFNode && record->value;
}

bool V8NodeOf(v8::Local<v8::Value> value, NodeBase*& node) {
    V8ObjectRecord* record = V8EngineWrapper::RecordOf(value);
    if (!record || record->typeCode != FieldCode::SFNode || !record->value)
        return false;
    node = NodeOfRecord(record);
    return node != nullptr;
}

} // namespace core
