#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "app/sai/SAIHandlers.h"
#include "core/fields/FieldCodes.h"
#include "core/fields/MF.h"
#include "core/fields/MFDouble.h"
#include "core/fields/MFURL.h"
#include "core/math/Color3.h"
#include "core/math/Color4.h"
#include "core/math/Matrix3.h"
#include "core/math/Matrix4.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/math/Vec4.h"
#include "core/module/SPtr.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/MFGenericNode.h"

namespace core {

static_assert(sizeof(Matrix3<float>) == 40 && sizeof(Matrix4<float>) == 68);
static_assert(sizeof(Matrix3<double>) == 80 && sizeof(Matrix4<double>) == 136);

namespace {

// A caller asks for a length in a 32-bit number; a list never grows past this many elements for it, as
// scripts' lists do not.
constexpr int64_t kMaxSAIElements = int64_t{16} * 1024 * 1024;

// One element request: the message, its records and the element index the caller gave.
struct SAIElementCall {
    uint32_t message;
    SAIRecord in;
    SAIRecord out;
    int64_t index;
};

// What message 57 answers for an index outside the list.
enum class SAIOutside { DefaultElement, BufferUnchanged, Refused };

// How one element crosses the records. Scalars are written through the caller's pointer variable, the other
// plain kinds straight into the caller's buffer; a value to store is read from in[4].
template <class T, bool kThroughPointer, SAIOutside kOutsideRead> struct SAIPlainElement {
    static constexpr bool kText = false;
    static constexpr SAIOutside kOutside = kOutsideRead;
    // Numbers change their length in one step and one event; the other plain kinds one element at a time.
    static constexpr bool kResizeAtOnce = kThroughPointer;
    static bool Give(const T& value, void* slot) {
        T* destination = kThroughPointer ? (slot ? *static_cast<T**>(slot) : nullptr) : static_cast<T*>(slot);
        if (!destination)
            return false;
        *destination = value;
        return true;
    }
    static T Take(void* slot) {
        T value;
        std::memcpy(static_cast<void*>(&value), slot, sizeof(T));
        return value;
    }
};

// Texts and URLs, read into the caller's string object. Writing past the end grows the list with empty
// elements, and every write hands the field to its node.
template <class T> struct SAITextElement {
    static constexpr bool kText = true;
    static constexpr SAIOutside kOutside = SAIOutside::Refused;
    static constexpr bool kResizeAtOnce = false;
    static bool Give(const T& value, void* slot) {
        auto* destination = slot ? *static_cast<std::string**>(slot) : nullptr;
        if (!destination)
            return false;
        if constexpr (std::is_same_v<T, UrlEntry>)
            *destination = value.url;
        else
            *destination = value;
        return true;
    }
    static T Take(void* slot) {
        if constexpr (std::is_same_v<T, UrlEntry>)
            return UrlEntry(SAIString(slot));
        else
            return SAIString(slot);
    }
};

// The field announces itself, then its node takes it when the caller names it.
void SAISendAndDeliver(NodeField* field, const SAIElementCall& call) {
    field->SendEvent();
    SAIDeliverField(SAIHandle<NodeBase>(call.in[5]), call.in[6], field);
}

// Element access to a list of values; E says how an element crosses the records.
template <class F, class E> int32_t SAIListElement(NodeField* field, const SAIElementCall& call) {
    auto* typed = dynamic_cast<F*>(field);
    if (!typed)
        return call.message == 58 || call.message == 59 ? SAIResult::kRefused : SAIResult::kUnknownMessage;
    auto& values = typed->GetValue();
    using Element = typename std::decay_t<decltype(values)>::value_type;
    const int64_t count = static_cast<int64_t>(values.size());
    const bool inside = call.index >= 0 && call.index < count;
    switch (call.message) {
    case 57:
        if (inside)
            return E::Give(values[static_cast<size_t>(call.index)], call.out[0]) ? SAIResult::kOk
                                                                                : SAIResult::kUnknownMessage;
        if (E::kOutside == SAIOutside::Refused)
            return SAIResult::kUnknownMessage;
        if (E::kOutside == SAIOutside::DefaultElement)
            E::Give(Element(), call.out[0]);
        return SAIResult::kOk;
    case 58: {
        if (!call.in[4] || (E::kText && call.index < 0))
            return SAIResult::kUnknownMessage;
        if (E::kText) {
            if (call.index >= kMaxSAIElements)
                return SAIResult::kRefused;
            if (call.index >= count)
                values.resize(static_cast<size_t>(call.index) + 1);
            values[static_cast<size_t>(call.index)] = E::Take(call.in[4]);
            SAISendAndDeliver(field, call);
            return SAIResult::kOk;
        }
        // Outside the list nothing changes, but the node still takes the field.
        if (inside) {
            values[static_cast<size_t>(call.index)] = E::Take(call.in[4]);
            SAISendAndDeliver(field, call);
        } else {
            SAIDeliverField(SAIHandle<NodeBase>(call.in[5]), call.in[6], field);
        }
        return SAIResult::kOk;
    }
    case 59: {
        if (call.index < 0 || call.index > count || !call.in[4])
            return SAIResult::kUnknownMessage;
        values.insert(values.begin() + call.index, E::Take(call.in[4]));
        // Only texts hand an insert to the node.
        if (E::kText)
            SAISendAndDeliver(field, call);
        else
            typed->SendEvent();
        return SAIResult::kOk;
    }
    case 60:
        SAIWrite<int32_t>(call.out[0], static_cast<int32_t>(count));
        return SAIResult::kOk;
    case 64:
        // Takes the element out and delivers the field as a write does.
        if (!inside)
            return SAIResult::kUnknownMessage;
        values.erase(values.begin() + call.index);
        if (!SAIDeliverField(SAIHandle<NodeBase>(call.in[3]), call.in[4], field))
            typed->SendEvent();
        return SAIResult::kOk;
    default: {
        const int32_t length = SAIValue<int32_t>(call.in[2], -1);
        if (length < 0)
            return SAIResult::kUnknownMessage;
        if (length > kMaxSAIElements)
            return SAIResult::kRefused;
        if (E::kResizeAtOnce) {
            values.resize(static_cast<size_t>(length));
            typed->SendEvent();
            return SAIResult::kOk;
        }
        // One element at a time, each with its event, as the page's listeners count them.
        while (static_cast<int64_t>(values.size()) > length)
            typed->Erase(values.size() - 1);
        while (static_cast<int64_t>(values.size()) < length) {
            values.push_back(Element());
            typed->SendEvent();
        }
        return SAIResult::kOk;
    }
    }
}

template <class T, bool kThroughPointer = false, SAIOutside kOutside = SAIOutside::DefaultElement>
int32_t SAIPlainList(NodeField* field, const SAIElementCall& call) {
    return SAIListElement<MF<T>, SAIPlainElement<T, kThroughPointer, kOutside>>(field, call);
}

int32_t SAINodeElement(NodeField* field, const SAIElementCall& call) {
    auto* typed = dynamic_cast<MFGenericNode*>(field);
    if (!typed)
        return call.message == 58 || call.message == 59 ? SAIResult::kRefused : SAIResult::kUnknownMessage;
    const int64_t count = static_cast<int64_t>(typed->GetCount());
    const bool inside = call.index >= 0 && call.index < count;
    switch (call.message) {
    case 57:
        SAIWrite<NodeBase*>(call.out[0], inside ? typed->GetNode(static_cast<uint64_t>(call.index)) : nullptr);
        return SAIResult::kOk;
    case 58:
    case 59: {
        auto* node = SAIHandle<NodeBase>(call.in[4]);
        const bool insert = call.message == 59;
        if (insert && call.index < 0)
            return SAIResult::kUnknownMessage;
        // A node never holds itself or one of its ancestors. A write outside the list stores nothing.
        if (node && (insert || inside) &&
            (typed->IsOwnerOrAncestor(node) || !typed->AcceptsNodeType(node->GetNodeType())))
            return SAIResult::kRefused;
        if (insert) {
            // Past the end appends; no node inserts nothing, but the field still announces itself.
            typed->InsertNode(node, call.index);
        } else if (inside && typed->GetNode(static_cast<uint64_t>(call.index)) != node) {
            // No event here: the node takes the field below.
            if (node)
                typed->SetNodeAt(static_cast<uint64_t>(call.index), node);
            else
                typed->Erase(static_cast<uint64_t>(call.index));
        }
        SAIDeliverField(SAIHandle<NodeBase>(call.in[5]), call.in[6], field);
        return SAIResult::kOk;
    }
    case 60:
        SAIWrite<int32_t>(call.out[0], static_cast<int32_t>(count));
        return SAIResult::kOk;
    case 64:
        if (!inside)
            return SAIResult::kUnknownMessage;
        typed->Erase(static_cast<uint64_t>(call.index));
        SAIDeliverField(SAIHandle<NodeBase>(call.in[3]), call.in[4], field);
        return SAIResult::kOk;
    default: {
        const int32_t length = SAIValue<int32_t>(call.in[2], -1);
        if (length < 0)
            return SAIResult::kUnknownMessage;
        // Each missing element is one event: a length beyond the lists' limit is refused, not looped over.
        if (length > kMaxSAIElements)
            return SAIResult::kRefused;
        for (int64_t i = count; i > length; --i)
            typed->Erase(static_cast<uint64_t>(i - 1));
        // A node list holds no empty places: growing stores nothing, but each missing element is announced.
        for (int64_t i = count; i < length; ++i)
            typed->SendEvent();
        return SAIResult::kOk;
    }
    }
}

int32_t SAIElementByType(int type, NodeField* field, const SAIElementCall& call) {
    switch (type) {
    case FieldCode::MFFloat:
        return SAIPlainList<float, true, SAIOutside::BufferUnchanged>(field, call);
    case FieldCode::MFTime:
        return SAIPlainList<double, true, SAIOutside::BufferUnchanged>(field, call);
    case FieldCode::MFInt32:
        return SAIPlainList<int, true, SAIOutside::BufferUnchanged>(field, call);
    case FieldCode::MFDouble:
        return SAIListElement<MF<double, FieldCode::MFDouble>,
                              SAIPlainElement<double, true, SAIOutside::BufferUnchanged>>(field, call);
    case FieldCode::MFVec3f:
        return SAIPlainList<Vec3<float>>(field, call);
    case FieldCode::MFVec2f:
        return SAIPlainList<Vec2<float>>(field, call);
    case FieldCode::MFColor:
        return SAIPlainList<Color3<float>>(field, call);
    case FieldCode::MFRotation:
        return SAIPlainList<Rotation4<float>>(field, call);
    case FieldCode::MFVec4f:
        return SAIPlainList<Vec4<float>>(field, call);
    case FieldCode::MFColorRGBA:
        return SAIPlainList<Color4<float>, false, SAIOutside::BufferUnchanged>(field, call);
    case FieldCode::MFMatrix3f:
        return SAIPlainList<Matrix3<float>>(field, call);
    case FieldCode::MFMatrix4f:
        return SAIPlainList<Matrix4<float>>(field, call);
    case FieldCode::MFVec2d:
        return SAIPlainList<Vec2<double>>(field, call);
    case FieldCode::MFVec3d:
        return SAIPlainList<Vec3<double>>(field, call);
    case FieldCode::MFVec4d:
        return SAIPlainList<Vec4<double>>(field, call);
    case FieldCode::MFMatrix3d:
        return SAIPlainList<Matrix3<double>>(field, call);
    case FieldCode::MFMatrix4d:
        return SAIPlainList<Matrix4<double>>(field, call);
    case FieldCode::MFString:
        return SAIListElement<MF<std::string>, SAITextElement<std::string>>(field, call);
    case FieldCode::MFURL:
        return SAIListElement<MFURL, SAITextElement<UrlEntry>>(field, call);
    case FieldCode::MFNode:
        return SAINodeElement(field, call);
    default:
        return call.message == 58 || call.message == 59 ? SAIResult::kRefused : SAIResult::kUnknownMessage;
    }
}

} // namespace

int32_t HandleSAIElementMessage(uint32_t message, SAIRecord in, SAIRecord out) {
    auto* field = SAIHandle<NodeField>(in[0]);
    if (!field)
        return SAIResult::kUnknownMessage;
    const bool indexed = message == 57 || message == 58 || message == 59 || message == 64;
    const int type = SAIValue<int32_t>(indexed ? in[2] : in[1], -1);
    if (message == 58 || message == 59) {
        if (!IsInputAccess(SAIValue<int32_t>(in[3], -1)))
            return SAIResult::kRefused;
    }
    const int64_t index = indexed ? SAIValue<int32_t>(in[1], -1) : 0;
    return SAIElementByType(type, field, SAIElementCall{message, in, out, index});
}

} // namespace core
