#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/module/RefCounterBase.h"
#include "script/ecma/ScriptMemory.h"

namespace core {

class ScriptObjectBase;

// The text of a script string: immutable once made, so stores may share it.
class ScriptText : public RefCounterBase {
public:
    explicit ScriptText(std::string text) : m_text(std::move(text)) { ScriptMemory::Took(_Bytes()); }
    ~ScriptText() override { ScriptMemory::Gave(_Bytes()); }
    const std::string& Get() const { return m_text; }
    // Only for text nobody else holds (s += t on the one variable that has it): building a string piece by
    // piece stays linear.
    void AppendUnshared(const std::string& more) {
        ScriptMemory::Gave(_Bytes());
        m_text += more;
        ScriptMemory::Took(_Bytes());
    }

private:
    size_t _Bytes() const { return sizeof(ScriptText) + m_text.capacity(); }

    std::string m_text;
};

// One value of the interpreter: primitives inline, strings and objects counted. Numbers remember
// whether they are integers, so that integer arithmetic and integer fields print without a point.
class ScriptValue {
public:
    enum class Type : uint8_t { Undefined, Null, Boolean, Integer, Double, String, Object };

    ScriptValue() : m_type(Type::Undefined), m_integer(0) {}
    ScriptValue(const ScriptValue& other) : m_type(other.m_type), m_integer(other.m_integer) {
        if (m_type >= Type::String)
            _Acquire();
    }
    ScriptValue(ScriptValue&& other) noexcept : m_type(other.m_type), m_integer(other.m_integer) {
        other.m_type = Type::Undefined;
    }
    // Numbers and the other primitives need no call to go.
    ~ScriptValue() {
        if (m_type >= Type::String)
            _Drop();
    }
    ScriptValue& operator=(const ScriptValue& other) {
        if (this != &other) {
            ScriptValue copy(other);
            Swap(copy);
        }
        return *this;
    }
    ScriptValue& operator=(ScriptValue&& other) noexcept {
        if (this != &other) {
            if (m_type >= Type::String)
                _Drop();
            m_type = other.m_type;
            m_integer = other.m_integer;
            other.m_type = Type::Undefined;
        }
        return *this;
    }
    void Swap(ScriptValue& other) noexcept {
        std::swap(m_type, other.m_type);
        std::swap(m_integer, other.m_integer);
    }

    static ScriptValue Null() { return ScriptValue(Type::Null); }
    static ScriptValue Boolean(bool value) {
        ScriptValue v(Type::Boolean);
        // The whole word is written (its low byte is the flag), so that copying the value right after
        // does not wait for a one-byte store to reach it.
        v.m_integer = value ? 1 : 0;
        return v;
    }
    static ScriptValue Integer(int64_t value) {
        ScriptValue v(Type::Integer);
        v.m_integer = value;
        return v;
    }
    static ScriptValue Double(double value) {
        ScriptValue v(Type::Double);
        v.m_double = value;
        return v;
    }
    // Makes the value the integer in place.
    void SetInteger(int64_t value) {
        if (m_type >= Type::String)
            _Drop();
        m_type = Type::Integer;
        m_integer = value;
    }
    // A whole double within the exact integer range becomes an integer.
    static ScriptValue Number(double value);
    static ScriptValue String(std::string text);
    static ScriptValue String(ScriptText* text);
    static ScriptValue Object(ScriptObjectBase* object);

    Type GetType() const { return m_type; }
    bool IsUndefined() const { return m_type == Type::Undefined; }
    bool IsNull() const { return m_type == Type::Null; }
    bool IsBoolean() const { return m_type == Type::Boolean; }
    bool IsInteger() const { return m_type == Type::Integer; }
    bool IsNumber() const { return m_type == Type::Integer || m_type == Type::Double; }
    bool IsString() const { return m_type == Type::String; }
    bool IsObject() const { return m_type == Type::Object; }

    bool GetBoolean() const { return m_boolean; }
    int64_t GetInteger() const { return m_integer; }
    // The number as a double; only for numbers.
    double GetNumber() const { return m_type == Type::Integer ? static_cast<double>(m_integer) : m_double; }
    const std::string& GetText() const;
    ScriptText* GetTextObject() const { return m_text; }
    ScriptObjectBase* GetObject() const { return m_type == Type::Object ? m_object : nullptr; }

    // The conversions of the language.
    bool ToBoolean() const { return m_type == Type::Boolean ? m_boolean : _ToBooleanOther(); }
    std::string ToString() const;
    ScriptValue ToNumber() const;
    double ToDouble() const;
    int32_t ToInt32() const;
    uint32_t ToUint32() const;
    // The value an integer field takes: an integer's low 32 bits, a double truncated toward zero, and NaN,
    // the infinities and doubles beyond the 32-bit range the smallest 32-bit integer.
    int32_t ToFieldInt32() const;
    // The integer a position or count argument means: NaN gives 0, the rest is truncated and clamped.
    int64_t ToIndex() const;
    const char* TypeOf() const;
    // The name reports use for this value's class.
    std::string GetClassName() const;

private:
    explicit ScriptValue(Type type) : m_type(type), m_integer(0) {}
    bool _ToBooleanOther() const;
    void _Acquire() const;
    void _Drop();

    Type m_type;
    union {
        bool m_boolean;
        int64_t m_integer;
        double m_double;
        ScriptText* m_text;
        ScriptObjectBase* m_object;
    };
};

// A list of script values: arrays, field lists and argument lists alike, counted in ScriptMemory.
using ScriptValueList = std::vector<ScriptValue, CountedAllocator<ScriptValue>>;

// Objects let go of while the scope lives are deleted before it ends, even while an outer deletion has
// them wait: what dies with an interpreter is gone before the Script node its values name.
class ScriptReleaseScope {
public:
    ScriptReleaseScope();
    ~ScriptReleaseScope();
    ScriptReleaseScope(const ScriptReleaseScope&) = delete;
    ScriptReleaseScope& operator=(const ScriptReleaseScope&) = delete;

private:
    size_t m_floor;
};

// Number text as scripts print it: integers in full, other numbers with six significant digits.
std::string ScriptNumberText(double value);
std::string ScriptNumberText(const ScriptValue& number);
// The number a text converts to; NaN when the whole text is not a number.
ScriptValue ScriptTextToNumber(const std::string& text);

} // namespace core
