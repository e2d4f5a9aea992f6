// The single-value classes made of numbers: vectors, colours, rotations and matrices (whose own methods are
// V8MatrixMethods'): their construction, their named and indexed components, their text and their methods.

#include <algorithm>
#include <cmath>

#include "core/fields/FieldCodes.h"
#include "core/math/ColorHSV.h"
#include "core/math/Quaternion.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec3.h"
#include "script/v8/V8EngineWrapper.h"
#include "script/v8/V8FieldObjects.h"
#include "script/v8/V8FieldSupport.h"
#include "script/v8/V8MatrixMethods.h"

namespace core {

using namespace v8field;

namespace {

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
    // A matrix of the class is copied with its kind word, also when numbers follow it (SFMatrix3d: alone).
    const int code = data.typeCode;
    if (IsMatrixClass(code) && info.Length() > 0 && (code != FieldCode::SFMatrix3d || info.Length() == 1)) {
        V8ObjectRecord* first = V8EngineWrapper::RecordOf(info[0]);
        if (first && first->typeCode == code) {
            engine.AttachRecord(info.This(), NewFieldValue(engine, code), -1, code);
            CopyMatrixValue(code, info[0], info.This());
            return;
        }
    }
    double components[16];
    int count = 0;
    if (!ConstructorComponents(engine, code, info, components, count))
        return;
    V8ObjectRecord* record = engine.AttachRecord(info.This(), NewFieldValue(engine, code), -1, code);
    // Without numbers the field's own start stands: a matrix stays marked as the identity.
    if (count > 0)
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
        record->engine->ValueChanged(*record->value, record->element);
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
        record->engine->ValueChanged(*record->value, record->element);
}

std::string NumericText(const V8ObjectRecord& record) {
    return ComponentsText(LiveField(record), record.element, record.typeCode);
}

void NumericToString(const v8::FunctionCallbackInfo<v8::Value>& info) {
    V8ObjectRecord* record = V8EngineWrapper::RecordOf(info.This());
    const std::string text = record && IsNumericType(record->typeCode) ? NumericText(*record) : std::string();
    // No value to write (the prototype, a field gone): no text either.
    if (text.empty())
        return;
    info.GetReturnValue().Set(V8String(info.GetIsolate(), text));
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
    // The scalar argument's number.
    double scalar = 0;
    bool ok = false;

    // The argument is looked at before the receiver: a call without it answers the receiver even when that
    // shows no value (the prototype); one that shows none, or a value of another class, answers undefined.
    VectorCall(const v8::FunctionCallbackInfo<v8::Value>& info, Argument argument) {
        V8ClassData& data = ClassDataOf(info.Data());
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
        if (argument == Argument::Scalar &&
            !info[0]->NumberValue(info.GetIsolate()->GetCurrentContext()).To(&scalar))
            return;
        self = ReceiverOf(info, data);
        if (!self || !ReadComponents(*self, a, count))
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
    double factor = call.scalar;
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
    const bool single = IsSinglePrecision(call.self->typeCode);
    const double length = VectorLength(call.a, call.count, single);
    // Scaled by the reciprocal, as the field classes normalise; a float class in float throughout.
    double result[16];
    for (int i = 0; i < call.count; ++i)
        result[i] = call.a[i];
    if (length != 0) {
        const double scale = single ? double(1.0f / float(length)) : 1.0 / length;
        for (int i = 0; i < call.count; ++i)
            result[i] = single ? double(float(call.a[i]) * float(scale)) : call.a[i] * scale;
    }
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
    if (IsSinglePrecision(call.self->typeCode)) {
        // Each product rounded to float before the difference, as the float field would compute it.
        const Vec3<float> u{float(a[0]), float(a[1]), float(a[2])}, v{float(b[0]), float(b[1]), float(b[2])};
        const float x = u.y * v.z - u.z * v.y, y = u.z * v.x - u.x * v.z, z = u.x * v.y - u.y * v.x;
        const double result[3] = {x, y, z};
        call.Answer(info, result);
        return;
    }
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
        call.self->engine->ValueChanged(*call.self->value, call.self->element);
}

void RotationMultiply(const v8::FunctionCallbackInfo<v8::Value>& info) {
    VectorCall call(info, Argument::SameClass);
    if (!call.ok)
        return;
        // This rotation on the left: the product turns a vector by the argument first, then by this one.
    AnswerRotation(call, info, QuaternionOf(call.a) * QuaternionOf(call.b));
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
        call.self->engine->ValueChanged(*call.self->value, call.self->element);
}

void InstallNumericClass(V8EngineWrapper& engine, v8::Local<v8::ObjectTemplate> global,
                         v8::Local<v8::FunctionTemplate> base, const NumericClass& entry) {
    v8::Isolate* isolate = engine.GetIsolate();
    v8::Local<v8::External> data;
    v8::Local<v8::FunctionTemplate> classTemplate = NewFieldClass(engine, base, entry.code, entry.name, &ConstructNumeric, data);
    v8::Local<v8::ObjectTemplate> instance = classTemplate->InstanceTemplate();
    for (int i = 0; i < 4 && entry.members[i]; ++i)
        instance->SetAccessor(V8String(isolate, entry.members[i]), &GetMember,
                              &SetMember, v8::Int32::New(isolate, i));
    instance->SetHandler(v8::IndexedPropertyHandlerConfiguration(&GetNumericIndex, &SetNumericIndex));
    v8::Local<v8::ObjectTemplate> prototype = classTemplate->PrototypeTemplate();
    // In the order the classes list them, cross only for three components, and toString last.
    static const V8Method kVectorMethods[] = {{"add", &VectorAdd},          {"cross", &VectorCross},
                                              {"divide", &VectorDivide},    {"dot", &VectorDot},
                                              {"length", &VectorLengthMethod}, {"multiply", &VectorMultiply},
                                              {"negate", &VectorNegate},    {"normalize", &VectorNormalize},
                                              {"subtract", &VectorSubtract}};
    static const V8Method kColorMethods[] = {{"getHSV", &ColorGetHSV}, {"setHSV", &ColorSetHSV}};
    static const V8Method kColorAlphaMethods[] = {{"getHSVA", &ColorGetHSV}, {"setHSVA", &ColorSetHSV}};
    static const V8Method kRotationMethods[] = {{"getAxis", &RotationGetAxis}, {"inverse", &RotationInverse},
                                                {"multiply", &RotationMultiply}, {"multVec", &RotationMultVec},
                                                {"setAxis", &RotationSetAxis}, {"slerp", &RotationSlerp}};
    if (entry.vector) {
        const bool cross = NumericArity(entry.code) == 3;
        for (const V8Method& method : kVectorMethods)
            if (cross || method.callback != &VectorCross)
                SetMethod(isolate, prototype, method.name, method.callback, data);
    }
    if (entry.code == FieldCode::SFColor)
        SetMethods(isolate, prototype, data, kColorMethods);
    if (entry.code == FieldCode::SFColorRGBA)
        SetMethods(isolate, prototype, data, kColorAlphaMethods);
    if (entry.code == FieldCode::SFRotation)
        SetMethods(isolate, prototype, data, kRotationMethods);
    if (IsMatrixClass(entry.code))
        AddMatrixMethods(isolate, prototype, data, entry.code);
    SetMethod(isolate, prototype, "toString", &NumericToString, data);
    engine.SetClassTemplate(entry.code, classTemplate);
    engine.SetLazyGlobal(global, entry.name, classTemplate);
}

} // namespace

namespace v8field {

void InstallNumericClasses(V8EngineWrapper& engine, v8::Local<v8::ObjectTemplate> global,
                           v8::Local<v8::FunctionTemplate> base) {
    for (const NumericClass& entry : kNumericClasses)
        InstallNumericClass(engine, global, base, entry);
}

} // namespace v8field

V8ObjectRecord* V8ComponentsOf(v8::Local<v8::Value> value, int code, double* out) {
    return ComponentsOf(value, code, out);
}

bool V8WriteComponents(V8ObjectRecord& record, const double* in, int first, int count) {
    return WriteComponents(record, in, first, count);
}

v8::Local<v8::Object> V8NewNumericObject(V8EngineWrapper& engine, int code, const double* components, int count) {
    return NewNumericObject(engine, code, components, count);
}

} // namespace core
