#include "script/v8/V8FieldObjects.h"

#include <cmath>
#include <cstdio>

#include "core/fields/CreateField.h"
#include "core/fields/FieldCodes.h"
#include "core/fields/MF.h"
#include "core/fields/MFDouble.h"
#include "core/fields/MFString.h"
#include "core/fields/MFURL.h"
#include "core/fields/PixelImage.h"
#include "core/fields/SF.h"
#include "core/fields/SFDouble.h"
#include "core/fields/SFURL.h"
#include "core/math/Color3.h"
#include "core/math/Color4.h"
#include "core/math/ColorHSV.h"
#include "core/math/Matrix3.h"
#include "core/math/Matrix4.h"
#include "core/math/Quaternion.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/math/Vec4.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/FieldData.h"
#include "core/nodetable/NodeData.h"
#include "script/v8/V8EngineWrapper.h"
#include "script/v8/V8ImageObject.h"
#include "script/v8/V8MatrixMethods.h"
#include "script/v8/V8NodeObjects.h"

namespace core {

namespace {

// Elements one multiple-value field may hold when a script grows it.
constexpr uint64_t kMaxScriptElements = 16u * 1024u * 1024u;

template <class T> struct V8Arity;
template <class S> struct V8Arity<Vec2<S>> { static constexpr int value = 2; using Scalar = S; };
template <class S> struct V8Arity<Vec3<S>> { static constexpr int value = 3; using Scalar = S; };
template <class S> struct V8Arity<Vec4<S>> { static constexpr int value = 4; using Scalar = S; };
template <class S> struct V8Arity<Color3<S>> { static constexpr int value = 3; using Scalar = S; };
template <class S> struct V8Arity<Color4<S>> { static constexpr int value = 4; using Scalar = S; };
template <class S> struct V8Arity<Rotation4<S>> { static constexpr int value = 4; using Scalar = S; };
template <class S> struct V8Arity<Matrix3<S>> { static constexpr int value = 9; using Scalar = S; };
template <class S> struct V8Arity<Matrix4<S>> { static constexpr int value = 16; using Scalar = S; };

// Calls f.template operator()<T>() with the value type of a single-value code made of numbers.
template <class F> bool WithNumericType(int code, F&& f) {
    switch (code) {
    case FieldCode::SFVec2f: f.template operator()<Vec2<float>>(); return true;
    case FieldCode::SFVec3f: f.template operator()<Vec3<float>>(); return true;
    case FieldCode::SFVec4f: f.template operator()<Vec4<float>>(); return true;
    case FieldCode::SFVec2d: f.template operator()<Vec2<double>>(); return true;
    case FieldCode::SFVec3d: f.template operator()<Vec3<double>>(); return true;
    case FieldCode::SFVec4d: f.template operator()<Vec4<double>>(); return true;
    case FieldCode::SFColor: f.template operator()<Color3<float>>(); return true;
    case FieldCode::SFColorRGBA: f.template operator()<Color4<float>>(); return true;
    case FieldCode::SFRotation: f.template operator()<Rotation4<float>>(); return true;
    case FieldCode::SFMatrix3f: f.template operator()<Matrix3<float>>(); return true;
    case FieldCode::SFMatrix4f: f.template operator()<Matrix4<float>>(); return true;
    case FieldCode::SFMatrix3d: f.template operator()<Matrix3<double>>(); return true;
    case FieldCode::SFMatrix4d: f.template operator()<Matrix4<double>>(); return true;
    default: return false;
    }
}

bool IsNumericType(int code) {
    return WithNumericType(code, []<class T>() {});
}

int NumericArity(int code) {
    int arity = 0;
    WithNumericType(code, [&]<class T>() { arity = V8Arity<T>::value; });
    return arity;
}

// The value, or the element, a record shows; null when the element is gone.
template <class T> T* ValueOf(NodeField& field, int64_t element) {
    constexpr int code = FieldCodeOf<T>::value;
    if (element < 0)
        return field.GetType() == code ? &static_cast<SF<T>&>(field).GetValue() : nullptr;
    if (field.GetType() != code + FieldCode::MultipleOffset)
        return nullptr;
    std::vector<T>& values = static_cast<MF<T>&>(field).GetValue();
    return static_cast<uint64_t>(element) < values.size() ? &values[static_cast<size_t>(element)] : nullptr;
}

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

// One component stored only when it differs from the held one after conversion to the class's number type
// (so -0 over 0 keeps 0, and NaN always differs); true when it was stored.
bool WriteComponentIfChanged(V8ObjectRecord& record, double number, int index) {
    bool changed = false;
    NodeField* field = LiveField(record);
    if (!field)
        return false;
    WithNumericType(record.typeCode, [&]<class T>() {
        T* value = ValueOf<T>(*field, record.element);
        if (!value || index < 0 || index >= V8Arity<T>::value)
            return;
        using S = typename V8Arity<T>::Scalar;
        const S next = static_cast<S>(number);
        if ((*value)[index] == next)
            return;
        (*value)[index] = next;
        if constexpr (V8Arity<T>::value >= 9)
            value->kind = 0;
        changed = true;
    });
    return changed;
}

// The record of an object of the class (`code`) that still shows a value, its numbers read into `out`.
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
    isolate->ThrowException(v8::String::NewFromUtf8(isolate, text).ToLocalChecked());
}

void ThrowRange(v8::Isolate* isolate, const char* text) {
    isolate->ThrowException(v8::Exception::RangeError(v8::String::NewFromUtf8(isolate, text).ToLocalChecked()));
}

V8ClassData& ClassDataOf(const v8::Local<v8::Value>& data) {
    return *static_cast<V8ClassData*>(data.As<v8::External>()->Value());
}


// The receiver's record when it is an object of the class.
V8ObjectRecord* ReceiverOf(const v8::FunctionCallbackInfo<v8::Value>& info, const V8ClassData& data) {
    V8ObjectRecord* record = V8EngineWrapper::RecordOf(info.This());
    if (!record || record->typeCode != data.typeCode) {
        info.GetIsolate()->ThrowException(v8::Exception::TypeError(
            v8::String::NewFromUtf8(info.GetIsolate(), "Method called on an object of another class")
                .ToLocalChecked()));
        return nullptr;
    }
    return record;
}

// ---- single-value classes made of numbers ----

struct NumericClass {
    int code;
    const char* name;
    const char* members[4];
    bool vector;
};

constexpr NumericClass kNumericClasses[] = {
    {FieldCode::SFVec2f, "SFVec2f", {"x", "y", nullptr, nullptr}, true},
    {FieldCode::SFVec3f, "SFVec3f", {"x", "y", "z", nullptr}, true},
    {FieldCode::SFVec4f, "SFVec4f", {"x", "y", "z", "w"}, true},
    {FieldCode::SFVec2d, "SFVec2d", {"x", "y", nullptr, nullptr}, true},
    {FieldCode::SFVec3d, "SFVec3d", {"x", "y", "z", nullptr}, true},
    {FieldCode::SFVec4d, "SFVec4d", {"x", "y", "z", "w"}, true},
    {FieldCode::SFColor, "SFColor", {"r", "g", "b", nullptr}, false},
    {FieldCode::SFColorRGBA, "SFColorRGBA", {"r", "g", "b", "a"}, false},
    {FieldCode::SFRotation, "SFRotation", {"x", "y", "z", "angle"}, false},
    {FieldCode::SFMatrix3f, "SFMatrix3f", {nullptr, nullptr, nullptr, nullptr}, false},
    {FieldCode::SFMatrix4f, "SFMatrix4f", {nullptr, nullptr, nullptr, nullptr}, false},
    {FieldCode::SFMatrix3d, "SFMatrix3d", {nullptr, nullptr, nullptr, nullptr}, false},
    {FieldCode::SFMatrix4d, "SFMatrix4d", {nullptr, nullptr, nullptr, nullptr}, false},
};

v8::Local<v8::Object> NewNumericObject(V8EngineWrapper& engine, int code, const double* components, int count) {
    std::shared_ptr<V8FieldValue> value = NewFieldValue(engine, code);
    v8::Local<v8::Object> object = engine.WrapValue(value, -1, code);
    if (!object.IsEmpty()) {
        V8ObjectRecord* record = V8EngineWrapper::RecordOf(object);
        WriteComponents(*record, components, 0, count);
    }
    return object;
}

// Numbers from the arguments; a rotation also takes an axis and an angle, or the two vectors it turns between.
bool ConstructorComponents(V8EngineWrapper& engine, int code, const v8::FunctionCallbackInfo<v8::Value>& info,
                           double* out, int& count) {
    v8::Local<v8::Context> context = engine.GetContext();
    count = NumericArity(code);
    for (int i = 0; i < count; ++i)
        out[i] = 0;
    // One value of the class: its copy. A matrix has forms of its own below.
    if (info.Length() == 1 && !IsMatrixClass(code)) {
        V8ObjectRecord* first = V8EngineWrapper::RecordOf(info[0]);
        if (first && first->typeCode == code && ReadComponents(*first, out, count))
            return true;
    }
    if (code == FieldCode::SFRotation) {
        // Scripts start from no turn about y, not from the field's default axis z.
        out[1] = 1;
        double axis[16];
        if (info.Length() == 2 && ComponentsOf(info[0], FieldCode::SFVec3f, axis)) {
            double to[16];
            if (ComponentsOf(info[1], FieldCode::SFVec3f, to)) {
                Rotation4<float> rotation;
                Rotation4<float>::FromVectors(
                    rotation, Vec3<float>(float(axis[0]), float(axis[1]), float(axis[2])),
                    Vec3<float>(float(to[0]), float(to[1]), float(to[2])));
                for (int i = 0; i < 4; ++i)
                    out[i] = rotation[i];
                return true;
            }
            out[0] = axis[0];
            out[1] = axis[1];
            out[2] = axis[2];
            double angle = 0;
            if (!info[1]->NumberValue(context).To(&angle))
                return false;
            out[3] = angle;
            return true;
        }
    }
    if (IsMatrixClass(code)) {
        // No arguments: the identity. A matrix of the class (alone, for SFMatrix3d): its copy. Else the numbers
        // in row order, NaN for what is no number, 0 for what is missing.
        if (info.Length() == 0) {
            count = 0;
            return true;
        }
        V8ObjectRecord* first = V8EngineWrapper::RecordOf(info[0]);
        if (first && first->typeCode == code && (code != FieldCode::SFMatrix3d || info.Length() == 1))
            return ReadComponents(*first, out, count);
        for (int i = 0; i < count && i < info.Length(); ++i) {
            if (!info[i]->NumberValue(context).To(&out[i])) {
                if (engine.GetIsolate()->IsExecutionTerminating())
                    return false;
                out[i] = std::nan("");
            }
        }
        return true;
    }
    const int given = std::min(info.Length(), count);
    for (int i = 0; i < given; ++i) {
        if (!info[i]->NumberValue(context).To(&out[i]))
            return false;
    }
    if (code != FieldCode::SFRotation)
        count = given;
    return true;
}

void ConstructNumeric(const v8::FunctionCallbackInfo<v8::Value>& info) {
    V8ClassData& data = ClassDataOf(info.Data());
    V8EngineWrapper* constructing = EngineForConstruction(info);
    if (!constructing)
        return;
    V8EngineWrapper& engine = *constructing;
    double components[16];
    int count = 0;
    if (!ConstructorComponents(engine, data.typeCode, info, components, count))
        return;
    V8ObjectRecord* record = engine.AttachRecord(info.This(), NewFieldValue(engine, data.typeCode), -1, data.typeCode);
    WriteComponents(*record, components, 0, count);
}

void GetMember(v8::Local<v8::Name>, const v8::PropertyCallbackInfo<v8::Value>& info) {
    V8ObjectRecord* record = V8EngineWrapper::RecordOf(info.This());
    double components[16];
    int count = 0;
    if (!record || !ReadComponents(*record, components, count))
        return;
    const int index = info.Data().As<v8::Int32>()->Value();
    if (index < count)
        info.GetReturnValue().Set(components[index]);
}

void SetMember(v8::Local<v8::Name>, v8::Local<v8::Value> value, const v8::PropertyCallbackInfo<void>& info) {
    V8ObjectRecord* record = V8EngineWrapper::RecordOf(info.This());
    if (!record)
        return;
    double number = 0;
    if (!value->NumberValue(info.GetIsolate()->GetCurrentContext()).To(&number))
        return;
    if (WriteComponentIfChanged(*record, number, info.Data().As<v8::Int32>()->Value()))
        record->engine->ValueChanged(*record->value);
}

void GetNumericIndex(uint32_t index, const v8::PropertyCallbackInfo<v8::Value>& info) {
    V8ObjectRecord* record = V8EngineWrapper::RecordOf(info.This());
    double components[16];
    int count = 0;
    if (!record || !ReadComponents(*record, components, count))
        return;
    // A matrix reads by rows, each a copy.
    const bool matrix = IsMatrixClass(record->typeCode);
    if (index >= static_cast<uint32_t>(matrix ? MatrixRowCount(record->typeCode) : count)) {
        Throw(info.GetIsolate(), "Index Out Of Bounds");
        return;
    }
    if (matrix)
        info.GetReturnValue().Set(MatrixRowToV8(*record->engine, components, record->typeCode, index));
    else
        info.GetReturnValue().Set(components[index]);
}

void SetNumericIndex(uint32_t index, v8::Local<v8::Value> value, const v8::PropertyCallbackInfo<v8::Value>& info) {
    V8ObjectRecord* record = V8EngineWrapper::RecordOf(info.This());
    if (!record)
        return;
    // Taken here, never stored as a property of the object; a matrix's rows are not written this way.
    info.GetReturnValue().Set(value);
    if (IsMatrixClass(record->typeCode))
        return;
    if (index >= static_cast<uint32_t>(NumericArity(record->typeCode))) {
        Throw(info.GetIsolate(), "Index Out Of Bounds");
        return;
    }
    double number = 0;
    if (!value->NumberValue(info.GetIsolate()->GetCurrentContext()).To(&number))
        return;
    if (WriteComponentIfChanged(*record, number, static_cast<int>(index)))
        record->engine->ValueChanged(*record->value);
}

// The numbers of a value, or of one element, separated by blanks; empty when the element is gone.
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

std::string NumericText(const V8ObjectRecord& record) {
    return ComponentsText(LiveField(record), record.element, record.typeCode);
}

void NumericToString(const v8::FunctionCallbackInfo<v8::Value>& info) {
    V8ObjectRecord* record = V8EngineWrapper::RecordOf(info.This());
    const std::string text = record && IsNumericType(record->typeCode) ? NumericText(*record) : std::string();
    info.GetReturnValue().Set(v8::String::NewFromUtf8(info.GetIsolate(), text.c_str()).ToLocalChecked());
}

// What a method takes as its first argument.
enum class Argument { None, Scalar, SameClass, Vec3f };

// Reads the receiver and, when asked, the first argument. A method called without the argument it takes, or
// with one of another class, answers the receiver itself and changes nothing.
struct VectorCall {
    V8ObjectRecord* self = nullptr;
    double a[16];
    double b[16];
    int count = 0;
    bool ok = false;

