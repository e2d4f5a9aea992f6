#include "script/bindings/ScriptFieldArithmetic.h"

#include <string>
#include <vector>

#include "core/fields/FieldCodes.h"
#include "script/bindings/ScriptFieldObjects.h"
#include "script/ecma/ScriptInterpreter.h"
#include "script/ecma/ScriptTree.h"

namespace core {

namespace K = ScriptExpressionKind;

namespace {

bool IsDoubleKind(int kind) {
    return kind == FieldCode::SFVec2d || kind == FieldCode::SFVec3d || kind == FieldCode::SFVec4d ||
           kind == FieldCode::SFMatrix3d || kind == FieldCode::SFMatrix4d;
}

bool IsVectorKind(int kind) {
    return kind == FieldCode::SFVec2f || kind == FieldCode::SFVec3f || kind == FieldCode::SFVec4f ||
           kind == FieldCode::SFVec2d || kind == FieldCode::SFVec3d || kind == FieldCode::SFVec4d;
}

// The rows of the matrix kind a vector kind may be multiplied with (0 for none).
int MatrixRowsFor(int vectorKind, int matrixKind) {
    const bool doubleKinds = IsDoubleKind(vectorKind);
    const int matrix3 = doubleKinds ? FieldCode::SFMatrix3d : FieldCode::SFMatrix3f;
    const int matrix4 = doubleKinds ? FieldCode::SFMatrix4d : FieldCode::SFMatrix4f;
    const int size = ScriptComponentCount(vectorKind);
    if (matrixKind == matrix3 && (size == 2 || size == 3))
        return 3;
    if (matrixKind == matrix4 && (size == 3 || size == 4))
        return 4;
    return 0;
}

// The arithmetic in the precision of the kind: single precision for the float kinds.
template <class T> class FieldMath {
public:
    static std::vector<double> Combine(const std::vector<double>& a, const std::vector<double>& b, int kind) {
        std::vector<double> out(a.size());
        for (size_t i = 0; i < a.size(); ++i)
            out[i] = static_cast<double>(kind == K::Add ? T(a[i]) + T(b[i]) : T(a[i]) - T(b[i]));
        return out;
    }
    static std::vector<double> Scale(const std::vector<double>& a, double number, bool divide) {
        std::vector<double> out(a.size());
        const T n = T(number);
        for (size_t i = 0; i < a.size(); ++i)
            out[i] = static_cast<double>(divide ? T(a[i]) / n : T(a[i]) * n);
        return out;
    }
    static double Dot(const std::vector<double>& a, const std::vector<double>& b) {
        T sum = 0;
        for (size_t i = 0; i < a.size(); ++i)
            sum += T(a[i]) * T(b[i]);
        return static_cast<double>(sum);
    }
    // The row vector (padded with 1 up to the matrix size) times the row-major matrix; a point of fewer
    // coordinates than the matrix is divided by the last one when it is not 1.
    static std::vector<double> VectorTimesMatrix(const std::vector<double>& v, const std::vector<double>& m, int rows) {
        std::vector<T> p(static_cast<size_t>(rows), T(1));
        for (size_t i = 0; i < v.size(); ++i)
            p[i] = T(v[i]);
        std::vector<T> q(static_cast<size_t>(rows), T(0));
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < rows; ++i)
                q[static_cast<size_t>(j)] += p[static_cast<size_t>(i)] * T(m[static_cast<size_t>(i * rows + j)]);
        std::vector<double> out(v.size());
        const T w = q[static_cast<size_t>(rows - 1)];
        const bool divide = static_cast<int>(v.size()) < rows && w != T(1);
        for (size_t i = 0; i < v.size(); ++i)
            out[i] = static_cast<double>(divide ? q[i] / w : q[i]);
        return out;
    }
    static std::vector<double> MatrixProduct(const std::vector<double>& a, const std::vector<double>& b, int rows) {
        std::vector<double> out(a.size());
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < rows; ++j) {
                T sum = 0;
                for (int k = 0; k < rows; ++k)
                    sum += T(a[static_cast<size_t>(i * rows + k)]) * T(b[static_cast<size_t>(k * rows + j)]);
                out[static_cast<size_t>(i * rows + j)] = static_cast<double>(sum);
            }
        return out;
    }
};

void NonstandardMessage(ScriptInterpreter& interpreter, const std::string& form, const std::string& standard) {
    interpreter.ContentMessage(form + " is nonstandard ecmascript. Use " + standard + " instead");
}

} // namespace

