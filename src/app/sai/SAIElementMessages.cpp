#include <cstring>
#include <string>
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

// One element request: the message, its records and the element index the caller gave.
struct SAIElementCall {
    uint32_t message;
    SAIRecord in;
    SAIRecord out;
    int64_t index;
};

// Element access to a list of plain values. Scalars and strings are written through the caller's pointer
// variable; the other kinds straight into the caller's buffer.
template <class F, bool kThroughPointer> int32_t SAIListElement(NodeField* field, const SAIElementCall& call) {
    auto* typed = dynamic_cast<F*>(field);
    if (!typed)
        return call.message == 58 || call.message == 59 ? SAIResult::kRefused : SAIResult::kUnknownMessage;
    using T = typename F::ValueType;
    std::vector<T>& values = typed->GetValue();
    const int64_t count = static_cast<int64_t>(values.size());
    switch (call.message) {
    case 57: {
        if (call.index < 0 || call.index >= count || !call.out[0])
            return SAIResult::kUnknownMessage;
        T* destination = kThroughPointer ? *static_cast<T**>(call.out[0]) : static_cast<T*>(call.out[0]);
        if (!destination)
            return SAIResult::kUnknownMessage;
        *destination = values[static_cast<size_t>(call.index)];
        return SAIResult::kOk;
    }
    case 58:
    case 59: {
        const bool insert = call.message == 59;
        if (call.index < 0 || call.index > count || (!insert && call.index == count) || !call.in[4])
            return SAIResult::kUnknownMessage;
        T value;
        std::memcpy(static_cast<void*>(&value), call.in[4], sizeof(T));
        if (insert)
            values.insert(values.begin() + call.index, value);
        else
            values[static_cast<size_t>(call.index)] = value;
        if (!SAIDeliverField(SAIHandle<NodeBase>(call.in[5]), call.in[6], field))
            typed->SendEvent();
        return SAIResult::kOk;
    }
    case 60:
        SAIWrite<int32_t>(call.out[0], static_cast<int32_t>(count));
        return SAIResult::kOk;
    default: {
        const int32_t length = SAIValue<int32_t>(call.in[2], -1);
        if (length < 0)
            return SAIResult::kUnknownMessage;
        values.resize(static_cast<size_t>(length));
        typed->SendEvent();
        return SAIResult::kOk;
    }
    }
}

// Strings and URLs: the caller's string objects carry the text.
template <class F> int32_t SAIStringElement(NodeField* field, const SAIElementCall& call) {
    auto* typed = dynamic_cast<F*>(field);
    if (!typed)
        return call.message == 58 || call.message == 59 ? SAIResult::kRefused : SAIResult::kUnknownMessage;
    auto& values = typed->GetValue();
    const int64_t count = static_cast<int64_t>(values.size());
    const auto text = [](const auto& element) -> const std::string& {
        if constexpr (std::is_same_v<std::decay_t<decltype(element)>, UrlEntry>)
            return element.url;
        else
            return element;
    };
    using T = typename F::ValueType;
    switch (call.message) {
    case 57: {
        auto* destination = call.out[0] ? *static_cast<std::string**>(call.out[0]) : nullptr;
        if (call.index < 0 || call.index >= count || !destination)
            return SAIResult::kUnknownMessage;
        *destination = text(values[static_cast<size_t>(call.index)]);
        return SAIResult::kOk;
    }
    case 58:
    case 59: {
        const bool insert = call.message == 59;
        if (call.index < 0 || (insert && call.index > count) || !call.in[4])
            return SAIResult::kUnknownMessage;
        T value{};
        if constexpr (std::is_same_v<T, UrlEntry>)
            value.url = SAIString(call.in[4]);
        else
            value = SAIString(call.in[4]);
        if (insert) {
            values.insert(values.begin() + call.index, value);
        } else {
            // Writing past the end grows the list with empty elements.
            if (call.index >= count)
                values.resize(static_cast<size_t>(call.index) + 1);
            values[static_cast<size_t>(call.index)] = value;
        }
        if (!SAIDeliverField(SAIHandle<NodeBase>(call.in[5]), call.in[6], field))
            typed->SendEvent();
        return SAIResult::kOk;
    }
    case 60:
        SAIWrite<int32_t>(call.out[0], static_cast<int32_t>(count));
        return SAIResult::kOk;
    default: {
        const int32_t length = SAIValue<int32_t>(call.in[2], -1);
        if (length < 0)
            return SAIResult::kUnknownMessage;
        values.resize(static_cast<size_t>(length));
        typed->SendEvent();
        return SAIResult::kOk;
    }
    }
}

