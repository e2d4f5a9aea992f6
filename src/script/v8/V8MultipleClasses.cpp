// The multiple-value classes, MFBool to MFVec4d: their construction, length, elements and text.

#include <algorithm>
#include <cmath>

#include "core/abstract/ScriptBase.h"
#include "core/fields/CreateField.h"
#include "core/fields/FieldCodes.h"
#include "core/fields/MFDouble.h"
#include "core/fields/MFString.h"
#include "core/fields/MFURL.h"
#include "core/fields/PixelImage.h"
#include "core/math/Rotation4.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodetable/FieldData.h"
#include "core/nodetable/NodeData.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "script/v8/V8ElementViews.h"
#include "script/v8/V8EngineWrapper.h"
#include "script/v8/V8FieldObjects.h"
#include "script/v8/V8FieldSupport.h"
#include "script/v8/V8ImageObject.h"
#include "script/v8/V8NodeObjects.h"

namespace core {

using namespace v8field;

namespace {

struct MultipleClass {
    int code;
    const char* name;
};

constexpr MultipleClass kMultipleClasses[] = {
    {FieldCode::MFBool, "MFBool"},         {FieldCode::MFFloat, "MFFloat"},
    {FieldCode::MFTime, "MFTime"},         {FieldCode::MFInt32, "MFInt32"},
    {FieldCode::MFString, "MFString"},     {FieldCode::MFVec3f, "MFVec3f"},
    {FieldCode::MFVec2f, "MFVec2f"},       {FieldCode::MFColor, "MFColor"},
    {FieldCode::MFRotation, "MFRotation"}, {FieldCode::MFNode, "MFNode"},
    {FieldCode::MFVec4f, "MFVec4f"},       {FieldCode::MFColorRGBA, "MFColorRGBA"},
    {FieldCode::MFMatrix3f, "MFMatrix3f"}, {FieldCode::MFMatrix4f, "MFMatrix4f"},
    {FieldCode::MFDouble, "MFDouble"},     {FieldCode::MFVec2d, "MFVec2d"},
    {FieldCode::MFVec3d, "MFVec3d"},       {FieldCode::MFVec4d, "MFVec4d"},
    {FieldCode::MFMatrix3d, "MFMatrix3d"}, {FieldCode::MFMatrix4d, "MFMatrix4d"},
    {FieldCode::MFImage, "MFImage"},
};

uint64_t ElementCount(const NodeField& field) {
    return static_cast<const MFField&>(field).GetCount();
}

// Grows or shrinks the value; new elements take the type's default.
bool ResizeField(NodeField& field, uint64_t count) {
    if (count > kMaxScriptElements)
        return false;
    const size_t n = static_cast<size_t>(count);
    switch (field.GetType()) {
    case FieldCode::MFBool: static_cast<MF<bool>&>(field).GetValue().Resize(n); return true;
    case FieldCode::MFFloat: static_cast<MF<float>&>(field).GetValue().resize(n); return true;
    case FieldCode::MFTime: static_cast<MF<double>&>(field).GetValue().resize(n); return true;
    case FieldCode::MFDouble: static_cast<MFDouble&>(field).GetValue().resize(n); return true;
    case FieldCode::MFInt32: static_cast<MF<int>&>(field).GetValue().resize(n); return true;
    case FieldCode::MFString: static_cast<MFString&>(field).GetValue().resize(n); return true;
    case FieldCode::MFURL: static_cast<MFURL&>(field).GetValue().resize(n); return true;
    case FieldCode::MFImage: static_cast<MF<PixelImage>&>(field).GetValue().resize(n); return true;
    case FieldCode::MFNode: static_cast<MFGenericNode&>(field).Resize(n); return true;
    // A new rotation of a script's list turns by nothing about y, as a new SFRotation does.
    case FieldCode::MFRotation:
        static_cast<MF<Rotation4<float>>&>(field).GetValue().resize(n, Rotation4<float>(0, 1, 0, 0));
        return true;
    default: break;
    }
    bool done = false;
    WithNumericType(field.GetType() - FieldCode::MultipleOffset, [&]<class T>() {
        static_cast<MF<T>&>(field).GetValue().resize(n);
        done = true;
    });
    return done;
}

// A conversion may run the script's own code, which may shorten the list.
bool StillHolds(const NodeField& field, uint64_t index) {
    return index < ElementCount(field);
}

// A value of its own holding the element the view shows now. The list being changed holds the place's newest
// element, also for a view read through another copy of the same node's list (reading that copy would take
// the whole list again), unless that copy holds a change of its own not handed yet.
std::shared_ptr<V8FieldValue> DetachedElement(const V8ObjectRecord& view, const NodeField& list, uint64_t place) {
    const V8FieldValue& own = *view.value;
    const NodeField& source = own.field && own.pending && own.field->GetType() == list.GetType() ? *own.field : list;
    const auto i = static_cast<size_t>(place);
    if (view.typeCode == FieldCode::SFNode) {
        auto value = NewFieldValue();
        if (source.GetType() == FieldCode::MFNode)
            value->node = static_cast<const MFGenericNode&>(source).GetNode(place);
        return value;
    }
    // The view may belong to another script's engine: its value is that engine's.
    std::shared_ptr<V8FieldValue> value = NewFieldValue(*view.engine, view.typeCode);
    if (!value->field || !StillHolds(source, place))
        return value;
    if (view.typeCode == FieldCode::SFImage) {
        static_cast<SF<PixelImage>&>(*value->field).GetValue() =
            static_cast<const MF<PixelImage>&>(source).GetValue()[i];
        return value;
    }
    double components[16];
    int count = 0;
    if (ReadComponents(const_cast<NodeField*>(&source), static_cast<int64_t>(place), view.typeCode, components, count))
        WriteComponents(value->field.get(), -1, view.typeCode, components, 0, count);
    return value;
}

// Views taken out of their list keep what they show of `field`.
void Detach(const std::vector<V8ObjectRecord*>& views, const NodeField& field) {
    for (V8ObjectRecord* view : views) {
        view->value = DetachedElement(*view, field, static_cast<uint64_t>(view->element));
        view->element = -1;
    }
}

// The places from `first` to before `end` are about to change: the views of them keep what they show.
void DetachViews(const V8FieldValue* list, const NodeField& field, uint64_t first, uint64_t end) {
    if (list)
        Detach(V8ElementViews::Take(*list, first, end), field);
}

bool SameImage(const PixelImage& a, const PixelImage& b) {
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() && a.GetComponents() == b.GetComponents() &&
           a.GetPixels() == b.GetPixels();
}

// Whether `after` gives the place another element than `before` holds there, as an element store would
// (components compare as numbers; a place that held no element or no node has nothing to keep).
// A place still holds its element while each component is the same number; NaN stays NaN.
bool SameComponent(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

// Whether two values read as the same numbers, NaN matching NaN; a place of -1 reads a single value.
bool SameComponents(const NodeField& first, int64_t firstPlace, int firstCode, const NodeField& second,
                    int64_t secondPlace, int secondCode) {
    double a[16], b[16];
    int aCount = 0, bCount = 0;
    if (!ReadComponents(const_cast<NodeField*>(&first), firstPlace, firstCode, a, aCount) ||
        !ReadComponents(const_cast<NodeField*>(&second), secondPlace, secondCode, b, bCount) || aCount != bCount)
        return false;
    for (int c = 0; c < aCount; ++c)
        if (!SameComponent(a[c], b[c]))
            return false;
    return true;
}

bool PlaceChanges(const NodeField& before, const NodeField& after, uint64_t place) {
    if (!StillHolds(before, place))
        return false;
    const int code = before.GetType();
    if (after.GetType() != code || !StillHolds(after, place))
        return true;
    if (code == FieldCode::MFNode) {
        const NodeBase* old = static_cast<const MFGenericNode&>(before).GetNode(place);
        return old && old != static_cast<const MFGenericNode&>(after).GetNode(place);
    }
    const auto i = static_cast<size_t>(place);
    if (code == FieldCode::MFImage)
        return !SameImage(static_cast<const MF<PixelImage>&>(before).GetValue()[i],
                          static_cast<const MF<PixelImage>&>(after).GetValue()[i]);
    const int elementCode = code - FieldCode::MultipleOffset;
    return !SameComponents(before, static_cast<int64_t>(place), elementCode, after, static_cast<int64_t>(place),
                           elementCode);
}

template <class T> Store StoreIfChanged(T& slot, const T& value) {
    if (slot == value)
        return Store::Unchanged;
    slot = value;
    return Store::Stored;
}

// Numbers compare as numbers: a NaN on either side always stores.
Store StoreNumber(double& slot, double value) {
    return StoreIfChanged(slot, value);
}

// Stores one element of a list that already holds it. Failed stores nothing (a value of the wrong kind, a
// conversion that threw); Unchanged means the element held that value already. The views of the place that
// `list` counts let go of it before it takes another element.
Store SetElement(V8EngineWrapper& engine, NodeField& field, uint64_t index, v8::Local<v8::Value> value,
                 const V8FieldValue* list = nullptr) {
    v8::Isolate* isolate = engine.GetIsolate();
    v8::Local<v8::Context> context = engine.GetContext();
    const int code = field.GetType();
    if (index >= ElementCount(field))
        return Store::Failed;
    const size_t i = static_cast<size_t>(index);
    switch (code) {
    case FieldCode::MFBool: {
        const bool flag = value->BooleanValue(isolate);
        auto& list = static_cast<MF<bool>&>(field);
        if (list.Get(i) == flag)
            return Store::Unchanged;
        list.Set(i, flag);
        return Store::Stored;
    }
    case FieldCode::MFInt32: {
        int32_t integer = 0;
        if (!value->Int32Value(context).To(&integer) || !StillHolds(field, index))
            return Store::Failed;
        return StoreIfChanged(static_cast<MF<int>&>(field).GetValue()[i], integer);
    }
    case FieldCode::MFFloat:
    case FieldCode::MFTime:
    case FieldCode::MFDouble: {
        double number = 0;
        if (!value->NumberValue(context).To(&number) || !StillHolds(field, index))
            return Store::Failed;
        if (code == FieldCode::MFFloat)
            return StoreIfChanged(static_cast<MF<float>&>(field).GetValue()[i], static_cast<float>(number));
        if (code == FieldCode::MFTime)
            return StoreNumber(static_cast<MF<double>&>(field).GetValue()[i], number);
        return StoreNumber(static_cast<MFDouble&>(field).GetValue()[i], number);
    }
    case FieldCode::MFString:
    case FieldCode::MFURL: {
        v8::Local<v8::String> string;
        if (!value->ToString(context).ToLocal(&string) || !StillHolds(field, index))
            return Store::Failed;
        const std::string text = StringOf(isolate, string);
        if (code == FieldCode::MFString)
            return StoreIfChanged(static_cast<MFString&>(field).GetValue()[i], text);
        UrlEntry& entry = static_cast<MFURL&>(field).GetValue()[i];
        if (entry.url == text)
            return Store::Unchanged;
        entry = UrlEntry(text);
        return Store::Stored;
    }
    case FieldCode::MFImage: {
        V8ObjectRecord* record = V8EngineWrapper::RecordOf(value);
        const PixelImage* source = record && record->typeCode == FieldCode::SFImage ? V8ImageOf(*record) : nullptr;
        if (!source || !StillHolds(field, index))
            return Store::Failed;
        // Always stored; the views of the place let go of it only when it takes another image.
        PixelImage& image = static_cast<MF<PixelImage>&>(field).GetValue()[i];
        if (SameImage(image, *source))
            return Store::Stored;
        DetachViews(list, field, index, index + 1);
        image = *source;
        return Store::Stored;
    }
    case FieldCode::MFNode: {
        // Only a node is stored: null and other values never empty a place.
        NodeBase* node = nullptr;
        if (!V8NodeOf(value, node))
            return Store::Failed;
        // The views of a place that held another node keep it; those of an empty place name the node now put
        // there, as nothing was held.
        auto& nodes = static_cast<MFGenericNode&>(field);
        const NodeBase* old = nodes.GetNode(index);
        if (old && old != node)
            DetachViews(list, field, index, index + 1);
        return nodes.SetNodeAt(index, node) ? Store::Stored : Store::Failed;
    }
    default: break;
    }
    const int elementCode = code - FieldCode::MultipleOffset;
    double components[16];
    int count = 0;
    V8ObjectRecord* record = V8EngineWrapper::RecordOf(value);
    if (!IsNumericType(elementCode) || !record || record->typeCode != elementCode ||
        !ReadComponents(*record, components, count))
        return Store::Failed;
    double current[16];
    int currentCount = 0;
    if (!ReadComponents(&field, static_cast<int64_t>(index), elementCode, current, currentCount))
        return Store::Failed;
    bool same = currentCount == count;
    for (int c = 0; same && c < count; ++c)
        same = current[c] == components[c];
    if (same)
        return Store::Unchanged;
    DetachViews(list, field, index, index + 1);
    return WriteComponents(&field, static_cast<int64_t>(index), elementCode, components, 0, count) ? Store::Stored
                                                                                                  : Store::Failed;
}

// A constructor given one list of its own class copies it; an MFString takes the texts of an MFURL too.
bool IsCopySource(int classCode, int sourceCode) {
    if (classCode == FieldCode::MFNode)
        return false;
    if (classCode == FieldCode::MFString)
        return sourceCode == FieldCode::MFString || sourceCode == FieldCode::MFURL;
    return sourceCode == classCode;
}

std::string ElementText(const NodeField& field, size_t i) {
    switch (field.GetType()) {
    case FieldCode::MFBool: return static_cast<const MF<bool>&>(field).Get(i) ? "TRUE" : "FALSE";
    case FieldCode::MFFloat: return FormatNumber(static_cast<const MF<float>&>(field).GetValue()[i]);
    case FieldCode::MFTime: return FormatNumber(static_cast<const MF<double>&>(field).GetValue()[i]);
    case FieldCode::MFDouble: return FormatNumber(static_cast<const MFDouble&>(field).GetValue()[i]);
    case FieldCode::MFInt32: return std::to_string(static_cast<const MF<int>&>(field).GetValue()[i]);
    case FieldCode::MFString: return static_cast<const MFString&>(field).GetValue()[i];
    case FieldCode::MFURL: return static_cast<const MFURL&>(field).GetValue()[i].url;
    case FieldCode::MFImage: return V8ImageText(static_cast<const MF<PixelImage>&>(field).GetValue()[i]);
    default: break;
    }
    return ComponentsText(const_cast<NodeField*>(&field), static_cast<int64_t>(i),
                          field.GetType() - FieldCode::MultipleOffset);
}

std::string MultipleText(const NodeField* field, int classCode) {
    if (classCode == FieldCode::MFNode)
        return "MFNode";
    const bool strings = classCode == FieldCode::MFString || classCode == FieldCode::MFImage;
    if (!field)
        return strings ? "[ ]" : "[]";
    std::string text = strings ? "[ " : "[";
    const uint64_t count = ElementCount(*field);
    for (uint64_t i = 0; i < count; ++i) {
        if (i > 0)
            text += ", ";
        text += ElementText(*field, static_cast<size_t>(i));
    }
    if (strings && count > 0)
        text += ' ';
    return text + "]";
}

void ConstructMultiple(const v8::FunctionCallbackInfo<v8::Value>& info) {
    V8ClassData& data = ClassDataOf(info.Data());
    v8::Isolate* isolate = info.GetIsolate();
    V8EngineWrapper* constructing = EngineForConstruction(info);
    if (!constructing)
        return;
    V8EngineWrapper& engine = *constructing;
    std::shared_ptr<V8FieldValue> value = NewFieldValue(engine, data.typeCode);
    if (!value->field)
        return;
    NodeField* source = info.Length() == 1 ? MultipleFieldOf(V8EngineWrapper::RecordOf(info[0])) : nullptr;
    if (source && IsCopySource(data.typeCode, source->GetType())) {
        CopyFieldValue(*value->field, *source);
    } else {
        // One element per argument; one of another kind keeps the element's default.
        for (int i = 0; i < info.Length(); ++i) {
            if (AppendElement(engine, *value->field, info[i]) == Store::Failed && isolate->IsExecutionTerminating())
                return;
        }
    }
    engine.AttachRecord(info.This(), value, -1, data.typeCode);
}

// The node's own list when the receiver is a copy of it not taken yet.
const MFGenericNode* UnreadNodeList(const V8ObjectRecord* record) {
    if (!record || record->element >= 0 || !record->value || !record->value->unread)
        return nullptr;
    return V8EngineWrapper::NodeListNow(*record->value);
}

void GetLength(v8::Local<v8::Name>, const v8::PropertyCallbackInfo<v8::Value>& info) {
    if (const MFGenericNode* list = UnreadNodeList(V8EngineWrapper::UnrefreshedRecordOf(info.This()))) {
        info.GetReturnValue().Set(static_cast<double>(list->GetCount()));
        return;
    }
    NodeField* field = MultipleFieldOf(V8EngineWrapper::RecordOf(info.This()));
    if (field)
        info.GetReturnValue().Set(static_cast<double>(ElementCount(*field)));
}

void SetLength(v8::Local<v8::Name>, v8::Local<v8::Value> value, const v8::PropertyCallbackInfo<void>& info) {
    V8ObjectRecord* record = V8EngineWrapper::RecordOf(info.This());
    NodeField* field = MultipleFieldOf(record);
    if (!field)
        return;
    double length = 0;
    if (!value->NumberValue(info.GetIsolate()->GetCurrentContext()).To(&length))
        return;
    if (!(length >= 0) || length > static_cast<double>(kMaxScriptElements)) {
        ThrowRange(info.GetIsolate(), "Invalid array length");
        return;
    }
    const auto count = static_cast<uint64_t>(length);
    const uint64_t before = ElementCount(*field);
    if (count == before)
        return;
    DetachViews(record->value.get(), *field, count, before);
    if (!ResizeField(*field, count)) {
        ThrowRange(info.GetIsolate(), "Invalid array length");
        return;
    }
    record->engine->ValueChanged(*record->value);
}

void GetElement(uint32_t index, const v8::PropertyCallbackInfo<v8::Value>& info) {
    V8ObjectRecord* unrefreshed = V8EngineWrapper::UnrefreshedRecordOf(info.This());
    if (const MFGenericNode* list = UnreadNodeList(unrefreshed)) {
        info.GetReturnValue().Set(NodePlaceToV8(*unrefreshed->engine, *unrefreshed->value, *list, index));
        return;
    }
    V8ObjectRecord* record = V8EngineWrapper::RecordOf(info.This());
    if (!MultipleFieldOf(record))
        return;
    info.GetReturnValue().Set(ElementToV8(*record->engine, record->value, index));
}

// An element written to a copy of a node's node list not taken yet, where the node takes its own field as a new
// value: the element goes into the node's list itself, with the list's links and checks, and the list is handed
// to the node, as the copy with the element written would have been, at the cost of one element. False, nothing
// done, for other lists.
bool WriteNodeListElement(const V8ObjectRecord* record, uint32_t index, v8::Local<v8::Value> value) {
    if (!UnreadNodeList(record))
        return false;
    SPtr<NodeBase> node(record->value->writeBackNode);
    const uint16_t fieldIndex = record->value->writeBackIndex;
    const NodeData* data = node->GetNodeData();
    const FieldData* entry = data ? data->GetEntry(fieldIndex) : nullptr;
    if (!entry || !entry->TakesOwnValue())
        return false;
    // The changes other copies hold reach the node first, in the order they were made.
    V8EngineWrapper::HandPendingWrites();
    NodeBase* element = nullptr;
    const bool isNode = V8NodeOf(value, element);
    SPtr<NodeBase> keep(element);
    auto* list = dynamic_cast<MFGenericNode*>(node->GetField(fieldIndex));
    if (!list)
        return true;
    // Only a node is stored; a place past the end is still one delivery, as the grown copy would be.
    if (!isNode && index < list->GetCount())
        return true;
    // The views held of the places the write or the node's answer to it change keep their node.
    V8HeldPlacesWatch held(*node, fieldIndex, kNoFieldIndex);
    if (isNode)
        list->WriteElement(index, element);
    // A Script's engine may take the one element alone.
    auto* script = isNode ? dynamic_cast<ScriptBase*>(node.Get()) : nullptr;
    if (script)
        script->SetFieldElement(fieldIndex, list, index);
    else
        node->SetField(fieldIndex, list);
    held.DetachChanged();
    V8EngineWrapper::FieldsMayHaveChanged();
    return true;
}

void SetElementCallback(uint32_t index, v8::Local<v8::Value> value, const v8::PropertyCallbackInfo<v8::Value>& info) {
    if (index < kMaxScriptElements &&
        WriteNodeListElement(V8EngineWrapper::UnrefreshedRecordOf(info.This()), index, value)) {
        info.GetReturnValue().Set(value);
        return;
    }
    V8ObjectRecord* record = V8EngineWrapper::RecordOf(info.This());
    NodeField* field = MultipleFieldOf(record);
    if (!field)
        return;
    info.GetReturnValue().Set(value);
    if (index >= kMaxScriptElements) {
        ThrowRange(info.GetIsolate(), "Invalid array length");
        return;
    }
    // The list grows to the index first, also when the value turns out to be of another kind.
    const uint64_t before = ElementCount(*field);
    if (index >= before) {
        if (!ResizeField(*field, uint64_t(index) + 1))
            return;
        record->engine->PlacesChanged(*record->value, before, uint64_t(index) + 1);
    }
    if (SetElement(*record->engine, *field, index, value, record->value.get()) == Store::Stored)
        record->engine->ValueChanged(*record->value, index);
}

void MultipleToString(const v8::FunctionCallbackInfo<v8::Value>& info) {
    V8ClassData& data = ClassDataOf(info.Data());
    NodeField* field = MultipleFieldOf(V8EngineWrapper::RecordOf(info.This()));
    const std::string text = MultipleText(field, data.typeCode);
    info.GetReturnValue().Set(V8String(info.GetIsolate(), text));
}

void InstallMultipleClass(V8EngineWrapper& engine, v8::Local<v8::ObjectTemplate> global,
                          v8::Local<v8::FunctionTemplate> base, const MultipleClass& entry) {
    v8::Isolate* isolate = engine.GetIsolate();
    v8::Local<v8::External> data;
    v8::Local<v8::FunctionTemplate> classTemplate = NewFieldClass(engine, base, entry.code, entry.name, &ConstructMultiple, data);
    v8::Local<v8::ObjectTemplate> instance = classTemplate->InstanceTemplate();
    instance->SetAccessor(v8::String::NewFromUtf8Literal(isolate, "length"), &GetLength, &SetLength);
    instance->SetHandler(v8::IndexedPropertyHandlerConfiguration(&GetElement, &SetElementCallback));
    SetMethod(isolate, classTemplate->PrototypeTemplate(), "toString", &MultipleToString, data);
    engine.SetClassTemplate(entry.code, classTemplate);
    engine.SetLazyGlobal(global, entry.name, classTemplate);
}

} // namespace

namespace v8field {

NodeField* MultipleFieldOf(const V8ObjectRecord* record) {
    if (!record || record->element >= 0 || !record->value || !record->value->field)
        return nullptr;
    NodeField* field = record->value->field.get();
    if (field->IsSingleValued())
        return nullptr;
    return field;
}

v8::Local<v8::Value> ElementToV8(V8EngineWrapper& engine, const std::shared_ptr<V8FieldValue>& value,
                                 uint64_t index) {
    v8::Isolate* isolate = engine.GetIsolate();
    NodeField& field = *value->field;
    if (index >= ElementCount(field))
        return v8::Undefined(isolate);
    const size_t i = static_cast<size_t>(index);
    switch (field.GetType()) {
    case FieldCode::MFBool: return v8::Boolean::New(isolate, static_cast<MF<bool>&>(field).Get(i));
    case FieldCode::MFFloat: return v8::Number::New(isolate, static_cast<MF<float>&>(field).GetValue()[i]);
    case FieldCode::MFTime: return v8::Number::New(isolate, static_cast<MF<double>&>(field).GetValue()[i]);
    case FieldCode::MFDouble: return v8::Number::New(isolate, static_cast<MFDouble&>(field).GetValue()[i]);
    case FieldCode::MFInt32: return v8::Integer::New(isolate, static_cast<MF<int>&>(field).GetValue()[i]);
    case FieldCode::MFString: {
        return V8String(isolate, static_cast<MFString&>(field).GetValue()[i]);
    }
    case FieldCode::MFURL: {
        return V8String(isolate, static_cast<MFURL&>(field).GetValue()[i].url);
    }
    default: break;
    }
    // An element view; an MFNode's is an SFNode view of its place, also of an empty one.
    v8::Local<v8::Object> object = engine.WrapValue(value, static_cast<int64_t>(index),
                                                    field.GetType() - FieldCode::MultipleOffset);
    if (object.IsEmpty())
        return v8::Undefined(isolate);
    V8ElementViews::Add(*value, *V8EngineWrapper::UnrefreshedRecordOf(object));
    return object;
}

v8::Local<v8::Value> NodePlaceToV8(V8EngineWrapper& engine, const V8FieldValue& copy, const MFGenericNode& list,
                                   uint64_t index) {
    if (index >= list.GetCount())
        return v8::Undefined(engine.GetIsolate());
    // An SFNode view of the place in the node's own list, as a copy's element views its place in the copy.
    std::shared_ptr<V8FieldValue> place = NewFieldValue();
    place->writeBackNode = copy.writeBackNode;
    place->writeBackIndex = copy.writeBackIndex;
    place->access = copy.access;
    v8::Local<v8::Object> object = engine.WrapValue(place, static_cast<int64_t>(index), FieldCode::SFNode);
    if (object.IsEmpty())
        return v8::Undefined(engine.GetIsolate());
    // Counted with the node's list, as the copy's own element views are.
    V8ElementViews::Add(copy, *V8EngineWrapper::UnrefreshedRecordOf(object));
    return object;
}

Store AppendElement(V8EngineWrapper& engine, NodeField& field, v8::Local<v8::Value> value) {
    const uint64_t index = ElementCount(field);
    if (!ResizeField(field, index + 1))
        return Store::Failed;
    return SetElement(engine, field, index, value);
}

void InstallMultipleClasses(V8EngineWrapper& engine, v8::Local<v8::ObjectTemplate> global,
                            v8::Local<v8::FunctionTemplate> base) {
    for (const MultipleClass& entry : kMultipleClasses)
        InstallMultipleClass(engine, global, base, entry);
}

} // namespace v8field

bool CopyListPlaces(NodeField& target, const NodeField& source, uint64_t first, uint64_t end) {
    if (target.GetType() != source.GetType() || target.IsSingleValued() || first > end || end > ElementCount(source))
        return false;
    // A longer source has only grown by places in the range.
    const uint64_t count = ElementCount(target);
    if (count != ElementCount(source) && (count > ElementCount(source) || first > count || end != ElementCount(source)))
        return false;
    const auto places = [&](auto& to, const auto& from) {
        to.GetValue().resize(from.GetValue().size());
        std::copy(from.GetValue().begin() + static_cast<std::ptrdiff_t>(first),
                  from.GetValue().begin() + static_cast<std::ptrdiff_t>(end),
                  to.GetValue().begin() + static_cast<std::ptrdiff_t>(first));
    };
    switch (source.GetType()) {
    case FieldCode::MFFloat:
        places(static_cast<MF<float>&>(target), static_cast<const MF<float>&>(source));
        return true;
    case FieldCode::MFTime:
        places(static_cast<MF<double>&>(target), static_cast<const MF<double>&>(source));
        return true;
    case FieldCode::MFDouble:
        places(static_cast<MFDouble&>(target), static_cast<const MFDouble&>(source));
        return true;
    case FieldCode::MFInt32:
        places(static_cast<MF<int>&>(target), static_cast<const MF<int>&>(source));
        return true;
    default: break;
    }
    bool done = false;
    WithNumericType(source.GetType() - FieldCode::MultipleOffset, [&]<class T>() {
        places(static_cast<MF<T>&>(target), static_cast<const MF<T>&>(source));
        done = true;
    });
    return done;
}

void DetachReplacedPlaces(const V8FieldValue& list, const NodeField& before, const NodeField& after) {
    Detach(V8ElementViews::TakeChanged(list, [&](uint64_t place) { return PlaceChanges(before, after, place); }),
           before);
}

namespace {

// The element a list holds at a place, as a value of its own; null when it has none there.
std::shared_ptr<V8FieldValue> KeptElement(const NodeField& list, uint64_t place) {
    if (!StillHolds(list, place))
        return nullptr;
    const int code = list.GetType(), elementCode = code - FieldCode::MultipleOffset;
    auto element = NewFieldValue();
    const auto i = static_cast<size_t>(place);
    if (code == FieldCode::MFNode) {
        element->node = static_cast<const MFGenericNode&>(list).GetNode(place);
    } else if (code == FieldCode::MFImage) {
        element->field.reset(CreateField(FieldCode::SFImage, nullptr));
        if (!element->field)
            return nullptr;
        static_cast<SF<PixelImage>&>(*element->field).GetValue() =
            static_cast<const MF<PixelImage>&>(list).GetValue()[i];
    } else {
        element->field.reset(CreateField(elementCode, nullptr));
        double components[16];
        int count = 0;
        if (!element->field || !ReadComponents(const_cast<NodeField*>(&list), static_cast<int64_t>(place),
                                               elementCode, components, count))
            return nullptr;
        WriteComponents(element->field.get(), -1, elementCode, components, 0, count);
    }
    return element;
}

// Whether an event given to the node's field `event` may change its list `field` (its node lists are kept as
// they change, whatever the event).
bool EventMayChange(const NodeBase& node, uint16_t event, uint32_t field) {
    if (field == event || node.GetNodeType() == NodeTypeScript)
        return true;
    const NodeData* data = node.GetNodeData();
    const FieldData* list = data ? data->GetEntry(static_cast<uint16_t>(field)) : nullptr;
    if (!list || list->GetAccessCode() == AccessCode::OutputOnly)
        return true;
    const FieldData* to = data->GetEntry(event);
    return to && to->GetName().size() == list->GetName().size() + 4 && to->GetName().starts_with("set_") &&
           to->GetName().ends_with(list->GetName());
}

std::vector<V8HeldPlacesWatch*>& Watching() {
    thread_local std::vector<V8HeldPlacesWatch*> watching;
    return watching;
}

} // namespace

V8HeldPlacesWatch::V8HeldPlacesWatch(NodeBase& node, uint16_t event, uint16_t except) : m_node(node) {
    bool nodeLists = false;
    for (const uint32_t index : V8ElementViews::FieldsWithViews(node)) {
        const NodeField* list = index == except ? nullptr : node.GetField(static_cast<uint16_t>(index));
        if (!list || list->IsSingleValued())
            continue;
        V8HeldPlaces places;
        places.field = static_cast<uint16_t>(index);
        places.serial = V8ElementViews::Serial();
        if (list->GetType() == FieldCode::MFNode) {
            places.nodeList = list;
            nodeLists = true;
            m_held.push_back(std::move(places));
            continue;
        }
        if (!EventMayChange(node, event, index))
            continue;
        for (const uint64_t place : V8ElementViews::PlacesWithViews(node, index, 0, ElementCount(*list)))
            if (auto element = KeptElement(*list, place))
                places.elements.emplace(place, std::move(element));
        if (!places.elements.empty())
            m_held.push_back(std::move(places));
    }
    if (nodeLists) {
        m_watching = true;
        Watching().push_back(this);
        MFGenericNode::SetChangeWatch(&V8HeldPlacesWatch::_NodeListChanging);
    }
}

V8HeldPlacesWatch::~V8HeldPlacesWatch() {
    _Stop();
}

void V8HeldPlacesWatch::_Stop() {
    if (!m_watching)
        return;
    m_watching = false;
    std::erase(Watching(), this);
    if (Watching().empty())
        MFGenericNode::SetChangeWatch(nullptr);
}

void V8HeldPlacesWatch::_NodeListChanging(const MFGenericNode& list, uint64_t first) {
    for (V8HeldPlacesWatch* watch : Watching())
        for (V8HeldPlaces& places : watch->m_held) {
            if (places.nodeList != &list)
                continue;
            for (const uint64_t place :
                 V8ElementViews::PlacesWithViews(watch->m_node, places.field, first, list.GetCount()))
                if (places.elements.count(place) == 0)
                    if (auto element = KeptElement(list, place))
                        places.elements.emplace(place, std::move(element));
        }
}

void V8HeldPlacesWatch::DetachChanged() {
    _Stop();
    NodeBase& node = m_node;
    for (const V8HeldPlaces& places : m_held) {
        const NodeField* list = node.GetField(places.field);
        const auto changed = [&](uint64_t place) {
            const auto found = places.elements.find(place);
            if (found == places.elements.end())
                return false;
            const V8FieldValue& was = *found->second;
            if (!list || list->IsSingleValued() || !StillHolds(*list, place))
                return true;
            const int code = list->GetType();
            if (code == FieldCode::MFNode)
                return was.node && was.node.Get() != static_cast<const MFGenericNode&>(*list).GetNode(place);
            if (!was.field)
                return true;
            if (code == FieldCode::MFImage)
                return was.field->GetType() != FieldCode::SFImage ||
                       !SameImage(static_cast<const SF<PixelImage>&>(*was.field).GetValue(),
                                  static_cast<const MF<PixelImage>&>(*list).GetValue()[static_cast<size_t>(place)]);
            return !SameComponents(*was.field, -1, was.field->GetType(), *list, static_cast<int64_t>(place),
                                   code - FieldCode::MultipleOffset);
        };
        std::vector<uint64_t> kept;
        kept.reserve(places.elements.size());
        for (const auto& element : places.elements)
            kept.push_back(element.first);
        for (V8ObjectRecord* view : V8ElementViews::TakeChanged(node, places.field, kept, changed, places.serial)) {
            const V8FieldValue& was = *places.elements.at(static_cast<uint64_t>(view->element));
            std::shared_ptr<V8FieldValue> value;
            if (view->typeCode == FieldCode::SFNode) {
                value = NewFieldValue();
                value->node = was.node;
            } else {
                // The view may belong to another script's engine: its value is that engine's.
                value = NewFieldValue(*view->engine, view->typeCode);
                if (value->field && was.field && was.field->GetType() == value->field->GetType())
                    CopyFieldValue(*value->field, *was.field);
            }
            view->value = std::move(value);
            view->element = -1;
        }
    }
}

void DetachReplacedPlaces(const NodeBase& node, uint16_t index, const NodeField& before, const NodeField& after) {
    Detach(V8ElementViews::TakeChanged(node, index,
                                       [&](uint64_t place) { return PlaceChanges(before, after, place); }),
           before);
}

} // namespace core
