/*
 * Builds script values, counts references to the strings and objects they hold, and converts
 * between types in the ECMAScript manner. A value is a type tag plus a payload, and every
 * conversion switches on that tag, handing objects to their own methods. Text becomes a number
 * through ScriptTextToNumber, whose results pass through Number so that whole results end up as
 * Integer. When the last reference to an object goes, it joins a per-thread waiting list, which a
 * loop or an ending ScriptReleaseScope empties.
 */
#include "script/ecma/ScriptValue.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "script/ecma/ScriptObjectBase.h"

namespace core {

int64_t ScriptMemory::s_bytes = 0;

namespace {

const std::string kEmptyScriptText;
// Integers beyond this magnitude would lose digits as doubles.
constexpr double kExactIntegerLimit = 9007199254740992.0;

bool IsScriptBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

// Whole doubles up to 2^53 in magnitude become Integer, so 3.0 is stored as 3 while 2.5 stays
// Double. Negative zero also stays Double, because an integer cannot carry its sign. NaN and the
// infinities fail the first test, which keeps them away from the cast.
ScriptValue ScriptValue::Number(double value) {
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) <= kExactIntegerLimit &&
        !(value == 0.0 && std::signbit(value)))
        return Integer(static_cast<int64_t>(value));
    return Double(value);
}

ScriptValue ScriptValue::String(std::string text) {
    return String(new ScriptText(std::move(text)));
}

// The value takes its own reference, which _Drop gives back. The pointer must not be null, unlike
// in Object, where null turns into the Null value.
ScriptValue ScriptValue::String(ScriptText* text) {
    ScriptValue v(Type::String);
    v.m_text = text;
    text->AddRef();
    return v;
}

ScriptValue ScriptValue::Object(ScriptObjectBase* object) {
    if (!object)
        return Null();
    ScriptValue v(Type::Object);
    v.m_object = object;
    object->AddRef();
    return v;
}

// Takes one more reference for a payload already in place. The other types hold plain data and
// need no counting.
void ScriptValue::_Acquire() const {
    if (m_type == Type::String)
        m_text->AddRef();
    else if (m_type == Type::Object)
        m_object->AddRef();
}

namespace {

// Objects that die while another is being destroyed wait in a list: a chain of a million nested arrays
// is freed in a loop, never by a million nested destructors.
struct PendingReleases {
    // Used as a stack: the newest object is deleted first, and a remembered size marks which
    // entries belong to an outer caller.
    std::vector<ScriptObjectBase*> objects;
    bool releasing = false;
};

thread_local PendingReleases t_pending;

// Deletes the waiting objects above `floor`, and the ones their deletion adds.
void DeletePendingDownTo(size_t floor) {
    // The old flag is restored at the end because a ScriptReleaseScope can end inside a destructor
    // that an outer loop is running, and that outer loop must still count as active.
    const bool wasReleasing = t_pending.releasing;
    t_pending.releasing = true;
    while (t_pending.objects.size() > floor) {
        // The entry is taken off before the delete, since the destructor may push more objects and
        // so move the vector's storage or change its last element.
        ScriptObjectBase* next = t_pending.objects.back();
        t_pending.objects.pop_back();
        delete next;
    }
    t_pending.releasing = wasReleasing;
}

} // namespace

// The last reference is not released but ends in a delete from the list. For an outer array
// holding an inner one, the first call starts the loop and deletes the outer; its destructor calls
// back here for the inner, which is only queued because releasing is set, and the same loop then
// deletes it.
void ScriptReleaseObject(ScriptObjectBase* object) {
    if (object->GetRefCount() > 1) {
        object->Release();
        return;
    }
    t_pending.objects.push_back(object);
    if (!t_pending.releasing)
        DeletePendingDownTo(0);
}

// Objects queued after this point are deleted when the scope ends, even in the middle of an outer
// release; those queued earlier stay for the outer loop. Scopes must end in reverse order of
// creation for the floors to hold.
ScriptReleaseScope::ScriptReleaseScope() : m_floor(t_pending.objects.size()) {}

ScriptReleaseScope::~ScriptReleaseScope() {
    DeletePendingDownTo(m_floor);
}

