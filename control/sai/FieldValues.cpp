/*
 * Converts between the values scripts hand to field objects and the forms the engine reads and
 * writes, and builds the dispatch members that expose this. AddValueMembers picks members by the
 * kind's family; their handlers recover the FieldObject through FieldOf and go on to the
 * single-value, tuple or list helpers. Tuples travel as sixteen doubles whatever their stored
 * width, and LoadTuple and StoreTuple translate those from and to raw bytes. ReadByNumber and
 * WriteByNumber reach the same component and element code by index. The values stay in the field,
 * so changing one component means reading the tuple and writing it back.
 */
#include "com/SafeArray.h"
#include "sai/FieldObject.h"
#include "sai/SAIClassTable.h"

#include <cstring>
#include <tuple>

namespace control::sai {

using namespace com;

namespace {

using Tuple = std::array<double, 16>;

// Single values and lists number their members from separate bases, so SingleMember(7) is
// 0x60030007 and ValueListMember(2) is 0x60040002. Callers that bound early invoke by these
// numbers, so a member must keep its number when others are added.
constexpr DispId SingleMember(int n) { return static_cast<DispId>(0x60030000 + n); }
constexpr DispId ValueListMember(int n) { return static_cast<DispId>(0x60040000 + n); }

// The cast is unchecked, so members built here may only be attached to a FieldObject; on any other
// IDispatch the behaviour is undefined.
FieldObject& FieldOf(IDispatch& self) { return static_cast<FieldObject&>(self); }

// Gives one tuple slot the field's own scalar type. Integer types drop the fraction toward zero,
// so 2.9 gives 2 and -2.9 gives -2, while for VT_BOOL every nonzero number is true.
Variant Scalar(VarType type, double value) {
    if (type == VT_R4)
        return Variant::FromFloat(static_cast<float>(value));
    if (type == VT_R8)
        return Variant::FromDouble(value);
    if (type == VT_BOOL)
        return Variant::FromBool(value != 0);
    return Variant::FromInteger(type, static_cast<int64_t>(value));
}

// Builds a zero-based, one-dimensional array: three elements get the subscripts 0 to 2. With no
// elements the bound has length 0 and the loop does not run, so the result is still an array. The
// elements must already fit `type`, because nothing is converted first.
Variant ArrayValue(VarType type, const std::vector<Variant>& elements) {
    const SafeArrayBound bound{static_cast<uint32_t>(elements.size()), 0};
    auto array = SafeArray::Create(type, {&bound, 1});
    for (size_t i = 0; i < elements.size(); ++i) {
        const int32_t index = static_cast<int32_t>(i);
        array->PutElement({&index, 1}, elements[i]);
    }
    return Variant::FromArray(std::move(array));
}

// The elements of a one-dimensional array value of exactly `type` (by their subscripts); false for any
// other value.
bool ArrayElements(const Variant& value, VarType type, std::vector<Variant>& elements, int32_t* lowerBound = nullptr) {
    const SafeArray* array = value.Array();
    if (value.Type() != static_cast<VarType>(VT_ARRAY | type) || !array || array->Dimensions() != 1)
        return false;
    // The starting range 0 to -1 is empty, so the loop reads nothing unless the array supplies its
    // bounds.
    int32_t low = 0;
    int32_t high = -1;
    array->GetLBound(1, low);
    array->GetUBound(1, high);
    // Cleared only once the value is accepted, so a refused value leaves the caller's vector as it
    // was.
    elements.clear();
    // A 64-bit counter can step past an upper bound of 2147483647; a 32-bit one would overflow
    // before the test could end the loop.
    for (int64_t i = low; i <= high; ++i) {
        const int32_t index = static_cast<int32_t>(i);
        Variant element;
        array->GetElement({&index, 1}, element);
        elements.push_back(std::move(element));
    }
    if (lowerBound)
        *lowerBound = low;
    return true;
}

// A node a page passed: an X3DNode of this library, or nothing for null.
HRESULT NodeArgument(const Variant& value, void*& node) {
    // Cleared first, so a failure also leaves null. S_OK with a null node means that the page
    // passed no node; a caller that needs one must test the pointer as well, as SetList does.
    node = nullptr;
    if (value.Type() == VT_EMPTY || value.Type() == VT_NULL)
        return S_OK;
    if (value.Type() != VT_DISPATCH && value.Type() != VT_UNKNOWN)
        return DISP_E_TYPEMISMATCH;
    // A variant of an object type can still hold a null pointer, which counts as no node and not
    // as a mismatch.
    if (!value.Object())
        return S_OK;
    // Null from NodeHandleOf means the object is not one of this library's nodes, which must be
    // told apart from a page passing null.
    node = NodeHandleOf(value.Object());
    return node ? S_OK : DISP_E_TYPEMISMATCH;
}

// No node becomes a VT_DISPATCH variant holding null, not an empty variant, so the result has an
// object type either way.
Variant NodeResult(const FieldObject& field, void* node) {
    return node ? ObjectResult(MakeNodeObject(field.Link(), node)) : Variant::FromObject(VT_DISPATCH, nullptr);
}

// ---- single values ----

HRESULT GetNumber(FieldObject& field, Variant& result) {
    // ReadValue gets only an address, so the variable's width must match the field's scalar: a
    // double read into a four-byte float would overrun it. Kinds other than VT_I4 and VT_R4 are
    // read as double. `result` is assigned only after a successful read.
    const FieldKind& kind = field.Kind();
    if (kind.scalar == VT_I4) {
        int32_t value = 0;
        const HRESULT read = field.ReadValue(&value);
        if (Succeeded(read))
            result = Variant::FromInt32(value);
        return read;
    }
    if (kind.scalar == VT_R4) {
        float value = 0;
        const HRESULT read = field.ReadValue(&value);
        if (Succeeded(read))
            result = Variant::FromFloat(value);
        return read;
    }
    double value = 0;
    const HRESULT read = field.ReadValue(&value);
    if (Succeeded(read))
        result = Variant::FromDouble(value);
    return read;
}

// Makes no type check of its own: setValue declares the kind's scalar as its argument type, and
// the number is only narrowed here to the width the field stores.
HRESULT SetNumber(FieldObject& field, const Variant& value) {
    const FieldKind& kind = field.Kind();
    if (kind.scalar == VT_I4) {
        const auto number = static_cast<int32_t>(value.Integer());
        return field.WriteValue(&number);
    }
    if (kind.scalar == VT_R4) {
        const auto number = static_cast<float>(value.Real());
        return field.WriteValue(&number);
    }
    const double number = value.Real();
    return field.WriteValue(&number);
}

// ReadByNumber passes its number on untested, so the range is checked here. A kind with three
// components takes 0 to 2; -1 and 3 are refused although the tuple has sixteen slots.
HRESULT Component(FieldObject& field, int number, Variant& result) {
    const FieldKind& kind = field.Kind();
    if (number < 0 || number >= kind.components)
        return DISP_E_MEMBERNOTFOUND;
    Tuple numbers{};
    const HRESULT read = field.ReadTuple(numbers);
    if (Succeeded(read))
        result = Scalar(kind.scalar, numbers[static_cast<size_t>(number)]);
    return read;
}

// Components are written only as part of the whole tuple, so this reads all, replaces one and
// writes all. Setting number 1 of (1, 2, 3) to 5 writes (1, 5, 3).
HRESULT SetComponent(FieldObject& field, int number, const Variant& value) {
    if (number < 0 || number >= field.Kind().components)
        return DISP_E_MEMBERNOTFOUND;
    // Converted before the field is read, so an unusable value is refused without touching the
    // field.
    double converted = 0;
    if (Failed(ToDouble(value, converted)))
        return DISP_E_TYPEMISMATCH;
    Tuple numbers{};
    // A failed read must end here, since `numbers` may still be zeros and writing them would wipe
    // the other components.
    const HRESULT read = field.ReadTuple(numbers);
    if (Failed(read))
        return read;
    numbers[static_cast<size_t>(number)] = converted;
    return field.WriteTuple(numbers);
}

// Copies only the kind's own components into the array, so a three-component field gives three
// elements and the unused slots stay out.
HRESULT GetTuple(FieldObject& field, Variant& result) {
    Tuple numbers{};
    const HRESULT read = field.ReadTuple(numbers);
    if (Failed(read))
        return read;
    std::vector<Variant> elements;
    for (int i = 0; i < field.Kind().components; ++i)
        elements.push_back(Scalar(field.Kind().scalar, numbers[static_cast<size_t>(i)]));
    result = ArrayValue(field.Kind().scalar, elements);
    return S_OK;
}

// ---- lists ----

HRESULT GetElement(FieldObject& field, int32_t index, Variant& result) {
    // The index goes to the engine as given and ReadElement's result decides whether it was valid.
    // On failure `result` keeps its earlier value.
    const FieldKind& kind = field.Kind();
    switch (kind.family) {
    case FieldKind::kNumberList: {
        // Numbers arrive through a pointer to the caller's variable.
        if (kind.scalar == VT_R4) {
            float value = 0;
            float* through = &value;
            const HRESULT read = field.ReadElement(index, &through);
            if (Succeeded(read))
                result = Variant::FromFloat(value);
            return read;
        }
        if (kind.scalar == VT_R8) {
            double value = 0;
            double* through = &value;
            const HRESULT read = field.ReadElement(index, &through);
            if (Succeeded(read))
                result = Variant::FromDouble(value);
            return read;
        }
        // The remaining scalar types share a 32-bit variable, but the variant is tagged with the
        // kind's own type, so a VT_INT list does not yield VT_I4 elements.
        int32_t value = 0;
        int32_t* through = &value;
        const HRESULT read = field.ReadElement(index, &through);
        if (Succeeded(read))
            result = Variant::FromInteger(kind.scalar, value);
        return read;
    }
    case FieldKind::kTextList: {
        // Text uses the same double indirection as numbers: the engine gets the address of a
        // pointer to a string owned by this function.
        std::string text;
        std::string* through = &text;
        const HRESULT read = field.ReadElement(index, &through);
        return Failed(read) ? read : TextResult(text, result);
    }
    case FieldKind::kNodeList: {
        // One level of indirection is enough here, because the handle itself is the element.
        void* node = nullptr;
        const HRESULT read = field.ReadElement(index, &node);
        if (Succeeded(read))
            result = NodeResult(field, node);
        return read;
    }
    case FieldKind::kTupleList: {
        // The object is built for the kind of a single element, not for the list's kind, so
        // elementClass must name a class that FieldKindOf knows.
        const FieldKind* element = FieldKindOf(kind.elementClass);
        auto object = ComPtr<FieldObject>::Adopt(new FieldObject(*element));
        // The object takes the list's link, just as NodeResult does for node objects.
        object->SetLink(field.Link());
        // The engine writes the element straight into the new object's own value.
        const HRESULT read = field.ReadElement(index, object->Stored());
        if (Failed(read))
            return read;
        // Elements of this one list class are returned as an array of numbers; the object then
        // serves only as a buffer for GetTuple to read.
        if (std::strcmp(kind.coclass, "X3DMFColor") == 0)
            return GetTuple(*object.Get(), result);
        result = Variant::FromObject(VT_DISPATCH, static_cast<IDispatch*>(object.Get()));
        return S_OK;
    }
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

// Writes (message 58) or inserts (59) one element given as the page passed it.
HRESULT PutElement(FieldObject& field, uint32_t message, int32_t index, const Variant& value) {
    // Each family converts the value completely before it calls WriteElement, so a value of the
    // wrong type leaves the list unchanged. `message` is passed on untested and must be 58 or 59.
    const FieldKind& kind = field.Kind();
    switch (kind.family) {
    case FieldKind::kNumberList: {
        Variant converted;
        // VT_INT and VT_I4 are both 32-bit signed integers, so VT_INT lists are converted through
        // VT_I4.
        if (Failed(ChangeType(value, kind.scalar == VT_INT ? VT_I4 : kind.scalar, converted)))
            return DISP_E_TYPEMISMATCH;
        if (kind.scalar == VT_R4) {
            const auto number = static_cast<float>(converted.Real());
            return field.WriteElement(message, index, &number);
        }
        if (kind.scalar == VT_R8) {
            const double number = converted.Real();
            return field.WriteElement(message, index, &number);
        }
        const auto number = static_cast<int32_t>(converted.Integer());
        return field.WriteElement(message, index, &number);
    }
    case FieldKind::kTextList: {
        Variant converted;
        if (Failed(ChangeType(value, VT_BSTR, converted)))
            return DISP_E_TYPEMISMATCH;
        std::string text;
        // The value is known to be a string by now, so text that cannot be turned into engine text
        // reports kFailed and not a type mismatch.
        if (!ToEngineTextChecked(converted.Text(), text))
            return SAIError::kFailed;
        return field.WriteElement(message, index, &text);
    }
    case FieldKind::kNodeList: {
        void* node = nullptr;
        const HRESULT checked = NodeArgument(value, node);
        if (Failed(checked))
            return checked;
        // The node itself is the value; inserting no node stores nothing but still announces the field.
        return field.WriteElement(message, index, node);
    }
    case FieldKind::kTupleList: {
        Tuple numbers{};
        // `kind` is the list's kind here, so a single field object is matched through its
        // elementClass.
        const HRESULT read = TupleFromPage(kind, value, numbers);
        if (Failed(read))
            return read;
        // Room for the largest element: sixteen doubles take 128 bytes and the matrix flag two
        // more. The buffer starts zeroed, so bytes that StoreTuple does not fill are 0.
        alignas(8) std::array<unsigned char, 144> element{};
        StoreTuple(kind, numbers, element.data());
        return field.WriteElement(message, index, element.data());
    }
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

HRESULT GetList(FieldObject& field, Variant& result) {
    const FieldKind& kind = field.Kind();
    // Tuple lists are refused before the field is asked for anything; their elements stay
    // reachable one at a time through get1Value.
    if (kind.family == FieldKind::kTupleList)
        return SAIError::kNotImplemented;
    int32_t count = 0;
    const HRESULT counted = field.Count(count);
    if (Failed(counted))
        return counted;
    std::vector<Variant> elements;
    // The result is all or nothing: the first element that fails ends the call with its error and
    // `result` is left alone. A count of zero gives an empty array.
    for (int32_t i = 0; i < count; ++i) {
        Variant element;
        const HRESULT read = GetElement(field, i, element);
        if (Failed(read))
            return read;
        elements.push_back(std::move(element));
    }
    result = ArrayValue(kind.scalar, elements);
    return S_OK;
}

HRESULT SetList(FieldObject& field, const Variant& value) {
    const FieldKind& kind = field.Kind();
    if (kind.family == FieldKind::kTupleList)
        return SAIError::kNotImplemented;
    std::vector<Variant> elements;
    int32_t lower = 0;
    const bool nodes = kind.family == FieldKind::kNodeList;
    // Node lists also accept an array of variants. That second try does not ask for the lower
    // bound, since nodes are placed from index 0 whatever the array's subscripts are.
    if (!ArrayElements(value, kind.scalar, elements, &lower) && !(nodes && ArrayElements(value, VT_VARIANT, elements)))
        return DISP_E_TYPEMISMATCH;
    // Tested after the array's type and before any write, so a mismatch is reported first and an
    // unusable field is never half written.
    if (Failed(field.NeedField()))
        return field.NeedField();
    switch (kind.family) {
    case FieldKind::kTextList: {
        // Element by element at the array's own subscripts; later elements stay.
        if (lower < 0)
            return DISP_E_BADINDEX;
        // With a lower bound of 2, three strings go to elements 2, 3 and 4. An error stops the
        // loop, and the strings written before it remain.
        for (size_t i = 0; i < elements.size(); ++i) {
            const HRESULT written = PutElement(field, 58, lower + static_cast<int32_t>(i), elements[i]);
            if (Failed(written))
                return written;
        }
        return S_OK;
    }
    case FieldKind::kNodeList: {
        // All handles are collected before the list is emptied, so a foreign or null element is
        // refused while the old nodes are still in place.
        std::vector<void*> handles;
        for (const Variant& element : elements) {
            void* node = nullptr;
            if (Failed(NodeArgument(element, node)) || !node)
                return DISP_E_TYPEMISMATCH;
            handles.push_back(node);
        }
        // The nodes are inserted into an emptied list, so index i is always its current end. An
        // insertion that fails leaves the list with only the nodes before it.
        const HRESULT emptied = field.SetLength(0);
        if (Failed(emptied))
            return emptied;
        for (size_t i = 0; i < handles.size(); ++i) {
            const HRESULT inserted = field.WriteElement(59, static_cast<int32_t>(i), handles[i]);
            if (Failed(inserted))
                return inserted;
        }
        return S_OK;
    }
    default:
        break;
    }
    // Numbers: the engine takes float and double lists whole; the others go element by element.
    if (kind.scalar == VT_R4) {
        // ArrayElements accepted only VT_R4 elements, so narrowing to float loses nothing. An
        // empty array writes an empty vector.
        std::vector<float> numbers;
        for (const Variant& element : elements)
            numbers.push_back(static_cast<float>(element.Real()));
        return field.WriteValue(&numbers);
    }
    if (kind.scalar == VT_R8) {
        std::vector<double> numbers;
        for (const Variant& element : elements)
            numbers.push_back(element.Real());
        return field.WriteValue(&numbers);
    }
    // The length is set first, so a list of five given three numbers loses its last two.
    const HRESULT sized = field.SetLength(static_cast<int32_t>(elements.size()));
    if (Failed(sized))
        return sized;
    // Unlike text, numbers start at element 0 whatever the array's lower bound. An error leaves
    // the new length with only the earlier elements written.
    for (size_t i = 0; i < elements.size(); ++i) {
        const HRESULT written = PutElement(field, 58, static_cast<int32_t>(i), elements[i]);
        if (Failed(written))
            return written;
    }
    return S_OK;
}

// Lets a member be found by name and answer kNotImplemented when called, which a script can tell
// from an unknown member.
DispatchHandler NotImplemented() {
    return [](IDispatch&, const std::vector<Variant>&, Variant&) { return SAIError::kNotImplemented; };
}

// The kind decides which group gets the lower ids. With three named components and
// componentsFirst, the components get 0, 2 and 4, getValue 6 and setValue 7; otherwise getValue is
// 0, setValue 1 and the components 2, 4 and 6.
void AddTupleMembers(const FieldKind& kind, std::vector<DispatchMember>& members) {
    int named = 0;
    // Counts names up to the first null one. The limit is tested before the name is read, so four
    // names need no null after them.
    while (named < 4 && kind.componentNames[static_cast<size_t>(named)])
        ++named;
    const int valueBase = kind.componentsFirst ? 2 * named : 0;
    const int namesBase = kind.componentsFirst ? 0 : 2;
    members.push_back({u"getValue", SingleMember(valueBase), DISPATCH_METHOD, {},
                       [](IDispatch& self, const std::vector<Variant>&, Variant& result) { return GetTuple(FieldOf(self), result); }});
    members.push_back({u"setValue", SingleMember(valueBase + 1), DISPATCH_METHOD, {VT_VARIANT},
                       [](IDispatch& self, const std::vector<Variant>& arguments, Variant&) {
                           Tuple numbers{};
                           // Handlers take the kind from the object they are called on; capturing
                           // the `kind` reference would tie them to a parameter they may outlive.
                           const HRESULT read = TupleFromPage(FieldOf(self).Kind(), arguments[0], numbers);
                           return Failed(read) ? read : FieldOf(self).WriteTuple(numbers);
                       }});
    for (int i = 0; i < named; ++i) {
        // Reading and writing a component share one id and differ only in the dispatch flag. The
        // step of two leaves the odd number after each id unused.
        const DispId id = SingleMember(namesBase + 2 * i);
        const std::u16string name = kind.componentNames[static_cast<size_t>(i)];
        members.push_back({name, id, DISPATCH_PROPERTYGET, {},
                           [i](IDispatch& self, const std::vector<Variant>&, Variant& result) {
                               return Component(FieldOf(self), i, result);
                           }});
        // The argument is declared VT_R8 whatever the field stores, since tuples are handled as
        // doubles until they are stored.
        members.push_back({name, id, DISPATCH_PROPERTYPUT, {VT_R8},
                           [i](IDispatch& self, const std::vector<Variant>& arguments, Variant&) {
                               return SetComponent(FieldOf(self), i, arguments[0]);
                           }});
    }
}

void AddListMembers(const FieldKind& kind, std::vector<DispatchMember>& members) {
    members.push_back({u"getValue", ValueListMember(0), DISPATCH_METHOD, {},
                       [](IDispatch& self, const std::vector<Variant>&, Variant& result) { return GetList(FieldOf(self), result); }});
    members.push_back({u"setValue", ValueListMember(1), DISPATCH_METHOD, {VT_VARIANT},
                       [](IDispatch& self, const std::vector<Variant>& arguments, Variant&) {
                           return SetList(FieldOf(self), arguments[0]);
                       }});
    // Boolean lists can only be read and set whole, so ids 2 to 4 stay unused for them.
    if (kind.scalar == VT_BOOL)
        return;
    members.push_back({u"get1Value", ValueListMember(2), DISPATCH_METHOD, {VT_I4},
                       [](IDispatch& self, const std::vector<Variant>& arguments, Variant& result) {
                           return GetElement(FieldOf(self), static_cast<int32_t>(arguments[0].Integer()), result);
                       }});
    for (const auto& [name, message, id] : {std::tuple{u"set1Value", 58u, 3}, std::tuple{u"insertValue", 59u, 4}}) {
        // A lambda cannot capture a structured binding before C++20, so the message is copied into
        // an ordinary variable.
        const uint32_t kind58or59 = message;
        members.push_back({name, ValueListMember(id), DISPATCH_METHOD, {VT_I4, VT_VARIANT},
                           [kind58or59](IDispatch& self, const std::vector<Variant>& arguments, Variant&) {
                               return PutElement(FieldOf(self), kind58or59, static_cast<int32_t>(arguments[0].Integer()),
                                                 arguments[1]);
                           }});
    }
}

} // namespace

// Appends to `members` and keeps what is already there. A kGeneric field has no known value form
// and gets nothing.
void AddValueMembers(const FieldKind& kind, std::vector<DispatchMember>& members) {
    switch (kind.family) {
    case FieldKind::kGeneric:
        return;
    case FieldKind::kBool:
        members.push_back({u"getValue", SingleMember(0), DISPATCH_METHOD, {},
                           [](IDispatch& self, const std::vector<Variant>&, Variant& result) {
                               uint8_t byte = 0;
                               const HRESULT read = FieldOf(self).ReadValue(&byte);
                               if (Succeeded(read))
                                   result = Variant::FromBool(byte != 0);
                               return read;
                           }});
        members.push_back({u"setValue", SingleMember(1), DISPATCH_METHOD, {VT_VARIANT},
                           [](IDispatch& self, const std::vector<Variant>& arguments, Variant&) {
                               // The mask drops flags such as VT_BYREF, so a boolean passed by
                               // reference (0x400B) counts as VT_BOOL (0x000B). Numbers are
                               // refused and not converted.
                               if ((arguments[0].Type() & 0x0FFF) != VT_BOOL)
                                   return DISP_E_TYPEMISMATCH;
                               // Only VARIANT_TRUE is true: any other bits of a VARIANT_BOOL store false.
                               const uint8_t byte = arguments[0].Integer() == VARIANT_TRUE ? 1 : 0;
                               return FieldOf(self).WriteValue(&byte);
                           }});
        return;
    case FieldKind::kNumber:
        members.push_back({u"getValue", SingleMember(0), DISPATCH_METHOD, {},
                           [](IDispatch& self, const std::vector<Variant>&, Variant& result) { return GetNumber(FieldOf(self), result); }});
        members.push_back({u"setValue", SingleMember(1), DISPATCH_METHOD, {kind.scalar},
                           [](IDispatch& self, const std::vector<Variant>& arguments, Variant&) {
                               return SetNumber(FieldOf(self), arguments[0]);
                           }});
        return;
    case FieldKind::kText:
        members.push_back({u"getValue", SingleMember(0), DISPATCH_METHOD, {},
                           [](IDispatch& self, const std::vector<Variant>&, Variant& result) {
                               // The field supplies a pointer to characters, which may be null; it
                               // is replaced by empty text because a std::string must not be built
                               // from null.
                               const char* text = nullptr;
                               const HRESULT read = FieldOf(self).ReadValue(&text);
                               return Failed(read) ? read : TextResult(text ? text : "", result);
                           }});
        members.push_back({u"setValue", SingleMember(1), DISPATCH_METHOD, {VT_BSTR},
                           [](IDispatch& self, const std::vector<Variant>& arguments, Variant&) {
                               std::string text;
                               if (!ToEngineTextChecked(arguments[0].Text(), text))
                                   return SAIError::kFailed;
                               return FieldOf(self).WriteValue(&text);
                           }});
        return;
    case FieldKind::kNode:
        members.push_back({u"getValue", SingleMember(0), DISPATCH_METHOD, {},
                           [](IDispatch& self, const std::vector<Variant>&, Variant& result) {
                               // Reading passes the address of the handle so that it can be filled
                               // in, whereas setValue below passes the handle.
                               void* node = nullptr;
                               const HRESULT read = FieldOf(self).ReadValue(&node);
                               if (Succeeded(read))
                                   result = NodeResult(FieldOf(self), node);
                               return read;
                           }});
        members.push_back({u"setValue", SingleMember(1), DISPATCH_METHOD, {VT_VARIANT},
                           [](IDispatch& self, const std::vector<Variant>& arguments, Variant&) {
                               void* node = nullptr;
                               const HRESULT checked = NodeArgument(arguments[0], node);
                               // The node itself is the value.
                               return Failed(checked) ? checked : FieldOf(self).WriteValue(node);
                           }});
        return;
    case FieldKind::kImage:
        // The engine's value messages have no image form: every value member says so.
        if (kind.multiple) {
            members.push_back({u"getValue", ValueListMember(0), DISPATCH_METHOD, {}, NotImplemented()});
            members.push_back({u"setValue", ValueListMember(1), DISPATCH_METHOD, {VT_VARIANT}, NotImplemented()});
            return;
        }
        // The ids follow the rule used for tuple components: a property takes two numbers, so
        // height at 2 is followed by getWidth at 4, and width at 5 by getComponents at 7.
        members.push_back({u"setValue", SingleMember(0), DISPATCH_METHOD, {VT_VARIANT, VT_VARIANT, VT_VARIANT, VT_VARIANT}, NotImplemented()});
        members.push_back({u"getHeight", SingleMember(1), DISPATCH_METHOD, {}, NotImplemented()});
        members.push_back({u"height", SingleMember(2), DISPATCH_PROPERTYGET, {}, NotImplemented()});
        members.push_back({u"height", SingleMember(2), DISPATCH_PROPERTYPUT, {VT_VARIANT}, NotImplemented()});
        members.push_back({u"getWidth", SingleMember(4), DISPATCH_METHOD, {}, NotImplemented()});
        members.push_back({u"width", SingleMember(5), DISPATCH_PROPERTYGET, {}, NotImplemented()});
        members.push_back({u"width", SingleMember(5), DISPATCH_PROPERTYPUT, {VT_VARIANT}, NotImplemented()});
        members.push_back({u"getComponents", SingleMember(7), DISPATCH_METHOD, {}, NotImplemented()});
        members.push_back({u"comp", SingleMember(8), DISPATCH_PROPERTYGET, {}, NotImplemented()});
        members.push_back({u"comp", SingleMember(8), DISPATCH_PROPERTYPUT, {VT_VARIANT}, NotImplemented()});
        members.push_back({u"getPixels", SingleMember(10), DISPATCH_METHOD, {}, NotImplemented()});
        return;
    case FieldKind::kTuple:
        AddTupleMembers(kind, members);
        return;
    // Number, text, node and tuple lists all arrive here, and so would a new family without a case
    // of its own.
    default:
        AddListMembers(kind, members);
        return;
    }
}

// For a tuple the number picks a component, for a list an element. Families that are neither end
// in GetElement's default and get DISP_E_MEMBERNOTFOUND.
HRESULT ReadByNumber(FieldObject& field, int32_t number, Variant& result) {
    if (field.Kind().family == FieldKind::kTuple)
        return Component(field, number, result);
    return GetElement(field, number, result);
}

// Message 58 overwrites an element, so assigning by number never inserts one.
HRESULT WriteByNumber(FieldObject& field, int32_t number, const Variant& value) {
    if (field.Kind().family == FieldKind::kTuple)
        return SetComponent(field, number, value);
    return PutElement(field, 58, number, value);
}

// Slots beyond the kind's components become 0. Three floats are read from offsets 0, 4 and 8, and
// memcpy spares `bytes` from needing float or double alignment.
void LoadTuple(const FieldKind& kind, const void* bytes, std::array<double, 16>& numbers) {
    numbers.fill(0);
    for (size_t i = 0; i < kind.components; ++i) {
        if (kind.isDouble) {
            double value = 0;
            std::memcpy(&value, static_cast<const unsigned char*>(bytes) + i * sizeof(double), sizeof value);
            numbers[i] = value;
        } else {
            float value = 0;
            std::memcpy(&value, static_cast<const unsigned char*>(bytes) + i * sizeof(float), sizeof value);
            numbers[i] = value;
        }
    }
}

// The reverse of LoadTuple: `bytes` must have room for all components at their stored width, plus
// two bytes for a matrix. Float kinds lose the precision a float cannot hold.
void StoreTuple(const FieldKind& kind, const std::array<double, 16>& numbers, void* bytes) {
    auto* out = static_cast<unsigned char*>(bytes);
    for (size_t i = 0; i < kind.components; ++i) {
        if (kind.isDouble) {
            const double value = numbers[i];
            std::memcpy(out + i * sizeof(double), &value, sizeof value);
        } else {
            const auto value = static_cast<float>(numbers[i]);
            std::memcpy(out + i * sizeof(float), &value, sizeof value);
        }
    }
    // The flag sits right after the last component: for sixteen floats at byte 64, for sixteen
    // doubles at byte 128.
    if (kind.matrix) {
        // A matrix a page gives is a general one.
        const uint16_t general = 0;
        std::memcpy(out + kind.components * (kind.isDouble ? sizeof(double) : sizeof(float)), &general, sizeof general);
    }
}

// Accepts an array, a field object of the right class or a script list, tried in that order. On
// failure `numbers` may be partly filled, so callers must not use it.
HRESULT TupleFromPage(const FieldKind& kind, const Variant& value, std::array<double, 16>& numbers) {
    numbers.fill(0);
    const size_t count = kind.components;
    if (value.IsArray()) {
        const SafeArray* array = value.Array();
        int32_t low = 0;
        int32_t high = -1;
        if (!array || array->Dimensions() != 1 || Failed(array->GetLBound(1, low)) || Failed(array->GetUBound(1, high)))
            return DISP_E_TYPEMISMATCH;
        // Longer arrays are accepted and their extra elements ignored; a shorter one is an invalid
        // argument and not a type mismatch. The length is computed in 64 bits because extreme
        // bounds would overflow 32.
        if (static_cast<int64_t>(high) - low + 1 < static_cast<int64_t>(count))
            return E_INVALIDARG;
        for (size_t i = 0; i < count; ++i) {
            // Counts from the array's own lower bound, so with a bound of 1 three components come
            // from subscripts 1, 2 and 3.
            const int32_t index = low + static_cast<int32_t>(i);
            Variant element;
            if (Failed(array->GetElement({&index, 1}, element)) || Failed(ToDouble(element, numbers[i])))
                return DISP_E_TYPEMISMATCH;
        }
        return S_OK;
    }
    if (value.Type() != VT_DISPATCH || !value.Object())
        return DISP_E_TYPEMISMATCH;
    // Field objects must be recognised before the script-list path, which would ask them for
    // members named "0" and "1". One of another class is refused at once and not tried as a list.
    if (auto* tuple = SAIObject::As<FieldObject>(value.Object())) {
        const FieldKind& source = tuple->Kind();
        // A field matches if it shares this very kind object or, when `kind` is a list, if its
        // class is the list's element class.
        const bool same = &source == &kind || (kind.elementClass && std::strcmp(source.coclass, kind.elementClass) == 0);
        if (!same)
            return DISP_E_TYPEMISMATCH;
        return tuple->ReadTuple(numbers);
    }
    // A page's script array: its elements by the names "0", "1", ...
    ComPtr<IDispatch> list;
    if (Failed(ComPtr<IUnknown>(value.Object()).QueryInto(IID_IDispatch, list)))
        return DISP_E_TYPEMISMATCH;
    // Only the first `count` names are asked for, so a longer list is accepted. A list that is too
    // short fails to find a name and reports a type mismatch, unlike a short array.
    for (size_t i = 0; i < count; ++i) {
        const std::string digits = std::to_string(i);
        const Bstr name(digits.begin(), digits.end());
        DispId id = DISPID_UNKNOWN;
        Variant element;
        if (Failed(list->GetIDsOfNames(&name, 1, &id)) ||
            Failed(list->Invoke(id, DISPATCH_PROPERTYGET, DispParams{}, &element, nullptr)) ||
            Failed(ToDouble(element, numbers[i])))
            return DISP_E_TYPEMISMATCH;
    }
    return S_OK;
}

} // namespace control::sai