int32_t SAINodeElement(NodeField* field, const SAIElementCall& call) {
    auto* typed = dynamic_cast<MFGenericNode*>(field);
    if (!typed)
        return call.message == 58 || call.message == 59 ? SAIResult::kRefused : SAIResult::kUnknownMessage;
    const int64_t count = static_cast<int64_t>(typed->GetCount());
    switch (call.message) {
    case 57:
        if (call.index < 0 || call.index >= count)
            return SAIResult::kUnknownMessage;
        SAIWrite<NodeBase*>(call.out[0], typed->GetNode(static_cast<uint64_t>(call.index)));
        return SAIResult::kOk;
    case 58:
    case 59: {
        auto* node = SAIHandle<NodeBase>(call.in[4]);
        const bool insert = call.message == 59;
        if (call.index < 0 || call.index > count || (!insert && call.index == count))
            return SAIResult::kUnknownMessage;
        // A node never holds itself or one of its ancestors.
        if (node && (typed->IsOwnerOrAncestor(node) || !typed->AcceptsNodeType(node->GetNodeType())))
            return SAIResult::kRefused;
        if (insert) {
            if (!node)
                return SAIResult::kRefused;
            typed->InsertNode(node, call.index);
        } else {
            NodeBase* old = typed->GetNode(static_cast<uint64_t>(call.index));
            if (old == node)
                return SAIResult::kOk;
            SPtr<NodeBase> keep(old);
            typed->Erase(static_cast<uint64_t>(call.index));
            if (node)
                typed->InsertNode(node, call.index);
        }
        SAIDeliverField(SAIHandle<NodeBase>(call.in[5]), call.in[6], field);
        return SAIResult::kOk;
    }
    case 60:
        SAIWrite<int32_t>(call.out[0], static_cast<int32_t>(count));
        return SAIResult::kOk;
    default: {
        const int32_t length = SAIValue<int32_t>(call.in[2], -1);
        if (length < 0)
            return SAIResult::kUnknownMessage;
        // A node list cannot hold empty places: it only shortens.
        for (int64_t i = count; i > length; --i)
            typed->Erase(static_cast<uint64_t>(i - 1));
        return SAIResult::kOk;
    }
    }
}

int32_t SAIElementByType(int type, NodeField* field, const SAIElementCall& call) {
    switch (type) {
    case FieldCode::MFFloat: return SAIListElement<MF<float>, true>(field, call);
    case FieldCode::MFTime: return SAIListElement<MF<double>, true>(field, call);
    case FieldCode::MFInt32: return SAIListElement<MF<int>, true>(field, call);
    case FieldCode::MFDouble: return SAIListElement<MFDouble, true>(field, call);
    case FieldCode::MFVec3f: return SAIListElement<MF<Vec3<float>>, false>(field, call);
    case FieldCode::MFVec2f: return SAIListElement<MF<Vec2<float>>, false>(field, call);
    case FieldCode::MFColor: return SAIListElement<MF<Color3<float>>, false>(field, call);
    case FieldCode::MFRotation: return SAIListElement<MF<Rotation4<float>>, false>(field, call);
    case FieldCode::MFVec4f: return SAIListElement<MF<Vec4<float>>, false>(field, call);
    case FieldCode::MFColorRGBA: return SAIListElement<MF<Color4<float>>, false>(field, call);
    case FieldCode::MFMatrix3f: return SAIListElement<MF<Matrix3<float>>, false>(field, call);
    case FieldCode::MFMatrix4f: return SAIListElement<MF<Matrix4<float>>, false>(field, call);
    case FieldCode::MFVec2d: return SAIListElement<MF<Vec2<double>>, false>(field, call);
    case FieldCode::MFVec3d: return SAIListElement<MF<Vec3<double>>, false>(field, call);
    case FieldCode::MFVec4d: return SAIListElement<MF<Vec4<double>>, false>(field, call);
    case FieldCode::MFMatrix3d: return SAIListElement<MF<Matrix3<double>>, false>(field, call);
    case FieldCode::MFMatrix4d: return SAIListElement<MF<Matrix4<double>>, false>(field, call);
    case FieldCode::MFString: return SAIStringElement<MF<std::string>>(field, call);
    case FieldCode::MFURL: return SAIStringElement<MFURL>(field, call);
    case FieldCode::MFNode: return SAINodeElement(field, call);
    default:
        return call.message == 58 || call.message == 59 ? SAIResult::kRefused : SAIResult::kUnknownMessage;
    }
}

} // namespace

int32_t HandleSAIElementMessage(uint32_t message, SAIRecord in, SAIRecord out) {
    auto* field = SAIHandle<NodeField>(in[0]);
    if (!field)
        return SAIResult::kUnknownMessage;
    const int type = SAIValue<int32_t>(message == 57 || message == 58 || message == 59 ? in[2] : in[1], -1);
    if (message == 58 || message == 59) {
        if (!IsInputAccess(SAIValue<int32_t>(in[3], -1)))
            return SAIResult::kRefused;
    }
    const int64_t index = message <= 59 ? SAIValue<int32_t>(in[1], -1) : 0;
    return SAIElementByType(type, field, SAIElementCall{message, in, out, index});
}

} // namespace core
