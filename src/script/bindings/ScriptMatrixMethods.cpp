#include "script/bindings/ScriptMatrixMethods.h"

#include <cmath>
#include <vector>

#include "core/fields/FieldCodes.h"
#include "core/math/Matrix3.h"
#include "core/math/Matrix4.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "script/bindings/ScriptFieldObjects.h"
#include "script/ecma/ScriptInterpreter.h"

namespace core {

namespace {

bool IsMatrix3Kind(int kind) {
    return kind == FieldCode::SFMatrix3f || kind == FieldCode::SFMatrix3d;
}

bool IsMatrix4Kind(int kind) {
    return kind == FieldCode::SFMatrix4f || kind == FieldCode::SFMatrix4d;
}

bool IsDoubleMatrixKind(int kind) {
    return kind == FieldCode::SFMatrix3d || kind == FieldCode::SFMatrix4d;
}

// The field value of argument `index` when it is of `kind`; `hold` keeps it alive.
const ScriptFieldValue* MatrixArgumentOf(const ScriptArguments& arguments, size_t index, int kind,
                                         ScriptValue& hold) {
    if (index >= arguments.Count())
        return nullptr;
    hold = arguments.Evaluate(index);
    auto* value = dynamic_cast<const ScriptFieldValue*>(hold.GetObject());
    return value && value->GetKind() == kind ? value : nullptr;
}

const ScriptFieldValue* MatrixValueOf(const ScriptValue& value, int kind) {
    auto* field = dynamic_cast<const ScriptFieldValue*>(value.GetObject());
    return field && field->GetKind() == kind ? field : nullptr;
}

ScriptValue MatrixVectorValue(int kind, std::vector<double> components) {
    return ScriptValue::Object(new ScriptFieldValue(kind, std::move(components)));
}

template <class M> M MatrixOf(const std::vector<double>& components) {
    M m;
    m.SetElements(components.data());
    return m;
}

// Adding 0 turns the negative zeros of the cofactor arithmetic into plain zeros.
template <class M> std::vector<double> MatrixComponents(const M& m) {
    std::vector<double> components(std::begin(m.e), std::end(m.e));
    for (double& c : components)
        c += 0.0;
    return components;
}

// The methods both sizes share; `M` is the double twin of the matrix kind.
template <class M>
bool MatrixCommonMethod(ScriptFieldValue& self, const std::string& name, const ScriptArguments& arguments,
                        ScriptValue& result) {
    const int kind = self.GetKind();
    M m = MatrixOf<M>(self.Inputs());
    if (name == "inverse") {
        m.Invert();
    } else if (name == "transpose") {
        m.Transpose();
    } else if (name == "multRight" || name == "multLeft") {
        ScriptValue hold;
        const ScriptFieldValue* other = MatrixArgumentOf(arguments, 0, kind, hold);
        if (!other) {
            result = ScriptValue();
            return true;
        }
        M a = MatrixOf<M>(other->Inputs());
        m = name == "multRight" ? m * a : a * m;
    } else {
        return false;
    }
    result = ScriptValue::Object(new ScriptFieldValue(kind, MatrixComponents(m)));
    return true;
}

// Stores `value` into the place argument `index` names, when it names one.
void MatrixOutput(const ScriptArguments& arguments, size_t index, const ScriptValue& value) {
    if (index < arguments.Count())
        arguments.Store(index, value);
}

bool Matrix4Method(ScriptFieldValue& self, const std::string& name, const ScriptArguments& arguments,
                   ScriptValue& result) {
    using M = Matrix4<double>;
    const int vectorKind = IsDoubleMatrixKind(self.GetKind()) ? FieldCode::SFVec3d : FieldCode::SFVec3f;
    M m = MatrixOf<M>(self.Inputs());
    if (name == "multVecMatrix" || name == "multMatrixVec") {
        ScriptValue hold;
        const ScriptFieldValue* vector = MatrixArgumentOf(arguments, 0, vectorKind, hold);
        result = ScriptValue();
        if (!vector)
            return true;
        if (name == "multMatrixVec")
            m.Transpose();
        const std::vector<double>& v = vector->Inputs();
        Vec3<double> p(v[0], v[1], v[2]);
        m.TransformPoint(p);
        result = MatrixVectorValue(vectorKind, {p.x, p.y, p.z});
        return true;
    }
    if (name == "getTransform") {
        Vec3<double> translation(0, 0, 0), scale(0, 0, 0);
        Rotation4<double> rotation(0, 0, 1, 0);
        m.Decompose(translation, scale, rotation);
        MatrixOutput(arguments, 0, MatrixVectorValue(vectorKind, {translation.x, translation.y, translation.z}));
        MatrixOutput(arguments, 1,
                     MatrixVectorValue(FieldCode::SFRotation, {rotation.x, rotation.y, rotation.z, rotation.angle}));
        MatrixOutput(arguments, 2, MatrixVectorValue(vectorKind, {scale.x, scale.y, scale.z}));
        result = ScriptValue();
        return true;
    }
    if (name == "setTransform") {
        Vec3<double> translation(0, 0, 0), scale(1, 1, 1), centre(0, 0, 0);
        Rotation4<double> rotation(0, 0, 1, 0), orientation(0, 0, 1, 0);
        ScriptValue values[5];
        for (size_t i = 0; i < 5 && i < arguments.Count(); ++i)
            values[i] = arguments.Evaluate(i);
        auto vectorAt = [&](size_t i, Vec3<double>& out) {
            if (const ScriptFieldValue* v = MatrixValueOf(values[i], vectorKind))
                out = Vec3<double>(v->Inputs()[0], v->Inputs()[1], v->Inputs()[2]);
        };
        auto rotationAt = [&](size_t i, Rotation4<double>& out) {
            if (const ScriptFieldValue* r = MatrixValueOf(values[i], FieldCode::SFRotation)) {
                const std::vector<double>& c = r->Inputs();
                out = Rotation4<double>(c[0], c[1], c[2], c[3]);
            }
        };
        vectorAt(0, translation);
        rotationAt(1, rotation);
        vectorAt(2, scale);
        rotationAt(3, orientation);
        vectorAt(4, centre);
        self = ScriptFieldValue(self.GetKind(),
                                MatrixComponents(ComposeTransform(translation, rotation, scale, orientation, centre)));
        result = ScriptValue();
        return true;
    }
    return false;
}

bool Matrix3Method(ScriptFieldValue& self, const std::string& name, const ScriptArguments& arguments,
                   ScriptValue& result) {
    using M = Matrix3<double>;
    const bool isDouble = IsDoubleMatrixKind(self.GetKind());
    const int vector2 = isDouble ? FieldCode::SFVec2d : FieldCode::SFVec2f;
    const int vector3 = isDouble ? FieldCode::SFVec3d : FieldCode::SFVec3f;
    M m = MatrixOf<M>(self.Inputs());
    if (name == "multVecMatrix" || name == "multMatrixVec") {
        result = ScriptValue();
        if (arguments.Count() < 1)
            return true;
        ScriptValue value = arguments.Evaluate(0);
        if (name == "multMatrixVec")
            m.Transpose();
        const ScriptFieldValue* first = MatrixValueOf(value, name == "multVecMatrix" ? vector3 : vector2);
        const ScriptFieldValue* second = MatrixValueOf(value, name == "multVecMatrix" ? vector2 : vector3);
        const ScriptFieldValue* v3 = name == "multVecMatrix" ? first : second;
        const ScriptFieldValue* v2 = name == "multVecMatrix" ? second : first;
        if (v3) {
            const std::vector<double>& v = v3->Inputs();
            result = MatrixVectorValue(vector3, {v[0] * m.e[0] + v[1] * m.e[3] + v[2] * m.e[6],
                                                 v[0] * m.e[1] + v[1] * m.e[4] + v[2] * m.e[7],
                                                 v[0] * m.e[2] + v[1] * m.e[5] + v[2] * m.e[8]});
        } else if (v2) {
            Vec2<double> p(v2->Inputs()[0], v2->Inputs()[1]);
            p *= m;
            result = MatrixVectorValue(vector2, {p.x, p.y});
        }
        return true;
    }
    if (name == "getTransform") {
        Vec2<double> translation(0, 0), scale(0, 0);
        double angle = 0;
        m.Decompose(translation, scale, angle);
        MatrixOutput(arguments, 0, MatrixVectorValue(vector2, {translation.x, translation.y}));
        MatrixOutput(arguments, 1, MatrixVectorValue(vector3, {0, 0, angle}));
        MatrixOutput(arguments, 2, MatrixVectorValue(vector2, {scale.x, scale.y}));
        result = ScriptValue();
        return true;
    }
    if (name == "getTransform3D") {
        Vec3<double> scale(0, 0, 0);
        Rotation4<double> rotation(0, 0, 1, 0);
        m.GetScaleRotation(scale, rotation);
        MatrixOutput(arguments, 0,
                     MatrixVectorValue(FieldCode::SFRotation, {rotation.x, rotation.y, rotation.z, rotation.angle}));
        MatrixOutput(arguments, 1, MatrixVectorValue(vector3, {scale.x, scale.y, scale.z}));
        result = ScriptValue();
        return true;
    }
    if (name == "setTransform") {
        Vec2<double> translation(0, 0), scale(1, 1), centre(0, 0);
        double angle = 0, orientation = 0;
        ScriptValue values[5];
        for (size_t i = 0; i < 5 && i < arguments.Count(); ++i)
            values[i] = arguments.Evaluate(i);
        auto vectorAt = [&](size_t i, Vec2<double>& out) {
            if (const ScriptFieldValue* v = MatrixValueOf(values[i], vector2))
                out = Vec2<double>(v->Inputs()[0], v->Inputs()[1]);
        };
        // An angle: the third component of a vector, or a number.
        auto angleAt = [&](size_t i, double& out) {
            if (i >= arguments.Count())
                return;
            if (const ScriptFieldValue* v = MatrixValueOf(values[i], vector3))
                out = v->Inputs()[2];
            else
                out = isDouble ? values[i].ToDouble() : static_cast<float>(values[i].ToDouble());
        };
        vectorAt(0, translation);
        angleAt(1, angle);
        vectorAt(2, scale);
        angleAt(3, orientation);
        vectorAt(4, centre);
        self = ScriptFieldValue(self.GetKind(),
                                MatrixComponents(ComposeTransform(translation, angle, scale, orientation, centre)));
        result = ScriptValue();
        return true;
    }
    return false;
}

} // namespace

template <class T>
Matrix4<T> ComposeTransform(const Vec3<T>& translation, const Rotation4<T>& rotation, const Vec3<T>& scale,
                            const Rotation4<T>& scaleOrientation, const Vec3<T>& center) {
    Matrix4<T> m;
    m.Translate(translation);
    m.Translate(center);
    if (rotation.angle != 0)
        m.Rotate(rotation);
    if (scaleOrientation.angle != 0) {
        m.Rotate(scaleOrientation);
        m.Scale(scale);
        m.Rotate(scaleOrientation.x, scaleOrientation.y, scaleOrientation.z, -scaleOrientation.angle);
    } else {
        m.Scale(scale);
    }
    m.Translate(-center.x, -center.y, -center.z);
    return m;
}

template <class T>
Matrix3<T> ComposeTransform(const Vec2<T>& translation, T rotation, const Vec2<T>& scale, T scaleOrientation,
                            const Vec2<T>& center) {
    Matrix3<T> m;
    m.Translate(translation);
    m.Translate(center);
    if (rotation != 0)
        m.Rotate(rotation);
    if (scaleOrientation != 0) {
        m.Rotate(scaleOrientation);
        m.Scale(scale);
        m.Rotate(-scaleOrientation);
    } else {
        m.Scale(scale);
    }
    m.Translate(-center.x, -center.y);
    return m;
}

template Matrix4<float> ComposeTransform(const Vec3<float>&, const Rotation4<float>&, const Vec3<float>&,
                                         const Rotation4<float>&, const Vec3<float>&);
template Matrix4<double> ComposeTransform(const Vec3<double>&, const Rotation4<double>&, const Vec3<double>&,
                                          const Rotation4<double>&, const Vec3<double>&);
template Matrix3<float> ComposeTransform(const Vec2<float>&, float, const Vec2<float>&, float, const Vec2<float>&);
template Matrix3<double> ComposeTransform(const Vec2<double>&, double, const Vec2<double>&, double,
                                          const Vec2<double>&);

bool HasScriptMatrixMethod(int kind, const std::string& name) {
    if (!IsMatrix3Kind(kind) && !IsMatrix4Kind(kind))
        return false;
    // getTransform3D is answered on 3 × 3 matrices without being listed.
    return name == "getTransform" || name == "inverse" || name == "multLeft" || name == "multMatrixVec" ||
           name == "multRight" || name == "multVecMatrix" || name == "setTransform" || name == "transpose";
}

bool CallScriptMatrixMethod(ScriptInterpreter&, ScriptFieldValue& matrix, const std::string& name,
                            const ScriptArguments& arguments, ScriptValue& result) {
    const int kind = matrix.GetKind();
    if (IsMatrix4Kind(kind))
        return MatrixCommonMethod<Matrix4<double>>(matrix, name, arguments, result) ||
               Matrix4Method(matrix, name, arguments, result);
    if (IsMatrix3Kind(kind))
        return MatrixCommonMethod<Matrix3<double>>(matrix, name, arguments, result) ||
               Matrix3Method(matrix, name, arguments, result);
    return false;
}

} // namespace core
