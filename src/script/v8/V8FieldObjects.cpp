#include "script/v8/V8FieldObjects.h"

#include <cstdio>
#include <unordered_set>

#include "core/fields/CreateField.h"
#include "core/fields/FieldCodes.h"
#include "core/fields/MFString.h"
#include "core/fields/MFURL.h"
#include "core/fields/PixelImage.h"
#include "core/fields/SFDouble.h"
#include "core/fields/SFURL.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/FieldData.h"
#include "core/nodetable/NodeData.h"
#include "script/v8/V8EngineWrapper.h"
#include "script/v8/V8FieldSupport.h"
#include "script/v8/V8ImageObject.h"
#include "script/v8/V8NodeObjects.h"

namespace core {

namespace v8field {

// Components of a value, or of one element, as doubles; false when the element is gone.
bool ReadComponents(NodeField* field, int64_t element, int code, double* out, int& count) {
    bool ok = false;
    count = 0;
    if (!field)
        return false;
    WithNumericType(code, [&]<class T>() {
        const T* value = ValueOf<T>(*field, element);
        if (!value)
            return;
        count = V8Arity<T>::value;
        for (int i = 0; i < count; ++i)
            out[i] = static_cast<double>((*value)[i]);
        ok = true;
    });
    return ok;
}

bool WriteComponents(NodeField* field, int64_t element, int code, const double* in, int first, int count) {
    bool ok = false;
    if (!field)
        return false;
    WithNumericType(code, [&]<class T>() {
        T* value = ValueOf<T>(*field, element);
        if (!value || first < 0 || first + count > V8Arity<T>::value)
            return;
        using S = typename V8Arity<T>::Scalar;
        for (int i = 0; i < count; ++i)
            (*value)[first + i] = static_cast<S>(in[i]);
        if constexpr (V8Arity<T>::value >= 9)
            value->kind = 0;
        ok = true;
    });
    return ok;
}

// The record's field. A copy of another node's single value takes that field's value again first: it stands
// for the node's field, which may have changed since it was read.
NodeField* LiveField(const V8ObjectRecord& record) {
    V8FieldValue* value = record.value.get();
    if (!value || !value->field)
        return nullptr;
    if (value->writeBackNode && record.element < 0 && value->field->IsSingleValued()) {
        const NodeField* current = value->writeBackNode->GetField(value->writeBackIndex);
        if (current && current->GetType() == value->field->GetType())
            CopyFieldValue(*value->field, *current);
    }
    return value->field.get();
}

bool ReadComponents(const V8ObjectRecord& record, double* out, int& count) {
    return ReadComponents(LiveField(record), record.element, record.typeCode, out, count);
}

bool WriteComponents(V8ObjectRecord& record, const double* in, int first, int count) {
    return WriteComponents(LiveField(record), record.element, record.typeCode, in, first, count);
}

V8ObjectRecord* ComponentsOf(v8::Local<v8::Value> value, int code, double* out) {
    V8ObjectRecord* record = V8EngineWrapper::RecordOf(value);
    int count = 0;
    return record && record->typeCode == code && ReadComponents(*record, out, count) ? record : nullptr;
}

std::string FormatNumber(double value) {
    char text[40];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}

std::string Utf8(v8::Isolate* isolate, v8::Local<v8::Value> value) {
    v8::String::Utf8Value text(isolate, value);
    return *text ? std::string(*text, static_cast<size_t>(text.length())) : std::string();
}

void Throw(v8::Isolate* isolate, const char* text) {
    isolate->ThrowException(V8String(isolate, text));
}

void ThrowRange(v8::Isolate* isolate, const char* text) {
    isolate->ThrowException(v8::Exception::RangeError(V8String(isolate, text)));
}

V8ClassData& ClassDataOf(const v8::Local<v8::Value>& data) {
    return *static_cast<V8ClassData*>(data.As<v8::External>()->Value());
}

V8ObjectRecord* ReceiverOf(const v8::FunctionCallbackInfo<v8::Value>& info, const V8ClassData& data) {
    V8ObjectRecord* record = V8EngineWrapper::RecordOf(info.This());
    // An object with no value of the class (the class's prototype, or one of another class that took the
    // method over) reaches nothing and answers undefined.
    return record && record->typeCode == data.typeCode ? record : nullptr;
}

std::string ComponentsText(NodeField* field, int64_t element, int code) {
    double components[16];
    int count = 0;
    if (!ReadComponents(field, element, code, components, count))
        return std::string();
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += ' ';
        text += FormatNumber(components[i]);
    }
    return text;
}

std::string StringOf(v8::Isolate* isolate, v8::Local<v8::Value> value) {
    std::string text = Utf8(isolate, value);
    // Field strings end at the first NUL, as they do everywhere else in the scene.
    const size_t nul = text.find('\0');
    if (nul != std::string::npos)
        text.resize(nul);
    return text;
}

} // namespace v8field

