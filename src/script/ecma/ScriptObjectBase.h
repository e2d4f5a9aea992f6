#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/module/RefCounterBase.h"
#include "script/ecma/ScriptValue.h"

namespace core {

class ScriptExpression;
class ScriptInterpreter;

// The argument expressions of a call, handed over unevaluated: the callee evaluates what it uses, in
// its own order, each at most once.
class ScriptArguments {
public:
    using List = std::vector<std::unique_ptr<ScriptExpression>>;

    ScriptArguments(ScriptInterpreter& interpreter, const List& expressions)
        : m_interpreter(interpreter), m_expressions(&expressions) {}
    size_t Count() const { return m_expressions->size(); }
    ScriptValue Evaluate(size_t index) const;
    // Assigns the value to the place the argument names (an output argument); false when it names none.
    bool Store(size_t index, const ScriptValue& value) const;
    ScriptInterpreter& GetInterpreter() const { return m_interpreter; }

private:
    ScriptInterpreter& m_interpreter;
    const List* m_expressions;
};

// Type codes scripts and reports see.
namespace ScriptTypeCode {
enum : int {
    String = 1,
    Number = 2,
    Boolean = 3,
    Node = 42,
    Date = 44,
    Kelvra = 45,
    Browser = 46,
    Math = 47,
    Null = 51,
    Object = 52,
    This = 53,
    Function = 54,
    ScriptArray = 40,
    X3DConstants = 68,
    Error = 69,
    DateType = 70,
    NumberType = 71,
    StringType = 72,
    Undefined = 73,
};
} // namespace ScriptTypeCode

// How many references to an object belong to a call that works on it (the receiver of a method, `this`,
// a parameter sharing the caller's object): they do not make the object shared, so a change made during
// the call is not moved to a copy. A copy of an object starts with none.
class ScriptHoldCount {
public:
    ScriptHoldCount() = default;
    ScriptHoldCount(const ScriptHoldCount&) {}
    ScriptHoldCount& operator=(const ScriptHoldCount&) { return *this; }
    int32_t value = 0;
};

// Base of every object value. Objects that behave as values (arrays, generic objects, field values,
// dates, errors) are copied when a shared one is about to change, so a store always acts as a whole
// copy; handles (nodes, the host objects) are shared.
class ScriptObjectBase : public RefCounterBase {
public:
    // Objects count what they take in ScriptMemory.
    static void* operator new(size_t bytes) {
        ScriptMemory::Took(bytes);
        return ::operator new(bytes);
    }
    static void operator delete(void* object, size_t bytes) noexcept {
        ScriptMemory::Gave(bytes);
        ::operator delete(object, bytes);
    }

    virtual int GetTypeCode() const = 0;
    virtual std::string GetClassName() const = 0;
    virtual const char* TypeOf() const { return "object"; }
    virtual std::string ToString() const;
    // The number of the object in arithmetic; by default that of its text.
    virtual ScriptValue ToNumber() const;
    // The object as a condition; lists answer whether they hold anything.
    virtual bool ToBoolean() const { return true; }
    // Whether relational comparisons use the object's number rather than its text.
    virtual bool ComparesAsNumber() const { return false; }
    // A copy that may change on its own; handles return themselves.
    virtual ScriptObjectBase* CopyForChange() const { return const_cast<ScriptObjectBase*>(this); }
    // Whether the object behaves as a value (copied when changed) rather than as a handle.
    virtual bool IsValueLike() const { return false; }