    VectorCall(const v8::FunctionCallbackInfo<v8::Value>& info, Argument argument) {
        V8ClassData& data = ClassDataOf(info.Data());
        self = ReceiverOf(info, data);
        if (!self)
            return;
        const int argumentCode = argument == Argument::SameClass ? data.typeCode
                                 : argument == Argument::Vec3f   ? int(FieldCode::SFVec3f)
                                                                 : 0;
        if (argument != Argument::None) {
            V8ObjectRecord* given = info.Length() > 0 ? V8EngineWrapper::RecordOf(info[0]) : nullptr;
            if (info.Length() == 0 || (argumentCode && (!given || given->typeCode != argumentCode))) {
                info.GetReturnValue().Set(info.This());
                return;
            }
        }
        if (!ReadComponents(*self, a, count))
            return;
        if (argumentCode && !ComponentsOf(info[0], argumentCode, b))
            return;
        ok = true;
    }
    void Answer(const v8::FunctionCallbackInfo<v8::Value>& info, const double* result) {
        info.GetReturnValue().Set(NewNumericObject(*self->engine, self->typeCode, result, count));
    }
};

// The arithmetic runs in the class's own precision, as the field would hold it.
bool IsSinglePrecision(int code) {
    return code == FieldCode::SFVec2f || code == FieldCode::SFVec3f || code == FieldCode::SFVec4f;
}

template <class Op> void VectorBinary(const v8::FunctionCallbackInfo<v8::Value>& info, Op op) {
    VectorCall call(info, Argument::SameClass);
    if (!call.ok)
        return;
    double result[16];
    for (int i = 0; i < call.count; ++i)
        result[i] = op(call.a[i], call.b[i]);
    call.Answer(info, result);
}

template <class Op> void VectorScale(const v8::FunctionCallbackInfo<v8::Value>& info, Argument argument, Op op) {
    VectorCall call(info, argument);
    if (!call.ok)
        return;
    double factor = 0;
    if (argument == Argument::Scalar && !info[0]->NumberValue(info.GetIsolate()->GetCurrentContext()).To(&factor))
        return;
    // A float class scales by the float nearest the number; one rounding of the double result then gives
    // the float product.
    if (IsSinglePrecision(call.self->typeCode))
        factor = double(float(factor));
    double result[16];
    for (int i = 0; i < call.count; ++i)
        result[i] = op(call.a[i], factor);
    call.Answer(info, result);
}

double VectorLength(const double* a, int count, bool single) {
    if (single) {
        float sum = 0;
        for (int i = 0; i < count; ++i)
            sum += float(a[i]) * float(a[i]);
        return std::sqrt(sum);
    }
    double sum = 0;
    for (int i = 0; i < count; ++i)
        sum += a[i] * a[i];
    return std::sqrt(sum);
}

void VectorAdd(const v8::FunctionCallbackInfo<v8::Value>& info) {
    VectorBinary(info, [](double a, double b) { return a + b; });
}
void VectorSubtract(const v8::FunctionCallbackInfo<v8::Value>& info) {
    VectorBinary(info, [](double a, double b) { return a - b; });
}
void VectorMultiply(const v8::FunctionCallbackInfo<v8::Value>& info) {
    VectorScale(info, Argument::Scalar, [](double a, double s) { return a * s; });
}
void VectorDivide(const v8::FunctionCallbackInfo<v8::Value>& info) {
    VectorScale(info, Argument::Scalar, [](double a, double s) { return a / s; });
}
void VectorNegate(const v8::FunctionCallbackInfo<v8::Value>& info) {
    VectorScale(info, Argument::None, [](double a, double) { return -a; });
}
void VectorDot(const v8::FunctionCallbackInfo<v8::Value>& info) {
    VectorCall call(info, Argument::SameClass);
    if (!call.ok)
        return;
    if (IsSinglePrecision(call.self->typeCode)) {
        float sum = 0;
        for (int i = 0; i < call.count; ++i)
            sum += float(call.a[i]) * float(call.b[i]);
        info.GetReturnValue().Set(double(sum));
        return;
    }
    double sum = 0;
    for (int i = 0; i < call.count; ++i)
        sum += call.a[i] * call.b[i];
    info.GetReturnValue().Set(sum);
}
void VectorLengthMethod(const v8::FunctionCallbackInfo<v8::Value>& info) {
    VectorCall call(info, Argument::None);
    if (call.ok)
        info.GetReturnValue().Set(VectorLength(call.a, call.count, IsSinglePrecision(call.self->typeCode)));
}
void VectorNormalize(const v8::FunctionCallbackInfo<v8::Value>& info) {
    VectorCall call(info, Argument::None);
    if (!call.ok)
        return;
    const double length = VectorLength(call.a, call.count, IsSinglePrecision(call.self->typeCode));
    // Scaled by the reciprocal, as the field classes normalise.
    const double scale = length != 0 ? 1.0 / length : 1.0;
    double result[16];
    for (int i = 0; i < call.count; ++i)
        result[i] = call.a[i] * scale;
    call.Answer(info, result);
}
void VectorCross(const v8::FunctionCallbackInfo<v8::Value>& info) {
    VectorCall call(info, Argument::SameClass);
    if (!call.ok)
        return;
    if (call.count != 3) {
        Throw(info.GetIsolate(), "cross needs three-component vectors");
        return;
    }
    const double* a = call.a;
    const double* b = call.b;
    const double result[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    call.Answer(info, result);
}

Quaternion<float> QuaternionOf(const double* r) {
    return Quaternion<float>(Rotation4<float>(float(r[0]), float(r[1]), float(r[2]), float(r[3])));
}

void AnswerRotation(VectorCall& call, const v8::FunctionCallbackInfo<v8::Value>& info, const Quaternion<float>& q) {
    Rotation4<float> rotation;
    q.ToRotation(rotation);
    const double result[4] = {rotation.x, rotation.y, rotation.z, rotation.angle};
    call.Answer(info, result);
}

void RotationInverse(const v8::FunctionCallbackInfo<v8::Value>& info) {
    VectorCall call(info, Argument::None);
    if (!call.ok)
        return;
    const double result[4] = {call.a[0], call.a[1], call.a[2], -call.a[3]};
    call.Answer(info, result);
}
void RotationGetAxis(const v8::FunctionCallbackInfo<v8::Value>& info) {
    VectorCall call(info, Argument::None);
    if (call.ok)
        info.GetReturnValue().Set(NewNumericObject(*call.self->engine, FieldCode::SFVec3f, call.a, 3));
}
void RotationSetAxis(const v8::FunctionCallbackInfo<v8::Value>& info) {
    VectorCall call(info, Argument::Vec3f);
    if (!call.ok)
        return;
    info.GetReturnValue().Set(info.This());
    if (WriteComponents(*call.self, call.b, 0, 3))
        call.self->engine->ValueChanged(*call.self->value);
}
void RotationMultiply(const v8::FunctionCallbackInfo<v8::Value>& info) {
    VectorCall call(info, Argument::SameClass);
    if (!call.ok)
        return;
    AnswerRotation(call, info, QuaternionOf(call.b) * QuaternionOf(call.a));
}
void RotationMultVec(const v8::FunctionCallbackInfo<v8::Value>& info) {
    VectorCall call(info, Argument::Vec3f);
    if (!call.ok)
        return;
    Vec3<float> v{static_cast<float>(call.b[0]), static_cast<float>(call.b[1]), static_cast<float>(call.b[2])};
    QuaternionOf(call.a).RotateVector(v);
    const double result[3] = {v.x, v.y, v.z};
    info.GetReturnValue().Set(NewNumericObject(*call.self->engine, FieldCode::SFVec3f, result, 3));
}
void RotationSlerp(const v8::FunctionCallbackInfo<v8::Value>& info) {
    if (info.Length() < 2) {
        info.GetReturnValue().Set(info.This());
        return;
    }
    VectorCall call(info, Argument::SameClass);
    if (!call.ok)
        return;
    double number = 0;
    if (!info[1]->NumberValue(info.GetIsolate()->GetCurrentContext()).To(&number))
        return;
    float t = float(number);
    // Clamped to the two ends; NaN passes.
    if (t < 0)
        t = 0;
    else if (t > 1)
        t = 1;
    const Quaternion<float> from = QuaternionOf(call.a);
    const Quaternion<float> to = QuaternionOf(call.b);
    AnswerRotation(call, info, t == 0 ? from : t == 1 ? to : Slerp(from, to, t));
}

// Hue in degrees (-1 for a grey), saturation and value of the colour's red, green and blue.
void ColorGetHSV(const v8::FunctionCallbackInfo<v8::Value>& info) {
    VectorCall call(info, Argument::None);
    if (!call.ok)
        return;
    const float rgb[3] = {float(call.a[0]), float(call.a[1]), float(call.a[2])};
    float hsv[4];
    RGBToHSV(rgb, hsv);
    // An RGBA colour answers its alpha after the value.
    const uint32_t count = call.count == 4 ? 4 : 3;
    hsv[3] = float(call.a[3]);
    v8::Isolate* isolate = info.GetIsolate();
    v8::Local<v8::Array> result = v8::Array::New(isolate, int(count));
    for (uint32_t i = 0; i < count; ++i) {
        if (result->Set(isolate->GetCurrentContext(), i, v8::Number::New(isolate, hsv[i])).IsNothing())
            return;
    }
    info.GetReturnValue().Set(result);
}

void ColorSetHSV(const v8::FunctionCallbackInfo<v8::Value>& info) {
    VectorCall call(info, Argument::None);
    if (!call.ok)
        return;
    // Hue, saturation, value, and for an RGBA colour its alpha: a call with any other count is ignored.
    const int count = call.count == 4 ? 4 : 3;
    if (info.Length() != count)
        return;
    double hsv[4] = {0, 0, 0, 0};
    v8::Local<v8::Context> context = info.GetIsolate()->GetCurrentContext();
    for (int i = 0; i < count; ++i) {
        if (!info[i]->NumberValue(context).To(&hsv[i]))
            return;
    }
    const float in[3] = {float(hsv[0]), float(hsv[1]), float(hsv[2])};
    float rgb[3];
    HSVToRGB(in, rgb);
    const double components[4] = {rgb[0], rgb[1], rgb[2], double(float(hsv[3]))};
    if (WriteComponents(*call.self, components, 0, count))
        call.self->engine->ValueChanged(*call.self->value);
}

// The field base class: what every field object answers about the field it stands for.
V8FieldValue* BaseValueOf(const v8::FunctionCallbackInfo<v8::Value>& info) {
    V8ObjectRecord* record = V8EngineWrapper::RecordOf(info.This());
    return record && record->value && record->value->field ? record->value.get() : nullptr;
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
    info.GetReturnValue().Set(v8::String::NewFromUtf8(info.GetIsolate(), name.c_str()).ToLocalChecked());
}
void FieldGetType(const v8::FunctionCallbackInfo<v8::Value>& info) {
    if (V8FieldValue* value = BaseValueOf(info))
        info.GetReturnValue().Set(value->field->GetType());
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


void InstallNumericClass(V8EngineWrapper& engine, v8::Local<v8::ObjectTemplate> global,
                         v8::Local<v8::FunctionTemplate> base, const NumericClass& entry) {
    v8::Isolate* isolate = engine.GetIsolate();
    v8::Local<v8::External> data;
    v8::Local<v8::FunctionTemplate> classTemplate = NewFieldClass(engine, base, entry.code, entry.name, &ConstructNumeric, data);
    v8::Local<v8::ObjectTemplate> instance = classTemplate->InstanceTemplate();
    for (int i = 0; i < 4 && entry.members[i]; ++i)
        instance->SetAccessor(v8::String::NewFromUtf8(isolate, entry.members[i]).ToLocalChecked(), &GetMember,
                              &SetMember, v8::Int32::New(isolate, i));
    instance->SetHandler(v8::IndexedPropertyHandlerConfiguration(&GetNumericIndex, &SetNumericIndex));
    v8::Local<v8::ObjectTemplate> prototype = classTemplate->PrototypeTemplate();
    static const V8Method kVectorMethods[] = {
        {"add", &VectorAdd},       {"subtract", &VectorSubtract}, {"multiply", &VectorMultiply},
        {"divide", &VectorDivide}, {"negate", &VectorNegate},     {"dot", &VectorDot},
        {"length", &VectorLengthMethod}, {"normalize", &VectorNormalize}};
    static const V8Method kColorMethods[] = {{"getHSV", &ColorGetHSV}, {"setHSV", &ColorSetHSV}};
    static const V8Method kColorAlphaMethods[] = {{"getHSVA", &ColorGetHSV}, {"setHSVA", &ColorSetHSV}};
    static const V8Method kRotationMethods[] = {{"inverse", &RotationInverse},   {"getAxis", &RotationGetAxis},
                                                {"setAxis", &RotationSetAxis},   {"multiply", &RotationMultiply},
                                                {"multVec", &RotationMultVec}, {"slerp", &RotationSlerp}};
    SetMethod(isolate, prototype, "toString", &NumericToString, data);
    if (entry.vector)
        SetMethods(isolate, prototype, data, kVectorMethods);
    if (entry.vector && NumericArity(entry.code) == 3)
        SetMethod(isolate, prototype, "cross", &VectorCross, data);
    if (entry.code == FieldCode::SFColor)
        SetMethods(isolate, prototype, data, kColorMethods);
    if (entry.code == FieldCode::SFColorRGBA)
        SetMethods(isolate, prototype, data, kColorAlphaMethods);
    if (entry.code == FieldCode::SFRotation)
        SetMethods(isolate, prototype, data, kRotationMethods);
    if (IsMatrixClass(entry.code))
        AddMatrixMethods(isolate, prototype, data, entry.code);
    engine.SetClassTemplate(entry.code, classTemplate);
    engine.SetLazyGlobal(global, entry.name, classTemplate);
}

// ---- multiple-value classes ----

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

// The field a multiple-value object shows, when it shows one of that class.
NodeField* MultipleFieldOf(const V8ObjectRecord* record) {
    if (!record || record->element >= 0 || !record->value || !record->value->field)
        return nullptr;
    NodeField* field = record->value->field.get();
    if (field->IsSingleValued())
        return nullptr;
    return field;
}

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
        const std::string& text = static_cast<MFString&>(field).GetValue()[i];
        return v8::String::NewFromUtf8(isolate, text.data(), v8::NewStringType::kNormal, static_cast<int>(text.size()))
            .ToLocalChecked();
    }
    case FieldCode::MFURL: {
        const std::string& text = static_cast<MFURL&>(field).GetValue()[i].url;
        return v8::String::NewFromUtf8(isolate, text.data(), v8::NewStringType::kNormal, static_cast<int>(text.size()))
            .ToLocalChecked();
    }
    default: break;
    }
    // An element view; an MFNode's is an SFNode view of its place, also of an empty one.
    v8::Local<v8::Object> object = engine.WrapValue(value, static_cast<int64_t>(index),
                                                    field.GetType() - FieldCode::MultipleOffset);
    if (object.IsEmpty())
        return v8::Undefined(isolate);
    return object;
}

