#include <cstring>
#include <string>
#include <vector>

#include "app/sai/SAIHandlers.h"
#include "app/sai/SAIListeners.h"
#include "app/sai/SAIPageObject.h"
#include "core/fields/FieldCodes.h"
#include "core/fields/MF.h"
#include "core/fields/MFDouble.h"
#include "core/fields/SF.h"
#include "core/fields/SFDouble.h"
#include "core/fields/SFURL.h"
#include "core/math/Color3.h"
#include "core/math/Color4.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/math/Vec4.h"
#include "core/module/ModelExporterBase.h"
#include "core/module/ModuleBase.h"
#include "core/module/SPtr.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/FieldData.h"
#include "core/nodetable/NodeData.h"
#include "services/Registry.h"

namespace core {

static_assert(sizeof(Vec3<float>) == 12 && sizeof(Vec2<float>) == 8 && sizeof(Color3<float>) == 12);
static_assert(sizeof(Rotation4<float>) == 16 && sizeof(Vec4<float>) == 16 && sizeof(Color4<float>) == 16);

namespace {

// The field as the class of the type code, when it is one.
template <class F> F* SAIFieldAs(void* slot) {
    return dynamic_cast<F*>(static_cast<NodeField*>(slot));
}

template <class F> bool SAIReadSingle(void* field, void* destination) {
    auto* typed = SAIFieldAs<F>(field);
    if (!typed || !destination)
        return false;
    std::memcpy(destination, &typed->GetValue(), sizeof(typename F::ValueType));
    return true;
}

template <class F> bool SAIWriteSingle(void* field, const void* source) {
    auto* typed = SAIFieldAs<F>(field);
    if (!typed || !source)
        return false;
    std::memcpy(static_cast<void*>(&typed->GetValue()), source, sizeof(typename F::ValueType));
    return true;
}

template <class F> bool SAIReadList(void* field, void* destination) {
    auto* typed = SAIFieldAs<F>(field);
    if (!typed || !destination)
        return false;
    *static_cast<const void**>(destination) = &typed->GetValue();
    return true;
}

// The list is emptied without an event and takes the caller's elements one at a time, each announced: a
// listener hears the list grow to its new length. The elements are copied first: the caller's list may be
// this field's own or another's, which a listener called on an element may change.
template <class F> bool SAIWriteList(void* field, const void* source) {
    using Values = std::vector<typename F::ValueType>;
    auto* typed = SAIFieldAs<F>(field);
    if (!typed || !source)
        return false;
    const Values values = *static_cast<const Values*>(source);
    typed->Clear();
    for (const auto& value : values)
        typed->Append(value);
    return true;
}

bool SAIReadValue(int type, void* field, void* destination) {
    switch (type) {
    case FieldCode::SFBool: {
        auto* typed = SAIFieldAs<SF<bool>>(field);
        if (!typed || !destination)
            return false;
        *static_cast<uint8_t*>(destination) = typed->GetValue() ? 1 : 0;
        return true;
    }
    case FieldCode::SFFloat: return SAIReadSingle<SF<float>>(field, destination);
    case FieldCode::SFInt32: return SAIReadSingle<SF<int>>(field, destination);
    case FieldCode::SFTime: return SAIReadSingle<SF<double>>(field, destination);
    case FieldCode::SFDouble: return SAIReadSingle<SF<double, FieldCode::SFDouble>>(field, destination);
    case FieldCode::SFVec3f: return SAIReadSingle<SF<Vec3<float>>>(field, destination);
    case FieldCode::SFColor: return SAIReadSingle<SF<Color3<float>>>(field, destination);
    case FieldCode::SFVec2f: return SAIReadSingle<SF<Vec2<float>>>(field, destination);
    case FieldCode::SFRotation: return SAIReadSingle<SF<Rotation4<float>>>(field, destination);
    case FieldCode::SFVec4f: return SAIReadSingle<SF<Vec4<float>>>(field, destination);
    case FieldCode::SFColorRGBA: return SAIReadSingle<SF<Color4<float>>>(field, destination);
    case FieldCode::SFString: {
        auto* typed = SAIFieldAs<SF<std::string>>(field);
        if (!typed || !destination)
            return false;
        *static_cast<const char**>(destination) = typed->GetValue().c_str();
        return true;
    }
    case FieldCode::SFURL: {
        auto* typed = SAIFieldAs<SFURL>(field);
        if (!typed || !destination)
            return false;
        *static_cast<const char**>(destination) = typed->GetValue().url.c_str();
        return true;
    }
    case FieldCode::SFNode: {
        auto* typed = SAIFieldAs<SFGenericNode>(field);
        if (!typed || !destination)
            return false;
        *static_cast<NodeBase**>(destination) = typed->GetNode();
        return true;
    }
    case FieldCode::MFFloat: return SAIReadList<MF<float>>(field, destination);
    case FieldCode::MFTime: return SAIReadList<MF<double>>(field, destination);
    case FieldCode::MFString: return SAIReadList<MF<std::string>>(field, destination);
    case FieldCode::MFDouble: return SAIReadList<MF<double, FieldCode::MFDouble>>(field, destination);
    case FieldCode::MFNode: {
        auto* typed = SAIFieldAs<MFGenericNode>(field);
        if (!typed || !destination)
            return false;
        *static_cast<const void**>(destination) = &typed->GetNodes();
        return true;
    }
    default:
        return false;
    }
}

// A node the field may hold: never the field's owner or one of the owner's ancestors.
bool SAIAcceptsNode(SFGenericNode& field, NodeBase* node) {
    return !node || (!field.IsOwnerOrAncestor(node) && field.AcceptsNodeType(node->GetNodeType()));
}

bool SAIWriteValue(int type, void* field, const void* value) {
    switch (type) {
    case FieldCode::SFBool: {
        auto* typed = SAIFieldAs<SF<bool>>(field);
        if (!typed || !value)
            return false;
        typed->GetValue() = *static_cast<const uint8_t*>(value) != 0;
        return true;
    }
    case FieldCode::SFFloat: return SAIWriteSingle<SF<float>>(field, value);
    case FieldCode::SFInt32: return SAIWriteSingle<SF<int>>(field, value);
    case FieldCode::SFTime: return SAIWriteSingle<SF<double>>(field, value);
    case FieldCode::SFDouble: return SAIWriteSingle<SF<double, FieldCode::SFDouble>>(field, value);
    case FieldCode::SFVec3f: return SAIWriteSingle<SF<Vec3<float>>>(field, value);
    case FieldCode::SFColor: return SAIWriteSingle<SF<Color3<float>>>(field, value);
    case FieldCode::SFVec2f: return SAIWriteSingle<SF<Vec2<float>>>(field, value);
    case FieldCode::SFRotation: return SAIWriteSingle<SF<Rotation4<float>>>(field, value);
    case FieldCode::SFVec4f: return SAIWriteSingle<SF<Vec4<float>>>(field, value);
    case FieldCode::SFColorRGBA: return SAIWriteSingle<SF<Color4<float>>>(field, value);
    case FieldCode::SFString: {
        auto* typed = SAIFieldAs<SF<std::string>>(field);
        if (!typed || !value)
            return false;
        typed->GetValue() = *static_cast<const std::string*>(value);
        return true;
    }
    case FieldCode::SFURL: {
        auto* typed = SAIFieldAs<SFURL>(field);
        if (!typed || !value)
            return false;
        typed->GetValue() = UrlEntry(*static_cast<const std::string*>(value));
        return true;
    }
    case FieldCode::SFNode: {
        auto* typed = SAIFieldAs<SFGenericNode>(field);
        auto* node = static_cast<NodeBase*>(const_cast<void*>(value));
        if (!typed || !SAIAcceptsNode(*typed, node))
            return false;
        if (typed->GetNode() != node)
            typed->AssignNode(node);
        return true;
    }
    case FieldCode::MFFloat: return SAIWriteList<MF<float>>(field, value);
    case FieldCode::MFTime: return SAIWriteList<MF<double>>(field, value);
    case FieldCode::MFString: return SAIWriteList<MF<std::string>>(field, value);
    case FieldCode::MFDouble: return SAIWriteList<MF<double, FieldCode::MFDouble>>(field, value);
    default:
        return false;
    }
}

// Whether the field announces the stored value itself before its node takes it: a node field announces a new
// node as it takes it (and the node it holds already not at all), and a list each element it took.
bool SAIWriteAnnounces(int type) {
    switch (type) {
    case FieldCode::SFNode:
    case FieldCode::MFFloat:
    case FieldCode::MFTime:
    case FieldCode::MFString:
    case FieldCode::MFDouble:
        return false;
    default:
        return true;
    }
}

const FieldData* SAIDefinition(NodeBase* node, uint16_t index) {
    const NodeData* data = node ? node->GetNodeData() : nullptr;
    return data ? data->GetEntry(index) : nullptr;
}

std::string* SAIVrmlText(NodeBase* node) {
    auto* text = new std::string();
    Registry* registry = node ? Registry::From(node->GetBrowserContext()) : nullptr;
    SPtr<ModuleBase> module(registry ? registry->CreateLoader(kModuleModelExporter, std::string(), "vrml") : nullptr);
    if (auto* writer = dynamic_cast<ModelExporterBase*>(module.Get()))
        *text = writer->ExportToString(node, false);
    return text;
}

} // namespace

int32_t HandleSAIFieldMessage(uint32_t message, SAIRecord in, SAIRecord out) {
    switch (message) {
    case 45: {
        auto* node = SAIHandle<NodeBase>(in[2]);
        const uint16_t index = node ? node->GetFieldIndex(SAIString(in[1])) : kNoFieldIndex;
        SAIWrite<uint16_t>(out[2], index);
        if (index == kNoFieldIndex)
            return SAIResult::kNoSuchField;
        SAIWrite<NodeField*>(out[0], node->GetField(index));
        SAIWrite<const FieldData*>(out[1], SAIDefinition(node, index));
        return SAIResult::kOk;
    }
    case 47: {
        auto* node = SAIHandle<NodeBase>(in[0]);
        const std::string* name = nullptr;
        // The text lives in the node's namespace; the name map hands out copies, so keep one per node.
        static thread_local std::string lastName;
        if (node && node->GetNameId() != -1) {
            lastName = node->GetName();
            name = &lastName;
        }
        SAIWrite<const char*>(out[0], name ? name->c_str() : nullptr);
        return SAIResult::kOk;
    }
    case 48: {
        auto* node = SAIHandle<NodeBase>(in[0]);
        const NodeData* data = node ? node->GetNodeData() : nullptr;
        SAIWrite<const char*>(out[0], data ? data->GetName().c_str() : nullptr);
        return SAIResult::kOk;
    }
    case 49:
        SAIWrite<std::string*>(out[0], SAIVrmlText(SAIHandle<NodeBase>(in[1])));
        return SAIResult::kOk;
    case 50: {
        const auto* definition = SAIHandle<const FieldData>(in[0]);
        if (definition && definition->GetAccessCode() >= 0 && definition->GetAccessCode() <= 3)
            SAIWrite<int32_t>(out[0], definition->GetAccessCode());
        return SAIResult::kOk;
    }
    case 51: {
        const uint16_t index = SAIValue<uint16_t>(in[0], kNoFieldIndex);
        SAIFieldEventListenerRoute::Create(SAIHandle<NodeBase>(in[1]), index, SAIHandle<SAIPageObject>(in[4]),
                                           SAIHandle<SAIPageObject>(in[5]));
        return SAIResult::kOk;
    }
    case 52:
        RemoveSAIFieldListener(SAIHandle<NodeField>(in[0]), SAIHandle<SAIPageObject>(in[1]));
        return SAIResult::kOk;
    case 53: {
        if (SAIValue<int32_t>(in[2], -1) == AccessCode::InputOnly)
            return SAIResult::kRefused;
        return SAIReadValue(SAIValue<int32_t>(in[1], -1), in[0], out[0]) ? SAIResult::kOk : SAIResult::kRefused;
    }
    case 54: {
        if (SAIValue<int32_t>(in[2], -1) == AccessCode::OutputOnly)
            return SAIResult::kRefused;
        auto* field = SAIHandle<NodeField>(in[0]);
        const int32_t type = SAIValue<int32_t>(in[1], -1);
        if (!field || !SAIWriteValue(type, field, in[3]))
            return SAIResult::kRefused;
        if (SAIWriteAnnounces(type))
            field->SendEvent();
        SAIDeliverField(SAIHandle<NodeBase>(in[4]), in[5], field);
        return SAIResult::kOk;
    }
    case 55: {
        const FieldData* definition = SAIDefinition(SAIHandle<NodeBase>(in[0]), SAIValue<uint16_t>(in[1], kNoFieldIndex));
        if (!definition)
            return SAIResult::kNoSuchField;
        const int access = definition->GetAccessCode();
        SAIWrite<const char*>(out[0], definition->GetName().c_str());
        SAIWrite<int32_t>(out[1], access == 0 || access == 1 || access == 3 ? access : 2);
        SAIWrite<int32_t>(out[2], definition->GetTypeCode());
        return SAIResult::kOk;
    }
    case 56: {
        auto* node = SAIHandle<NodeBase>(in[0]);
        const NodeData* data = node ? node->GetNodeData() : nullptr;
        SAIWrite<int32_t>(out[0], data ? static_cast<int32_t>(data->GetEntryCount() % 65536) : 0);
        return SAIResult::kOk;
    }
    default:
        return SAIResult::kUnknownMessage;
    }
}

} // namespace core