using namespace v8field;

namespace {

// The field base class: what every field object answers about the field it stands for. An element stands for
// its list: the value's own copy, or the node's list itself for a place of a list read without a copy.
V8FieldValue* BaseValueOf(const v8::FunctionCallbackInfo<v8::Value>& info, const NodeField*& field) {
    V8ObjectRecord* record = V8EngineWrapper::RecordOf(info.This());
    if (!record || !record->value)
        return nullptr;
    V8FieldValue& value = *record->value;
    field = value.field ? value.field.get() : record->element >= 0 ? V8EngineWrapper::NodeListNow(value) : nullptr;
    return field ? &value : nullptr;
}

V8FieldValue* BaseValueOf(const v8::FunctionCallbackInfo<v8::Value>& info) {
    const NodeField* field = nullptr;
    return BaseValueOf(info, field);
}

void FieldGetName(const v8::FunctionCallbackInfo<v8::Value>& info) {
    V8FieldValue* value = BaseValueOf(info);
    if (!value)
        return;
    std::string name = value->scriptFieldName;
    if (name.empty() && value->writeBackNode) {
        const NodeData* data = value->writeBackNode->GetNodeData();
        const FieldData* entry = data ? data->GetEntry(value->writeBackIndex) : nullptr;
        if (!entry)
            return;
        name = entry->GetName();
    }
    if (name.empty())
        return;
    info.GetReturnValue().Set(V8String(info.GetIsolate(), name));
}

void FieldGetType(const v8::FunctionCallbackInfo<v8::Value>& info) {
    const NodeField* field = nullptr;
    if (BaseValueOf(info, field))
        info.GetReturnValue().Set(field->GetType());
}

void FieldIsReadable(const v8::FunctionCallbackInfo<v8::Value>& info) {
    if (V8FieldValue* value = BaseValueOf(info))
        info.GetReturnValue().Set(value->access == AccessCode::InputOnly || value->access == AccessCode::InputOutput);
}

void FieldIsWritable(const v8::FunctionCallbackInfo<v8::Value>& info) {
    if (V8FieldValue* value = BaseValueOf(info))
        info.GetReturnValue().Set(value->access == AccessCode::OutputOnly || value->access == AccessCode::InputOutput);
}

void FieldCallbackNoOp(const v8::FunctionCallbackInfo<v8::Value>&) {}

// Scripts see these values as primitives; the classes exist to name the field types, and refuse construction.

struct ValueClass {
    int code;
    const char* name;
    const char* refusal;
};

constexpr ValueClass kValueClasses[] = {
    {FieldCode::SFBool, "SFBool", "No constructor for SFBool"},
    {FieldCode::SFDouble, "SFDouble", "No constructor for SFDouble"},
    {FieldCode::SFFloat, "SFFloat", "No constructor for SFFloat"},
    {FieldCode::SFInt32, "SFInt32", "No constructor for SFInt32"},
    {FieldCode::SFString, "SFString", "No constructor for SFString"},
    {FieldCode::SFTime, "SFTime", "No constructor for SFTime"},
};

void ConstructValue(const v8::FunctionCallbackInfo<v8::Value>& info) {
    V8ClassData& data = ClassDataOf(info.Data());
    if (!EngineForConstruction(info))
        return;
    for (const ValueClass& entry : kValueClasses) {
        if (entry.code == data.typeCode)
            Throw(info.GetIsolate(), entry.refusal);
    }
}

// The text of a value object's field; undefined for an object that carries none (the prototype).
void ValueToString(const v8::FunctionCallbackInfo<v8::Value>& info) {
    V8ObjectRecord* record = V8EngineWrapper::RecordOf(info.This());
    if (!record || !record->value || !record->value->field)
        return;
    NodeField& field = *record->value->field;
    std::string text;
    if (record->element >= 0) {
        const auto index = static_cast<size_t>(record->element);
        if (field.GetType() == FieldCode::MFString && index < static_cast<MFString&>(field).GetValue().size())
            text = static_cast<MFString&>(field).GetValue()[index];
        else if (field.GetType() == FieldCode::MFURL && index < static_cast<MFURL&>(field).GetValue().size())
            text = static_cast<MFURL&>(field).GetValue()[index].url;
        else
            return;
    } else {
        switch (field.GetType()) {
        case FieldCode::SFBool: text = static_cast<SF<bool>&>(field).GetValue() ? "TRUE" : "FALSE"; break;
        case FieldCode::SFFloat: text = FormatNumber(static_cast<SF<float>&>(field).GetValue()); break;
        case FieldCode::SFTime: text = FormatNumber(static_cast<SF<double>&>(field).GetValue()); break;
        case FieldCode::SFDouble: text = FormatNumber(static_cast<SFDouble&>(field).GetValue()); break;
        case FieldCode::SFInt32: text = std::to_string(static_cast<SF<int>&>(field).GetValue()); break;
        case FieldCode::SFString: text = static_cast<SF<std::string>&>(field).GetValue(); break;
        case FieldCode::SFURL: text = static_cast<SFURL&>(field).GetValue().url; break;
        default: return;
        }
    }
    info.GetReturnValue().Set(V8String(info.GetIsolate(), text));
}

void InstallValueClass(V8EngineWrapper& engine, v8::Local<v8::ObjectTemplate> global,
                       v8::Local<v8::FunctionTemplate> base, const ValueClass& entry) {
    v8::Local<v8::External> data;
    v8::Local<v8::FunctionTemplate> classTemplate = NewFieldClass(engine, base, entry.code, entry.name, &ConstructValue, data);
    SetMethod(engine.GetIsolate(), classTemplate->PrototypeTemplate(), "toString", &ValueToString, data);
    engine.SetClassTemplate(entry.code, classTemplate);
    engine.SetLazyGlobal(global, entry.name, classTemplate);
}

} // namespace

