#include "script/v8/V8MatrixMethods.h"

#include <cmath>

#include "core/fields/FieldCodes.h"
#include "script/bindings/ScriptMatrixMethods.h"
#include "script/v8/V8EngineWrapper.h"
#include "script/v8/V8FieldObjects.h"

namespace core {

namespace {

using Call = v8::FunctionCallbackInfo<v8::Value>;

// What one matrix class works with: its size, precision and the classes of its vector arguments.
struct MatrixKind {
    int code = 0;
    int size = 0;
    bool single = false;
    int pointClass = 0;
    int vector3Class = 0;
};

MatrixKind KindOf(int code) {
    switch (code) {
    case FieldCode::SFMatrix3f: return {code, 3, true, FieldCode::SFVec2f, FieldCode::SFVec3f};
    case FieldCode::SFMatrix3d: return {code, 3, false, FieldCode::SFVec2d, FieldCode::SFVec3d};
    case FieldCode::SFMatrix4f: return {code, 4, true, FieldCode::SFVec3f, FieldCode::SFVec3f};
    case FieldCode::SFMatrix4d: return {code, 4, false, FieldCode::SFVec3d, FieldCode::SFVec3d};
    default: return {};
    }
}

// The class a method was called through, by its data.
int MatrixClassOf(const v8::Local<v8::Value>& data) {
    return static_cast<V8ClassData*>(data.As<v8::External>()->Value())->typeCode;
}

// The receiver's matrix; nothing is computed for an object that shows none.
struct MatrixCall {
    MatrixKind kind;
    V8ObjectRecord* self = nullptr;
    double e[16] = {};

