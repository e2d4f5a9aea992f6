/*
 * Builds the scriptable field objects of a scene and carries their calls to the engine as numbered
 * messages. A row of the kind table describes each field class; it picks the class's dispatch
 * table, built once on first use, and the layout of its values. An object starts unbound, and Bind
 * then ties it to one engine field and holds the owner node. From there value, element and length
 * calls go through the binding, whose access code the access queries refresh. An unbound tuple
 * works on bytes of its own, while other unbound objects fail calls that need a field.
 */
#include "sai/FieldObject.h"

#include "com/ElementDispatchObject.h"
#include "sai/PageObjectBridge.h"
#include "sai/SAIClassTable.h"
#include "sai/SAIFactories.h"

#include <cstring>
#include <map>
#include <string>

namespace control::sai {

using namespace com;

namespace {

using F = FieldKind;
// Slots without a name are null. The four-name sets fill the array, so a reader must stop at the
// array's size as well as at a null.
constexpr std::array<const char16_t*, 4> kNoNames{};
constexpr std::array<const char16_t*, 4> kXyz{u"x", u"y", u"z", nullptr};
constexpr std::array<const char16_t*, 4> kXy{u"x", u"y", nullptr, nullptr};
constexpr std::array<const char16_t*, 4> kRgb{u"r", u"g", u"b", nullptr};
constexpr std::array<const char16_t*, 4> kRgba{u"r", u"g", u"b", u"a"};
constexpr std::array<const char16_t*, 4> kAxisAngle{u"x", u"y", u"z", u"angle"};

// coclass, type, family, multiple, scalar, components, double, matrix, names, names first, numeric names,
// element class.
const FieldKind kKinds[] = {
    {"X3DField", 63, F::kGeneric, false, VT_EMPTY, 0, false, false, kNoNames, false, false, nullptr},
    {"X3DMField", 63, F::kGeneric, true, VT_EMPTY, 0, false, false, kNoNames, false, false, nullptr},
    {"X3DSFBool", 0, F::kBool, false, VT_BOOL, 0, false, false, kNoNames, false, false, nullptr},
    {"X3DSFFloat", 1, F::kNumber, false, VT_R4, 0, false, false, kNoNames, false, false, nullptr},
    {"X3DSFTime", 2, F::kNumber, false, VT_R8, 0, true, false, kNoNames, false, false, nullptr},
    {"X3DSFInt32", 3, F::kNumber, false, VT_I4, 0, false, false, kNoNames, false, false, nullptr},
    {"X3DSFString", 4, F::kText, false, VT_BSTR, 0, false, false, kNoNames, false, false, nullptr},
    {"X3DSFVec3f", 5, F::kTuple, false, VT_R4, 3, false, false, kXyz, true, true, nullptr},
    {"X3DSFVec2f", 6, F::kTuple, false, VT_R4, 2, false, false, kXy, true, true, nullptr},
    {"X3DSFColor", 7, F::kTuple, false, VT_R4, 3, false, false, kRgb, false, true, nullptr},
    {"X3DSFRotation", 8, F::kTuple, false, VT_R4, 4, false, false, kAxisAngle, true, true, nullptr},
    {"X3DSFImage", 9, F::kImage, false, VT_EMPTY, 0, false, false, kNoNames, false, false, nullptr},
    {"X3DSFNode", 10, F::kNode, false, VT_DISPATCH, 0, false, false, kNoNames, false, false, nullptr},
    {"X3DSFVec4f", 14, F::kTuple, false, VT_R4, 4, false, false, kNoNames, false, false, nullptr},
    {"X3DSFColorRGBA", 15, F::kTuple, false, VT_R4, 4, false, false, kRgba, false, true, nullptr},
    {"X3DSFMatrix3f", 16, F::kTuple, false, VT_R4, 9, false, true, kNoNames, false, false, nullptr},
    {"X3DSFMatrix4f", 17, F::kTuple, false, VT_R4, 16, false, true, kNoNames, false, false, nullptr},
    {"X3DSFDouble", 18, F::kNumber, false, VT_R8, 0, true, false, kNoNames, false, false, nullptr},
    {"X3DSFVec2d", 19, F::kTuple, false, VT_R8, 2, true, false, kNoNames, false, true, nullptr},
    {"X3DSFVec3d", 20, F::kTuple, false, VT_R8, 3, true, false, kNoNames, false, true, nullptr},
    {"X3DSFVec4d", 21, F::kTuple, false, VT_R8, 4, true, false, kNoNames, false, false, nullptr},
    {"X3DSFMatrix3d", 22, F::kTuple, false, VT_R8, 9, true, true, kNoNames, false, false, nullptr},
    {"X3DSFMatrix4d", 23, F::kTuple, false, VT_R8, 16, true, true, kNoNames, false, false, nullptr},
    {"X3DMFBool", 32, F::kNumberList, true, VT_BOOL, 0, false, false, kNoNames, false, false, nullptr},
    {"X3DMFFloat", 33, F::kNumberList, true, VT_R4, 0, false, false, kNoNames, false, true, nullptr},
    {"X3DMFTime", 34, F::kNumberList, true, VT_R8, 0, true, false, kNoNames, false, true, nullptr},
    {"X3DMFInt32", 35, F::kNumberList, true, VT_INT, 0, false, false, kNoNames, false, true, nullptr},
    {"X3DMFString", 36, F::kTextList, true, VT_BSTR, 0, false, false, kNoNames, false, true, nullptr},
    {"X3DMFVec3f", 37, F::kTupleList, true, VT_R4, 3, false, false, kNoNames, false, true, "X3DSFVec3f"},
    {"X3DMFVec2f", 38, F::kTupleList, true, VT_R4, 2, false, false, kNoNames, false, true, "X3DSFVec2f"},
    {"X3DMFColor", 39, F::kTupleList, true, VT_R4, 3, false, false, kNoNames, false, true, "X3DSFColor"},
    {"X3DMFRotation", 40, F::kTupleList, true, VT_R4, 4, false, false, kNoNames, false, true, "X3DSFRotation"},
    {"X3DMFImage", 41, F::kImage, true, VT_EMPTY, 0, false, false, kNoNames, false, false, nullptr},
    {"X3DMFNode", 42, F::kNodeList, true, VT_DISPATCH, 0, false, false, kNoNames, false, true, nullptr},
    {"X3DMFVec4f", 46, F::kTupleList, true, VT_R4, 4, false, false, kNoNames, false, true, "X3DSFVec4f"},
    {"X3DMFColorRGBA", 47, F::kTupleList, true, VT_R4, 4, false, false, kNoNames, false, true, "X3DSFColorRGBA"},
    {"X3DMFMatrix3f", 48, F::kTupleList, true, VT_R4, 9, false, true, kNoNames, false, true, "X3DSFMatrix3f"},
    {"X3DMFMatrix4f", 49, F::kTupleList, true, VT_R4, 16, false, true, kNoNames, false, true, "X3DSFMatrix4f"},
    {"X3DMFDouble", 50, F::kNumberList, true, VT_R8, 0, true, false, kNoNames, false, true, nullptr},
    {"X3DMFVec2d", 51, F::kTupleList, true, VT_R8, 2, true, false, kNoNames, false, true, "X3DSFVec2d"},
    {"X3DMFVec3d", 52, F::kTupleList, true, VT_R8, 3, true, false, kNoNames, false, true, "X3DSFVec3d"},
    {"X3DMFVec4d", 53, F::kTupleList, true, VT_R8, 4, true, false, kNoNames, false, true, "X3DSFVec4d"},
    {"X3DMFMatrix3d", 54, F::kTupleList, true, VT_R8, 9, true, true, kNoNames, false, true, "X3DSFMatrix3d"},
    {"X3DMFMatrix4d", 55, F::kTupleList, true, VT_R8, 16, true, true, kNoNames, false, true, "X3DSFMatrix4d"},
};

// Ids are a base plus the member's place in its interface: isWritable is 0x60020003 and the list's
// length is 0x60030003. The two bases keep common and list members apart in one table.
constexpr DispId FieldMember(int n) { return static_cast<DispId>(0x60020000 + n); }
constexpr DispId ListMember(int n) { return static_cast<DispId>(0x60030000 + n); }
// Numbered elements start at id 10, so element 0 has id 10 and element 3 has id 13; ids below that
// never mean an element.
constexpr DispId kFirstElementId = 10;
// The most empty texts one write may put before its own: with 3 texts, index 65539 is the last one
// accepted.
constexpr int64_t kMaxTextGrowth = 65536;

// The cast is unchecked, so a table from FieldTable may only serve FieldObject instances; the
// constructor passes it to its own base.
FieldObject& Of(IDispatch& self) { return static_cast<FieldObject&>(self); }

// The common members answer any refusal of a live engine with the one general failure code; without an
// engine they keep the no-application code.
HRESULT CommonResult(const FieldObject& field, HRESULT sent) {
    return Failed(sent) && field.HasEngine() ? SAIError::kFailed : sent;
}

// The common members every field object answers (IX3DField) and every list adds (IX3DMField).
void AddCommonMembers(const FieldKind& kind, std::vector<DispatchMember>& members) {
    // getName and getType answer from the binding alone, with no engine message, so they don't
    // depend on the engine still being reachable.
    members.push_back({u"getName", FieldMember(0), DISPATCH_METHOD, {},
                       [](IDispatch& self, const std::vector<Variant>&, Variant& result) {
                           return TextResult(Of(self).Binding().name, result);
                       }});
    members.push_back({u"getType", FieldMember(1), DISPATCH_METHOD, {},
                       [](IDispatch& self, const std::vector<Variant>&, Variant& result) {
                           result = Variant::FromInt32(Of(self).Binding().type);
                           return S_OK;
                       }});
    // Makes the three access queries from one handler. A negative refusedCode returns the engine's
    // code itself; otherwise the answer is true unless the code equals refusedCode. If the engine
    // answers 2, isReadable (1) gives true, isWritable (2) gives false and getAccessType gives 2.
    const auto access = [](int32_t refusedCode) {
        return [refusedCode](IDispatch& self, const std::vector<Variant>&, Variant& result) {
            FieldObject& field = Of(self);
            // Message 50 asks about the field's definition, not its value, so a binding without
            // one has nothing to send.
            if (!field.Binding().definition)
                return SAIError::kFailed;
            int32_t code = field.Binding().access;
            const HRESULT sent = field.Send(50, {field.Binding().definition}, {&code});
            if (Failed(sent))
                return CommonResult(field, sent);
            // Keeps the fresh code in the binding, because later value reads, writes and inserts
            // send that stored access along with the field.
            field.SetAccess(code);
            result = refusedCode < 0 ? Variant::FromInt32(code) : Variant::FromBool(code != refusedCode);
            return S_OK;
        };
    };
    members.push_back({u"isReadable", FieldMember(2), DISPATCH_METHOD, {}, access(1)});
    members.push_back({u"isWritable", FieldMember(3), DISPATCH_METHOD, {}, access(2)});
    members.push_back({u"getAccessType", FieldMember(4), DISPATCH_METHOD, {}, access(-1)});
    members.push_back({u"addFieldEventListener", FieldMember(5), DISPATCH_METHOD, {VT_VARIANT},
                       [](IDispatch& self, const std::vector<Variant>& arguments, Variant&) {
                           ComPtr<IDispatch> listener;
                           // The argument is checked before the binding and the engine, so a value
                           // that is no listener is a type mismatch even on an unbound object.
                           if (Failed(ListenerOf(arguments[0], listener)))
                               return DISP_E_TYPEMISMATCH;
                           FieldObject& field = Of(self);
                           // A listener route runs from a node's field: the scene's root nodes have none.
                           if (!field.Bound() || !field.Binding().node || field.Binding().index < 0)
                               return SAIError::kFailed;
                           // Tested ahead of the send so that no event object or bridge is made
                           // for an object without an engine.
                           if (!field.HasEngine())
                               return SAIError::kNoApplication;
                           ComPtr<IDispatch> event = ComPtr<IDispatch>::Adopt(MakeFieldEvent(&self));
                           // Both bridges are held for the message only and released after it,
                           // whether or not it succeeded. The index check above also keeps the
                           // 16-bit cast below from wrapping a negative index.
                           PageObjectBridge* listenerBridge = PageObjectBridge::For(listener.Get());
                           PageObjectBridge* eventBridge = PageObjectBridge::For(event.Get());
                           const auto index = static_cast<uint16_t>(field.Binding().index);
                           const HRESULT sent = field.Send(51, {&index, field.Binding().node, &index,
                                                                field.Binding().node, listenerBridge, eventBridge});
                           eventBridge->Release();
                           listenerBridge->Release();
                           return CommonResult(field, sent);
                       }});
    members.push_back({u"removeFieldEventListener", FieldMember(6), DISPATCH_METHOD, {VT_VARIANT},
                       [](IDispatch& self, const std::vector<Variant>& arguments, Variant&) {
                           ComPtr<IDispatch> listener;
                           if (Failed(ListenerOf(arguments[0], listener)))
                               return DISP_E_TYPEMISMATCH;
                           FieldObject& field = Of(self);
                           if (Failed(field.NeedField()))
                               return field.NeedField();
                           // Find only looks a bridge up, where adding uses For, and its result is
                           // not released here. A listener with no bridge has nothing to remove,
                           // so the call succeeds without a message.
                           PageObjectBridge* bridge = PageObjectBridge::Find(listener.Get());
                           return bridge ? CommonResult(field, field.Send(52, {field.Binding().field, bridge})) : S_OK;
                       }});
    // The object holds nothing the page must give back; it stays usable.
    members.push_back({u"dispose", FieldMember(7), DISPATCH_METHOD, {},
                       [](IDispatch&, const std::vector<Variant>&, Variant&) { return S_OK; }});
    // Single-value classes end here; the members below are meaningful only for a field that has a
    // count.
    if (!kind.multiple)
        return;
    // Shared by size and the length getter, so the two can't disagree. The result is left
    // untouched when the count can't be read.
    const DispatchHandler count = [](IDispatch& self, const std::vector<Variant>&, Variant& result) {
        int32_t value = 0;
        const HRESULT read = Of(self).Count(value);
        if (Succeeded(read))
            result = Variant::FromInt32(value);
        return CommonResult(Of(self), read);
    };
    members.push_back({u"size", ListMember(0), DISPATCH_METHOD, {}, count});
    members.push_back({u"clear", ListMember(1), DISPATCH_METHOD, {},
                       [](IDispatch& self, const std::vector<Variant>&, Variant&) {
                           return CommonResult(Of(self), Of(self).SetLength(0));
                       }});
    // Returns the code as it is, without CommonResult, so the page can tell a bad index from a
    // general failure.
    members.push_back({u"remove", ListMember(2), DISPATCH_METHOD, {VT_I4},
                       [](IDispatch& self, const std::vector<Variant>& arguments, Variant&) {
                           return Of(self).RemoveElement(static_cast<int32_t>(arguments[0].Integer()));
                       }});
    members.push_back({u"length", ListMember(3), DISPATCH_PROPERTYGET, {}, count});
    // Getter and setter share one id, and the invoke flags choose between them; giving the setter
    // its own id would split the property.
    members.push_back({u"length", ListMember(3), DISPATCH_PROPERTYPUT, {VT_I4},
                       [](IDispatch& self, const std::vector<Variant>& arguments, Variant&) {
                           return CommonResult(Of(self), Of(self).SetLength(static_cast<int32_t>(arguments[0].Integer())));
                       }});
}

} // namespace

// Bytes of one tuple in the engine's layout. A 3x3 float matrix has 36 bytes of numbers, and (36 +
// 2 + 3) / 4 * 4 gives 40; a 4x4 double matrix gives 136, the largest, which fits the 144-byte
// buffers. Kinds with no components give 0.
size_t FieldKind::EngineSize() const {
    const size_t number = isDouble ? sizeof(double) : sizeof(float);
    const size_t numbers = components * number;
    // A matrix's kind word follows its numbers, padded to the numbers' alignment.
    return matrix ? (numbers + sizeof(uint16_t) + number - 1) / number * number : numbers;
}

const SAIClass& FieldKind::Class() const { return SAIClassNamed(coclass); }

// Compares the text, not the pointer, so any equal string finds its row. This lookup also reaches
// the generic rows and the types that FieldKindForType turns away.
const FieldKind* FieldKindOf(const char* coclass) {
    for (const FieldKind& kind : kKinds) {
        if (std::strcmp(kind.coclass, coclass) == 0)
            return &kind;
    }
    return nullptr;
}

// Special codes are settled before the table search, since several refused types do have rows,
// such as 16 for X3DSFMatrix3f. Those classes can still be made by name, but only unbound.
const FieldKind* FieldKindForType(int32_t type) {
    switch (type) {
    // Only the class is shared: the binding keeps 44 or 45, so getType reports that code and the
    // engine messages carry it, not the 36 of the row.
    case 44: // the engine's other string lists keep their own code in the object
    case 45:
        return FieldKindOf("X3DMFString");
    // The engine has no value form for these: no object is bound to such a field.
    case 11: case 12: case 13: case 16: case 17: case 19: case 20: case 21: case 22: case 23:
    case 41: case 43: case 46: case 48: case 49: case 51: case 52: case 53: case 54: case 55:
        return nullptr;
    default:
        break;
    }
    for (const FieldKind& kind : kKinds) {
        // Both generic rows carry type 63; skipping them makes 63 give null instead of an object
        // with no value members.
        if (kind.type == type && kind.family != FieldKind::kGeneric)
            return &kind;
    }
    return nullptr;
}

// Tables are keyed by the row's address, so pass a row of kKinds and not a copy: a copy would get
// a second table, and its address could later belong to another kind. The returned reference stays
// valid as more tables are added, because map entries don't move and each table is held by
// pointer.
const DispatchTable& FieldTable(const FieldKind& kind) {
    static std::map<const FieldKind*, std::unique_ptr<DispatchTable>> tables;
    std::unique_ptr<DispatchTable>& table = tables[&kind];
    if (!table) {
        std::vector<DispatchMember> members;
        AddCommonMembers(kind, members);
        AddValueMembers(kind, members);
        table = std::make_unique<DispatchTable>(std::move(members));
    }
    return *table;
}

// The kind is kept by reference and must outlive the object, which the static rows do. Only tuples
// need a starting value, since only they have one without a field.
FieldObject::FieldObject(const FieldKind& kind) : SAIObject(kind.Class(), FieldTable(kind)), m_kind(kind) {
    if (kind.family == FieldKind::kTuple) {
        // A matrix starts as the identity, every other tuple as zeros.
        std::array<double, 16> numbers{};
        // The diagonal sits at i * side + i: 0, 4, 8 for nine numbers and 0, 5, 10, 15 for
        // sixteen. For other tuples the side is never used, as the loop stops at once.
        const int side = kind.components == 9 ? 3 : 4;
        for (int i = 0; kind.matrix && i < side; ++i)
            numbers[static_cast<size_t>(i * side + i)] = 1;
        StoreTuple(kind, numbers, m_stored.data());
        // The kind word goes straight after the numbers, at byte 36 for a 3x3 float matrix and 128
        // for a 4x4 double one. It is written after StoreTuple so that it stands whatever that
        // call leaves there.
        if (kind.matrix) {
            const uint16_t identity = 1;
            std::memcpy(m_stored.data() + kind.components * (kind.isDouble ? 8 : 4), &identity, sizeof identity);
        }
    }
}

// The owner is read before the binding is moved from, so these steps must keep their order.
// Holding the owner node lasts as long as this object or until the next Bind.
void FieldObject::Bind(const EngineLinkPtr& link, FieldBinding binding) {
    SetLink(link);
    m_owner = std::make_unique<HeldNode>(link, binding.owner);
    m_binding = std::move(binding);
}

// The destination must have room for the value in the engine's layout for this field's type; no
// size is sent with it.
HRESULT FieldObject::ReadValue(void* destination) const {
    if (Failed(NeedField()))
        return NeedField();
    return Send(53, {m_binding.field, &m_binding.type, &m_binding.access}, {destination});
}

HRESULT FieldObject::WriteValue(const void* value) const {
    if (Failed(NeedField()))
        return NeedField();
    const uint16_t index = static_cast<uint16_t>(m_binding.index);
    return Send(54, {m_binding.field, &m_binding.type, &m_binding.access, value, m_binding.node, &index});
}

// The engine fills the count, and an unbound object fails without touching it, so callers start
// from 0 and check the result first.
HRESULT FieldObject::Count(int32_t& count) const {
    if (Failed(NeedField()))
        return NeedField();
    return Send(60, {m_binding.field, &m_binding.type}, {&count});
}

// The count is asked again on each call, as the list can change between calls. With 3 elements, 0
// to 2 are accepted; an empty list refuses every index.
HRESULT FieldObject::ReadElement(int32_t index, void* slot) const {
    int32_t count = 0;
    const HRESULT counted = Count(count);
    if (Failed(counted))
        return counted;
    if (index < 0 || index >= count)
        return DISP_E_BADINDEX;
    return Send(57, {m_binding.field, &index, &m_binding.type}, {slot});
}

// Message 59 inserts and any other number is handled as a replacing write. The value must already
// be in the engine's form for one element.
HRESULT FieldObject::WriteElement(uint32_t message, int32_t index, const void* value) const {
    int32_t count = 0;
    const HRESULT counted = Count(count);
    if (Failed(counted))
        return counted;
    // A write replaces an element and an insert may also append; a text list alone grows to a write past
    // its end, by a bounded number of empty texts, and a node list appends an insert past its end.
    const bool insert = message == 59;
    const bool nodes = m_kind.family == FieldKind::kNodeList;
    const bool grows = !insert && m_kind.family == FieldKind::kTextList;
    // With 3 elements the last accepted index is 2 for a plain write, 3 for an insert, 65539 for a
    // text write and INT32_MAX for a node insert. On an empty list a plain write gets -1, which
    // refuses all. The sums are 64-bit so that a large count can't overflow.
    const int64_t last = insert ? (nodes ? int64_t{INT32_MAX} : count)
                                : grows ? int64_t{count} + kMaxTextGrowth : int64_t{count} - 1;
    if (index < 0 || index > last)
        return DISP_E_BADINDEX;
    // The index has meaning only together with its node, so without a node its slot is null and
    // this cast value goes unused.
    const uint16_t fieldIndex = static_cast<uint16_t>(m_binding.index);
    return Send(message, {m_binding.field, &index, &m_binding.type, &m_binding.access, value, m_binding.node,
                          m_binding.node ? &fieldIndex : nullptr});
}

// Serves both clear, which sends 0, and the length setter, which passes the page's number on
// unchanged.
HRESULT FieldObject::SetLength(int32_t length) const {
    // The engine refuses a negative length or one beyond its limit.
    if (Failed(NeedField()))
        return NeedField();
    return Send(61, {m_binding.field, &m_binding.type, &length});
}

// Unlike a text write, a removal has no tolerance past the end: with 3 elements, index 3 is a bad
// index and no removal is sent.
HRESULT FieldObject::RemoveElement(int32_t index) const {
    int32_t count = 0;
    const HRESULT counted = Count(count);
    if (Failed(counted))
        return counted;
    if (index < 0 || index >= count)
        return DISP_E_BADINDEX;
    const uint16_t fieldIndex = static_cast<uint16_t>(m_binding.index);
    return Send(SAIMessageNumber::kRemoveElement,
                {m_binding.field, &index, &m_binding.type, m_binding.node, m_binding.node ? &fieldIndex : nullptr});
}

HRESULT FieldObject::ReadTuple(std::array<double, 16>& numbers) const {
    if (!Bound()) {
        LoadTuple(m_kind, m_stored.data(), numbers);
        return S_OK;
    }
    // Sized for the largest tuple, 136 bytes, and aligned for doubles. Reading into a local buffer
    // leaves the caller's numbers unchanged when the engine refuses.
    alignas(8) std::array<unsigned char, 144> buffer{};
    const HRESULT read = ReadValue(buffer.data());
    if (Succeeded(read))
        LoadTuple(m_kind, buffer.data(), numbers);
    return read;
}

// A bound object writes to the engine only and leaves its own stored bytes as they were, so a
// later read shows what the engine accepted.
HRESULT FieldObject::WriteTuple(const std::array<double, 16>& numbers) {
    if (!Bound()) {
        StoreTuple(m_kind, numbers, m_stored.data());
        return S_OK;
    }
    alignas(8) std::array<unsigned char, 144> buffer{};
    StoreTuple(m_kind, numbers, buffer.data());
    return WriteValue(buffer.data());
}

// Turns a numeric name into an id without checking it against the count or the components; that is
// left to the read or write. Where numbers aren't allowed, the double scalars (X3DSFTime,
// X3DSFDouble) answer with a different code from the other classes.
HRESULT FieldObject::IdOfUnknownName(const Bstr& name, DispId& id) {
    if (!m_kind.numericNames)
        return m_kind.family == FieldKind::kNumber && m_kind.isDouble ? DISP_E_MEMBERNOTFOUND : DISP_E_UNKNOWNNAME;
    const std::optional<DispId> numeric = NumericMemberId(name);
    if (!numeric)
        return DISP_E_UNKNOWNNAME;
    id = *numeric;
    return S_OK;
}

// Takes the ids that IdOfUnknownName gives out and subtracts 10 to get the number, so id 12
// reaches element 2. Should the flags carry both get and put, the read wins.
HRESULT FieldObject::InvokeUnknownId(DispId id, uint16_t flags, const DispParams& parameters, Variant* result,
                                     uint32_t* argumentError) {
    if (!m_kind.numericNames || id < kFirstElementId)
        return DISP_E_MEMBERNOTFOUND;
    if (flags & DISPATCH_PROPERTYGET) {
        if (!result)
            return E_POINTER;
        return ReadByNumber(*this, id - kFirstElementId, *result);
    }
    if (flags & DISPATCH_PROPERTYPUT) {
        if (parameters.arguments.empty())
            return DISP_E_BADPARAMCOUNT;
        // Only the last argument is used as the value. A type mismatch points at argument 0; other
        // failures leave argumentError alone.
        const HRESULT written = WriteByNumber(*this, id - kFirstElementId, parameters.arguments.back());
        if (written == DISP_E_TYPEMISMATCH && argumentError)
            *argumentError = 0;
        return written;
    }
    return DISP_E_MEMBERNOTFOUND;
}

// The kind is looked up before the binding is moved, because the move may empty it. A null result
// means the type has no field object, and callers must expect it.
com::IDispatch* MakeFieldObject(const EngineLinkPtr& link, FieldBinding binding) {
    const FieldKind* kind = FieldKindForType(binding.type);
    if (!kind)
        return nullptr;
    auto* field = new FieldObject(*kind);
    field->Bind(link, std::move(binding));
    return field;
}

// Makes an unbound object by class name. A tuple is usable at once with its zeros or identity,
// while reading a list's length fails until Bind is called. Null means the class is not a field
// class.
com::IDispatch* NewFieldFamilyObject(const SAIClass& type) {
    const FieldKind* kind = FieldKindOf(type.coclass);
    return kind ? new FieldObject(*kind) : nullptr;
}

} // namespace control::sai