V8EngineWrapper* EngineForConstruction(const v8::FunctionCallbackInfo<v8::Value>& info) {
    if (!info.IsConstructCall()) {
        Throw(info.GetIsolate(), "Cannot call constructor as function");
        return nullptr;
    }
    return &V8EngineWrapper::Current(info.GetIsolate());
}

std::shared_ptr<V8FieldValue> NewFieldValue(V8EngineWrapper& engine, int typeCode) {
    auto value = NewFieldValue();
    const bool nodes = typeCode == FieldCode::SFNode || typeCode == FieldCode::MFNode;
    value->field.reset(CreateField(typeCode, nodes ? nullptr : engine.GetScriptNode()));
    return value;
}

void SetMethod(v8::Isolate* isolate, v8::Local<v8::ObjectTemplate> prototype, const char* name,
               v8::FunctionCallback callback, v8::Local<v8::Value> data) {
    prototype->Set(isolate, name, v8::FunctionTemplate::New(isolate, callback, data));
}

// A field class bound to its type's record, inheriting the field base, whose instances hold one native value.
v8::Local<v8::FunctionTemplate> NewFieldClass(V8EngineWrapper& engine, v8::Local<v8::FunctionTemplate> base, int code,
                                              const char* name, v8::FunctionCallback constructor,
                                              v8::Local<v8::External>& data) {
    v8::Isolate* isolate = engine.GetIsolate();
    V8ClassData* classData = engine.GetClassData(code);
    classData->typeCode = code;
    data = v8::External::New(isolate, classData);
    v8::Local<v8::FunctionTemplate> classTemplate = v8::FunctionTemplate::New(isolate, constructor, data);
    classTemplate->Inherit(base);
    classTemplate->SetClassName(V8String(isolate, name));
    classTemplate->InstanceTemplate()->SetInternalFieldCount(1);
    return classTemplate;
}

