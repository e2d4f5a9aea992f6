#include "script/bindings/ScriptFieldObjects.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>

#include "core/fields/FieldCodes.h"
#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/math/Color3.h"
#include "core/math/Color4.h"
#include "core/math/Matrix3.h"
#include "core/math/Matrix4.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/math/Vec4.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/MFNodeDataType.h"
#include "core/nodefields/SFNodeDataType.h"
#include "core/nodetable/FieldData.h"
#include "core/nodetable/NodeCategories.h"
#include "core/nodetable/NodeData.h"
#include "script/bindings/ScriptFieldArithmetic.h"
#include "script/bindings/ScriptImageValue.h"
#include "script/bindings/ScriptMatrixMethods.h"
#include "script/bindings/ScriptVertexTransforms.h"
#include "script/ecma/ScriptCodes.h"
#include "script/ecma/ScriptFieldValues.h"
#include "script/ecma/ScriptInterpreter.h"
#include "script/ecma/ScriptObjects.h"

namespace core {

namespace {

// The components of each value type, in the order scripts index them.
template <class T> void PutFieldComponents(const Vec2<T>& v, double* out) {
    out[0] = v.x;
    out[1] = v.y;
}
template <class T> void PutFieldComponents(const Vec3<T>& v, double* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
template <class T> void PutFieldComponents(const Vec4<T>& v, double* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
    out[3] = v.w;
}
template <class T> void PutFieldComponents(const Color3<T>& v, double* out) {
    out[0] = v.r;
    out[1] = v.g;
    out[2] = v.b;
}
template <class T> void PutFieldComponents(const Color4<T>& v, double* out) {
    out[0] = v.r;
    out[1] = v.g;
    out[2] = v.b;
    out[3] = v.a;
}
template <class T> void PutFieldComponents(const Rotation4<T>& v, double* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
    out[3] = v.angle;
}
template <class T> void PutFieldComponents(const Matrix3<T>& v, double* out) {
    for (int i = 0; i < 9; ++i)
        out[i] = v.e[i];
}
template <class T> void PutFieldComponents(const Matrix4<T>& v, double* out) {
    for (int i = 0; i < 16; ++i)
        out[i] = v.e[i];
}

template <class T> void TakeFieldComponents(Vec2<T>& v, const double* in) {
    v = Vec2<T>(T(in[0]), T(in[1]));
}
template <class T> void TakeFieldComponents(Vec3<T>& v, const double* in) {
    v = Vec3<T>(T(in[0]), T(in[1]), T(in[2]));
}
template <class T> void TakeFieldComponents(Vec4<T>& v, const double* in) {
    v = Vec4<T>(T(in[0]), T(in[1]), T(in[2]), T(in[3]));
}
template <class T> void TakeFieldComponents(Color3<T>& v, const double* in) {
    v = Color3<T>(T(in[0]), T(in[1]), T(in[2]));
}
template <class T> void TakeFieldComponents(Color4<T>& v, const double* in) {
    v = Color4<T>(T(in[0]), T(in[1]), T(in[2]), T(in[3]));
}
template <class T> void TakeFieldComponents(Rotation4<T>& v, const double* in) {
    v = Rotation4<T>(T(in[0]), T(in[1]), T(in[2]), T(in[3]));
}
template <class T> void TakeFieldComponents(Matrix3<T>& v, const double* in) {
    for (int i = 0; i < 9; ++i)
        v.e[i] = T(in[i]);
    v.kind = Matrix3<T>::kGeneral;
}
template <class T> void TakeFieldComponents(Matrix4<T>& v, const double* in) {
    for (int i = 0; i < 16; ++i)
        v.e[i] = T(in[i]);
    v.kind = Matrix4<T>::kGeneral;
}

#define KELVRA_SCRIPT_COMPOSITE_TYPES(X)                                                                     \
    X(SFVec2f, Vec2<float>)                                                                                  \
    X(SFVec3f, Vec3<float>)                                                                                  \
    X(SFVec4f, Vec4<float>)                                                                                  \
    X(SFColor, Color3<float>)                                                                                \
    X(SFColorRGBA, Color4<float>)                                                                            \
    X(SFRotation, Rotation4<float>)                                                                          \
    X(SFMatrix3f, Matrix3<float>)                                                                            \
    X(SFMatrix4f, Matrix4<float>)                                                                            \
    X(SFVec2d, Vec2<double>)                                                                                 \
    X(SFVec3d, Vec3<double>)                                                                                 \
    X(SFVec4d, Vec4<double>)                                                                                 \
    X(SFMatrix3d, Matrix3<double>)                                                                           \
    X(SFMatrix4d, Matrix4<double>)

template <class V> ScriptValue FieldCompositeOf(int kind, const V& value) {
    auto* object = new ScriptFieldValue(kind);
    PutFieldComponents(value, object->ComponentData());
    return ScriptValue::Object(object);
}

// The components of a value of the kind; those of a default value when it is of another kind.
std::vector<double> FieldComponentsOf(int kind, const ScriptValue& value) {
    auto* object = dynamic_cast<ScriptFieldValue*>(value.GetObject());
    if (object && object->GetKind() == kind)
        return object->Components();
    // A field made from a value of another kind holds the field type's own default: a rotation about z.
    if (kind == FieldCode::SFRotation)
        return {0, 0, 1, 0};
    return ScriptFieldValue(kind).Components();
}

bool IsSinglePrecisionField(int kind) {
    return kind == FieldCode::SFFloat || (kind >= FieldCode::SFVec3f && kind <= FieldCode::SFRotation) ||
           (kind >= FieldCode::SFVec4f && kind <= FieldCode::SFMatrix4f);
}

bool IsPlainFieldElement(int kind) {
    return kind == FieldCode::SFBool || kind == FieldCode::SFFloat || kind == FieldCode::SFTime ||
           kind == FieldCode::SFInt32 || kind == FieldCode::SFString || kind == FieldCode::SFDouble;
}

double FieldArgumentNumber(const ScriptArguments& arguments, size_t index, double fallback) {
    return index < arguments.Count() ? arguments.Evaluate(index).ToDouble() : fallback;
}

ScriptFieldValue* FieldArgumentValue(const ScriptArguments& arguments, size_t index, int kind,
                                     ScriptValue& hold) {
    if (index >= arguments.Count())
        return nullptr;
    hold = arguments.Evaluate(index);
    auto* object = dynamic_cast<ScriptFieldValue*>(hold.GetObject());
    return object && object->GetKind() == kind ? object : nullptr;
}

// Every method name a field value of some kind answers.
bool IsFieldMethodName(const std::string& name) {
    static const char* const names[] = {
        "add",          "cross",         "divide",           "dot",       "length",      "multiply",
        "negate",       "normalize",     "subtract",         "getAxis",   "inverse",     "multVec",
        "setAxis",      "slerp",         "getTransform",     "getTransform3D", "multLeft", "multMatrixVec",
        "multRight",    "multVecMatrix", "setByVertexTransform", "setByVertexTransformWeighted", "setTransform",
        "transpose",    "getHSV",        "getHSVA",          "setHSV",    "setHSVA",     "concat",
        "join",         "pop",           "push",             "reverse",   "shift",       "slice",
        "sort",         "splice",        "unshift"};
    for (const char* entry : names)
        if (name == entry)
            return true;
    return false;
}

int FieldVectorKindOf(int kind) {
    return kind == FieldCode::SFRotation ? FieldCode::SFVec3f : kind;
}

std::string FieldElementText(int kind, const ScriptValue& value) {
    if (kind == FieldCode::SFBool)
        return value.ToBoolean() ? "TRUE" : "FALSE";
    // An entry without a node writes nothing between its commas.
    if (kind == FieldCode::SFNode && value.IsNull())
        return std::string();
    return value.ToString();
}

} // namespace

int ScriptComponentCount(int fieldType) {
    switch (fieldType) {
    case FieldCode::SFVec2f:
    case FieldCode::SFVec2d:
        return 2;
    case FieldCode::SFVec3f:
    case FieldCode::SFVec3d:
    case FieldCode::SFColor:
        return 3;
    case FieldCode::SFVec4f:
    case FieldCode::SFVec4d:
    case FieldCode::SFColorRGBA:
    case FieldCode::SFRotation:
        return 4;
    case FieldCode::SFMatrix3f:
    case FieldCode::SFMatrix3d:
        return 9;
    case FieldCode::SFMatrix4f:
    case FieldCode::SFMatrix4d:
        return 16;
    default:
        return 0;
    }
}

std::string ScriptFieldTypeName(int fieldType) {
    static const char* const names[] = {
        "SFBool",     "SFFloat",    "SFTime",   "SFInt32", "SFString", "SFVec3f", "SFVec2f",    "SFColor",
        "SFRotation", "SFImage",    "SFNode",   "",        "SFScript", "SFURL",   "SFVec4f",    "SFColorRGBA",
        "SFMatrix3f", "SFMatrix4f", "SFDouble", "SFVec2d", "SFVec3d",  "SFVec4d", "SFMatrix3d", "SFMatrix4d"};
    const bool multiple = fieldType >= FieldCode::MultipleOffset && fieldType < FieldCode::NoType;
    const int single = multiple ? fieldType - FieldCode::MultipleOffset : fieldType;
    if (single < 0 || single >= static_cast<int>(sizeof names / sizeof names[0]))
        return "FieldValue";
    std::string name = names[single];
    if (multiple)
        name[0] = 'M';
    return name;
}

std::string ScriptFieldClassName(int fieldType) {
    switch (fieldType) {
    case FieldCode::SFMatrix3f:
    case FieldCode::SFMatrix4f:
    case FieldCode::SFMatrix3d:
    case FieldCode::SFMatrix4d:
    case FieldCode::SFImage:
    case FieldCode::MFBool:
    case FieldCode::MFTime:
    case FieldCode::MFDouble:
    case FieldCode::MFMatrix3d:
    case FieldCode::MFMatrix4d:
        return "Array";
    default:
        return ScriptFieldTypeName(fieldType);
    }
}

// --- Single values ---

ScriptFieldValue::ScriptFieldValue(int fieldType)
    : m_kind(fieldType),
      m_values{std::make_shared<std::vector<double>>(static_cast<size_t>(ScriptComponentCount(fieldType)), 0.0), 0,
               static_cast<size_t>(ScriptComponentCount(fieldType))} {
    // A rotation of angle 0 about the y axis.
    if (fieldType == FieldCode::SFRotation)
        m_values[1] = 1;
    if (fieldType == FieldCode::SFMatrix3f || fieldType == FieldCode::SFMatrix3d)
        *m_values.storage = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    if (fieldType == FieldCode::SFMatrix4f || fieldType == FieldCode::SFMatrix4d)
        *m_values.storage = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

ScriptFieldValue::ScriptFieldValue(const ScriptFieldValue& other)
    : ScriptObjectBase(other), m_kind(other.m_kind),
      m_values{std::make_shared<std::vector<double>>(other.Components()), 0, other.m_values.count} {}

ScriptFieldValue& ScriptFieldValue::operator=(const ScriptFieldValue& other) {
    if (this != &other) {
        m_kind = other.m_kind;
        m_values = Numbers{std::make_shared<std::vector<double>>(other.Components()), 0, other.m_values.count};
    }
    return *this;
}

ScriptFieldValue::ScriptFieldValue(int fieldType, std::vector<double> components)
    : ScriptFieldValue(fieldType) {
    for (size_t i = 0; i < m_values.size() && i < components.size(); ++i)
        m_values[i] = _Stored(components[i]);
}

ScriptValue ScriptFieldValue::Exact(int fieldType, std::vector<double> numbers) {
    auto* value = new ScriptFieldValue(fieldType);
    for (size_t i = 0; i < value->m_values.size() && i < numbers.size(); ++i)
        value->m_values[i] = numbers[i];
    return ScriptValue::Object(value);
}

std::vector<double> ScriptFieldValue::Inputs() const {
    std::vector<double> numbers = Components();
    for (double& number : numbers)
        number = _Stored(number);
    return numbers;
}

double ScriptFieldValue::_Stored(double value) const {
    return IsSinglePrecisionField(m_kind) ? static_cast<double>(static_cast<float>(value)) : value;
}

std::string ScriptFieldValue::ToString() const {
    std::string text;
    for (size_t i = 0; i < m_values.size(); ++i) {
        if (i)
            text += ' ';
        text += ScriptNumberText(m_values[i]);
    }
    return text;
}

int ScriptFieldValue::_Component(const std::string& name) const {
    if (name.size() == 1) {
        const char c = name[0];
        const bool colour = m_kind == FieldCode::SFColor || m_kind == FieldCode::SFColorRGBA;
        const char* letters = colour ? "rgba" : "xyzw";
        for (int i = 0; i < 4 && i < static_cast<int>(m_values.size()) && m_values.size() <= 4; ++i)
            if (letters[i] == c)
                return m_kind == FieldCode::SFRotation && i == 3 ? -1 : i;
        return -1;
    }
    if (name == "angle" && m_kind == FieldCode::SFRotation)
        return 3;
    return -1;
}

bool ScriptFieldValue::Arithmetic(ScriptInterpreter& interpreter, int kind, const ScriptValue& other, bool onRight,
                                  ScriptValue& result) {
    return ScriptFieldArithmetic(interpreter, kind, *this, other, onRight, result) ||
           ScriptFieldFallbackArithmetic(interpreter, kind, other, onRight, result);
}

bool ScriptFieldValue::ElementArithmetic(ScriptInterpreter& interpreter, int kind, const ScriptValue& other,
                                         ScriptValue& result) {
    return ScriptFieldElementArithmetic(interpreter, kind, *this, other, result);
}

ScriptValue ScriptFieldValue::GetMember(ScriptInterpreter& interpreter, int code, const std::string& name) {
    const int index = _Component(name);
    if (index < 0)
        return ScriptObjectBase::GetMember(interpreter, code, name);
    return ScriptValue::Number(m_values[static_cast<size_t>(index)]);
}

void ScriptFieldValue::SetMember(ScriptInterpreter& interpreter, int code, const std::string& name,
                                 const ScriptValue& value) {
    const int index = _Component(name);
    if (index < 0)
        return ScriptObjectBase::SetMember(interpreter, code, name, value);
    m_values[static_cast<size_t>(index)] = value.ToDouble();
}

// A matrix is reached by rows: m[1] is row 1, a vector of the row's size, and m[1][2] its element.
int ScriptFieldValue::_RowKind() const {
    switch (m_kind) {
    case FieldCode::SFMatrix3f:
        return FieldCode::SFVec3f;
    case FieldCode::SFMatrix4f:
        return FieldCode::SFVec4f;
    case FieldCode::SFMatrix3d:
        return FieldCode::SFVec3d;
    case FieldCode::SFMatrix4d:
        return FieldCode::SFVec4d;
    default:
        return -1;
    }
}

ScriptValue ScriptFieldValue::GetElement(ScriptInterpreter&, int64_t index) {
    if (index < 0 || index >= GetElementCount())
        return ScriptValue();
    const int rowKind = _RowKind();
    if (rowKind < 0)
        return ScriptValue::Number(m_values[static_cast<size_t>(index)]);
    const auto size = static_cast<size_t>(ScriptComponentCount(rowKind));
    std::vector<double> row(size);
    for (size_t i = 0; i < size; ++i)
        row[i] = m_values[size * static_cast<size_t>(index) + i];
    return Exact(rowKind, std::move(row));
}

int64_t ScriptFieldValue::GetElementCount() const {
    const int rowKind = _RowKind();
    const auto count = static_cast<int64_t>(m_values.size());
    return rowKind < 0 ? count : count / ScriptComponentCount(rowKind);
}

void ScriptFieldValue::SetElement(ScriptInterpreter&, int64_t index, const ScriptValue& value) {
    // A component beyond the value's own is no place to write: the write has no effect.
    if (index < 0 || index >= GetElementCount())
        return;
    if (const int rowKind = _RowKind(); rowKind >= 0) {
        // A matrix row takes a vector of its own kind only.
        auto* row = dynamic_cast<ScriptFieldValue*>(value.GetObject());
        if (!row || row->m_kind != rowKind)
            return;
        const auto size = static_cast<size_t>(ScriptComponentCount(rowKind));
        for (size_t i = 0; i < size; ++i)
            m_values[size * static_cast<size_t>(index) + i] = row->m_values[i];
        return;
    }
    m_values[static_cast<size_t>(index)] = value.ToDouble();
}

void ScriptFieldValue::GetKeys(ScriptValueList& keys) const {
    for (int64_t i = 0; i < GetElementCount(); ++i)
        keys.push_back(ScriptValue::String(std::to_string(i)));
}

bool ScriptFieldValue::Equals(const ScriptValue& other) const {
    auto* object = dynamic_cast<const ScriptFieldValue*>(other.GetObject());
    return object && object->m_kind == m_kind && object->Components() == Components();
}

bool ScriptFieldValue::HasMethod(const std::string& name) const {
    static const char* const vector[] = {"add",    "subtract",  "multiply", "divide", "dot",
                                         "length", "normalize", "negate",   "cross",  "toString"};
    static const char* const colour[] = {"getHSV", "setHSV", "toString"};
    static const char* const colourAlpha[] = {"getHSVA", "setHSVA", "toString"};
    static const char* const rotation[] = {"getAxis", "setAxis", "inverse", "multiply",
                                           "multVec", "slerp",   "toString"};
    auto in = [&](const auto& list) {
        for (const char* entry : list)
            if (name == entry)
                return true;
        return false;
    };
    if (m_kind == FieldCode::SFColor)
        return in(colour);
    if (m_kind == FieldCode::SFColorRGBA)
        return in(colourAlpha);
    if (m_kind == FieldCode::SFRotation)
        return in(rotation);
    if (ScriptComponentCount(m_kind) > 4)
        return name == "toString" || HasScriptMatrixMethod(m_kind, name);
    return in(vector) && (name != "cross" || ScriptComponentCount(m_kind) == 3);
}

ScriptValue ScriptFieldValue::CallMethod(ScriptInterpreter& interpreter, int code, const std::string& name,
                                         const ScriptArguments& arguments) {
    ScriptValue matrixResult;
    if (CallScriptMatrixMethod(interpreter, *this, name, arguments, matrixResult))
        return matrixResult;
    if (name == "toString")
        return ScriptObjectBase::CallMethod(interpreter, code, name, arguments);
    // A method this kind does not answer is refused without a report when the script names a method the
    // language knows (push, charAt); a name known to no object is reported.
    if (!HasMethod(name))
        return code != 0 || IsFieldMethodName(name) ? ScriptValue()
                                                    : ScriptObjectBase::CallMethod(interpreter, code, name, arguments);
    const size_t n = m_values.size();
    // What the methods compute from: the float kinds read their numbers as floats.
    const std::vector<double> own = Inputs();
    auto result = [&](std::vector<double> values, int kind = -1) {
        return ScriptValue::Object(new ScriptFieldValue(kind < 0 ? m_kind : kind, std::move(values)));
    };
    ScriptValue hold;
    if (m_kind == FieldCode::SFColor || m_kind == FieldCode::SFColorRGBA) {
        // In single precision, as the colour is kept.
        const bool alpha = m_kind == FieldCode::SFColorRGBA;
        const float red = static_cast<float>(m_values[0]), green = static_cast<float>(m_values[1]),
                    blue = static_cast<float>(m_values[2]);
        if (name == "getHSV" || name == "getHSVA") {
            // The hue of a grey is -1.
            float h = -1;
            const float maximum = std::max({red, green, blue});
            const float minimum = std::min({red, green, blue});
            const float delta = maximum - minimum;
            const float s = maximum > 0 ? delta / maximum : 0.0f;
            if (s > 0) {
                if (maximum == red)
                    h = (green - blue) / delta;
                else if (maximum == green)
                    h = 2 + (blue - red) / delta;
                else
                    h = 4 + (red - green) / delta;
                h *= 60;
                if (h < 0)
                    h += 360;
            }
            ScriptValueList list{ScriptValue::Double(h), ScriptValue::Double(s),
                                 ScriptValue::Double(maximum)};
            if (alpha)
                list.push_back(ScriptValue::Double(static_cast<float>(m_values[3])));
            return ScriptValue::Object(new ScriptArrayObject(std::move(list)));
        }
        // setHSV(h, s, v) and setHSVA(h, s, v, a), with exactly their arguments: h in degrees, 360 the same as
        // 0; a grey only with the hue -1, and (-1, -1, -1) for a grey of another hue or a hue out of range.
        if (arguments.Count() != (alpha ? 4u : 3u))
            return ScriptValue();
        float h = static_cast<float>(FieldArgumentNumber(arguments, 0, 0));
        const float s = static_cast<float>(FieldArgumentNumber(arguments, 1, 0));
        const float v = static_cast<float>(FieldArgumentNumber(arguments, 2, 0));
        const float a = alpha ? static_cast<float>(FieldArgumentNumber(arguments, 3, 0)) : 0.0f;
        if (h == 360)
            h = 0;
        float r = -1, g = -1, b = -1;
        if (s == 0) {
            if (h == -1)
                r = g = b = v;
        } else if (h >= 0 && h < 360) {
            const float sector = h / 60.0f;
            const int i = static_cast<int>(std::floor(sector)) % 6;
            const float f = sector - std::floor(sector);
            const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
            const float table[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
            r = table[i][0];
            g = table[i][1];
            b = table[i][2];
        }
        m_values[0] = r;
        m_values[1] = g;
        m_values[2] = b;
        if (alpha)
            m_values[3] = a;
        return ScriptValue();
    }
    if (m_kind == FieldCode::SFRotation) {
        Rotation4<double> self(own[0], own[1], own[2], own[3]);
        auto quaternionOf = [](const Rotation4<double>& r, double q[4]) {
            double length = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
            double s = length > 0 ? std::sin(r.angle / 2) / length : 0;
            q[0] = r.x * s;
            q[1] = r.y * s;
            q[2] = r.z * s;
            q[3] = std::cos(r.angle / 2);
        };
        auto rotationOf = [](const double q[4]) {
            double w = std::max(-1.0, std::min(1.0, q[3]));
            double angle = 2 * std::acos(w);
            double s = std::sqrt(std::max(0.0, 1 - w * w));
            if (s < 1e-12)
                return std::vector<double>{0, 0, 1, 0};
            return std::vector<double>{q[0] / s, q[1] / s, q[2] / s, angle};
        };
        // The axis and the inverse copy the numbers as they are.
        if (name == "getAxis")
            return Exact(FieldCode::SFVec3f, {m_values[0], m_values[1], m_values[2]});
        if (name == "setAxis") {
            ScriptFieldValue* axis = FieldArgumentValue(arguments, 0, FieldCode::SFVec3f, hold);
            if (!axis)
                return ScriptValue();
            for (size_t i = 0; i < 3; ++i)
                m_values[i] = axis->m_values[i];
            return ScriptValue::Object(this);
        }
        if (name == "inverse")
            return Exact(m_kind, {m_values[0], m_values[1], m_values[2], -m_values[3]});
        double a[4];
        quaternionOf(self, a);
        if (name == "multVec") {
            ScriptFieldValue* vector = FieldArgumentValue(arguments, 0, FieldCode::SFVec3f, hold);
            if (!vector)
                return ScriptValue();
            const std::vector<double> numbers = vector->Inputs();
            const double* v = numbers.data();
            // v' = v + 2w(q x v) + 2 q x (q x v)
            double t[3] = {2 * (a[1] * v[2] - a[2] * v[1]), 2 * (a[2] * v[0] - a[0] * v[2]),
                           2 * (a[0] * v[1] - a[1] * v[0])};
            return result({v[0] + a[3] * t[0] + (a[1] * t[2] - a[2] * t[1]),
                           v[1] + a[3] * t[1] + (a[2] * t[0] - a[0] * t[2]),
                           v[2] + a[3] * t[2] + (a[0] * t[1] - a[1] * t[0])},
                          FieldCode::SFVec3f);
        }
        // slerp takes the destination and the fraction, both evaluated before either is looked at.
        ScriptValue fraction;
        if (name == "slerp") {
            if (arguments.Count() < 2)
                return ScriptValue();
            hold = arguments.Evaluate(0);
            fraction = arguments.Evaluate(1);
        } else if (arguments.Count() > 0) {
            hold = arguments.Evaluate(0);
        }
        auto* other = dynamic_cast<ScriptFieldValue*>(hold.GetObject());
        if (!other || other->m_kind != FieldCode::SFRotation)
            return ScriptValue();
        const std::vector<double> theirs = other->Inputs();
        double b[4];
        quaternionOf(Rotation4<double>(theirs[0], theirs[1], theirs[2], theirs[3]), b);
        if (name == "multiply") {
            // The quaternion product with this rotation on the left.
            double q[4] = {a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1],
                           a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
                           a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3],
                           a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
            return result(rotationOf(q));
        }
        // slerp(destination, t), t within [0, 1]; a NaN fraction stays NaN.
        double t = static_cast<float>(fraction.ToDouble());
        if (t < 0)
            t = 0;
        else if (t > 1)
            t = 1;
        double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
        if (dot < 0) {
            dot = -dot;
            for (double& c : b)
                c = -c;
        }
        double wa = 1 - t, wb = t;
        if (dot < 0.9999) {
            double theta = std::acos(dot);
            wa = std::sin((1 - t) * theta) / std::sin(theta);
            wb = std::sin(t * theta) / std::sin(theta);
        }
        double q[4];
        for (int i = 0; i < 4; ++i)
            q[i] = wa * a[i] + wb * b[i];
        double length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
        if (length > 0)
            for (double& c : q)
                c /= length;
        return result(rotationOf(q));
    }
    // Vectors.
    if (name == "length" || name == "dot" || name == "normalize") {
        ScriptFieldValue* other = name == "dot" ? FieldArgumentValue(arguments, 0, m_kind, hold) : this;
        if (!other)
            return ScriptValue();
        // The float kinds sum and take the root in single precision.
        const bool single = IsSinglePrecisionField(m_kind);
        const std::vector<double> theirs = other->Inputs();
        double sum = 0;
        for (size_t i = 0; i < n; ++i)
            sum = single ? static_cast<float>(sum + static_cast<float>(own[i] * theirs[i])) : sum + own[i] * theirs[i];
        if (name == "dot")
            return ScriptValue::Double(sum);
        double length = single ? static_cast<double>(std::sqrt(static_cast<float>(sum))) : std::sqrt(sum);
        if (name == "length")
            return ScriptValue::Double(length);
        // Times the inverse of the length; only a length of exactly 0 leaves the vector as it is.
        std::vector<double> values = own;
        if (length != 0) {
            const double inverse = single ? static_cast<float>(1.0f / static_cast<float>(length)) : 1.0 / length;
            for (double& c : values)
                c = single ? static_cast<float>(c * inverse) : c * inverse;
        }
        return result(values);
    }
    if (name == "negate") {
        std::vector<double> values = own;
        for (double& c : values)
            c = -c;
        return result(values);
    }
    if (name == "multiply" || name == "divide") {
        // A number scales; multiply also takes a vector of this kind, component by component.
        if (arguments.Count() == 0)
            return ScriptValue();
        hold = arguments.Evaluate(0);
        auto* vector = dynamic_cast<ScriptFieldValue*>(hold.GetObject());
        std::vector<double> values = own;
        if (hold.IsNumber()) {
            // A float vector scales by the number's float.
            const double factor =
                IsSinglePrecisionField(m_kind) ? static_cast<float>(hold.GetNumber()) : hold.GetNumber();
            for (double& c : values)
                c = name == "multiply" ? c * factor : c / factor;
        } else if (name == "multiply" && vector && vector->m_kind == m_kind) {
            for (size_t i = 0; i < n; ++i)
                values[i] *= vector->Inputs()[i];
        } else {
            return ScriptValue();
        }
        return result(values);
    }
    ScriptFieldValue* other = FieldArgumentValue(arguments, 0, FieldVectorKindOf(m_kind), hold);
    if (!other)
        return ScriptValue();
    std::vector<double> b = other->Inputs();
    if (name == "cross")
        return result({own[1] * b[2] - own[2] * b[1], own[2] * b[0] - own[0] * b[2], own[0] * b[1] - own[1] * b[0]});
    std::vector<double> values = own;
    for (size_t i = 0; i < n; ++i)
        values[i] = name == "add" ? values[i] + b[i] : values[i] - b[i];
    return result(values);
}

// --- Multiple values ---

ScriptValue ScriptDefaultElement(int fieldType) {
    if (ScriptComponentCount(fieldType) > 0)
        return ScriptValue::Object(new ScriptFieldValue(fieldType));
    if (fieldType == FieldCode::SFNode)
        return ScriptValue::Object(new ScriptNodeObject(nullptr, nullptr));
    return DefaultScriptValue(fieldType);
}

ScriptValue ScriptListDefaultElement(int fieldType) {
    // A list's new matrix is all zeros: the identity is what new SFMatrix4f() makes.
    if (ScriptComponentCount(fieldType) > 4)
        return ScriptValue::Object(
            new ScriptFieldValue(fieldType, std::vector<double>(static_cast<size_t>(ScriptComponentCount(fieldType)), 0.0)));
    return ScriptDefaultElement(fieldType);
}

ScriptValue ScriptElementOf(int fieldType, const ScriptValue& value) {
    switch (fieldType) {
    case FieldCode::SFBool:
        return ScriptValue::Boolean(value.ToBoolean());
    case FieldCode::SFInt32:
        return ScriptValue::Integer(value.ToFieldInt32());
    // A float list's numbers keep their double value until the list goes into a field.
    case FieldCode::SFFloat:
    case FieldCode::SFTime:
    case FieldCode::SFDouble:
        return ScriptValue::Double(value.ToDouble());
    case FieldCode::SFString:
        return ScriptInterpreter::HostText(value.ToString());
    case FieldCode::SFNode:
        return dynamic_cast<ScriptNodeObject*>(value.GetObject()) ? value : ScriptDefaultElement(fieldType);
    default:
        break;
    }
    if (ScriptComponentCount(fieldType) > 0) {
        auto* object = dynamic_cast<ScriptFieldValue*>(value.GetObject());
        if (object && object->GetKind() == fieldType)
            return value;
        return ScriptListDefaultElement(fieldType);
    }
    return value;
}

std::string ScriptFieldArray::ToString() const {
    const int single = m_kind - FieldCode::MultipleOffset;
    std::string text = "[";
    for (size_t i = 0; i < (*m_elements).size(); ++i) {
        if (i)
            text += ", ";
        text += FieldElementText(single, ScriptElementOf(single, (*m_elements)[i]));
    }
    return text + "]";
}

bool ScriptFieldArray::Reaches(const ScriptObjectBase* target, int depth) const {
    for (const ScriptValue& element : (*m_elements))
        if (ScriptValueReaches(element, target, depth))
            return true;
    return false;
}

ScriptValue ScriptFieldArray::DeepCopy(int depth) const {
    auto* copy = new ScriptFieldArray(m_kind, *m_elements);
    ScriptValue hold = ScriptValue::Object(copy);
    for (ScriptValue& element : (*copy->m_elements))
        element = ScriptDeepCopy(element, depth);
    return hold;
}

bool ScriptFieldArray::Arithmetic(ScriptInterpreter& interpreter, int kind, const ScriptValue& other, bool onRight,
                                  ScriptValue& result) {
    return ScriptFieldFallbackArithmetic(interpreter, kind, other, onRight, result);
}

ScriptValue ScriptFieldArray::GetMember(ScriptInterpreter& interpreter, int code, const std::string& name) {
    if (name == "length")
        return ScriptValue::Integer(static_cast<int64_t>((*m_elements).size()));
    return ScriptObjectBase::GetMember(interpreter, code, name);
}

// The list methods belong to the script Array only; of the lists of field values MFVec3f has its two
// skinning methods.
bool ScriptFieldArray::HasMethod(const std::string& name) const {
    return name == "toString" || HasScriptVertexTransform(m_kind, name);
}

ScriptValue ScriptFieldArray::CallMethod(ScriptInterpreter& interpreter, int code, const std::string& name,
                                         const ScriptArguments& arguments) {
    if (code == ScriptMethod::ToString || name == "toString")
        return ScriptInterpreter::HostText(ToString());
    ScriptHeldValue self(ScriptValue::Object(this));
    ScriptValue placed;
    if (CallScriptVertexTransform(interpreter, *this, name, arguments, placed))
        return placed;
    // MFVec3f answers the methods the language knows with nothing; the other lists have no methods at all.
    if (m_kind == FieldCode::MFVec3f && (code != 0 || IsFieldMethodName(name)))
        return ScriptValue();
    return ScriptObjectBase::CallMethod(interpreter, code, name, arguments);
}

// A list field assigned a list of its kind takes it; a lone element of its kind, or (with a content message)
// a lone plain value of its element type, becomes a one-element list; a 4 x 4 matrix fills an MFFloat with
// its 16 numbers; anything else leaves the field as it is.
ScriptValue ScriptFieldArray::AssignedFieldValue(ScriptInterpreter& interpreter, const ScriptValue& value) {
    const int single = m_kind - FieldCode::MultipleOffset;
    ScriptObjectBase* object = value.GetObject();
    auto oneElement = [&](const ScriptValue& element) {
        return ScriptValue::Object(new ScriptFieldArray(m_kind, {ScriptElementOf(single, element)}));
    };
    // The field's list takes the other's elements; later changes of the other's length or elements in
    // place leave it alone.
    if (auto* list = dynamic_cast<ScriptFieldArray*>(object))
        return list->m_kind == m_kind ? ScriptValue::Object(new ScriptFieldArray(m_kind, *list->m_elements))
                                      : ScriptValue::Object(this);
    if (auto* single_value = dynamic_cast<ScriptFieldValue*>(object)) {
        if (single_value->GetKind() == single)
            return oneElement(single_value->Detached());
        if (m_kind == FieldCode::MFFloat && single_value->GetKind() == FieldCode::SFMatrix4f) {
            ScriptValueList numbers;
            for (double component : single_value->Components())
                numbers.push_back(ScriptValue::Double(component));
            return ScriptValue::Object(new ScriptFieldArray(m_kind, std::move(numbers)));
        }
        return ScriptValue::Object(this);
    }
    // A script Array is taken element by element.
    if (object && object->GetTypeCode() == ScriptTypeCode::ScriptArray) {
        ScriptValueList elements;
        for (const ScriptValue& element : *object->GetElementList())
            elements.push_back(ScriptElementOf(single, element));
        return ScriptValue::Object(new ScriptFieldArray(m_kind, std::move(elements)));
    }
    const char* plain = nullptr;
    if (single == FieldCode::SFBool && value.IsBoolean())
        plain = "Boolean";
    else if ((single == FieldCode::SFInt32 || single == FieldCode::SFFloat || single == FieldCode::SFTime ||
              single == FieldCode::SFDouble) && value.IsNumber())
        plain = "Number";
    else if (single == FieldCode::SFString && value.IsString())
        plain = "String";
    else if (single == FieldCode::SFNode && dynamic_cast<ScriptNodeObject*>(object))
        plain = "Node";
    if (!plain)
        return ScriptValue::Object(this);
    const std::string kindName = ScriptFieldTypeName(m_kind);
    interpreter.ContentMessage(kindName + " = " + plain + " is nonstandard ecmascript. Use " + kindName + " = new " +
                               kindName + "(" + plain + ") instad");
    return oneElement(value);
}

void ScriptFieldArray::SetLength(ScriptInterpreter& interpreter, int64_t length) {
    interpreter.CheckLength(length, "array length");
    // Only the new elements take the default: growing one element at a time stays linear.
    const size_t old = (*m_elements).size();
    if (static_cast<size_t>(length) != old)
        _Unshare();
    (*m_elements).resize(static_cast<size_t>(length));
    for (size_t i = old; i < (*m_elements).size(); ++i)
        (*m_elements)[i] = ScriptListDefaultElement(m_kind - FieldCode::MultipleOffset);
}

void ScriptFieldArray::SetMember(ScriptInterpreter& interpreter, int code, const std::string& name,
                                 const ScriptValue& value) {
    if (name != "length")
        return ScriptObjectBase::SetMember(interpreter, code, name, value);
    // The whole part of the number: 2.9 keeps two elements. A negative count (NaN and counts beyond 32 bits
    // among them) is no length.
    const int32_t length = value.ToFieldInt32();
    if (length < 0)
        interpreter.ThrowError("RangeError", "Invalid array length");
    SetLength(interpreter, length);
}

ScriptValue ScriptFieldArray::GetElement(ScriptInterpreter&, int64_t index) {
    if (index < 0 || index >= static_cast<int64_t>((*m_elements).size()))
        return ScriptValue();
    return (*m_elements)[static_cast<size_t>(index)];
}

ScriptValue* ScriptFieldArray::GetElementSlot(ScriptInterpreter& interpreter, int64_t index) {
    if (index < 0)
        return nullptr;
    if (index >= static_cast<int64_t>((*m_elements).size()))
        SetLength(interpreter, index + 1);
    return &(*m_elements)[static_cast<size_t>(index)];
}

// An element replaced (not written in place through its index) is this list's own change.
void ScriptFieldArray::SetElement(ScriptInterpreter& interpreter, int64_t index, const ScriptValue& value) {
    if (index >= 0 && index < static_cast<int64_t>(m_elements->size()))
        _Unshare();
    if (ScriptValue* slot = GetElementSlot(interpreter, index))
        *slot = SlotValueForStore(value, *slot);
}

// An element takes the value as its kind holds it; a vector, colour or matrix element takes numbers of its own
// from a value of its kind and stays as it is for any other value.
ScriptValue ScriptFieldArray::SlotValueForStore(const ScriptValue& value, const ScriptValue& current) {
    const int single = m_kind - FieldCode::MultipleOffset;
    if (ScriptComponentCount(single) > 0) {
        auto* given = dynamic_cast<ScriptFieldValue*>(value.GetObject());
        auto* held = dynamic_cast<ScriptFieldValue*>(current.GetObject());
        if ((!given || given->GetKind() != single) && held && held->GetKind() == single)
            return current;
    }
    ScriptValue element = ScriptElementOf(single, value);
    if (auto* vector = dynamic_cast<ScriptFieldValue*>(element.GetObject()); vector && element.GetObject() == value.GetObject())
        return vector->Detached();
    return element;
}

ScriptObjectBase* ScriptFieldArray::CopyForChange() const {
    return new ScriptFieldArray(m_kind, *m_elements);
}

void ScriptFieldArray::_Unshare() {
    if (m_elements.use_count() > 1)
        m_elements = std::make_shared<ScriptValueList>(*m_elements);
}

void ScriptFieldArray::GetKeys(ScriptValueList& keys) const {
    for (size_t i = 0; i < (*m_elements).size(); ++i)
        keys.push_back(ScriptValue::String(std::to_string(i)));
}

bool ScriptFieldArray::Equals(const ScriptValue& other) const {
    auto* object = dynamic_cast<const ScriptFieldArray*>(other.GetObject());
    if (!object || object->m_kind != m_kind || (*object->m_elements).size() != (*m_elements).size())
        return false;
    const int single = m_kind - FieldCode::MultipleOffset;
    for (size_t i = 0; i < (*m_elements).size(); ++i) {
        ScriptValue a = ScriptElementOf(single, (*m_elements)[i]);
        ScriptValue b = ScriptElementOf(single, (*object->m_elements)[i]);
        if (a.IsObject() ? !a.GetObject()->Equals(b) : !ScriptInterpreter::StrictEquals(a, b))
            return false;
    }
    return true;
}

// --- Conversions ---

bool ScriptBindingFieldToValue(const NodeField& field, NodeBase* scriptNode, ScriptValue& value) {
    const int type = field.GetType();
    switch (type) {
#define KELVRA_SCRIPT_SINGLE_CASE(Code, Type)                                                                \
    case FieldCode::Code:                                                                                    \
        value = FieldCompositeOf(type, static_cast<const SF<Type>&>(field).GetValue());                      \
        return true;
        KELVRA_SCRIPT_COMPOSITE_TYPES(KELVRA_SCRIPT_SINGLE_CASE)
#undef KELVRA_SCRIPT_SINGLE_CASE
#define KELVRA_SCRIPT_MULTIPLE_CASE(Code, Type)                                                              \
    case FieldCode::Code + FieldCode::MultipleOffset: {                                                      \
        ScriptValueList elements;                                                                            \
        for (const Type& element : static_cast<const MF<Type>&>(field).GetValue())                           \
            elements.push_back(FieldCompositeOf(FieldCode::Code, element));                                  \
        value = ScriptValue::Object(new ScriptFieldArray(type, std::move(elements)));                        \
        return true;                                                                                         \
    }
        KELVRA_SCRIPT_COMPOSITE_TYPES(KELVRA_SCRIPT_MULTIPLE_CASE)
#undef KELVRA_SCRIPT_MULTIPLE_CASE
    case FieldCode::MFBool: {
        ScriptValueList elements;
        const PackedBoolArray& bits = static_cast<const MF<bool>&>(field).GetValue();
        for (size_t i = 0; i < bits.size(); ++i)
            elements.push_back(ScriptValue::Boolean(bits.Get(i)));
        value = ScriptValue::Object(new ScriptFieldArray(type, std::move(elements)));
        return true;
    }
    case FieldCode::SFImage:
        value = ScriptImageOfField(field);
        return true;
    case FieldCode::SFNode: {
        NodeBase* node = static_cast<const SFGenericNode&>(field).GetNode();
        value = ScriptValue::Object(new ScriptNodeObject(node, scriptNode));
        return true;
    }
    case FieldCode::MFNode: {
        ScriptValueList elements;
        for (const SPtr<NodeBase>& node : static_cast<const MFGenericNode&>(field).GetNodes())
            elements.push_back(ScriptValue::Object(new ScriptNodeObject(node.Get(), scriptNode)));
        value = ScriptValue::Object(new ScriptFieldArray(type, std::move(elements)));
        return true;
    }
    default:
        return false;
    }
}

bool ScriptBindingFieldElementToValue(const NodeField& field, uint64_t index, NodeBase* scriptNode, ScriptValue& value) {
    const int type = field.GetType();
    if (field.IsSingleValued() || (type != FieldCode::MFBool && type != FieldCode::MFNode &&
                                   ScriptComponentCount(type - FieldCode::MultipleOffset) <= 0))
        return false;
    if (index >= static_cast<const MFField&>(field).GetCount()) {
        value = ScriptValue();
        return true;
    }
    switch (type) {
#define KELVRA_SCRIPT_MULTIPLE_CASE(Code, Type)                                                              \
    case FieldCode::Code + FieldCode::MultipleOffset:                                                        \
        value = FieldCompositeOf(FieldCode::Code, static_cast<const MF<Type>&>(field).GetValue()[index]);    \
        return true;
        KELVRA_SCRIPT_COMPOSITE_TYPES(KELVRA_SCRIPT_MULTIPLE_CASE)
#undef KELVRA_SCRIPT_MULTIPLE_CASE
    case FieldCode::MFBool:
        value = ScriptValue::Boolean(static_cast<const MF<bool>&>(field).GetValue().Get(index));
        return true;
    case FieldCode::MFNode:
        value = ScriptValue::Object(
            new ScriptNodeObject(static_cast<const MFGenericNode&>(field).GetNode(index), scriptNode));
        return true;
    default:
        return false;
    }
}

namespace {

// Element 0 of `element` goes to `index` of `list` (both of class List), the elements before it that the list
// lacks taken from element 0 of `filler`.
template <class List> bool PlaceListElement(NodeField& list, uint64_t index, const NodeField& element, const NodeField& filler) {
    auto* target = dynamic_cast<List*>(&list);
    const auto* from = dynamic_cast<const List*>(&element);
    const auto* fill = dynamic_cast<const List*>(&filler);
    if (!target || !from || !fill || from->GetCount() != 1 || fill->GetCount() != 1)
        return false;
    auto& values = target->GetValue();
    if constexpr (std::is_same_v<List, MF<bool>>) {
        while (values.size() <= index)
            values.PushBack(fill->Get(0));
        values.Set(index, from->Get(0));
    } else {
        if (index >= values.size())
            values.resize(index + 1, fill->GetValue()[0]);
        values[index] = from->GetValue()[0];
    }
    return true;
}

// A one-element field of the list type holding the element as the list's script value holds it.
std::unique_ptr<NodeField> ScriptOneElementField(int listType, const ScriptValue& element) {
    return std::unique_ptr<NodeField>(
        ScriptValueToField(ScriptValue::Object(new ScriptFieldArray(listType, {element})), listType));
}

// A node list's element goes in with the list's links and checks; one the list's script value would not take
// as a node takes the element out.
bool StoreNodeElement(ScriptInterpreter& interpreter, NodeField& list, uint64_t index, const ScriptValue& value) {
    auto* nodes = dynamic_cast<MFGenericNode*>(&list);
    if (!nodes)
        return false;
    if (index >= nodes->GetCount())
        interpreter.CheckLength(static_cast<int64_t>(index) + 1, "array length");
    ScriptValue shape = ScriptValue::Object(new ScriptFieldArray(FieldCode::MFNode));
    const ScriptValue stored = shape.GetObject()->SlotValueForStore(value, ScriptValue());
    const auto* node = dynamic_cast<const ScriptNodeObject*>(stored.GetObject());
    nodes->WriteElement(index, node ? node->GetNode() : nullptr);
    return true;
}

} // namespace

bool ScriptBindingWritesElementAlone(int fieldType) {
    switch (fieldType) {
    case FieldCode::MFFloat:
    case FieldCode::MFTime:
    case FieldCode::MFDouble:
    case FieldCode::MFInt32:
    case FieldCode::MFString:
    case FieldCode::MFBool:
        return true;
    default:
        return fieldType > FieldCode::MultipleOffset &&
               ScriptComponentCount(fieldType - FieldCode::MultipleOffset) > 0;
    }
}

bool ScriptBindingStoreFieldElement(ScriptInterpreter& interpreter, NodeField& list, uint64_t index,
                                    const ScriptValue& value, NodeBase* scriptNode) {
    const int type = list.GetType();
    if (type == FieldCode::MFNode)
        return StoreNodeElement(interpreter, list, index, value);
    if (!ScriptBindingWritesElementAlone(type))
        return false;
    const int single = type - FieldCode::MultipleOffset;
    const uint64_t count = static_cast<const MFField&>(list).GetCount();
    if (index >= count)
        interpreter.CheckLength(static_cast<int64_t>(index) + 1, "array length");
    const ScriptValue fresh = ScriptListDefaultElement(single);
    ScriptValue current = fresh;
    if (index < count)
        FieldElementToScriptValue(list, index, scriptNode, current);
    // The element as the list's script value would store it over the current one.
    ScriptValue shape = ScriptValue::Object(new ScriptFieldArray(type));
    const ScriptValue stored = shape.GetObject()->SlotValueForStore(value, current);
    const std::unique_ptr<NodeField> element = ScriptOneElementField(type, stored);
    const std::unique_ptr<NodeField> filler = ScriptOneElementField(type, fresh);
    if (!element || !filler)
        return false;
    switch (type) {
#define KELVRA_SCRIPT_MULTIPLE_CASE(Code, Type)                                                              \
    case FieldCode::Code + FieldCode::MultipleOffset:                                                        \
        return PlaceListElement<MF<Type>>(list, index, *element, *filler);
        KELVRA_SCRIPT_COMPOSITE_TYPES(KELVRA_SCRIPT_MULTIPLE_CASE)
#undef KELVRA_SCRIPT_MULTIPLE_CASE
    case FieldCode::MFFloat:
        return PlaceListElement<MF<float>>(list, index, *element, *filler);
    case FieldCode::MFTime:
        return PlaceListElement<MF<double>>(list, index, *element, *filler);
    case FieldCode::MFDouble:
        return PlaceListElement<MF<double, FieldCode::MFDouble>>(list, index, *element, *filler);
    case FieldCode::MFInt32:
        return PlaceListElement<MF<int32_t>>(list, index, *element, *filler);
    case FieldCode::MFString:
        return PlaceListElement<MF<std::string>>(list, index, *element, *filler);
    case FieldCode::MFBool:
        return PlaceListElement<MF<bool>>(list, index, *element, *filler);
    default:
        return false;
    }
}

bool ScriptBindingDefaultValue(int fieldType, ScriptValue& value) {
    if (fieldType == FieldCode::SFImage) {
        value = ScriptValue::Object(new ScriptImageValue());
        return true;
    }
    // An output's variable starts as a list's new element does: a matrix of zeros, a rotation about y.
    if (ScriptComponentCount(fieldType) > 0 || fieldType == FieldCode::SFNode) {
        value = ScriptListDefaultElement(fieldType);
        return true;
    }
    const int single = fieldType - FieldCode::MultipleOffset;
    if (fieldType == FieldCode::MFBool || fieldType == FieldCode::MFNode ||
        ScriptComponentCount(single) > 0) {
        value = ScriptValue::Object(new ScriptFieldArray(fieldType));
        return true;
    }
    return false;
}

NodeField* ScriptBindingValueToField(const ScriptValue& value, int fieldType, bool& known) {
    known = true;
    // A list of another field kind gives an empty list.
    auto listOf = [&]() {
        const ScriptObjectBase* object = value.GetObject();
        if (auto* other = dynamic_cast<const ScriptFieldArray*>(object); other && other->GetKind() != fieldType)
            return ScriptValueList();
        const ScriptValueList* list = object ? object->GetElementList() : nullptr;
        if (list)
            return *list;
        if (value.IsUndefined() || value.IsNull())
            return ScriptValueList();
        return ScriptValueList{value};
    };
    switch (fieldType) {
#define KELVRA_SCRIPT_SINGLE_CASE(Code, Type)                                                                \
    case FieldCode::Code: {                                                                                  \
        auto* field = new SF<Type>();                                                                        \
        TakeFieldComponents(field->GetValue(), FieldComponentsOf(fieldType, value).data());                  \
        return field;                                                                                        \
    }
        KELVRA_SCRIPT_COMPOSITE_TYPES(KELVRA_SCRIPT_SINGLE_CASE)
#undef KELVRA_SCRIPT_SINGLE_CASE
#define KELVRA_SCRIPT_MULTIPLE_CASE(Code, Type)                                                              \
    case FieldCode::Code + FieldCode::MultipleOffset: {                                                      \
        auto* field = new MF<Type>();                                                                        \
        for (const ScriptValue& element : listOf()) {                                                        \
            Type converted;                                                                                  \
            TakeFieldComponents(converted, FieldComponentsOf(FieldCode::Code, element).data());              \
            field->GetValue().push_back(converted);                                                          \
        }                                                                                                    \
        return field;                                                                                        \
    }
        KELVRA_SCRIPT_COMPOSITE_TYPES(KELVRA_SCRIPT_MULTIPLE_CASE)
#undef KELVRA_SCRIPT_MULTIPLE_CASE
    case FieldCode::MFBool: {
        auto* field = new MF<bool>();
        for (const ScriptValue& element : listOf())
            field->GetValue().PushBack(element.ToBoolean());
        return field;
    }
    case FieldCode::SFImage:
        return ScriptImageField(value);
    case FieldCode::SFNode: {
        auto* field = new SFNodeDataType<NodeCategoryAnyNode>(nullptr);
        if (auto* node = dynamic_cast<ScriptNodeObject*>(value.GetObject()))
            field->SetNode(node->GetNode());
        return field;
    }
    case FieldCode::MFNode: {
        auto* field = new MFNodeDataType<NodeCategoryAnyNode>(nullptr);
        for (const ScriptValue& element : listOf())
            if (auto* node = dynamic_cast<ScriptNodeObject*>(element.GetObject()); node && node->GetNode())
                field->AddNode(node->GetNode());
        return field;
    }
    default:
        known = false;
        return nullptr;
    }
}

// --- Constructors ---

namespace {

// A lone argument of the constructor's own kind is copied.
bool ConstructedCopy(int kind, const ScriptValue& value, ScriptValue& result) {
    auto* object = dynamic_cast<ScriptFieldValue*>(value.GetObject());
    if (!object || object->GetKind() != kind)
        return false;
    result = ScriptValue::Object(new ScriptFieldValue(*object));
    return true;
}

// new SFMatrix3f(...) and the other matrices: the identity, a copy, or the first 9 (16) arguments row by row;
// undefined for other forms, whose arguments are left unevaluated. The 4-row kinds take numbers only.
ScriptValue ConstructScriptMatrix(int kind, const ScriptArguments& arguments) {
    const size_t count = arguments.Count();
    const size_t size = static_cast<size_t>(ScriptComponentCount(kind));
    ScriptValue result;
    if (count == 0)
        return ScriptValue::Object(new ScriptFieldValue(kind));
    if (count == 1) {
        ConstructedCopy(kind, arguments.Evaluate(0), result);
        return result;
    }
    if (count < size)
        return result;
    std::vector<double> elements(size, 0.0);
    for (size_t i = 0; i < size; ++i) {
        const ScriptValue value = arguments.Evaluate(i);
        if (size == 9)
            elements[i] = value.ToDouble();
        else if (value.IsNumber())
            elements[i] = value.GetNumber();
    }
    return ScriptFieldValue::Exact(kind, std::move(elements));
}

// new SFRotation(...): (0, 1, 0, 0) to start from; two vectors give the rotation from the first to the
// second, a vector and a number an axis (as given) and an angle; five or more arguments give undefined.
ScriptValue ConstructScriptRotation(const ScriptArguments& arguments) {
    const size_t count = arguments.Count();
    const int kind = FieldCode::SFRotation;
    std::vector<double> values{0, 1, 0, 0};
    ScriptValue result;
    if (count >= 5) {
        for (size_t i = 0; i < 4; ++i)
            arguments.Evaluate(i);
        return result;
    }
    ScriptValueList given;
    for (size_t i = 0; i < count; ++i)
        given.push_back(arguments.Evaluate(i));
    if (count == 1 && ConstructedCopy(kind, given[0], result))
        return result;
    auto vectorOf = [](const ScriptValue& value) -> const ScriptFieldValue* {
        auto* object = dynamic_cast<const ScriptFieldValue*>(value.GetObject());
        return object && object->GetKind() == FieldCode::SFVec3f ? object : nullptr;
    };
    if (count == 2 && vectorOf(given[0])) {
        const std::vector<double>& from = vectorOf(given[0])->Components();
        auto vec3 = [](const std::vector<double>& c) {
            return Vec3<float>{static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2])};
        };
        const Vec3<float> axis = vec3(from);
        Rotation4<float> rotation{axis.x, axis.y, axis.z, static_cast<float>(given[1].ToDouble())};
        if (const ScriptFieldValue* to = vectorOf(given[1]))
            Rotation4<float>::FromVectors(rotation, axis, vec3(to->Components()));
        return ScriptValue::Object(new ScriptFieldValue(kind, {rotation.x, rotation.y, rotation.z, rotation.angle}));
    }
    for (size_t i = 0; i < count; ++i)
        values[i] = given[i].ToDouble();
    return ScriptFieldValue::Exact(kind, std::move(values));
}

} // namespace

ScriptValue ConstructScriptSingleValue(int kind, const ScriptArguments& arguments) {
    const size_t components = static_cast<size_t>(ScriptComponentCount(kind));
    if (components > 4)
        return ConstructScriptMatrix(kind, arguments);
    if (kind == FieldCode::SFRotation)
        return ConstructScriptRotation(arguments);
    // Vectors and colours: zeros, a copy, or one number per component; arguments beyond the components are
    // not evaluated.
    const size_t count = arguments.Count();
    std::vector<double> values(components, 0.0);
    ScriptValue result;
    for (size_t i = 0; i < count && i < components; ++i) {
        const ScriptValue value = arguments.Evaluate(i);
        if (count == 1 && ConstructedCopy(kind, value, result))
            return result;
        values[i] = value.ToDouble();
    }
    return ScriptFieldValue::Exact(kind, std::move(values));
}

bool ConstructScriptFieldValue(ScriptInterpreter& interpreter, const std::string& className,
                               const ScriptArguments& arguments, ScriptValue& result) {
    // Matrix4 and VrmlMatrix are other names of SFMatrix4f, Matrix3 of SFMatrix3f.
    int kind = className == "Matrix4" || className == "VrmlMatrix" ? FieldCode::SFMatrix4f
               : className == "Matrix3"                             ? FieldCode::SFMatrix3f
                                                                    : -1;
    for (int code = 0; kind < 0 && code < FieldCode::NoType; ++code)
        if (ScriptFieldTypeName(code) == className) {
            kind = code;
            break;
        }
    if (kind < 0)
        return false;
    if (kind == FieldCode::SFImage) {
        result = ConstructScriptImage(arguments);
        return true;
    }
    const size_t count = arguments.Count();
    const int components = ScriptComponentCount(kind);
    if (components > 0) {
        result = ConstructScriptSingleValue(kind, arguments);
        return true;
    }
    const int single = kind - FieldCode::MultipleOffset;
    if (kind >= FieldCode::MultipleOffset &&
        (IsPlainFieldElement(single) || ScriptComponentCount(single) > 0 || single == FieldCode::SFNode)) {
        interpreter.CheckLength(static_cast<int64_t>(count), "array length");
        ScriptValueList elements;
        for (size_t i = 0; i < count; ++i) {
            ScriptValue value = arguments.Evaluate(i);
            // A lone list of this very kind is copied, its elements shared; any other value is one element.
            auto* list = dynamic_cast<ScriptFieldArray*>(value.GetObject());
            if (count == 1 && list && list->GetKind() == kind) {
                result = ScriptValue::Object(list->CopyForChange());
                return true;
            }
            elements.push_back(ScriptElementOf(single, value));
        }
        result = ScriptValue::Object(new ScriptFieldArray(kind, std::move(elements)));
        return true;
    }
    return false;
}

#undef KELVRA_SCRIPT_COMPOSITE_TYPES

} // namespace core
