#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <v8.h>

#include "core/module/SPtr.h"

namespace core {

class NodeBase;
class MFGenericNode;
class NodeField;
class V8EngineWrapper;

// The value behind script field objects. The objects that show it, or one of its elements, share it, so
// it lives while any of them does: no object ever reaches a freed field.
struct V8FieldValue : std::enable_shared_from_this<V8FieldValue> {
    std::unique_ptr<NodeField> field;
    // A field of the engine's Script node: changes become the node's output events.
    std::string scriptFieldName;
    // A copy of another node's field: changes are handed to that node as an input event.
    SPtr<NodeBase> writeBackNode;
    uint16_t writeBackIndex = 0;
    // For a copy of another node's list or image: the field epoch it was last read at (see
    // V8EngineWrapper::FieldEpoch); an older one is read again from the node before it is used.
    uint64_t epoch = 0;
    // A change made through that copy which the node has not been handed yet.
    bool pending = false;
    // A script changed the copy since it was read: it is no longer a plain copy another read may share.
    bool changedByScript = false;
    // What of the copy the node has not been handed yet: the places [changedFirst, changedEnd), or all of
    // it (its length too) when changedWhole.
    uint64_t changedFirst = 0;
    uint64_t changedEnd = 0;
    bool changedWhole = false;
    // One of the value's records tells V8 of the value's bytes.
    bool bytesCounted = false;
    // A copy of another node's node list not taken yet: the node's list stands for it until a use needs the
    // whole copy, so reading one element or the length of a long list does not copy it.
    bool unread = false;
    // The node an SFNode object stands for, kept alive by it.
    SPtr<NodeBase> node;
    // The access type scripts see (initializeOnly for values a script made, inputOnly for event values).
    int access = 0;
    // The field stands for another field that holds the same nodes (MarkNodeFieldCopy).
    bool nodeCopy = false;