bool ScriptFieldArithmetic(ScriptInterpreter& interpreter, int kind, const ScriptFieldValue& value,
                           const ScriptValue& other, bool onRight, ScriptValue& result) {
    const int own = value.GetKind();
    const std::string name = ScriptFieldTypeName(own);
    const bool doubles = IsDoubleKind(own);
    const std::vector<double>& a = value.Components();
    auto* otherValue = dynamic_cast<const ScriptFieldValue*>(other.GetObject());
    const int otherKind = otherValue ? otherValue->GetKind() : -1;
    auto make = [&](int madeKind, std::vector<double> components) {
        result = ScriptValue::Object(new ScriptFieldValue(madeKind, std::move(components)));
        return true;
    };
    if (onRight) {
        // A number times a vector is the vector's own product.
        if (kind != K::Multiply || !IsVectorKind(own) || !other.IsNumber())
            return false;
        NonstandardMessage(interpreter, name + " * Number", name + ".multiply(Number)");
        return make(own, doubles ? FieldMath<double>::Scale(a, other.GetNumber(), false)
                                 : FieldMath<float>::Scale(a, other.GetNumber(), false));
    }
    switch (kind) {
    case K::Add:
    case K::Subtract: {
        // Two colours add as their components do; no method of the standard does it.
        if (kind == K::Add && own == FieldCode::SFColor && otherKind == own)
            return make(own, FieldMath<float>::Combine(a, otherValue->Components(), kind));
        if (!IsVectorKind(own) || otherKind != own)
            return false;
        if (kind == K::Add)
            NonstandardMessage(interpreter, name + " + " + name, name + ".add(" + name + ")");
        else
            NonstandardMessage(interpreter, name + " - " + name, name + ".subtract(" + name + ")");
        return make(own, doubles ? FieldMath<double>::Combine(a, otherValue->Components(), kind)
                                 : FieldMath<float>::Combine(a, otherValue->Components(), kind));
    }
    case K::Multiply: {
        const bool matrix = ScriptComponentCount(own) > 4;
        if (otherKind == own && (IsVectorKind(own) || matrix)) {
            if (matrix) {
                const int rows = ScriptComponentCount(own) == 9 ? 3 : 4;
                NonstandardMessage(interpreter, name + " * " + name, name + ".multRight(" + name + ")");
                return make(own, doubles ? FieldMath<double>::MatrixProduct(a, otherValue->Components(), rows)
                                         : FieldMath<float>::MatrixProduct(a, otherValue->Components(), rows));
            }
            NonstandardMessage(interpreter, name + " * " + name, name + ".dot(" + name + ")");
            result = ScriptValue::Double(doubles ? FieldMath<double>::Dot(a, otherValue->Components())
                                                 : FieldMath<float>::Dot(a, otherValue->Components()));
            return true;
        }
        if (!IsVectorKind(own))
            return false;
        if (const int rows = otherValue ? MatrixRowsFor(own, otherKind) : 0) {
            const std::string matrixName = ScriptFieldTypeName(otherKind);
            NonstandardMessage(interpreter, name + " * " + matrixName, matrixName + ".multVecMatrix(" + name + ")");
            return make(own, doubles ? FieldMath<double>::VectorTimesMatrix(a, otherValue->Components(), rows)
                                     : FieldMath<float>::VectorTimesMatrix(a, otherValue->Components(), rows));
        }
        if (!other.IsNumber())
            return false;
        NonstandardMessage(interpreter, name + " * Number", name + ".multiply(Number)");
        return make(own, doubles ? FieldMath<double>::Scale(a, other.GetNumber(), false)
                                 : FieldMath<float>::Scale(a, other.GetNumber(), false));
    }
    case K::Divide:
        if (!IsVectorKind(own) || !other.IsNumber())
            return false;
        NonstandardMessage(interpreter, name + " / Number", name + ".divide(Number)");
        return make(own, doubles ? FieldMath<double>::Scale(a, other.GetNumber(), true)
                                 : FieldMath<float>::Scale(a, other.GetNumber(), true));
    default:
        return false;
    }
}

bool ScriptFieldElementArithmetic(ScriptInterpreter& interpreter, int kind, const ScriptFieldValue& value,
                                  const ScriptValue& other, ScriptValue& result) {
    const int own = value.GetKind();
    auto* otherValue = dynamic_cast<const ScriptFieldValue*>(other.GetObject());
    if (kind != K::Subtract || !IsVectorKind(own) || !otherValue || otherValue->GetKind() != own)
        return ScriptFieldArithmetic(interpreter, kind, value, other, false, result);
    const std::string name = ScriptFieldTypeName(own);
    NonstandardMessage(interpreter, name + " - " + name, name + ".subtract(" + name + ")");
    result = ScriptValue::Object(new ScriptFieldValue(
        own, IsDoubleKind(own) ? FieldMath<double>::Combine(value.Components(), otherValue->Components(), kind)
                               : FieldMath<float>::Combine(value.Components(), otherValue->Components(), kind)));
    return true;
}

bool ScriptFieldFallbackArithmetic(ScriptInterpreter& interpreter, int kind, const ScriptValue& other,
                                   bool onRight, ScriptValue& result) {
    if (onRight || (kind == K::Add && other.IsString()))
        return false;
    result = interpreter.BinaryOperation(kind, ScriptValue::Integer(0), other.IsObject() ? other.ToNumber() : other);
    return true;
}

} // namespace core