    virtual bool HasMember(const std::string& /*name*/) const { return false; }
    virtual ScriptValue GetMember(ScriptInterpreter& interpreter, int code, const std::string& name);
    // The storage of a member that may be changed in place, or null; `create` adds a missing one.
    virtual ScriptValue* GetMemberSlot(int /*code*/, const std::string& /*name*/, bool /*create*/) {
        return nullptr;
    }
    virtual bool CanSetMember(const std::string& /*name*/) const { return false; }
    // The field type code of the member as a number, for objects whose members are fields; else undefined.
    virtual ScriptValue GetMemberFieldType(const std::string& /*name*/) const { return ScriptValue(); }
    virtual void SetMember(ScriptInterpreter& interpreter, int code, const std::string& name, const ScriptValue& value);
    virtual bool HasMethod(const std::string& name) const { return name == "toString"; }
    virtual ScriptValue CallMethod(ScriptInterpreter& interpreter, int code, const std::string& name,
                                   const ScriptArguments& arguments);
    // A call whose method name is known only when it runs (o[name](...), a plain call inside with): by
    // default the call of the name's code.
    virtual ScriptValue CallMethodByName(ScriptInterpreter& interpreter, const std::string& name,
                                         const ScriptArguments& arguments);
    // Element `index` of member `name` read without making the whole member's value (a node's list field):
    // false leaves the read to GetMember. An index past the end reads as undefined.
    virtual bool GetMemberElement(ScriptInterpreter& /*interpreter*/, int /*code*/, const std::string& /*name*/,
                                  int64_t /*index*/, ScriptValue& /*element*/) {
        return false;
    }
    // Whether an assignment to element i of member `name` goes to SetMemberElement, without the member's
    // whole value being made and written back (a node's list field).
    virtual bool TakesMemberElement(const std::string& /*name*/) const { return false; }
    // Writes element `index` of member `name` as the member's whole value with that element assigned would
    // be written.
    virtual void SetMemberElement(ScriptInterpreter& /*interpreter*/, int /*code*/, const std::string& /*name*/,
                                  int64_t /*index*/, const ScriptValue& /*value*/) {}
    // The length of member `name` when the object tells it without making the member's value; false leaves
    // it to GetMember.
    virtual bool GetMemberLength(ScriptInterpreter& /*interpreter*/, int /*code*/, const std::string& /*name*/,
                                 int64_t& /*length*/) {
        return false;
    }
    // Element access by index; objects without elements answer undefined and store nothing.
    virtual bool HasElements() const { return false; }
    virtual ScriptValue GetElement(ScriptInterpreter& interpreter, int64_t index);
    virtual ScriptValue* GetElementSlot(ScriptInterpreter& /*interpreter*/, int64_t /*index*/) { return nullptr; }
    virtual void SetElement(ScriptInterpreter& /*interpreter*/, int64_t /*index*/, const ScriptValue& /*value*/) {}
    // Element `index` is about to be assigned and the right side has yet to run: lists of field values grow
    // to reach it now, so the right side sees the new length.
    virtual void PrepareElementStore(ScriptInterpreter& /*interpreter*/, int64_t /*index*/) {}
    virtual int64_t GetElementCount() const { return 0; }
    // The stored elements of list values (Array, the multiple-value fields); null for other objects.
    virtual const ScriptValueList* GetElementList() const { return nullptr; }
    // The names a for-in statement visits: members, or the indices of elements.
    virtual void GetKeys(ScriptValueList& /*keys*/) const {}
    // Called like a function (String(x), Number(x)); false for objects that cannot be called.
    virtual bool CallAsFunction(ScriptInterpreter& /*interpreter*/, const ScriptArguments& /*arguments*/,
                                ScriptValue& /*result*/) {
        return false;
    }
    // The operators + - * / where the object gives them its own meaning (vectors, matrices): `kind` is the
    // operator's expression kind, `onRight` says the object stands right of it. False: the generic rules.
    virtual bool Arithmetic(ScriptInterpreter& /*interpreter*/, int /*kind*/, const ScriptValue& /*other*/,
                            bool /*onRight*/, ScriptValue& /*result*/) {
        return false;
    }
    // What a slot of this object (an element reached by index) keeps of a value stored into it, given what
    // the slot holds now.
    virtual ScriptValue SlotValueForStore(const ScriptValue& value, const ScriptValue& /*current*/) { return value; }
    // Whether `target` is inside this value (for values that hold other values).
    virtual bool Reaches(const ScriptObjectBase* /*target*/, int /*depth*/) const { return false; }
    // A copy that shares no value-like object with this one.
    virtual ScriptValue DeepCopy(int /*depth*/) const { return ScriptValue::Object(CopyForChange()); }
    // Equality against another value; by default an object equals only itself.
    virtual bool Equals(const ScriptValue& other) const { return other.GetObject() == this; }
    // Whether `other` holds what this value holds, so that a method that left a copy so changed nothing;
    // by default as Equals.
    virtual bool HoldsSameContent(const ScriptValue& other) const { return Equals(other); }
    // The operator of a compound assignment to this value as an element reached by index; false for the
    // generic rules.
    virtual bool ElementArithmetic(ScriptInterpreter& /*interpreter*/, int /*kind*/, const ScriptValue& /*other*/,
                                   ScriptValue& /*result*/) {
        return false;
    }
    // What a Script field's variable that holds this value keeps when the script assigns value to it.
    virtual ScriptValue AssignedFieldValue(ScriptInterpreter& /*interpreter*/, const ScriptValue& value) {
        return value;
    }