void CopyFieldValue(NodeField& target, const NodeField& source) {
    if (&target == &source)
        return;
    if (target.GetType() == FieldCode::SFNode && source.GetType() == FieldCode::SFNode)
        static_cast<SFGenericNode&>(target).CopyValue(static_cast<const SFGenericNode&>(source));
    else if (target.GetType() == FieldCode::MFNode && source.GetType() == FieldCode::MFNode)
        static_cast<MFGenericNode&>(target).CopyValue(static_cast<const MFGenericNode&>(source));
    else
        target.Assign(source, nullptr);
}

v8::Local<v8::String> V8String(v8::Isolate* isolate, std::string_view text) {
    v8::Local<v8::String> string;
    // A length past the limit, or one that does not fit an int, would end the process in V8.
    if (text.size() <= static_cast<size_t>(v8::String::kMaxLength) &&
        v8::String::NewFromUtf8(isolate, text.data(), v8::NewStringType::kNormal, static_cast<int>(text.size()))
            .ToLocal(&string))
        return string;
    const std::string message = "A text of " + std::to_string(text.size()) +
                                " bytes is longer than a script string holds (" +
                                std::to_string(v8::String::kMaxLength) + " characters)";
    isolate->ThrowException(v8::Exception::RangeError(
        v8::String::NewFromUtf8(isolate, message.data(), v8::NewStringType::kNormal, static_cast<int>(message.size()))
            .ToLocalChecked()));
    return v8::String::Empty(isolate);
}

std::string V8TextOf(v8::Isolate* isolate, v8::Local<v8::Value> value) {
    return Utf8(isolate, value);
}

v8::Local<v8::Value> NodeListToV8(V8EngineWrapper& engine, const std::vector<SPtr<NodeBase>>& nodes) {
    std::shared_ptr<V8FieldValue> value = NewFieldValue(engine, FieldCode::MFNode);
    auto* list = static_cast<MFGenericNode*>(value->field.get());
    if (!list)
        return v8::Undefined(engine.GetIsolate());
    for (const SPtr<NodeBase>& node : nodes)
        if (node)
            list->AddNode(node.Get());
    return FieldToV8(engine, value);
}

bool IsPlainFieldType(int typeCode) {
    switch (typeCode) {
    case FieldCode::SFBool:
    case FieldCode::SFFloat:
    case FieldCode::SFTime:
    case FieldCode::SFDouble:
    case FieldCode::SFInt32:
    case FieldCode::SFString:
    case FieldCode::SFURL:
        return true;
    default:
        return false;
    }
}

void InstallFieldClasses(V8EngineWrapper& engine, v8::Local<v8::ObjectTemplate> global) {
    v8::Isolate* isolate = engine.GetIsolate();
    v8::Local<v8::FunctionTemplate> base = v8::FunctionTemplate::New(isolate);
    v8::Local<v8::ObjectTemplate> baseMethods = base->PrototypeTemplate();
    v8::Local<v8::External> data = engine.GetData();
    SetMethod(isolate, baseMethods, "getName", &FieldGetName, data);
    SetMethod(isolate, baseMethods, "getType", &FieldGetType, data);
    SetMethod(isolate, baseMethods, "isReadable", &FieldIsReadable, data);
    SetMethod(isolate, baseMethods, "isWritable", &FieldIsWritable, data);
    SetMethod(isolate, baseMethods, "addFieldCallback", &FieldCallbackNoOp, data);
    SetMethod(isolate, baseMethods, "removeFieldCallback", &FieldCallbackNoOp, data);
    for (const ValueClass& entry : kValueClasses)
        InstallValueClass(engine, global, base, entry);
    InstallNumericClasses(engine, global, base);
    InstallImageClass(engine, global, base);
    InstallMultipleClasses(engine, global, base);
    // An MFURL value is shown by the MFString class.
    engine.SetClassTemplate(FieldCode::MFURL, engine.GetClassTemplate(FieldCode::MFString));
    engine.SetLazyGlobal(global, "Matrix3", engine.GetClassTemplate(FieldCode::SFMatrix3f));
    engine.SetLazyGlobal(global, "Matrix4", engine.GetClassTemplate(FieldCode::SFMatrix4f));
    engine.SetLazyGlobal(global, "VrmlMatrix", engine.GetClassTemplate(FieldCode::SFMatrix4f));
    InstallNodeClass(engine, global, base);
}

