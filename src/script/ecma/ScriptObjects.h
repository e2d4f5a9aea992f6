#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "script/ecma/ScriptObjectBase.h"

namespace core {

// new Object() and the objects script functions construct: members in the order they were made.
class ScriptGenericObject : public ScriptObjectBase {
public:
    ScriptGenericObject() = default;
    ScriptGenericObject(const ScriptGenericObject& other);
    ScriptGenericObject& operator=(const ScriptGenericObject&) = delete;
    ~ScriptGenericObject() override;

    int GetTypeCode() const override { return ScriptTypeCode::Object; }
    std::string GetClassName() const override { return "Object"; }
    // As ECMA-262 writes a plain object: "[object " + its class + "]".
    std::string ToString() const override { return "[object Object]"; }
    ScriptObjectBase* CopyForChange() const override { return new ScriptGenericObject(*this); }
    bool IsValueLike() const override { return true; }
    bool Reaches(const ScriptObjectBase* target, int depth) const override;
    ScriptValue DeepCopy(int depth) const override;

    bool HasMember(const std::string& name) const override { return _Find(name) >= 0; }
    ScriptValue GetMember(ScriptInterpreter& interpreter, int code, const std::string& name) override;
    ScriptValue* GetMemberSlot(int code, const std::string& name, bool create) override;
    bool CanSetMember(const std::string&) const override { return true; }
    void SetMember(ScriptInterpreter& interpreter, int code, const std::string& name, const ScriptValue& value) override;
    bool HasMethod(const std::string& name) const override;
    ScriptValue CallMethod(ScriptInterpreter& interpreter, int code, const std::string& name,
                           const ScriptArguments& arguments) override;
    void GetKeys(ScriptValueList& keys) const override;

private:
    int64_t _Find(const std::string& name) const;
    void _Append(const std::string& name);

    std::vector<std::pair<std::string, ScriptValue>> m_members;
    // Where each member is, once there are too many to compare in turn; the list keeps their order.
    std::unordered_map<std::string, uint32_t> m_index;
    // What the members' names and places take, as counted in ScriptMemory.
    size_t m_memberBytes = 0;
};

// The script Array. Arrays are objects held by reference: every variable, element and argument that is given
// one shares it, so a change through any of them is seen through all.
class ScriptArrayObject : public ScriptObjectBase {
public:
    ScriptArrayObject() = default;
    explicit ScriptArrayObject(ScriptValueList elements) : m_elements(std::move(elements)) {}

    int GetTypeCode() const override { return ScriptTypeCode::ScriptArray; }
    std::string GetClassName() const override { return "Array"; }
    std::string ToString() const override { return Join(","); }
    bool Reaches(const ScriptObjectBase* target, int depth) const override;
    ScriptValue DeepCopy(int depth) const override;

    bool HasMember(const std::string& name) const override { return name == "length"; }
    ScriptValue GetMember(ScriptInterpreter& interpreter, int code, const std::string& name) override;
    bool CanSetMember(const std::string& name) const override { return name == "length"; }
    void SetMember(ScriptInterpreter& interpreter, int code, const std::string& name, const ScriptValue& value) override;
    bool HasMethod(const std::string& name) const override;
    ScriptValue CallMethod(ScriptInterpreter& interpreter, int code, const std::string& name,
                           const ScriptArguments& arguments) override;
    bool HasElements() const override { return true; }
    ScriptValue GetElement(ScriptInterpreter& interpreter, int64_t index) override;
    ScriptValue* GetElementSlot(ScriptInterpreter& interpreter, int64_t index) override;
    void SetElement(ScriptInterpreter& interpreter, int64_t index, const ScriptValue& value) override;
    int64_t GetElementCount() const override { return static_cast<int64_t>(m_elements.size()); }
    void GetKeys(ScriptValueList& keys) const override;
    bool Equals(const ScriptValue& other) const override { return other.GetObject() == this; }

    ScriptValueList& Elements() { return m_elements; }
    const ScriptValueList* GetElementList() const override { return &m_elements; }
    std::string Join(const std::string& separator) const;
    void SetLength(ScriptInterpreter& interpreter, int64_t length);

private:
    void _Sort(ScriptInterpreter& interpreter, const ScriptValue& comparer);
    void _AppendJoined(std::string& text, const std::string& separator) const;

    ScriptValueList m_elements;
};

// An error value: what throw carries when a script throws one of the error kinds.
class ScriptErrorObject : public ScriptObjectBase {
public:
    ScriptErrorObject(std::string name, std::string message) : m_name(std::move(name)), m_message(std::move(message)) {}

    int GetTypeCode() const override { return ScriptTypeCode::Error; }
    std::string GetClassName() const override { return "Error"; }
    std::string ToString() const override { return m_name + ":" + m_message; }
    ScriptValue ToNumber() const override { return ScriptValue::Integer(0); }
    ScriptObjectBase* CopyForChange() const override { return new ScriptErrorObject(*this); }
    bool IsValueLike() const override { return true; }

    bool HasMember(const std::string& name) const override { return name == "name" || name == "message"; }
    ScriptValue GetMember(ScriptInterpreter& interpreter, int code, const std::string& name) override;
    bool CanSetMember(const std::string& name) const override { return HasMember(name); }
    void SetMember(ScriptInterpreter& interpreter, int code, const std::string& name, const ScriptValue& value) override;

