#include "script/v8/V8MatrixMethods.h"

#include <cmath>

#include "core/fields/FieldCodes.h"
#include "script/bindings/ScriptMatrixMethods.h"
#include "script/v8/V8EngineWrapper.h"
#include "script/v8/V8FieldObjects.h"
#include "script/v8/V8FieldSupport.h"

namespace core {

using namespace v8field;

namespace {

using Call = v8::FunctionCallbackInfo<v8::Value>;

// The class a method was called through, by its data.
int MatrixClassOf(const v8::Local<v8::Value>& data) {
    return static_cast<V8ClassData*>(data.As<v8::External>()->Value())->typeCode;
}

// The value an object of the class `T` shows, in the class's own precision and with a matrix's kind word;
// null for an object of another class or one whose element is gone.
template <class T> T* TypedValueOf(v8::Local<v8::Value> object, V8ObjectRecord** recordOut = nullptr) {
    V8ObjectRecord* record = V8EngineWrapper::RecordOf(object);
    if (!record || record->typeCode != FieldCodeOf<T>::value)
        return nullptr;
    NodeField* field = LiveField(*record);
    T* value = field ? ValueOf<T>(*field, record->element) : nullptr;
    if (value && recordOut)
        *recordOut = record;
    return value;
}

// A new object of T's class holding a value of its own.
template <class T> v8::Local<v8::Object> NewValueObject(V8EngineWrapper& engine, const T& value) {
    constexpr int code = FieldCodeOf<T>::value;
    std::shared_ptr<V8FieldValue> holder = NewFieldValue(engine, code);
    static_cast<SF<T>&>(*holder->field).GetValue() = value;
    return engine.WrapValue(holder, -1, code);
}

// The types one matrix class works with.
template <class M> struct MatrixTypes;
template <class S> struct MatrixTypes<Matrix3<S>> {
    using Point = Vec2<S>;
    using Space = Vec3<S>;
};
template <class S> struct MatrixTypes<Matrix4<S>> {
    using Point = Vec3<S>;
    using Space = Vec3<S>;
};

// Calls f.template operator()<M>() with the matrix type of the class the method was called through.
template <class F> void WithMatrixType(const Call& info, F&& f) {
    switch (MatrixClassOf(info.Data())) {
    case FieldCode::SFMatrix3f: f.template operator()<Matrix3<float>>(); break;
    case FieldCode::SFMatrix3d: f.template operator()<Matrix3<double>>(); break;
    case FieldCode::SFMatrix4f: f.template operator()<Matrix4<float>>(); break;
    case FieldCode::SFMatrix4d: f.template operator()<Matrix4<double>>(); break;
    default: break;
    }
}

// The products keep the kind word's short cuts: an identity operand costs no arithmetic.
template <class M> void Product(const Call& info, bool left) {
    const M* self = TypedValueOf<M>(info.This());
    const M* other = info.Length() > 0 ? TypedValueOf<M>(info[0]) : nullptr;
    if (!self || !other)
        return;
    M product = left ? *other : *self;
    product.MultRight(left ? *self : *other);
    info.GetReturnValue().Set(NewValueObject(*V8EngineWrapper::RecordOf(info.This())->engine, product));
}

template <class M> void Unary(const Call& info, bool inverse) {
    const M* self = TypedValueOf<M>(info.This());
    if (!self)
        return;
    M result = *self;
    if (inverse)
        result.Invert();
    else
        result.Transpose();
    info.GetReturnValue().Set(NewValueObject(*V8EngineWrapper::RecordOf(info.This())->engine, result));
}

// The point as a row (x, y[, z], 1) times the matrix, or its transpose, in the class's precision; divided by
// w unless w is 1. The kind word plays no part.
template <class M> void TransformPoint(const Call& info, bool transposed) {
    using Point = typename MatrixTypes<M>::Point;
    using S = typename V8Arity<M>::Scalar;
    constexpr int n = V8Arity<M>::value == 9 ? 3 : 4;
    const M* self = TypedValueOf<M>(info.This());
    const Point* given = info.Length() > 0 ? TypedValueOf<Point>(info[0]) : nullptr;
    if (!self || !given)
        return;
    S point[4] = {0, 0, 0, 0};
    for (int i = 0; i < n - 1; ++i)
        point[i] = (*given)[i];
    point[n - 1] = 1;
    S out[4] = {0, 0, 0, 0};
    auto element = [&](int row, int column) { return transposed ? self->e[column * n + row] : self->e[row * n + column]; };
    for (int j = 0; j < n; ++j) {
        S sum = point[0] * element(0, j);
        for (int i = 1; i < n; ++i)
            sum += point[i] * element(i, j);
        out[j] = sum;
    }
    const S w = out[n - 1];
    if (!(w == 1)) {
        const S r = S(1) / w;
        for (int j = 0; j < n - 1; ++j)
            out[j] *= r;
    }
    Point result;
    for (int j = 0; j < n - 1; ++j)
        result[j] = out[j];
    info.GetReturnValue().Set(NewValueObject(*V8EngineWrapper::RecordOf(info.This())->engine, result));
}

// A number argument rounded to single precision, NaN when it does not convert; `fallback` when not given.
float AngleArgument(const Call& info, int index, float fallback) {
    if (index >= info.Length())
        return fallback;
    double number = std::nan("");
    if (!info[index]->NumberValue(info.GetIsolate()->GetCurrentContext()).To(&number))
        number = std::nan("");
    return static_cast<float>(number);
}

// An argument of T's class, else the default.
template <class T> T ArgumentOr(const Call& info, int index, const T& fallback) {
    const T* value = index < info.Length() ? TypedValueOf<T>(info[index]) : nullptr;
    return value ? *value : fallback;
}

// This matrix was changed in place, or wrote into another object: its field hears of it.
void Report(V8ObjectRecord* record) {
    if (record)
        record->engine->ValueChanged(*record->value);
}

template <class M> void SetTransform(const Call& info) {
    using Point = typename MatrixTypes<M>::Point;
    using S = typename V8Arity<M>::Scalar;
    V8ObjectRecord* record = nullptr;
    M* self = TypedValueOf<M>(info.This(), &record);
    if (!self)
        return;
    Point one;
    for (int i = 0; i < V8Arity<Point>::value; ++i)
        one[i] = 1;
    const Point translation = ArgumentOr<Point>(info, 0, Point());
    const Point scale = ArgumentOr<Point>(info, 2, one);
    const Point center = ArgumentOr<Point>(info, 4, Point());
    if constexpr (V8Arity<M>::value == 9) {
        *self = ComposeTransform<S>(translation, S(AngleArgument(info, 1, 0)), scale, S(AngleArgument(info, 3, 0)),
                                    center);
    } else {
        const Rotation4<float> none(0, 0, 1, 0);
        const Rotation4<float> rotation = ArgumentOr<Rotation4<float>>(info, 1, none);
        const Rotation4<float> orientation = ArgumentOr<Rotation4<float>>(info, 3, none);
        *self = ComposeTransform<S>(translation, Rotation4<S>(rotation.x, rotation.y, rotation.z, rotation.angle),
                                    scale,
                                    Rotation4<S>(orientation.x, orientation.y, orientation.z, orientation.angle),
                                    center);
    }
    // A Script's output or another node's field changed this way is still sent.
    Report(record);
}

// Writes the value into argument `index` when it is an object of T's class; this matrix and the argument both
// report the write.
template <class T> void WriteArgument(const Call& info, V8ObjectRecord* self, int index, const T& value) {
    V8ObjectRecord* record = nullptr;
    T* target = index < info.Length() ? TypedValueOf<T>(info[index], &record) : nullptr;
    if (!target)
        return;
    *target = value;
    Report(record);
    Report(self);
}

template <class M> void GetTransform(const Call& info) {
    using Point = typename MatrixTypes<M>::Point;
    using Space = typename MatrixTypes<M>::Space;
    using S = typename V8Arity<M>::Scalar;
    V8ObjectRecord* record = nullptr;
    const M* self = TypedValueOf<M>(info.This(), &record);
    if (!self || info.Length() == 0)
        return;
    // What a failed decomposition leaves: zero translation and scale, no turn.
    Point translation, scale;
    if constexpr (V8Arity<M>::value == 9) {
        S angle = 0;
        self->Decompose(translation, scale, angle);
        WriteArgument(info, record, 0, translation);
        WriteArgument(info, record, 1, Space(0, 0, angle));
        WriteArgument(info, record, 2, scale);
    } else {
        Rotation4<S> rotation(0, 0, 1, 0);
        self->Decompose(translation, scale, rotation);
        WriteArgument(info, record, 0, translation);
        WriteArgument(info, record, 1,
                      Rotation4<float>(float(rotation.x), float(rotation.y), float(rotation.z), float(rotation.angle)));
        WriteArgument(info, record, 2, scale);
    }
}

template <class M> void GetTransform3D(const Call& info) {
    using Space = typename MatrixTypes<M>::Space;
    using S = typename V8Arity<M>::Scalar;
    V8ObjectRecord* record = nullptr;
    const M* self = TypedValueOf<M>(info.This(), &record);
    if (!self || info.Length() == 0)
        return;
    Space scale;
    Rotation4<S> rotation(0, 0, 1, 0);
    self->GetScaleRotation(scale, rotation);
    WriteArgument(info, record, 0,
                  Rotation4<float>(float(rotation.x), float(rotation.y), float(rotation.z), float(rotation.angle)));
    WriteArgument(info, record, 1, scale);
}

void MultLeft(const Call& info) {
    WithMatrixType(info, [&]<class M>() { Product<M>(info, true); });
}
void MultRight(const Call& info) {
    WithMatrixType(info, [&]<class M>() { Product<M>(info, false); });
}
void Inverse(const Call& info) {
    WithMatrixType(info, [&]<class M>() { Unary<M>(info, true); });
}
void Transpose(const Call& info) {
    WithMatrixType(info, [&]<class M>() { Unary<M>(info, false); });
}
void MultVecMatrix(const Call& info) {
    WithMatrixType(info, [&]<class M>() { TransformPoint<M>(info, false); });
}
void MultMatrixVec(const Call& info) {
    WithMatrixType(info, [&]<class M>() { TransformPoint<M>(info, true); });
}
void SetTransformMethod(const Call& info) {
    WithMatrixType(info, [&]<class M>() { SetTransform<M>(info); });
}
void GetTransformMethod(const Call& info) {
    WithMatrixType(info, [&]<class M>() { GetTransform<M>(info); });
}
void GetTransform3DMethod(const Call& info) {
    WithMatrixType(info, [&]<class M>() {
        if constexpr (V8Arity<M>::value == 9)
            GetTransform3D<M>(info);
    });
}

} // namespace

bool IsMatrixClass(int code) {
    return MatrixRowCount(code) != 0;
}

bool CopyMatrixValue(int code, v8::Local<v8::Value> source, v8::Local<v8::Object> target) {
    bool copied = false;
    auto copy = [&]<class M>() {
        const M* from = TypedValueOf<M>(source);
        M* to = TypedValueOf<M>(target);
        if (from && to) {
            *to = *from;
            copied = true;
        }
    };
    switch (code) {
    case FieldCode::SFMatrix3f: copy.template operator()<Matrix3<float>>(); break;
    case FieldCode::SFMatrix3d: copy.template operator()<Matrix3<double>>(); break;
    case FieldCode::SFMatrix4f: copy.template operator()<Matrix4<float>>(); break;
    case FieldCode::SFMatrix4d: copy.template operator()<Matrix4<double>>(); break;
    default: break;
    }
    return copied;
}

void AddMatrixMethods(v8::Isolate* isolate, v8::Local<v8::ObjectTemplate> prototype, v8::Local<v8::Value> data,
                      int code) {
    static const V8Method kMethods[] = {
        {"multLeft", &MultLeft},           {"multRight", &MultRight},         {"multVecMatrix", &MultVecMatrix},
        {"multMatrixVec", &MultMatrixVec}, {"inverse", &Inverse},             {"transpose", &Transpose},
        {"setTransform", &SetTransformMethod}, {"getTransform", &GetTransformMethod}};
    SetMethods(isolate, prototype, data, kMethods);
    if (MatrixRowCount(code) == 3)
        SetMethod(isolate, prototype, "getTransform3D", &GetTransform3DMethod, data);
}

v8::Local<v8::Value> MatrixRowToV8(V8EngineWrapper& engine, const double* elements, int code, uint32_t row) {
    const int n = MatrixRowCount(code);
    v8::Isolate* isolate = engine.GetIsolate();
    v8::Local<v8::Array> array = v8::Array::New(isolate, n);
    for (int i = 0; i < n; ++i)
        if (array->Set(engine.GetContext(), static_cast<uint32_t>(i), v8::Number::New(isolate, elements[row * n + i]))
                .IsNothing())
            break;
    return array;
}

int MatrixRowCount(int code) {
    switch (code) {
    case FieldCode::SFMatrix3f:
    case FieldCode::SFMatrix3d: return 3;
    case FieldCode::SFMatrix4f:
    case FieldCode::SFMatrix4d: return 4;
    default: return 0;
    }
}

} // namespace core