v8::Local<v8::Value> FieldToV8(V8EngineWrapper& engine, const std::shared_ptr<V8FieldValue>& value, int64_t element) {
    v8::Isolate* isolate = engine.GetIsolate();
    if (!value || !value->field)
        return v8::Undefined(isolate);
    NodeField& field = *value->field;
    if (element >= 0)
        return ElementToV8(engine, value, static_cast<uint64_t>(element));
    switch (field.GetType()) {
    case FieldCode::SFBool: return v8::Boolean::New(isolate, static_cast<SF<bool>&>(field).GetValue());
    case FieldCode::SFFloat: return v8::Number::New(isolate, static_cast<SF<float>&>(field).GetValue());
    case FieldCode::SFTime: return v8::Number::New(isolate, static_cast<SF<double>&>(field).GetValue());
    case FieldCode::SFDouble: return v8::Number::New(isolate, static_cast<SFDouble&>(field).GetValue());
    case FieldCode::SFInt32: return v8::Integer::New(isolate, static_cast<SF<int>&>(field).GetValue());
    case FieldCode::SFString: {
        return V8String(isolate, static_cast<SF<std::string>&>(field).GetValue());
    }
    case FieldCode::SFURL: {
        std::string text;
        CopyUrlToString(field, text);
        return V8String(isolate, text);
    }
    case FieldCode::SFNode:
        return NodeToV8(engine, static_cast<SFGenericNode&>(field).GetNode());
    default: break;
    }
    v8::Local<v8::Object> object = engine.WrapValue(value, -1, field.GetType());
    if (object.IsEmpty())
        return v8::Undefined(isolate);
    return object;
}

v8::Local<v8::Value> FieldCopyToV8(V8EngineWrapper& engine, const NodeField& field, int access,
                                   bool standsForField) {
    std::shared_ptr<V8FieldValue> value = NewFieldValue(engine, field.GetType());
    value->access = access;
    if (!value->field)
        return v8::Undefined(engine.GetIsolate());
    CopyFieldValue(*value->field, field);
    if (standsForField)
        MarkNodeFieldCopy(*value);
    return FieldToV8(engine, value);
}

namespace {

thread_local std::unordered_set<const NodeField*> t_nodeFieldCopies;

} // namespace

V8FieldValue::~V8FieldValue() {
    if (nodeCopy)
        t_nodeFieldCopies.erase(field.get());
}

void MarkNodeFieldCopy(V8FieldValue& value) {
    const int type = value.field ? value.field->GetType() : FieldCode::NoType;
    if (value.nodeCopy || (type != FieldCode::SFNode && type != FieldCode::MFNode))
        return;
    value.nodeCopy = true;
    t_nodeFieldCopies.insert(value.field.get());
}

bool IsNodeFieldCopy(const NodeField* field) {
    return !t_nodeFieldCopies.empty() && t_nodeFieldCopies.count(field) != 0;
}