std::string StringOf(v8::Isolate* isolate, v8::Local<v8::Value> value) {
    std::string text = Utf8(isolate, value);
    // Field strings end at the first NUL, as they do everywhere else in the scene.
    const size_t nul = text.find('\0');
    if (nul != std::string::npos)
        text.resize(nul);
    return text;
}

enum class Store { Failed, Unchanged, Stored };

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
// conversion that threw); Unchanged means the element held that value already.
Store SetElement(V8EngineWrapper& engine, NodeField& field, uint64_t index, v8::Local<v8::Value> value) {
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
        if (!value->Int32Value(context).To(&integer))
            return Store::Failed;
        return StoreIfChanged(static_cast<MF<int>&>(field).GetValue()[i], integer);
    }
    case FieldCode::MFFloat:
    case FieldCode::MFTime:
    case FieldCode::MFDouble: {
        double number = 0;
        if (!value->NumberValue(context).To(&number))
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
        if (!value->ToString(context).ToLocal(&string))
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
        if (!source)
            return Store::Failed;
        static_cast<MF<PixelImage>&>(field).GetValue()[i] = *source;
        return Store::Stored;
    }
    case FieldCode::MFNode: {
        // Only a node is stored: null and other values never empty a place.
        NodeBase* node = nullptr;
        if (!V8NodeOf(value, node))
            return Store::Failed;
        return static_cast<MFGenericNode&>(field).SetNodeAt(index, node) ? Store::Stored : Store::Failed;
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
    return WriteComponents(&field, static_cast<int64_t>(index), elementCode, components, 0, count) ? Store::Stored
                                                                                                  : Store::Failed;
}