    void AddHolds(int32_t count) const { m_holds.value += count; }
    int32_t GetHoldCount() const { return m_holds.value; }

private:
    mutable ScriptHoldCount m_holds;
};

// A reference held for the length of a call that works on the object, with `extraHolds` more references
// held elsewhere for that call (the frame's `this`, a parameter's slot); none of them counts as sharing.
class ScriptHeldValue {
public:
    explicit ScriptHeldValue(ScriptValue value, int32_t extraHolds = 0)
        : m_value(std::move(value)), m_holds(m_value.GetObject() ? 1 + extraHolds : 0) {
        if (m_holds)
            m_value.GetObject()->AddHolds(m_holds);
    }
    ~ScriptHeldValue() {
        if (m_holds)
            m_value.GetObject()->AddHolds(-m_holds);
    }
    ScriptHeldValue(const ScriptHeldValue&) = delete;
    ScriptHeldValue& operator=(const ScriptHeldValue&) = delete;
    const ScriptValue& Get() const { return m_value; }

private:
    ScriptValue m_value;
    int32_t m_holds;
};

// How deep text conversions and comparisons may follow values inside values.
constexpr int kMaxScriptNesting = 1000;

// The value to store into `container`: the value itself, or a deep copy when the value holds the
// container, so that no value ever holds itself.
ScriptValue ScriptValueForStore(const ScriptValue& value, const ScriptObjectBase* container);
bool ScriptValueReaches(const ScriptValue& value, const ScriptObjectBase* target, int depth);
ScriptValue ScriptDeepCopy(const ScriptValue& value, int depth);

// While it lives, ScriptDeepCopy on this thread copies each object once: values that held one object hold
// one copy, so variables copied together (an engine copied for another Script node) still share what they
// shared. Keep names the copy an object is to have without copying it.
class ScriptSharedCopyScope {
public:
    ScriptSharedCopyScope();
    ~ScriptSharedCopyScope();
    ScriptSharedCopyScope(const ScriptSharedCopyScope&) = delete;
    ScriptSharedCopyScope& operator=(const ScriptSharedCopyScope&) = delete;

    void Keep(const ScriptObjectBase* original, const ScriptValue& copy) { m_copies.emplace(original, copy); }
    // The copy made or kept for the object, or null.
    const ScriptValue* Find(const ScriptObjectBase* original) const;

private:
    std::unordered_map<const ScriptObjectBase*, ScriptValue> m_copies;
    ScriptSharedCopyScope* m_previous;
};

// Replaces a shared value-like object in the slot by its own copy, so it can be changed alone. `alsoOurs`
// references held elsewhere belong to the same owner (earlier arguments of one call naming the same variable).
void ScriptMakeUnique(ScriptValue& slot, int32_t alsoOurs = 0);

// What a store keeps of a value: a value-like object a call is working on (a receiver, `this`, a parameter
// sharing the caller's object, a with scope) is stored as a copy of its own, since the call's holds would
// hide that the store shares it and a change made through the call would reach the store.
inline ScriptValue ScriptUnheldForStore(const ScriptValue& value) {
    const ScriptObjectBase* object = value.GetObject();
    if (object && object->GetHoldCount() > 0 && object->IsValueLike())
        return ScriptValue::Object(object->CopyForChange());
    return value;
}

} // namespace core