bool AssignToField(V8EngineWrapper& engine, v8::Local<v8::Value> value, NodeField& field) {
    v8::Isolate* isolate = engine.GetIsolate();
    v8::Local<v8::Context> context = engine.GetContext();
    // Every value converts by the field's type, a function too: true for SFBool, its text for SFString.
    const int code = field.GetType();
    switch (code) {
    case FieldCode::SFBool:
        static_cast<SF<bool>&>(field).GetValue() = value->BooleanValue(isolate);
        return true;
    case FieldCode::SFInt32: {
        int32_t number = 0;
        if (!value->Int32Value(context).To(&number))
            return false;
        static_cast<SF<int>&>(field).GetValue() = number;
        return true;
    }
    case FieldCode::SFFloat:
    case FieldCode::SFTime:
    case FieldCode::SFDouble: {
        double number = 0;
        if (!value->NumberValue(context).To(&number))
            return false;
        if (code == FieldCode::SFFloat)
            static_cast<SF<float>&>(field).GetValue() = static_cast<float>(number);
        else if (code == FieldCode::SFTime)
            static_cast<SF<double>&>(field).GetValue() = number;
        else
            static_cast<SFDouble&>(field).GetValue() = number;
        return true;
    }
    case FieldCode::SFString: {
        v8::Local<v8::String> text;
        if (!value->ToString(context).ToLocal(&text))
            return false;
        static_cast<SF<std::string>&>(field).GetValue() = StringOf(isolate, text);
        return true;
    }
    case FieldCode::SFURL: {
        // A URL value is copied; anything else gives its text, a URL no download has been asked for yet.
        V8ObjectRecord* record = V8EngineWrapper::RecordOf(value);
        NodeField* source = record && record->element < 0 && record->value ? record->value->field.get() : nullptr;
        if (source && source->GetType() == FieldCode::SFURL) {
            static_cast<SFURL&>(field).GetValue() = static_cast<SFURL&>(*source).GetValue();
            return true;
        }
        v8::Local<v8::String> text;
        if (!value->ToString(context).ToLocal(&text))
            return false;
        static_cast<SFURL&>(field).GetValue() = UrlEntry(StringOf(isolate, text));
        return true;
    }
    case FieldCode::SFNode: {
        // Only null clears the field; undefined is no node.
        NodeBase* node = nullptr;
        if (!value->IsNull() && !V8NodeOf(value, node))
            return false;
        auto& target = static_cast<SFGenericNode&>(field);
        if (node)
            target.SetNode(node);
        else
            target.ClearNode();
        return true;
    }
    case FieldCode::SFImage: {
        V8ObjectRecord* record = V8EngineWrapper::RecordOf(value);
        const PixelImage* image = record && record->typeCode == FieldCode::SFImage ? V8ImageOf(*record) : nullptr;
        if (!image)
            return false;
        static_cast<SF<PixelImage>&>(field).GetValue() = *image;
        return true;
    }
    default: break;
    }
    V8ObjectRecord* record = V8EngineWrapper::RecordOf(value);
    if (IsNumericType(code)) {
        double components[16];
        int count = 0;
        if (!record || record->typeCode != code || !ReadComponents(*record, components, count))
            return false;
        return WriteComponents(&field, -1, code, components, 0, count);
    }
    if (field.IsSingleValued())
        return false;
    // A whole multiple value: an object of the same class, or a script array converted element by element.
    if (NodeField* source = MultipleFieldOf(record)) {
        const bool strings = (code == FieldCode::MFString || code == FieldCode::MFURL) &&
                             (source->GetType() == FieldCode::MFString || source->GetType() == FieldCode::MFURL);
        if (source->GetType() != code && !strings)
            return false;
        CopyFieldValue(field, *source);
        return true;
    }
    if (!value->IsArray())
        return false;
    v8::Local<v8::Array> array = value.As<v8::Array>();
    const uint32_t length = array->Length();
    if (length > kMaxScriptElements)
        return false;
    std::unique_ptr<NodeField> result(CreateField(code, code == FieldCode::MFNode ? nullptr : engine.GetScriptNode()));
    if (!result)
        return false;
    for (uint32_t i = 0; i < length; ++i) {
        v8::Local<v8::Value> element;
        if (!array->Get(context, i).ToLocal(&element) || AppendElement(engine, *result, element) == Store::Failed)
            return false;
    }
    CopyFieldValue(field, *result);
    return true;
}

} // namespace core