// Appends the element's default, then the value in its place when it converts.
Store AppendElement(V8EngineWrapper& engine, NodeField& field, v8::Local<v8::Value> value) {
    const uint64_t index = ElementCount(field);
    if (!ResizeField(field, index + 1))
        return Store::Failed;
    return SetElement(engine, field, index, value);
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

void GetLength(v8::Local<v8::Name>, const v8::PropertyCallbackInfo<v8::Value>& info) {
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
    if (count == ElementCount(*field))
        return;
    if (!ResizeField(*field, count)) {
        ThrowRange(info.GetIsolate(), "Invalid array length");
        return;
    }
    record->engine->ValueChanged(*record->value);
}

void GetElement(uint32_t index, const v8::PropertyCallbackInfo<v8::Value>& info) {
    V8ObjectRecord* record = V8EngineWrapper::RecordOf(info.This());
    if (!MultipleFieldOf(record))
        return;
    info.GetReturnValue().Set(ElementToV8(*record->engine, record->value, index));
}

void SetElementCallback(uint32_t index, v8::Local<v8::Value> value, const v8::PropertyCallbackInfo<v8::Value>& info) {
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
    if (index >= ElementCount(*field)) {
        if (!ResizeField(*field, uint64_t(index) + 1))
            return;
        record->engine->ValueChanged(*record->value);
    }
    if (SetElement(*record->engine, *field, index, value) == Store::Stored)
        record->engine->ValueChanged(*record->value);
}

void MultipleToString(const v8::FunctionCallbackInfo<v8::Value>& info) {
    V8ClassData& data = ClassDataOf(info.Data());
    NodeField* field = MultipleFieldOf(V8EngineWrapper::RecordOf(info.This()));
    const std::string text = MultipleText(field, data.typeCode);
    info.GetReturnValue().Set(v8::String::NewFromUtf8(info.GetIsolate(), text.data(), v8::NewStringType::kNormal,
                                                      static_cast<int>(text.size()))
                                  .ToLocalChecked());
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

V8ObjectRecord* V8ComponentsOf(v8::Local<v8::Value> value, int code, double* out) {
    return ComponentsOf(value, code, out);
}

bool V8WriteComponents(V8ObjectRecord& record, const double* in, int first, int count) {
    return WriteComponents(record, in, first, count);
}

v8::Local<v8::Object> V8NewNumericObject(V8EngineWrapper& engine, int code, const double* components, int count) {
    return NewNumericObject(engine, code, components, count);
}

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
    classTemplate->SetClassName(v8::String::NewFromUtf8(isolate, name).ToLocalChecked());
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

v8::Local<v8::String> V8String(v8::Isolate* isolate, const std::string& text) {
    return v8::String::NewFromUtf8(isolate, text.data(), v8::NewStringType::kNormal, static_cast<int>(text.size()))
        .ToLocalChecked();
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

// ---- value classes ----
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
    info.GetReturnValue().Set(v8::String::NewFromUtf8(info.GetIsolate(), text.data(), v8::NewStringType::kNormal,
                                                      static_cast<int>(text.size()))
                                  .ToLocalChecked());
}

void InstallValueClass(V8EngineWrapper& engine, v8::Local<v8::ObjectTemplate> global,
                       v8::Local<v8::FunctionTemplate> base, const ValueClass& entry) {
    v8::Local<v8::External> data;
    v8::Local<v8::FunctionTemplate> classTemplate = NewFieldClass(engine, base, entry.code, entry.name, &ConstructValue, data);
    SetMethod(engine.GetIsolate(), classTemplate->PrototypeTemplate(), "toString", &ValueToString, data);
    engine.SetClassTemplate(entry.code, classTemplate);
    engine.SetLazyGlobal(global, entry.name, classTemplate);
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
    for (const NumericClass& entry : kNumericClasses)
        InstallNumericClass(engine, global, base, entry);
    InstallImageClass(engine, global, base);
    for (const MultipleClass& entry : kMultipleClasses)
        InstallMultipleClass(engine, global, base, entry);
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
        const std::string& text = static_cast<SF<std::string>&>(field).GetValue();
        return v8::String::NewFromUtf8(isolate, text.data(), v8::NewStringType::kNormal, static_cast<int>(text.size()))
            .ToLocalChecked();
    }
    case FieldCode::SFURL: {
        std::string text;
        CopyUrlToString(field, text);
        return v8::String::NewFromUtf8(isolate, text.data(), v8::NewStringType::kNormal, static_cast<int>(text.size()))
            .ToLocalChecked();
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

v8::Local<v8::Value> FieldCopyToV8(V8EngineWrapper& engine, const NodeField& field, int access) {
    std::shared_ptr<V8FieldValue> value = NewFieldValue(engine, field.GetType());
    value->access = access;
    if (!value->field)
        return v8::Undefined(engine.GetIsolate());
    CopyFieldValue(*value->field, field);
    return FieldToV8(engine, value);
}

bool AssignToField(V8EngineWrapper& engine, v8::Local<v8::Value> value, NodeField& field) {
    v8::Isolate* isolate = engine.GetIsolate();
    v8::Local<v8::Context> context = engine.GetContext();
    if (value->IsFunction())
        return false;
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
        NodeBase* node = nullptr;
        if (!value->IsNull() && !value->IsUndefined() && !V8NodeOf(value, node))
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