    const std::string& GetName() const { return m_name; }
    const std::string& GetMessage() const { return m_message; }

private:
    std::string m_name;
    std::string m_message;
};

// Error(...), new RangeError(...) and the other error kinds, called or constructed alike: the name is the
// kind, the message the text of the first argument (further arguments are ignored).
ScriptValue MakeScriptErrorValue(const std::string& kind, const ScriptArguments& arguments);

// A declared function read as a value.
class ScriptFunctionValue : public ScriptObjectBase {
public:
    explicit ScriptFunctionValue(int64_t identifier) : m_identifier(identifier) {}

    int GetTypeCode() const override { return ScriptTypeCode::Function; }
    std::string GetClassName() const override { return "Function"; }
    const char* TypeOf() const override { return "function"; }
    std::string ToString() const override { return "[Function Pointer]"; }
    bool Equals(const ScriptValue& other) const override;

    int64_t GetIdentifier() const { return m_identifier; }

private:
    int64_t m_identifier;
};

// The global object: `this` outside constructors and methods; its members are the global variables.
class ScriptGlobalObject : public ScriptObjectBase {
public:
    int GetTypeCode() const override { return ScriptTypeCode::This; }
    std::string GetClassName() const override { return "Global object"; }
    std::string ToString() const override { return "[global object]"; }

    bool HasMember(const std::string& name) const override;
    ScriptValue GetMember(ScriptInterpreter& interpreter, int code, const std::string& name) override;
    bool CanSetMember(const std::string&) const override { return true; }
    void SetMember(ScriptInterpreter& interpreter, int code, const std::string& name, const ScriptValue& value) override;

    void SetInterpreter(ScriptInterpreter* interpreter) { m_interpreter = interpreter; }

private:
    ScriptInterpreter* m_interpreter = nullptr;
};

// The global String: String.fromCharCode, and String(x) as a conversion.
class ScriptStringType : public ScriptObjectBase {
public:
    int GetTypeCode() const override { return ScriptTypeCode::StringType; }
    std::string GetClassName() const override { return "String"; }
    std::string ToString() const override { return "[String]"; }
    ScriptValue GetMember(ScriptInterpreter& interpreter, int code, const std::string& name) override;
    bool HasMethod(const std::string& name) const override { return name == "fromCharCode"; }
    ScriptValue CallMethod(ScriptInterpreter& interpreter, int code, const std::string& name,
                           const ScriptArguments& arguments) override;
    bool CallAsFunction(ScriptInterpreter& interpreter, const ScriptArguments& arguments, ScriptValue& result) override;
    bool Equals(const ScriptValue& other) const override {
        return other.GetObject() && other.GetObject()->GetTypeCode() == ScriptTypeCode::StringType;
    }
};

// The global Number with its constants.
class ScriptNumberType : public ScriptObjectBase {
public:
    int GetTypeCode() const override { return ScriptTypeCode::NumberType; }
    std::string GetClassName() const override { return "Number"; }
    std::string ToString() const override { return "[Number]"; }
    bool HasMember(const std::string& name) const override;
    ScriptValue GetMember(ScriptInterpreter& interpreter, int code, const std::string& name) override;
    bool HasMethod(const std::string&) const override { return false; }
    ScriptValue CallMethod(ScriptInterpreter& interpreter, int code, const std::string& name,
                           const ScriptArguments& arguments) override;
    bool CallAsFunction(ScriptInterpreter& interpreter, const ScriptArguments& arguments, ScriptValue& result) override;
    bool Equals(const ScriptValue& other) const override {
        return other.GetObject() && other.GetObject()->GetTypeCode() == ScriptTypeCode::NumberType;
    }
};

// Math: constants and functions.
class ScriptMath : public ScriptObjectBase {
public:
    int GetTypeCode() const override { return ScriptTypeCode::Math; }
    std::string GetClassName() const override { return "Math"; }
    std::string ToString() const override { return "[Math]"; }
    // Every occurrence of Math is the one Math object.
    bool Equals(const ScriptValue& other) const override {
        return other.GetObject() && other.GetObject()->GetTypeCode() == ScriptTypeCode::Math;
    }
    bool HasMember(const std::string& name) const override;
    ScriptValue GetMember(ScriptInterpreter& interpreter, int code, const std::string& name) override;
    // Math's members are not places: an assignment finds nothing to write to.
    void SetMember(ScriptInterpreter& interpreter, int code, const std::string& name, const ScriptValue&) override;
    bool HasMethod(const std::string& name) const override;
    ScriptValue CallMethod(ScriptInterpreter& interpreter, int code, const std::string& name,
                           const ScriptArguments& arguments) override;
};

// String and number methods: the value is the receiver.
ScriptValue CallScriptStringMethod(ScriptInterpreter& interpreter, const ScriptValue& text, int code,
                                   const std::string& name, const ScriptArguments& arguments);
ScriptValue CallScriptNumberMethod(ScriptInterpreter& interpreter, const ScriptValue& number, int code,
                                   const std::string& name, const ScriptArguments& arguments);

} // namespace core