    explicit MatrixCall(const Call& info) : kind(KindOf(MatrixClassOf(info.Data()))) {
        self = V8ComponentsOf(info.This(), kind.code, e);
    }
    V8EngineWrapper& Engine() const { return *self->engine; }
    template <class M> M Matrix() const {
        M m;
        m.SetElements(e);
        return m;
    }
    // A new matrix object of the class; single-precision classes keep the floats of the results.
    v8::Local<v8::Object> NewMatrix(const double* elements) const {
        return V8NewNumericObject(Engine(), kind.code, elements, kind.size * kind.size);
    }
};

template <class M> void Product(const Call& info, bool left) {
    MatrixCall call(info);
    double other[16];
    if (!call.self || info.Length() < 1 || !V8ComponentsOf(info[0], call.kind.code, other))
        return;
    M m = call.Matrix<M>();
    M o;
    o.SetElements(other);
    const M product = left ? o * m : m * o;
    info.GetReturnValue().Set(call.NewMatrix(product.e));
}

template <class M> void Unary(const Call& info, bool inverse) {
    MatrixCall call(info);
    if (!call.self)
        return;
    M m = call.Matrix<M>();
    if (inverse)
        m.Invert();
    else
        m.Transpose();
    // Adding 0 turns the negative zeros of the cofactor arithmetic into plain zeros.
    double elements[16];
    for (int i = 0; i < call.kind.size * call.kind.size; ++i)
        elements[i] = m.e[i] + 0.0;
    info.GetReturnValue().Set(call.NewMatrix(elements));
}

// Calls f.template operator()<M>() with the double matrix type of the receiver's class.
template <class F> void WithMatrixType(const Call& info, F&& f) {
    if (KindOf(MatrixClassOf(info.Data())).size == 3)
        f.template operator()<Matrix3<double>>();
    else
        f.template operator()<Matrix4<double>>();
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

// The point as a row (x, y[, z], 1) times the matrix (or its transpose), divided by w unless w is 1.
void TransformPoint(const Call& info, bool transposed) {
    MatrixCall call(info);
    double v[16];
    if (!call.self || info.Length() < 1 || !V8ComponentsOf(info[0], call.kind.pointClass, v))
        return;
    const int n = call.kind.size;
    double point[4];
    for (int i = 0; i < n - 1; ++i)
        point[i] = v[i];
    point[n - 1] = 1;
    double out[4] = {0, 0, 0, 0};
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const double element = transposed ? call.e[j * n + i] : call.e[i * n + j];
            out[j] += call.kind.single ? double(float(point[i]) * float(element)) : point[i] * element;
        }
    const double w = out[n - 1];
    if (!(w == 1))
        for (int j = 0; j < n - 1; ++j)
            out[j] *= 1 / w;
    info.GetReturnValue().Set(V8NewNumericObject(call.Engine(), call.kind.pointClass, out, n - 1));
}

void MultVecMatrix(const Call& info) {
    TransformPoint(info, false);
}
void MultMatrixVec(const Call& info) {
    TransformPoint(info, true);
}

// Argument `index` when it is an object of the class, read into `out`.
bool VectorArgument(const Call& info, int index, int code, double* out) {
    return index < info.Length() && V8ComponentsOf(info[index], code, out);
}

// A number argument rounded to single precision, NaN when it does not convert; `fallback` when not given.
double AngleArgument(const Call& info, int index, double fallback) {
    if (index >= info.Length())
        return fallback;
    double number = std::nan("");
    if (!info[index]->NumberValue(info.GetIsolate()->GetCurrentContext()).To(&number))
        number = std::nan("");
    return static_cast<float>(number);
}

void SetTransform(const Call& info) {
    MatrixCall call(info);
    if (!call.self)
        return;
    const int point = call.kind.pointClass;
    double t[16] = {0, 0, 0}, s[16] = {1, 1, 1}, c[16] = {0, 0, 0};
    if (!VectorArgument(info, 0, point, t))
        t[0] = t[1] = t[2] = 0;
    if (!VectorArgument(info, 2, point, s))
        s[0] = s[1] = s[2] = 1;
    if (!VectorArgument(info, 4, point, c))
        c[0] = c[1] = c[2] = 0;
    double elements[16];
    if (call.kind.size == 3) {
        const Matrix3<double> m = ComposeTransform(Vec2<double>(t[0], t[1]), AngleArgument(info, 1, 0),
                                                   Vec2<double>(s[0], s[1]), AngleArgument(info, 3, 0),
                                                   Vec2<double>(c[0], c[1]));
        std::copy(std::begin(m.e), std::end(m.e), elements);
    } else {
        double r[16] = {0, 0, 1, 0}, o[16] = {0, 0, 1, 0};
        if (!VectorArgument(info, 1, FieldCode::SFRotation, r))
            r[0] = r[1] = r[3] = 0, r[2] = 1;
        if (!VectorArgument(info, 3, FieldCode::SFRotation, o))
            o[0] = o[1] = o[3] = 0, o[2] = 1;
        const Matrix4<double> m =
            ComposeTransform(Vec3<double>(t[0], t[1], t[2]), Rotation4<double>(r[0], r[1], r[2], r[3]),
                             Vec3<double>(s[0], s[1], s[2]), Rotation4<double>(o[0], o[1], o[2], o[3]),
                             Vec3<double>(c[0], c[1], c[2]));
        std::copy(std::begin(m.e), std::end(m.e), elements);
    }
    // The matrix changed in place: a Script's output or another node's field hears of it.
    if (V8WriteComponents(*call.self, elements, 0, call.kind.size * call.kind.size))
        call.Engine().ValueChanged(*call.self->value);
}

// Writes the numbers into argument `index` when it is an object of the class.
void WriteArgument(const Call& info, int index, int code, const double* values, int count) {
    double ignored[16];
    V8ObjectRecord* record = index < info.Length() ? V8ComponentsOf(info[index], code, ignored) : nullptr;
    if (record && V8WriteComponents(*record, values, 0, count))
        record->engine->ValueChanged(*record->value);
}

void GetTransform(const Call& info) {
    MatrixCall call(info);
    if (!call.self || info.Length() == 0)
        return;
    const int point = call.kind.pointClass;
    if (call.kind.size == 3) {
        Vec2<double> translation(0, 0), scale(0, 0);
        double angle = 0;
        call.Matrix<Matrix3<double>>().Decompose(translation, scale, angle);
        const double t[2] = {translation.x, translation.y}, a[3] = {0, 0, angle}, s[2] = {scale.x, scale.y};
        WriteArgument(info, 0, point, t, 2);
        WriteArgument(info, 1, call.kind.vector3Class, a, 3);
        WriteArgument(info, 2, point, s, 2);
        return;
    }
    Vec3<double> translation(0, 0, 0), scale(0, 0, 0);
    Rotation4<double> rotation(0, 0, 1, 0);
    call.Matrix<Matrix4<double>>().Decompose(translation, scale, rotation);
    const double t[3] = {translation.x, translation.y, translation.z};
    const double r[4] = {rotation.x, rotation.y, rotation.z, rotation.angle};
    const double s[3] = {scale.x, scale.y, scale.z};
    WriteArgument(info, 0, point, t, 3);
    WriteArgument(info, 1, FieldCode::SFRotation, r, 4);
    WriteArgument(info, 2, point, s, 3);
}

void GetTransform3D(const Call& info) {
    MatrixCall call(info);
    if (!call.self || info.Length() == 0)
        return;
    Vec3<double> scale(0, 0, 0);
    Rotation4<double> rotation(0, 0, 1, 0);
    call.Matrix<Matrix3<double>>().GetScaleRotation(scale, rotation);
    const double r[4] = {rotation.x, rotation.y, rotation.z, rotation.angle};
    const double s[3] = {scale.x, scale.y, scale.z};
    WriteArgument(info, 0, FieldCode::SFRotation, r, 4);
    WriteArgument(info, 1, call.kind.vector3Class, s, 3);
}

} // namespace

bool IsMatrixClass(int code) {
    return KindOf(code).size != 0;
}

void AddMatrixMethods(v8::Isolate* isolate, v8::Local<v8::ObjectTemplate> prototype, v8::Local<v8::Value> data,
                      int code) {
    static const V8Method kMethods[] = {
        {"multLeft", &MultLeft},           {"multRight", &MultRight},         {"multVecMatrix", &MultVecMatrix},
        {"multMatrixVec", &MultMatrixVec}, {"inverse", &Inverse},             {"transpose", &Transpose},
        {"setTransform", &SetTransform},   {"getTransform", &GetTransform}};
    SetMethods(isolate, prototype, data, kMethods);
    if (KindOf(code).size == 3)
        SetMethod(isolate, prototype, "getTransform3D", &GetTransform3D, data);
}

v8::Local<v8::Value> MatrixRowToV8(V8EngineWrapper& engine, const double* elements, int code, uint32_t row) {
    const int n = KindOf(code).size;
    v8::Isolate* isolate = engine.GetIsolate();
    v8::Local<v8::Array> array = v8::Array::New(isolate, n);
    for (int i = 0; i < n; ++i)
        if (array->Set(engine.GetContext(), static_cast<uint32_t>(i), v8::Number::New(isolate, elements[row * n + i]))
                .IsNothing())
            break;
    return array;
}

int MatrixRowCount(int code) {
    return KindOf(code).size;
}

} // namespace core