// Leaving the type at Undefined makes a second call harmless, as no payload is then released
// twice.
void ScriptValue::_Drop() {
    if (m_type == Type::String)
        m_text->Release();
    else if (m_type == Type::Object)
        ScriptReleaseObject(m_object);
    m_type = Type::Undefined;
}

// Does no conversion: an Integer 5 gives empty text here but "5" from ToString.
const std::string& ScriptValue::GetText() const {
    return m_type == Type::String ? m_text->Get() : kEmptyScriptText;
}

bool ScriptValue::_ToBooleanOther() const {
    switch (m_type) {
    case Type::Undefined:
    case Type::Null:
        return false;
    case Type::Boolean:
        return m_boolean;
    case Type::Integer:
        return m_integer != 0;
    case Type::Double:
        // NaN differs from 0.0, so it needs its own test to count as false.
        return m_double != 0.0 && !std::isnan(m_double);
    case Type::String:
        return !m_text->Get().empty();
    case Type::Object:
        return !m_object || m_object->ToBoolean();
    }
    return false;
}

std::string ScriptValue::ToString() const {
    switch (m_type) {
    case Type::Undefined:
        return "undefined";
    case Type::Null:
        return "null";
    case Type::Boolean:
        return m_boolean ? "true" : "false";
    case Type::Integer:
    case Type::Double:
        return ScriptNumberText(*this);
    case Type::String:
        return m_text->Get();
    case Type::Object:
        return m_object->ToString();
    }
    return std::string();
}

ScriptValue ScriptValue::ToNumber() const {
    switch (m_type) {
    case Type::Undefined:
        return Double(std::numeric_limits<double>::quiet_NaN());
    case Type::Null:
        return Integer(0);
    case Type::Boolean:
        return Integer(m_boolean ? 1 : 0);
    case Type::Integer:
    case Type::Double:
        return *this;
    case Type::String:
        return ScriptTextToNumber(m_text->Get());
    case Type::Object:
        return m_object->ToNumber();
    }
    return Integer(0);
}

double ScriptValue::ToDouble() const {
    if (m_type == Type::Integer)
        return static_cast<double>(m_integer);
    if (m_type == Type::Double)
        return m_double;
    return ToNumber().GetNumber();
}

// Wraps modulo 2^32. For an Integer the unsigned cast does this, so -1 gives 4294967295.
uint32_t ScriptValue::ToUint32() const {
    if (m_type == Type::Integer)
        return static_cast<uint32_t>(static_cast<uint64_t>(m_integer));
    double d = ToDouble();
    if (!std::isfinite(d))
        return 0;
    // fmod keeps the sign of its input: -1.5 truncates to -1, stays -1 here, and the addition
    // below lifts it to 4294967295.
    double m = std::fmod(std::trunc(d), 4294967296.0);
    if (m < 0)
        m += 4294967296.0;
    return static_cast<uint32_t>(m);
}

int32_t ScriptValue::ToInt32() const {
    return static_cast<int32_t>(ToUint32());
}

// Integers wrap, but other values outside the 32-bit range give the minimum: Integer 4294967296
// yields 0, Double 4294967296.5 yields -2147483648.
int32_t ScriptValue::ToFieldInt32() const {
    if (m_type == Type::Integer)
        return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(m_integer)));
    const double d = ToDouble();
    // Written as a negated range test so that NaN, which fails every comparison, also takes this
    // branch. The bounds are open because the cast truncates: -2147483648.5 still fits.
    if (!(d > -2147483649.0 && d < 2147483648.0))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(d);
}

// Integers pass through unclamped. Other values are limited to 2^62 either way before the cast,
// which is undefined for doubles that int64_t cannot hold; infinity therefore gives 2^62.
int64_t ScriptValue::ToIndex() const {
    if (m_type == Type::Integer)
        return m_integer;
    double d = ToDouble();
    if (std::isnan(d))
        return 0;
    constexpr double limit = 4611686018427387904.0; // 2^62
    if (d > limit)
        return static_cast<int64_t>(limit);
    if (d < -limit)
        return -static_cast<int64_t>(limit);
    return static_cast<int64_t>(d);
}

