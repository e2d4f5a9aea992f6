#include "script/ecma/ScriptObjects.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/fields/FieldCodes.h"
#include "script/bindings/ScriptFieldObjects.h"
#include "script/ecma/ScriptCodes.h"
#include "script/ecma/ScriptInterpreter.h"
#include "services/util/RandomNumbers.h"

namespace core {

// --- Base ---

std::string ScriptObjectBase::ToString() const {
    return "[object]";
}

ScriptValue ScriptObjectBase::ToNumber() const {
    return ScriptTextToNumber(ToString());
}

ScriptValue ScriptObjectBase::GetMember(ScriptInterpreter& interpreter, int, const std::string& name) {
    interpreter.Warning(GetClassName() + " does not have a member called " + name);
    return ScriptValue();
}

void ScriptObjectBase::SetMember(ScriptInterpreter& interpreter, int, const std::string& name, const ScriptValue&) {
    interpreter.Warning(GetClassName() + " does not have a member called " + name);
}

ScriptValue ScriptObjectBase::CallMethod(ScriptInterpreter& interpreter, int code, const std::string& name,
                                         const ScriptArguments&) {
    if (code == ScriptMethod::ToString)
        return ScriptValue::String(ToString());
    interpreter.Warning(GetClassName() + " does not have a method called " + name);
    return ScriptValue();
}

ScriptValue ScriptObjectBase::CallMethodByName(ScriptInterpreter& interpreter, const std::string& name,
                                               const ScriptArguments& arguments) {
    return CallMethod(interpreter, LookupMethodCode(name), name, arguments);
}

ScriptValue ScriptObjectBase::GetElement(ScriptInterpreter&, int64_t) {
    return ScriptValue();
}

void ScriptMakeUnique(ScriptValue& slot, int32_t alsoOurs) {
    ScriptObjectBase* object = slot.GetObject();
    if (!object || object->GetRefCount() - object->GetHoldCount() - alsoOurs <= 1)
        return;
    ScriptObjectBase* copy = object->CopyForChange();
    if (copy != object)
        slot = ScriptValue::Object(copy);
}

bool ScriptValueReaches(const ScriptValue& value, const ScriptObjectBase* target, int depth) {
    const ScriptObjectBase* object = value.GetObject();
    if (!object)
        return false;
    if (object == target)
        return true;
    if (depth >= kMaxScriptNesting)
        throw ScriptAbort{"Script stopped: values nested deeper than " + std::to_string(kMaxScriptNesting)};
    return object->Reaches(target, depth + 1);
}

namespace {

thread_local ScriptSharedCopyScope* t_sharedCopies = nullptr;

} // namespace

ScriptSharedCopyScope::ScriptSharedCopyScope() : m_previous(t_sharedCopies) {
    t_sharedCopies = this;
}

ScriptSharedCopyScope::~ScriptSharedCopyScope() {
    t_sharedCopies = m_previous;
}

const ScriptValue* ScriptSharedCopyScope::Find(const ScriptObjectBase* original) const {
    const auto found = m_copies.find(original);
    return found == m_copies.end() ? nullptr : &found->second;
}

ScriptValue ScriptDeepCopy(const ScriptValue& value, int depth) {
    const ScriptObjectBase* object = value.GetObject();
    if (!object)
        return value;
    if (depth >= kMaxScriptNesting)
        throw ScriptAbort{"Script stopped: values nested deeper than " + std::to_string(kMaxScriptNesting)};
    if (!t_sharedCopies)
        return object->DeepCopy(depth + 1);
    if (const ScriptValue* copy = t_sharedCopies->Find(object))
        return *copy;
    ScriptValue copy = object->DeepCopy(depth + 1);
    t_sharedCopies->Keep(object, copy);
    return copy;
}

ScriptValue ScriptValueForStore(const ScriptValue& value, const ScriptObjectBase* container) {
    if (!value.IsObject())
        return value;
    if (container && ScriptValueReaches(value, container, 0))
        return ScriptDeepCopy(value, 0);
    return ScriptUnheldForStore(value);
}

// --- Generic objects ---

ScriptGenericObject::ScriptGenericObject(const ScriptGenericObject& other)
    : ScriptObjectBase(other), m_members(other.m_members), m_index(other.m_index), m_memberBytes(other.m_memberBytes) {
    ScriptMemory::Took(m_memberBytes);
}

ScriptGenericObject::~ScriptGenericObject() {
    ScriptMemory::Gave(m_memberBytes);
}

bool ScriptGenericObject::Reaches(const ScriptObjectBase* target, int depth) const {
    for (const auto& member : m_members)
        if (ScriptValueReaches(member.second, target, depth))
            return true;
    return false;
}

ScriptValue ScriptGenericObject::DeepCopy(int depth) const {
    auto* copy = new ScriptGenericObject(*this);
    ScriptValue hold = ScriptValue::Object(copy);
    for (auto& member : copy->m_members)
        member.second = ScriptDeepCopy(member.second, depth);
    return hold;
}

namespace {

// Up to this many members a comparison of each costs less than a hash.
constexpr size_t kMembersWithoutIndex = 16;

} // namespace

int64_t ScriptGenericObject::_Find(const std::string& name) const {
    if (!m_index.empty()) {
        const auto found = m_index.find(name);
        return found == m_index.end() ? -1 : static_cast<int64_t>(found->second);
    }
    // Member names are short: their length and last letter tell most apart before any comparison call.
    const size_t size = name.size();
    const char last = size ? name[size - 1] : '\0';
    for (size_t i = 0; i < m_members.size(); ++i) {
        const std::string& key = m_members[i].first;
        if (key.size() == size && (size == 0 || (key[size - 1] == last && key.compare(0, size - 1, name, 0, size - 1) == 0)))
            return static_cast<int64_t>(i);
    }
    return -1;
}

ScriptValue ScriptGenericObject::GetMember(ScriptInterpreter& interpreter, int, const std::string& name) {
    int64_t index = _Find(name);
    if (index < 0) {
        interpreter.Warning("Object does not have a member called " + name);
        return ScriptValue();
    }
    return m_members[static_cast<size_t>(index)].second;
}

ScriptValue* ScriptGenericObject::GetMemberSlot(int, const std::string& name, bool create) {
    int64_t index = _Find(name);
    if (index >= 0)
        return &m_members[static_cast<size_t>(index)].second;
    if (!create)
        return nullptr;
    _Append(name);
    return &m_members.back().second;
}

void ScriptGenericObject::_Append(const std::string& name) {
    m_members.emplace_back(name, ScriptValue());
    const size_t bytes = sizeof(m_members.back()) + m_members.back().first.capacity();
    m_memberBytes += bytes;
    ScriptMemory::Took(bytes);
    if (!m_index.empty()) {
        m_index.emplace(name, static_cast<uint32_t>(m_members.size() - 1));
        return;
    }
    if (m_members.size() <= kMembersWithoutIndex)
        return;
    m_index.reserve(m_members.size() * 2);
    for (size_t i = 0; i < m_members.size(); ++i)
        m_index.emplace(m_members[i].first, static_cast<uint32_t>(i));
}

void ScriptGenericObject::SetMember(ScriptInterpreter&, int, const std::string& name, const ScriptValue& value) {
    *GetMemberSlot(0, name, true) = value;
}

bool ScriptGenericObject::HasMethod(const std::string& name) const {
    int64_t index = _Find(name);
    if (index < 0)
        return false;
    const ScriptObjectBase* member = m_members[static_cast<size_t>(index)].second.GetObject();
    return member && member->GetTypeCode() == ScriptTypeCode::Function;
}

ScriptValue ScriptGenericObject::CallMethod(ScriptInterpreter& interpreter, int code, const std::string& name,
                                            const ScriptArguments& arguments) {
    int64_t index = _Find(name);
    if (index >= 0) {
        ScriptValue member = m_members[static_cast<size_t>(index)].second;
        if (member.GetObject() && member.GetObject()->GetTypeCode() == ScriptTypeCode::Function) {
            ScriptValueList values;
            for (size_t i = 0; i < arguments.Count(); ++i)
                values.push_back(arguments.Evaluate(i));
            // The object itself is `this`: what the method assigns to its members stays in the object.
            ScriptHeldValue self(ScriptValue::Object(this));
            return interpreter.CallFunctionValue(member, values, self.Get(), name);
        }
    }
    if (code == ScriptMethod::ToString)
        return ScriptValue::String(ToString());
    if (index < 0)
        interpreter.Warning("Object does not have a member called " + name);
    interpreter.Warning("Object does not have a method called " + name);
    return ScriptValue();
}

void ScriptGenericObject::GetKeys(ScriptValueList& keys) const {
    for (const auto& member : m_members)
        keys.push_back(ScriptValue::String(member.first));
}

// --- Errors and function values ---

ScriptValue MakeScriptErrorValue(const std::string& kind, const ScriptArguments& arguments) {
    std::string message = arguments.Count() ? arguments.Evaluate(0).ToString() : std::string();
    return ScriptValue::Object(new ScriptErrorObject(kind, std::move(message)));
}

ScriptValue ScriptErrorObject::GetMember(ScriptInterpreter& interpreter, int code, const std::string& name) {
    if (code == ScriptMember::Name)
        return ScriptValue::String(m_name);
    if (code == ScriptMember::Message)
        return ScriptValue::String(m_message);
    return ScriptObjectBase::GetMember(interpreter, code, name);
}

void ScriptErrorObject::SetMember(ScriptInterpreter& interpreter, int code, const std::string& name, const ScriptValue& value) {
    if (code == ScriptMember::Name)
        m_name = value.ToString();
    else if (code == ScriptMember::Message)
        m_message = value.ToString();
    else
        ScriptObjectBase::SetMember(interpreter, code, name, value);
}

bool ScriptFunctionValue::Equals(const ScriptValue& other) const {
    const ScriptObjectBase* object = other.GetObject();
    return object && object->GetTypeCode() == ScriptTypeCode::Function &&
           static_cast<const ScriptFunctionValue*>(object)->m_identifier == m_identifier;
}

// --- The global object ---

bool ScriptGlobalObject::HasMember(const std::string& name) const {
    return m_interpreter && m_interpreter->FindIdentifier(name) >= 0;
}

ScriptValue ScriptGlobalObject::GetMember(ScriptInterpreter& interpreter, int, const std::string& name) {
    int64_t index = interpreter.FindIdentifier(name);
    if (index < 0 || (!interpreter.GetIdentifier(index).hasValue && !interpreter.GetIdentifier(index).function)) {
        interpreter.Warning("this does not have a member called " + name);
        return ScriptValue();
    }
    return interpreter.ReadGlobal(index);
}

void ScriptGlobalObject::SetMember(ScriptInterpreter& interpreter, int, const std::string& name, const ScriptValue& value) {
    ScriptIdentifier& identifier = interpreter.GetIdentifier(interpreter.AddIdentifier(name));
    identifier.value = value;
    identifier.hasValue = true;
    identifier.changed = true;
}

// --- String and Number ---

ScriptValue ScriptStringType::GetMember(ScriptInterpreter& interpreter, int, const std::string& name) {
    interpreter.Warning("String does not have a static member called " + name);
    return ScriptValue();
}

ScriptValue ScriptStringType::CallMethod(ScriptInterpreter& interpreter, int code, const std::string& name,
                                         const ScriptArguments& arguments) {
    if (code != ScriptMethod::FromCharCode) {
        interpreter.Warning("String does not have a static method called " + name);
        return ScriptValue();
    }
    std::string text;
    for (size_t i = 0; i < arguments.Count(); ++i)
        text += static_cast<char>(arguments.Evaluate(i).ToUint32() & 0xFF);
    return ScriptValue::String(std::move(text));
}

bool ScriptStringType::CallAsFunction(ScriptInterpreter&, const ScriptArguments& arguments, ScriptValue& result) {
    result = ScriptValue::String(arguments.Count() ? arguments.Evaluate(0).ToString() : std::string());
    return true;
}

bool ScriptNumberType::HasMember(const std::string& name) const {
    switch (LookupMemberCode(name)) {
    case ScriptMember::MAXVALUE:
    case ScriptMember::MINVALUE:
    case ScriptMember::NaN:
    case ScriptMember::NEGATIVEINFINITY:
    case ScriptMember::POSITIVEINFINITY:
        return true;
    default:
        return false;
    }
}

ScriptValue ScriptNumberType::GetMember(ScriptInterpreter& interpreter, int code, const std::string& name) {
    switch (code) {
    case ScriptMember::MAXVALUE:
        return ScriptValue::Double(std::numeric_limits<double>::max());
    case ScriptMember::MINVALUE:
        return ScriptValue::Double(std::numeric_limits<double>::denorm_min());
    case ScriptMember::NaN:
        return ScriptValue::Double(std::numeric_limits<double>::quiet_NaN());
    case ScriptMember::NEGATIVEINFINITY:
        return ScriptValue::Double(-HUGE_VAL);
    case ScriptMember::POSITIVEINFINITY:
        return ScriptValue::Double(HUGE_VAL);
    default:
        interpreter.Warning("Number does not have a static member called " + name);
        return ScriptValue();
    }
}

ScriptValue ScriptNumberType::CallMethod(ScriptInterpreter& interpreter, int, const std::string& name,
                                         const ScriptArguments&) {
    interpreter.Warning("Number does not have a static method called " + name);
    return ScriptValue();
}

bool ScriptNumberType::CallAsFunction(ScriptInterpreter&, const ScriptArguments& arguments, ScriptValue& result) {
    result = arguments.Count() ? arguments.Evaluate(0).ToNumber() : ScriptValue::Integer(0);
    return true;
}

// --- Math ---

namespace {

struct MathConstant {
    int code;
    double value;
};

const MathConstant kMathConstants[] = {
    {ScriptMember::E, 2.718281828459045},      {ScriptMember::LN10, 2.302585092994046},
    {ScriptMember::LN2, 0.6931471805599453},   {ScriptMember::LOG2E, 1.4426950408889634},
    {ScriptMember::LOG10E, 0.4342944819032518}, {ScriptMember::PI, 3.141592653589793},
    {ScriptMember::SQRT12, 0.7071067811865476}, {ScriptMember::SQRT2, 1.4142135623730951},
};

const int kMathMethods[] = {
    ScriptMethod::Abs,   ScriptMethod::Acos,  ScriptMethod::Asin,   ScriptMethod::Atan,   ScriptMethod::Atan2,
    ScriptMethod::Ceil,  ScriptMethod::Cos,   ScriptMethod::Cosh,   ScriptMethod::Exp,    ScriptMethod::Floor,
    ScriptMethod::Log,   ScriptMethod::Max,   ScriptMethod::Min,    ScriptMethod::Noise,  ScriptMethod::Pow,
    ScriptMethod::Random, ScriptMethod::RandomGaussian, ScriptMethod::Round, ScriptMethod::Sin, ScriptMethod::Sinh,
    ScriptMethod::Sqrt,  ScriptMethod::Tan,   ScriptMethod::Tanh,
};

// Improved gradient noise with its reference permutation.
const int kNoisePermutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

double NoiseFade(double t) {
    return ((t * 6 - 15) * t + 10) * t * t * t;
}

double NoiseLerp(double t, double a, double b) {
    return (b - a) * t + a;
}

double NoiseGrad(int hash, double x, double y, double z) {
    int h = hash & 15;
    double u = h < 8 ? x : y;
    double v = h < 4 ? y : (h == 12 || h == 14 ? x : z);
    return ((h & 1) ? -u : u) + ((h & 2) ? -v : v);
}

double ImprovedNoise(double px, double py, double pz) {
    if (!std::isfinite(px) || !std::isfinite(py) || !std::isfinite(pz))
        return std::numeric_limits<double>::quiet_NaN();
    auto p = [](int i) { return kNoisePermutation[i & 255]; };
    double fx = std::floor(px), fy = std::floor(py), fz = std::floor(pz);
    int X = static_cast<int>(std::fmod(fx, 256.0) + 256) & 255;
    int Y = static_cast<int>(std::fmod(fy, 256.0) + 256) & 255;
    int Z = static_cast<int>(std::fmod(fz, 256.0) + 256) & 255;
    double x = px - fx, y = py - fy, z = pz - fz;
    double u = NoiseFade(x), v = NoiseFade(y), w = NoiseFade(z);
    int A = p(X) + Y, AA = p(A) + Z, AB = p(A + 1) + Z;
    int B = p(X + 1) + Y, BA = p(B) + Z, BB = p(B + 1) + Z;
    return NoiseLerp(w,
                     NoiseLerp(v, NoiseLerp(u, NoiseGrad(p(AA), x, y, z), NoiseGrad(p(BA), x - 1, y, z)),
                               NoiseLerp(u, NoiseGrad(p(AB), x, y - 1, z), NoiseGrad(p(BB), x - 1, y - 1, z))),
                     NoiseLerp(v, NoiseLerp(u, NoiseGrad(p(AA + 1), x, y, z - 1), NoiseGrad(p(BA + 1), x - 1, y, z - 1)),
                               NoiseLerp(u, NoiseGrad(p(AB + 1), x, y - 1, z - 1),
                                         NoiseGrad(p(BB + 1), x - 1, y - 1, z - 1))));
}

// A method that reads no argument still evaluates the two every method takes, for what they do.
void EvaluateUnreadArguments(const ScriptArguments& arguments) {
    for (size_t i = 0; i < arguments.Count() && i < 2; ++i)
        arguments.Evaluate(i);
}

} // namespace

bool ScriptMath::HasMember(const std::string& name) const {
    int code = LookupMemberCode(name);
    for (const MathConstant& constant : kMathConstants)
        if (constant.code == code)
            return true;
    return false;
}

void ScriptMath::SetMember(ScriptInterpreter& interpreter, int, const std::string& name, const ScriptValue&) {
    interpreter.Warning("undefined does not have a member called " + name);
}

ScriptValue ScriptMath::GetMember(ScriptInterpreter& interpreter, int code, const std::string& name) {
    for (const MathConstant& constant : kMathConstants)
        if (constant.code == code)
            return ScriptValue::Double(constant.value);
    interpreter.Warning("Math does not have a member called " + name);
    return ScriptValue();
}

bool ScriptMath::HasMethod(const std::string& name) const {
    int code = LookupMethodCode(name);
    return std::find(std::begin(kMathMethods), std::end(kMathMethods), code) != std::end(kMathMethods);
}

ScriptValue ScriptMath::CallMethod(ScriptInterpreter& interpreter, int code, const std::string& name,
                                   const ScriptArguments& arguments) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    size_t count = arguments.Count();
    switch (code) {
    case ScriptMethod::Random:
        EvaluateUnreadArguments(arguments);
        return ScriptValue::Double(NextRandom() / (kRandomMax + 1.0));
    case ScriptMethod::RandomGaussian: {
        EvaluateUnreadArguments(arguments);
        // Two pi rounded to a float and widened.
        const double u1 = NextRandom() / static_cast<double>(kRandomMax);
        const double u2 = NextRandom() / static_cast<double>(kRandomMax);
        return ScriptValue::Double(std::sqrt(std::log(u1) * -2.0) * std::cos(u2 * 6.2831854820251465));
    }
    case ScriptMethod::Max:
    case ScriptMethod::Min: {
        bool isMax = code == ScriptMethod::Max;
        ScriptValue best = ScriptValue::Double(isMax ? -HUGE_VAL : HUGE_VAL);
        bool sawNaN = false;
        for (size_t i = 0; i < count; ++i) {
            ScriptValue v = arguments.Evaluate(i).ToNumber();
            double d = v.GetNumber();
            if (std::isnan(d))
                sawNaN = true;
            else if (isMax ? d > best.GetNumber() : d < best.GetNumber())
                best = v;
        }
        return sawNaN ? ScriptValue::Double(nan) : best;
    }
    case ScriptMethod::Noise: {
        double c[3] = {0, 0, 0};
        ScriptValue first = count > 0 ? arguments.Evaluate(0) : ScriptValue();
        // One vector is the point itself; a two-component one lies in the plane z = 0.
        const auto* vector = count == 1 ? dynamic_cast<const ScriptFieldValue*>(first.GetObject()) : nullptr;
        const int kind = vector ? vector->GetKind() : -1;
        if (kind == FieldCode::SFVec2f || kind == FieldCode::SFVec2d || kind == FieldCode::SFVec3f ||
            kind == FieldCode::SFVec3d) {
            const std::vector<double> components = vector->Components();
            const bool single = kind == FieldCode::SFVec2f || kind == FieldCode::SFVec3f;
            for (size_t i = 0; i < components.size() && i < 3; ++i)
                c[i] = single ? static_cast<double>(static_cast<float>(components[i])) : components[i];
            return ScriptValue::Double(ImprovedNoise(c[0], c[1], c[2]));
        }
        for (size_t i = 0; i < count && i < 3; ++i)
            c[i] = (i == 0 ? first : arguments.Evaluate(i)).ToDouble();
        return ScriptValue::Double(ImprovedNoise(c[0], c[1], c[2]));
    }
    default:
        break;
    }
    if (std::find(std::begin(kMathMethods), std::end(kMathMethods), code) == std::end(kMathMethods)) {
        interpreter.Warning("Math does not have a method called " + name);
        return ScriptValue();
    }
    ScriptValue first = count > 0 ? arguments.Evaluate(0).ToNumber() : ScriptValue::Double(nan);
    double x = first.GetNumber();
    double y = count > 1 ? arguments.Evaluate(1).ToDouble() : nan;
    switch (code) {
    case ScriptMethod::Abs:
        if (first.IsInteger() && first.GetInteger() != INT64_MIN)
            return ScriptValue::Integer(first.GetInteger() < 0 ? -first.GetInteger() : first.GetInteger());
        return ScriptValue::Double(std::fabs(x));
    case ScriptMethod::Acos:
        return ScriptValue::Double(std::acos(x));
    case ScriptMethod::Asin:
        return ScriptValue::Double(std::asin(x));
    case ScriptMethod::Atan:
        return ScriptValue::Double(std::atan(x));
    case ScriptMethod::Atan2:
        return ScriptValue::Double(std::atan2(x, y));
    case ScriptMethod::Ceil:
        return ScriptValue::Number(std::ceil(x));
    case ScriptMethod::Cos:
        return ScriptValue::Double(std::cos(x));
    case ScriptMethod::Cosh:
        return ScriptValue::Double(std::cosh(x));
    case ScriptMethod::Exp:
        return ScriptValue::Double(std::exp(x));
    case ScriptMethod::Floor:
        return ScriptValue::Number(std::floor(x));
    case ScriptMethod::Log:
        return ScriptValue::Double(std::log(x));
    case ScriptMethod::Pow:
        return ScriptValue::Number(std::pow(x, y));
    case ScriptMethod::Round:
        return ScriptValue::Number(std::floor(x + 0.5));
    case ScriptMethod::Sin:
        return ScriptValue::Double(std::sin(x));
    case ScriptMethod::Sinh:
        return ScriptValue::Double(std::sinh(x));
    case ScriptMethod::Sqrt:
        return ScriptValue::Number(std::sqrt(x));
    case ScriptMethod::Tan:
        return ScriptValue::Double(std::tan(x));
    case ScriptMethod::Tanh:
        return ScriptValue::Double(std::tanh(x));
    default:
        return ScriptValue();
    }
}

} // namespace core