    V8FieldValue() = default;
    V8FieldValue(const V8FieldValue&) = delete;
    V8FieldValue& operator=(const V8FieldValue&) = delete;
    ~V8FieldValue();
};

// A node field the script holds only as its copy of another one (a node's field read through the node, its
// own Script's field, an event's value) holds the nodes without being a place where they are: the nodes'
// parents leave it out. Values a script makes or is given as new values are places of their own.
void MarkNodeFieldCopy(V8FieldValue& value);
bool IsNodeFieldCopy(const NodeField* field);

// What a host object that shows no field (a scene, a route, a declaration ...) holds; freed with its record.
struct V8HostRecord {
    virtual ~V8HostRecord() = default;
    // The engine went on in another Script node.
    virtual void MovedTo(NodeBase* /*scriptNode*/) {}
};

// A new empty value; values and records come from pools of their own (scripts make them by the thousand).
std::shared_ptr<V8FieldValue> NewFieldValue();

// The native record of one script object, freed by the object's weak callback or with its engine.
struct V8ObjectRecord {
    V8EngineWrapper* engine = nullptr;
    std::shared_ptr<V8FieldValue> value;
    // An element of a multiple-value field when not negative; read and written only while it exists.
    int64_t element = -1;
    // The class: the field type code of the value, or of the element.
    int typeCode = 0;
    // For an element view: the list it is counted with (V8ElementViews), and the other views of its place.
    const void* viewedList = nullptr;
    uint32_t viewedField = 0;
    V8ObjectRecord* placePrevious = nullptr;
    V8ObjectRecord* placeNext = nullptr;
    // When the view was counted (V8ElementViews::Serial): views taken after a list was measured are left out.
    uint64_t viewSerial = 0;
    v8::Global<v8::Object> handle;
    int64_t externalBytes = 0;
    // The record's external bytes include its value's (V8FieldValue::bytesCounted).
    bool countsValueBytes = false;
    // The host object's own state, for the classes that show no field.
    std::unique_ptr<V8HostRecord> host;
    // The engine's list of its live records.
    V8ObjectRecord* previous = nullptr;
    V8ObjectRecord* next = nullptr;
};

// What the callbacks of one class find through their data: the class's type code. The class serves every
// context of the isolate; a callback finds its engine by V8EngineWrapper::Current.
struct V8ClassData {
    int typeCode = 0;
};

// The record of an object of the numeric class `code` (vector, colour, rotation, matrix) that still shows a
// value, its numbers read into `out`; null for any other value.
V8ObjectRecord* V8ComponentsOf(v8::Local<v8::Value> value, int code, double* out);
// Writes numbers from `first` on; a matrix written this way is marked general. False when it shows none.
bool V8WriteComponents(V8ObjectRecord& record, const double* in, int first, int count);
// A new object of the numeric class with a value of its own holding the numbers.
v8::Local<v8::Object> V8NewNumericObject(V8EngineWrapper& engine, int code, const double* components, int count);

// A value of its own for a new field of the type (node fields hold their nodes without parenting them).
std::shared_ptr<V8FieldValue> NewFieldValue(V8EngineWrapper& engine, int typeCode);
// The engine a `new` call of a class constructs for; null, after the exception "Cannot call constructor as
// function", for a plain call.
V8EngineWrapper* EngineForConstruction(const v8::FunctionCallbackInfo<v8::Value>& info);
// Sets a method on a class's prototype.
void SetMethod(v8::Isolate* isolate, v8::Local<v8::ObjectTemplate> prototype, const char* name,
               v8::FunctionCallback callback, v8::Local<v8::Value> data);
// Sets a table of methods on a class's prototype.
struct V8Method {
    const char* name;
    v8::FunctionCallback callback;
};
template <size_t N>
void SetMethods(v8::Isolate* isolate, v8::Local<v8::ObjectTemplate> prototype, v8::Local<v8::Value> data,
                const V8Method (&methods)[N]) {
    for (const V8Method& method : methods)
        SetMethod(isolate, prototype, method.name, method.callback, data);
}
// A field class bound to its type's record, inheriting the field base, whose instances hold one native value;
// `data` receives the class's data value.
v8::Local<v8::FunctionTemplate> NewFieldClass(V8EngineWrapper& engine, v8::Local<v8::FunctionTemplate> base, int code,
                                              const char* name, v8::FunctionCallback constructor,
                                              v8::Local<v8::External>& data);

// Builds the field class templates of the engine's isolate and sets their constructors on the global template.
void InstallFieldClasses(V8EngineWrapper& engine, v8::Local<v8::ObjectTemplate> global);

// The script value of a field value (or of one element): a plain value for the scalar types, else an
// object of the type's class showing it; undefined for types without a class.
v8::Local<v8::Value> FieldToV8(V8EngineWrapper& engine, const std::shared_ptr<V8FieldValue>& value,
                               int64_t element = -1);
// The script value of a copy of the field, linked to nothing, with the access type scripts see; standsForField
// when the copy stands for the field itself (an event's value), see MarkNodeFieldCopy.
v8::Local<v8::Value> FieldCopyToV8(V8EngineWrapper& engine, const NodeField& field, int access,
                                   bool standsForField = false);

// Writes a script value into the field when it converts to the field's type; false leaves the field as it was.
bool AssignToField(V8EngineWrapper& engine, v8::Local<v8::Value> value, NodeField& field);

// `before`, a list scripts may hold elements of (`list`, or the node's field for the copies of it), is about
// to take the whole value `after`: the views of the places it gives another element or cuts off keep the
// element they show, those of the others stay views of their place.
void DetachReplacedPlaces(const V8FieldValue& list, const NodeField& before, const NodeField& after);
void DetachReplacedPlaces(const NodeBase& node, uint16_t index, const NodeField& before, const NodeField& after);

// The elements that views of one of a node's lists show, by place, kept before the node takes an event it
// may answer by changing that list (removeChildren shifts children).
struct V8HeldPlaces {
    uint16_t field = 0;
    // The views counted by then; the ones taken later show the list as it is.
    uint64_t serial = 0;
    // A node list, whose places are kept only as it changes, from the first place that changes: an event that
    // appends to a long list with views keeps nothing. Null for a list kept whole before the event.
    const NodeField* nodeList = nullptr;
    std::unordered_map<uint64_t, std::shared_ptr<V8FieldValue>> elements;
};
// While the node takes an event given to its field `event`, keeps what the views of its lists other than
// `except` show, of the lists the event may change: its node lists, the field itself, the field a "set_"
// event names, its outputs, and every list of a Script (whose code may change any of them). DetachChanged,
// after the event, lets the views of the places the event gave another element keep the one they showed.
class V8HeldPlacesWatch {
public:
    V8HeldPlacesWatch(NodeBase& node, uint16_t event, uint16_t except);
    ~V8HeldPlacesWatch();
    V8HeldPlacesWatch(const V8HeldPlacesWatch&) = delete;
    V8HeldPlacesWatch& operator=(const V8HeldPlacesWatch&) = delete;
    void DetachChanged();

private:
    static void _NodeListChanging(const MFGenericNode& list, uint64_t first);
    void _Stop();

    NodeBase& m_node;
    std::vector<V8HeldPlaces> m_held;
    bool m_watching = false;
};
// Copies the places [first, end) of a list into another list of the same type and length, or of the length
// the source had before it grew by places in the range; false, nothing copied, for other lists and for lists
// whose elements are not copied one by one here.
bool CopyListPlaces(NodeField& target, const NodeField& source, uint64_t first, uint64_t end);

// Copies a value into a field of the same type; node fields share the nodes (a plain assignment would carry
// them into the target's scope, copying nodes that have no name there).
void CopyFieldValue(NodeField& target, const NodeField& source);

// A script string of the UTF-8 text. A text longer than a script string holds throws a RangeError in the
// script instead, and the empty string stands for it meanwhile.
v8::Local<v8::String> V8String(v8::Isolate* isolate, std::string_view text);
// The script value's string form, as UTF-8.
std::string V8TextOf(v8::Isolate* isolate, v8::Local<v8::Value> value);

// An MFNode object of its own holding the nodes.
v8::Local<v8::Value> NodeListToV8(V8EngineWrapper& engine, const std::vector<SPtr<NodeBase>>& nodes);

// True for the types whose script values are plain numbers, booleans and strings.
bool IsPlainFieldType(int typeCode);

} // namespace core