const char* ScriptValue::TypeOf() const {
    switch (m_type) {
    case Type::Undefined:
        return "undefined";
    case Type::Null:
        return "object";
    case Type::Boolean:
        return "boolean";
    case Type::Integer:
    case Type::Double:
        return "number";
    case Type::String:
        return "string";
    case Type::Object:
        return m_object->TypeOf();
    }
    return "undefined";
}

std::string ScriptValue::GetClassName() const {
    switch (m_type) {
    case Type::Undefined:
        return "undefined";
    case Type::Null:
        return "Null";
    case Type::Boolean:
        return "boolean";
    case Type::Integer:
    case Type::Double:
        return "number";
    case Type::String:
        return "string";
    case Type::Object:
        return m_object->GetClassName();
    }
    return "undefined";
}

std::string ScriptNumberText(double value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    // Negative zero reads as zero, as the language writes it.
    if (value == 0)
        return "0";
    char buffer[40];
    // Keeps six significant digits, so 1234567.5 reads "1.23457e+06" and the text may not convert
    // back to the same number.
    std::snprintf(buffer, sizeof buffer, "%.6g", value);
    return buffer;
}

// Integers print all their digits, so the Integer 1234567 does not fall into the exponent form
// that the double overload would give it.
std::string ScriptNumberText(const ScriptValue& number) {
    if (number.IsInteger())
        return std::to_string(number.GetInteger());
    return ScriptNumberText(number.GetNumber());
}

// The whole trimmed text must be a number: blank text gives 0, and anything left over, as in
// "12px", gives NaN.
ScriptValue ScriptTextToNumber(const std::string& text) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsScriptBlank(text[begin]))
        ++begin;
    while (end > begin && IsScriptBlank(text[end - 1]))
        --end;
    if (begin == end)
        return ScriptValue::Integer(0);
    // Hexadecimal takes no sign and needs a digit. A bare "0x" or "-0x10" goes on to the decimal
    // scan, which stops at the x and gives NaN.
    if (end - begin > 2 && text[begin] == '0' && (text[begin + 1] == 'x' || text[begin + 1] == 'X')) {
        double value = 0;
        for (size_t i = begin + 2; i < end; ++i) {
            int digit = HexDigitValue(text[i]);
            if (digit < 0)
                return ScriptValue::Double(nan);
            // Summing in a double avoids integer overflow on long input, at the cost of rounding
            // past 2^53. "0x1F" runs 1, then 1 * 16 + 15 = 31.
            value = value * 16 + digit;
        }
        return ScriptValue::Number(value);
    }
    size_t i = begin;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    if (text.compare(i, end - i, "Infinity") == 0)
        return ScriptValue::Double(negative ? -HUGE_VAL : HUGE_VAL);
    // Only the decimal literal form: strtod alone would also take hexadecimal floats and "nan".
    size_t digits = 0;
    // Digits on both sides of the point share one count, so "5." and ".5" pass while "." or a lone
    // sign gives NaN.
    size_t p = i;
    while (p < end && text[p] >= '0' && text[p] <= '9') {
        ++p;
        ++digits;
    }
    if (p < end && text[p] == '.') {
        ++p;
        while (p < end && text[p] >= '0' && text[p] <= '9') {
            ++p;
            ++digits;
        }
    }
    if (digits == 0)
        return ScriptValue::Double(nan);
    if (p < end && (text[p] == 'e' || text[p] == 'E')) {
        size_t q = p + 1;
        if (q < end && (text[q] == '+' || text[q] == '-'))
            ++q;
        size_t exponentDigits = 0;
        while (q < end && text[q] >= '0' && text[q] <= '9') {
            ++q;
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return ScriptValue::Double(nan);
        p = q;
    }
    if (p != end)
        return ScriptValue::Double(nan);
    // Copies from begin, not i, to keep the sign, and stops at end to leave out trailing blanks.
    // "1e3" becomes Integer 1000, and "-0" stays a Double.
    double value = std::strtod(std::string(text, begin, end - begin).c_str(), nullptr);
    return ScriptValue::Number(value);
}

} // namespace core
