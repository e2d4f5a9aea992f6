#include "script/ecma/ScriptInterpreter.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <limits>
#include <exception>
#include <new>
#include <optional>


#include "script/bindings/ScriptFieldObjects.h"
#include "script/ecma/ScriptCodes.h"
#include "script/ecma/ScriptDate.h"
#include "script/ecma/ScriptMemory.h"
#include "script/ecma/ScriptObjects.h"
#include "script/ecma/ScriptStack.h"
#include "script/ecma/ScriptTree.h"
#include "services/net/DownloadTimeLimit.h"

namespace core {

namespace K = ScriptExpressionKind;

namespace {

// Native stack kept free below the deepest script call, for what that call runs natively (text of
// nested values, copies, the scene reader).
constexpr size_t kScriptStackReserve = size_t(2) << 20;

thread_local ScriptInterpreter* t_runningInterpreter = nullptr;

bool IsErrorKindName(const std::string& name) {
    static const char* const kinds[] = {"Error",       "EvalError", "RangeError", "ReferenceError",
                                        "SyntaxError", "TypeError", "URIError"};
    for (const char* kind : kinds)
        if (name == kind)
            return true;
    return false;
}

ScriptValue NumberOfArithmetic(int kind, const ScriptValue& a, const ScriptValue& b) {
    if (a.IsInteger() && b.IsInteger()) {
        int64_t x = a.GetInteger();
        int64_t y = b.GetInteger();
        int64_t r;
        switch (kind) {
        case K::Add:
            if (!__builtin_add_overflow(x, y, &r))
                return ScriptValue::Integer(r);
            break;
        case K::Subtract:
            if (!__builtin_sub_overflow(x, y, &r))
                return ScriptValue::Integer(r);
            break;
        case K::Multiply:
            // -0 has no integer form.
            if (!__builtin_mul_overflow(x, y, &r) && !(r == 0 && (x < 0 || y < 0)))
                return ScriptValue::Integer(r);
            break;
        case K::Modulo:
            if (y == 0)
                return ScriptValue::Double(std::numeric_limits<double>::quiet_NaN());
            if (y == -1)
                return ScriptValue::Integer(0);
            if (x % y == 0 && x < 0)
                return ScriptValue::Double(-0.0);
            return ScriptValue::Integer(x % y);
        default:
            break;
        }
    }
    double x = a.GetNumber();
    double y = b.GetNumber();
    switch (kind) {
    case K::Add:
        return ScriptValue::Double(x + y);
    case K::Subtract:
        return ScriptValue::Double(x - y);
    case K::Multiply:
        return ScriptValue::Double(x * y);
    case K::Divide:
        return ScriptValue::Double(x / y);
    case K::Modulo:
        return ScriptValue::Double(std::fmod(x, y));
    default:
        return ScriptValue::Double(std::numeric_limits<double>::quiet_NaN());
    }
}

// Objects meet primitives through their text; in relational comparisons dates use their time.
ScriptValue ToPrimitiveValue(const ScriptValue& value, bool forComparison = false) {
    if (!value.IsObject())
        return value;
    if (forComparison && value.GetObject()->ComparesAsNumber())
        return value.ToNumber();
    return ScriptValue::String(value.ToString());
}

} // namespace

ScriptValue ScriptArguments::Evaluate(size_t index) const {
    return (*m_expressions)[index]->Evaluate(m_interpreter);
}

bool ScriptArguments::Store(size_t index, const ScriptValue& value) const {
    const ScriptExpression& target = *(*m_expressions)[index];
    if (!target.IsTarget())
        return false;
    ScriptKeyList keys;
    target.EvaluateKeys(m_interpreter, keys);
    ScriptPlace place;
    if (!target.Resolve(m_interpreter, keys, place))
        return false;
    m_interpreter.WritePlace(place, value);
    m_interpreter.MarkChanged(keys.rootIdentifier);
    return true;
}

ScriptInterpreter::ScriptInterpreter(ScriptHost& host, ScriptLimits limits) : m_host(host), m_limits(limits) {
    auto* global = new ScriptGlobalObject();
    global->SetInterpreter(this);
    m_globalObject = ScriptValue::Object(global);
    m_topFrame.thisValue = m_globalObject;
}

ScriptInterpreter::~ScriptInterpreter() {
    if (auto* global = static_cast<ScriptGlobalObject*>(m_globalObject.GetObject()))
        global->SetInterpreter(nullptr);
}

// --- Names ---

int64_t ScriptInterpreter::FindIdentifier(const std::string& name) const {
    auto it = m_names.find(name);
    return it == m_names.end() ? -1 : it->second;
}

int64_t ScriptInterpreter::AddIdentifier(const std::string& name) {
    int64_t existing = FindIdentifier(name);
    if (existing >= 0)
        return existing;
    auto identifier = std::make_unique<ScriptIdentifier>();
    identifier->name = name;
    m_identifiers.push_back(std::move(identifier));
    int64_t index = static_cast<int64_t>(m_identifiers.size() - 1);
    m_names.emplace(name, index);
    return index;
}

void ScriptInterpreter::InstallFunction(std::unique_ptr<ScriptFunction> function) {
    ScriptIdentifier& identifier = GetIdentifier(function->identifier);
    if (identifier.fieldName && m_host.GetCompatibilityVersion() >= 3)
        ContentMessage("Variable and function with same name (" + identifier.name +
                       "). This is nonstandard ecmascript.");
    identifier.function = std::move(function);
}

const ScriptFunction* ScriptInterpreter::GetFunction(const std::string& name) const {
    int64_t index = FindIdentifier(name);
    return index >= 0 ? m_identifiers[static_cast<size_t>(index)]->function.get() : nullptr;
}

bool ScriptInterpreter::GetGlobal(const std::string& name, ScriptValue& value) const {
    int64_t index = FindIdentifier(name);
    if (index < 0 || !m_identifiers[static_cast<size_t>(index)]->hasValue)
        return false;
    value = m_identifiers[static_cast<size_t>(index)]->value;
    return true;
}

void ScriptInterpreter::SetGlobal(const std::string& name, const ScriptValue& value) {
    ScriptIdentifier& identifier = GetIdentifier(AddIdentifier(name));
    identifier.value = value;
    identifier.hasValue = true;
}

bool ScriptInterpreter::MakeBuiltin(const std::string& name, int& kind, ScriptValue& value) {
    if (name == "Math") {
        kind = K::Math;
        value = ScriptValue::Object(new ScriptMath());
    } else if (name == "String") {
        kind = K::BuiltinObject;
        value = ScriptValue::Object(new ScriptStringType());
    } else if (name == "Date") {
        kind = K::BuiltinObject;
        value = ScriptValue::Object(new ScriptDateType());
    } else if (name == "Number") {
        kind = K::BuiltinObject;
        value = ScriptValue::Object(new ScriptNumberType());
    } else if (name == "NaN") {
        kind = K::NumberLiteral;
        value = ScriptValue::Double(std::numeric_limits<double>::quiet_NaN());
    } else if (name == "Infinity") {
        kind = K::NumberLiteral;
        value = ScriptValue::Double(HUGE_VAL);
    } else if (name == "undefined") {
        kind = K::NumberLiteral;
        value = ScriptValue();
    } else {
        return false;
    }
    return true;
}

// --- Running ---

ScriptInterpreter* ScriptInterpreter::Running() {
    return t_runningInterpreter;
}

bool ScriptInterpreter::_Run(const std::function<void()>& body, const char* uncaughtText) {
    bool outermost = m_runDepth == 0;
    if (outermost) {
        m_shareArguments = m_host.GetCompatibilityVersion() >= 2.3f;
        m_stopped = false;
        m_stopLocation.clear();
        m_runStart = std::chrono::steady_clock::now();
        m_lastCheck = m_runStart;
        m_lastMemoryCheck = m_runStart;
        m_memoryAtStart = ScriptMemory::InUse();
        m_ticks = 0;
        m_ticksPerCheck = 1;
    }
    // A file a call waits for is waited for only as long as the script may run: the clock checks cannot
    // stop a script while it waits inside a call.
    std::optional<DownloadTimeLimit> downloads;
    if (outermost)
        downloads.emplace(m_runStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                           std::chrono::duration<double>(m_limits.maxRunSeconds)),
                          m_limits.maxRunSeconds, "the script's");
    ++m_runDepth;
    struct LeaveRun {
        int& depth;
        ScriptInterpreter* previous;
        ~LeaveRun() {
            --depth;
            t_runningInterpreter = previous;
        }
    } leave{m_runDepth, t_runningInterpreter};
    t_runningInterpreter = this;
    try {
        ScriptStack::Run(body);
        return true;
    } catch (ScriptThrow& exception) {
        m_host.Log(uncaughtText + exception.value.ToString());
    } catch (ScriptAbort& abort) {
        if (!outermost)
            throw;
        m_stopped = true;
        m_host.LogWarning(abort.message + (m_stopLocation.empty() ? LocationText() : m_stopLocation));
    } catch (std::bad_alloc&) {
        if (!outermost)
            throw;
        m_stopped = true;
        m_host.LogWarning("Script stopped: out of memory" + (m_stopLocation.empty() ? LocationText() : m_stopLocation));
    }
    return false;
}

bool ScriptInterpreter::RunProgram(std::unique_ptr<ScriptStatementBlock> program) {
    if (!program)
        return false;
    const ScriptStatementBlock& block = *program;
    m_programs.push_back(std::move(program));
    return _Run([&] { block.Execute(*this); });
}

bool ScriptInterpreter::CallFunction(const std::string& name, const ScriptValueList& arguments,
                                     ScriptValue* result, const char* uncaughtText) {
    const ScriptFunction* function = GetFunction(name);
    if (!function)
        return false;
    return _Run([&] {
        ScriptValueList values = arguments;
        ScriptValue thisValue = m_globalObject;
        ScriptValue value = Invoke(*function, values, thisValue);
        if (result)
            *result = std::move(value);
    }, uncaughtText);
}

void ScriptInterpreter::ClearChangedMarks() {
    for (auto& identifier : m_identifiers)
        identifier->changed = false;
}

class ScriptCallGuard {
public:
    ScriptCallGuard(ScriptInterpreter& interpreter, ScriptInterpreter::Frame& frame)
        : m_interpreter(interpreter), m_saved(interpreter.m_frame), m_exceptions(std::uncaught_exceptions()) {
        interpreter.m_frame = &frame;
        interpreter.m_locals = frame.locals;
        ++interpreter.m_callDepth;
    }
    ~ScriptCallGuard() {
        // The report of a stop names the function that was running when it came.
        if (std::uncaught_exceptions() > m_exceptions && m_interpreter.m_stopLocation.empty())
            m_interpreter.m_stopLocation = m_interpreter.LocationText();
        m_interpreter.m_frame = m_saved;
        m_interpreter.m_locals = m_saved->locals;
        --m_interpreter.m_callDepth;
    }

private:
    ScriptInterpreter& m_interpreter;
    ScriptInterpreter::Frame* m_saved;
    int m_exceptions;
};

ScriptValue ScriptInterpreter::Invoke(const ScriptFunction& function, ScriptValue* arguments, size_t count,
                                      ScriptValue& thisValue) {
    if (m_callDepth >= m_limits.maxCallDepth)
        throw ScriptAbort{"Script stopped: function calls nested deeper than " + std::to_string(m_limits.maxCallDepth)};
    // What a call costs on the native stack differs by build and by function: measure what is left.
    // Scripts that run other scripts (through the scenes they make) share the stack: one may find it spent
    // before a call of its own.
    if (ScriptStack::Left() < kScriptStackReserve)
        throw ScriptAbort{m_callDepth > 0 ? "Script stopped: function calls nested deeper than " +
                                                std::to_string(m_callDepth) + " (no native stack left)"
                                          : std::string("Script stopped: no native stack left, the scripts that "
                                                        "run this one are nested too deep")};
    Tick();
    // Most functions have few locals: keep them on the native stack.
    constexpr size_t kInlineLocals = 8;
    ScriptValue inlineLocals[kInlineLocals];
    ScriptValueList heapLocals;
    ScriptValue* locals = inlineLocals;
    if (function.locals.size() > kInlineLocals) {
        heapLocals.resize(function.locals.size());
        locals = heapLocals.data();
    }
    // From compatibility version 2.3 on, an object argument is the caller's own: the parameter's slot
    // and the list below hold it for the call without making it shared, so changes reach the caller.
    struct ParameterHolds {
        ScriptValueList objects;
        ~ParameterHolds() {
            for (const ScriptValue& object : objects)
                object.GetObject()->AddHolds(-2);
        }
    } parameterHolds;
    for (size_t i = 0; i < function.parameters.size() && i < count; ++i) {
        int slot = function.LocalSlotOf(function.parameters[i]);
        if (slot < 0)
            continue;
        locals[slot] = std::move(arguments[i]);
        ScriptObjectBase* object = locals[slot].GetObject();
        // Below that version an array argument is the function's own copy, nested arrays included.
        if (!m_shareArguments && object && object->GetTypeCode() == ScriptTypeCode::ScriptArray) {
            locals[slot] = ScriptDeepCopy(locals[slot], 0);
            continue;
        }
        if (m_shareArguments && object && object->IsValueLike()) {
            parameterHolds.objects.push_back(locals[slot]);
            object->AddHolds(2);
        }
    }
    Frame frame;
    frame.function = &function;
    frame.locals = locals;
    frame.thisValue = std::move(thisValue);
    frame.withBase = m_withObjects.size();
    ScriptValue result;
    {
        ScriptCallGuard guard(*this, frame);
        struct RestoreThis {
            ScriptValue& from;
            ScriptValue& to;
            ~RestoreThis() { to = std::move(from); }
        } restore{frame.thisValue, thisValue};
        // `this` is the object the method works on, whatever other names it has.
        const ScriptHeldValue thisHold(frame.thisValue, 1);
        if (function.body && function.body->Execute(*this) == ScriptCompletion::Return)
            result = std::move(m_returnValue);
        m_returnValue = ScriptValue();
    }
    return result;
}

ScriptValue ScriptInterpreter::CallFunctionValue(const ScriptValue& callee, ScriptValueList& arguments,
                                                 const ScriptValue& thisValue, const std::string& nameForReport) {
    ScriptObjectBase* object = callee.GetObject();
    if (object && object->GetTypeCode() == ScriptTypeCode::Function) {
        int64_t id = static_cast<ScriptFunctionValue*>(object)->GetIdentifier();
        if (const ScriptFunction* function = GetIdentifier(id).function.get()) {
            ScriptValue self = thisValue;
            return Invoke(*function, arguments, self);
        }
    }
    ThrowError("TypeError", nameForReport + " is not a function");
}

ScriptValue ScriptInterpreter::EvaluateArgument(const ScriptExpression& expression, const ScriptValue* earlier,
                                              size_t earlierCount) {
    if (!m_shareArguments)
        return expression.Evaluate(*this);
    // A variable handed to a function that shares it must own its object alone, so that what the
    // function changes reaches that variable and no other. Earlier arguments of the call that hold its
    // object (f(v, v)) are that variable's too. A member of a variable's or of `this`'s object, at any
    // depth (f(o.v), f(o.a.v), f(this.v)), is that variable's: every object on the way is made its own.
    auto makeOwn = [&](ScriptValue& slot) {
        int32_t alsoOurs = 0;
        for (size_t i = 0; i < earlierCount; ++i)
            alsoOurs += earlier[i].GetObject() == slot.GetObject() ? 1 : 0;
        ScriptMakeUnique(slot, alsoOurs);
    };
    auto ownSlot = [&](auto& self, const ScriptExpression& e) -> ScriptValue* {
        const int kind = e.GetKind();
        if (kind == K::Variable || kind == K::This) {
            ScriptKeyList keys;
            ScriptPlace place;
            if (!e.Resolve(*this, keys, place) || !place.slot || !place.slot->IsObject())
                return nullptr;
            if (!place.keepShared)
                makeOwn(*place.slot);
            return place.slot;
        }
        if (kind != K::MemberAccess)
            return nullptr;
        const auto& member = static_cast<const ScriptMemberExpression&>(e);
        ScriptValue* parent = self(self, *member.GetObject());
        if (!parent || !parent->GetObject()->IsValueLike())
            return nullptr;
        ScriptValue* slot = parent->GetObject()->GetMemberSlot(member.GetCode(), member.GetName(), false);
        if (!slot || !slot->IsObject())
            return nullptr;
        makeOwn(*slot);
        return slot;
    };
    ownSlot(ownSlot, expression);
    return expression.Evaluate(*this);
}

void ScriptInterpreter::EvaluateAll(const ScriptExpressionList& expressions, ScriptValueList& values) {
    values.reserve(expressions.size());
    for (const auto& expression : expressions)
        values.push_back(EvaluateArgument(*expression, values.data(), values.size()));
}

bool ScriptInterpreter::AppendToText(ScriptValue& slot, ScriptValue& old, const ScriptValue& right) {
    ScriptText* text = slot.IsString() ? slot.GetTextObject() : nullptr;
    if (!text || right.IsObject() || !old.IsString() || old.GetTextObject() != text || text->GetRefCount() != 2)
        return false;
    const std::string more = right.IsString() ? std::string() : right.ToString();
    const std::string& added = right.IsString() ? right.GetText() : more;
    CheckLength(static_cast<int64_t>(text->Get().size() + added.size()), "string length");
    old = ScriptValue();
    text->AppendUnshared(added);
    return true;
}

void ScriptInterpreter::_CheckClock() {
    m_ticks = 0;
    if (m_runDepth == 0)
        return;
    const auto now = std::chrono::steady_clock::now();
    // Cheap ticks are counted longer between readings, costly ones (a big join, a deep copy) shorter.
    const std::chrono::duration<double> sinceLast = now - m_lastCheck;
    m_lastCheck = now;
    if (sinceLast.count() < 0.0005 && m_ticksPerCheck < kMaxTicksPerClockCheck)
        m_ticksPerCheck *= 2;
    else if (sinceLast.count() > 0.002 && m_ticksPerCheck > 1)
        m_ticksPerCheck /= 2;
    std::chrono::duration<double> elapsed = now - m_runStart;
    if (elapsed.count() > m_limits.maxRunSeconds) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", m_limits.maxRunSeconds);
        throw ScriptAbort{std::string("Script stopped: it ran longer than ") + seconds + " seconds"};
    }
    if (std::chrono::duration<double>(now - m_lastMemoryCheck).count() >= 0.005) {
        m_lastMemoryCheck = now;
        if (ScriptMemory::InUse() - m_memoryAtStart > m_limits.maxMemoryBytes)
            throw ScriptAbort{"Script stopped: it took more than " + std::to_string(m_limits.maxMemoryBytes >> 20) +
                              " MB of memory"};
    }
}

void ScriptInterpreter::CheckLength(int64_t length, const char* what) {
    if (length < 0 || length > m_limits.maxLength)
        ThrowError("RangeError", std::string("Invalid ") + what + " " + std::to_string(length));
}

ScriptValue ScriptInterpreter::HostText(std::string text) {
    if (ScriptInterpreter* running = Running())
        running->CheckLength(static_cast<int64_t>(std::min<size_t>(text.size(), INT64_MAX)), "string length");
    return ScriptValue::String(std::move(text));
}

void ScriptInterpreter::ThrowError(const std::string& name, const std::string& message) {
    throw ScriptThrow{ScriptValue::Object(new ScriptErrorObject(name, message))};
}

// --- Reports ---

std::string ScriptInterpreter::LocationText() const {
    std::string text = " (in ";
    if (m_frame->function)
        text += "function " + m_identifiers[static_cast<size_t>(m_frame->function->identifier)]->name + " in ";
    text += "script starting at line " + std::to_string(m_startLine) + " in " + m_documentUrl + " )";
    return text;
}

void ScriptInterpreter::Warning(const std::string& message) {
    m_host.LogWarning(message + LocationText());
}

void ScriptInterpreter::ContentMessage(const std::string& message) {
    m_host.LogContent(message + LocationText());
}

// --- Operators ---

bool ScriptInterpreter::StrictEquals(const ScriptValue& left, const ScriptValue& right) {
    if (left.IsNumber() && right.IsNumber()) {
        if (left.IsInteger() && right.IsInteger())
            return left.GetInteger() == right.GetInteger();
        return left.GetNumber() == right.GetNumber();
    }
    if (left.GetType() != right.GetType())
        return false;
    switch (left.GetType()) {
    case ScriptValue::Type::Undefined:
    case ScriptValue::Type::Null:
        return true;
    case ScriptValue::Type::Boolean:
        return left.GetBoolean() == right.GetBoolean();
    case ScriptValue::Type::String:
        return left.GetText() == right.GetText();
    case ScriptValue::Type::Object:
        return left.GetObject()->Equals(right);
    default:
        return false;
    }
}

bool ScriptInterpreter::LooseEquals(const ScriptValue& left, const ScriptValue& right) {
    using T = ScriptValue::Type;
    if (left.GetType() == right.GetType() || (left.IsNumber() && right.IsNumber()))
        return StrictEquals(left, right);
    bool leftEmpty = left.IsNull() || left.IsUndefined();
    bool rightEmpty = right.IsNull() || right.IsUndefined();
    if (leftEmpty || rightEmpty) {
        if (leftEmpty && rightEmpty)
            return true;
        // A node value without a node equals null (but not undefined).
        const ScriptValue& other = leftEmpty ? right : left;
        return other.IsObject() && other.GetObject()->Equals(leftEmpty ? left : right);
    }
    if (left.IsBoolean())
        return LooseEquals(left.ToNumber(), right);
    if (right.IsBoolean())
        return LooseEquals(left, right.ToNumber());
    if (left.IsNumber() && right.GetType() == T::String)
        return StrictEquals(left, right.ToNumber());
    if (left.GetType() == T::String && right.IsNumber())
        return StrictEquals(left.ToNumber(), right);
    if (left.IsObject() && !right.IsObject())
        return left.GetObject()->Equals(right) || LooseEquals(ToPrimitiveValue(left), right);
    if (right.IsObject() && !left.IsObject())
        return right.GetObject()->Equals(left) || LooseEquals(left, ToPrimitiveValue(right));
    return false;
}

ScriptValue ScriptInterpreter::BinaryOperation(int kind, const ScriptValue& left, const ScriptValue& right) {
    if (kind == K::Add || kind == K::Subtract || kind == K::Multiply || kind == K::Divide) {
        ScriptValue result;
        if (ScriptObjectBase* object = left.GetObject(); object && object->Arithmetic(*this, kind, right, false, result))
            return result;
        if (ScriptObjectBase* object = right.GetObject();
            object && left.IsNumber() && object->Arithmetic(*this, kind, left, true, result))
            return result;
    }
    switch (kind) {
    case K::Add: {
        if (left.IsNumber() && right.IsNumber())
            return NumberOfArithmetic(kind, left, right);
        ScriptValue a = ToPrimitiveValue(left);
        ScriptValue b = ToPrimitiveValue(right);
        if (a.IsString() || b.IsString()) {
            std::string text = a.ToString();
            text += b.ToString();
            CheckLength(static_cast<int64_t>(text.size()), "string length");
            return ScriptValue::String(std::move(text));
        }
        return NumberOfArithmetic(kind, a.ToNumber(), b.ToNumber());
    }
    case K::Subtract:
    case K::Multiply:
    case K::Divide:
    case K::Modulo:
        return NumberOfArithmetic(kind, left.ToNumber(), right.ToNumber());
    case K::ShiftLeft:
        return ScriptValue::Integer(static_cast<int32_t>(left.ToUint32() << (right.ToUint32() & 31)));
    case K::ShiftRight:
        return ScriptValue::Integer(left.ToInt32() >> (right.ToUint32() & 31));
    case K::UnsignedShiftRight:
        return ScriptValue::Integer(left.ToUint32() >> (right.ToUint32() & 31));
    case K::BitAnd:
        return ScriptValue::Integer(left.ToInt32() & right.ToInt32());
    case K::BitOr:
        return ScriptValue::Integer(left.ToInt32() | right.ToInt32());
    case K::BitXor:
        return ScriptValue::Integer(left.ToInt32() ^ right.ToInt32());
    case K::Equal:
        return ScriptValue::Boolean(LooseEquals(left, right));
    case K::NotEqual:
        return ScriptValue::Boolean(!LooseEquals(left, right));
    case K::StrictEqual:
        return ScriptValue::Boolean(StrictEquals(left, right));
    case K::StrictNotEqual:
        return ScriptValue::Boolean(!StrictEquals(left, right));
    case K::Less:
    case K::LessOrEqual:
    case K::Greater:
    case K::GreaterOrEqual: {
        ScriptValue a = ToPrimitiveValue(left, true);
        ScriptValue b = ToPrimitiveValue(right, true);
        if (a.IsString() && b.IsString()) {
            int c = a.GetText().compare(b.GetText());
            switch (kind) {
            case K::Less:
                return ScriptValue::Boolean(c < 0);
            case K::LessOrEqual:
                return ScriptValue::Boolean(c <= 0);
            case K::Greater:
                return ScriptValue::Boolean(c > 0);
            default:
                return ScriptValue::Boolean(c >= 0);
            }
        }
        double x = a.ToDouble();
        double y = b.ToDouble();
        switch (kind) {
        case K::Less:
            return ScriptValue::Boolean(x < y);
        case K::LessOrEqual:
            return ScriptValue::Boolean(x <= y);
        case K::Greater:
            return ScriptValue::Boolean(x > y);
        default:
            return ScriptValue::Boolean(x >= y);
        }
    }
    default:
        return ScriptValue();
    }
}

// --- Access ---

ScriptValue ScriptInterpreter::GetMemberOf(const ScriptValue& value, int code, const std::string& name) {
    switch (value.GetType()) {
    case ScriptValue::Type::Object:
        return value.GetObject()->GetMember(*this, code, name);
    case ScriptValue::Type::String:
        if (code == ScriptMember::Length)
            return ScriptValue::Integer(static_cast<int64_t>(value.GetText().size()));
        Warning("String does not have a member called " + name);
        return ScriptValue();
    default:
        Warning(value.GetClassName() + " does not have a member called " + name);
        return ScriptValue();
    }
}

ScriptValue ScriptInterpreter::GetIndexed(const ScriptValue& value, const ScriptValue& key) {
    // a["x"] is a.x: a missing member is reported as it is there.
    if (key.IsString())
        return GetMemberOf(value, LookupMemberCode(key.GetText()), key.GetText());
    if (value.IsString()) {
        const std::string& text = value.GetText();
        if (key.IsNumber()) {
            double d = key.GetNumber();
            if (d >= 0 && d < static_cast<double>(text.size()) && std::trunc(d) == d)
                return ScriptValue::String(std::string(1, text[static_cast<size_t>(d)]));
            return ScriptValue();
        }
        if (key.IsString() && key.GetText() == "length")
            return ScriptValue::Integer(static_cast<int64_t>(text.size()));
        return ScriptValue();
    }
    if (ScriptObjectBase* object = value.GetObject()) {
        std::string name = key.ToString();
        if (!object->HasMember(name))
            return ScriptValue();
        return object->GetMember(*this, LookupMemberCode(name), name);
    }
    return ScriptValue();
}

ScriptValue ScriptInterpreter::CallMethodOf(const ScriptValue& value, int code, const std::string& name,
                                            const ScriptArguments& arguments) {
    switch (value.GetType()) {
    case ScriptValue::Type::Object:
        return value.GetObject()->CallMethod(*this, code, name, arguments);
    case ScriptValue::Type::String:
        return CallScriptStringMethod(*this, value, code, name, arguments);
    case ScriptValue::Type::Integer:
    case ScriptValue::Type::Double:
        return CallScriptNumberMethod(*this, value, code, name, arguments);
    default:
        if (code == ScriptMethod::ToString && !value.IsUndefined() && !value.IsNull())
            return ScriptValue::String(value.ToString());
        Warning(value.GetClassName() + " does not have a method called " + name);
        return ScriptValue();
    }
}

ScriptValue ScriptInterpreter::ReadGlobal(int64_t index) {
    ScriptIdentifier& identifier = GetIdentifier(index);
    if (identifier.hasValue) {
        if (identifier.value.IsUndefined() && identifier.function)
            return ScriptValue::Object(new ScriptFunctionValue(index));
        return identifier.value;
    }
    if (identifier.function)
        return ScriptValue::Object(new ScriptFunctionValue(index));
    Warning(identifier.name + " is undefined");
    identifier.hasValue = true;
    return ScriptValue();
}

ScriptValue ScriptInterpreter::ReadPlace(ScriptPlace& place) {
    if (place.slot)
        return place.identifier >= 0 ? ReadGlobal(place.identifier) : *place.slot;
    if (!place.object)
        return ScriptValue();
    if (place.memberElement) {
        ScriptValue element;
        place.object->GetMemberElement(*this, place.code, *place.name, place.index, element);
        return element;
    }
    if (place.index >= 0)
        return place.object->GetElement(*this, place.index);
    return place.object->GetMember(*this, place.code, *place.name);
}

void ScriptInterpreter::WritePlace(ScriptPlace& place, const ScriptValue& value) {
    const ScriptObjectBase* container = place.object ? place.object : place.holder.GetObject();
    ScriptValue stored = value.IsObject() ? ScriptValueForStore(value, container) : value;
    _StorePlace(place, stored);
    WriteBackCopies(place);
}

void ScriptInterpreter::WriteBackCopies(ScriptPlace& place) {
    if (place.writeBack)
        WritePlace(place.writeBack->place, place.writeBack->value);
}

void ScriptInterpreter::_StorePlace(ScriptPlace& place, const ScriptValue& value) {
    if (place.slot) {
        ScriptIdentifier* global = place.identifier >= 0 ? &GetIdentifier(place.identifier) : nullptr;
        // A field variable keeps the type of its field: a number stays a number of its kind (an integer
        // field stays integer), a boolean a boolean, a text a text.
        if (global && global->fieldVariable && place.slot->IsNumber()) {
            const ScriptValue number = value.ToNumber();
            // An integer keeps its whole value until the field takes its low 32 bits.
            if (place.slot->IsInteger())
                *place.slot = number.IsInteger() ? number : ScriptValue::Integer(number.ToFieldInt32());
            else
                *place.slot = ScriptValue::Double(number.GetNumber());
        } else if (global && global->fieldVariable && place.slot->IsBoolean()) {
            *place.slot = ScriptValue::Boolean(value.ToBoolean());
        } else if (global && global->fieldVariable && place.slot->IsString()) {
            *place.slot = ScriptValue::String(value.ToString());
        } else if (global && global->fieldVariable && place.slot->IsObject()) {
            // A field's value takes what fits its type in place.
            ScriptValue held = *place.slot;
            *place.slot = held.GetObject()->AssignedFieldValue(*this, value);
        } else if (ScriptObjectBase* holder = global ? nullptr : place.holder.GetObject()) {
            *place.slot = holder->SlotValueForStore(value, *place.slot);
        } else {
            *place.slot = value;
        }
        if (global) {
            ScriptIdentifier& identifier = *global;
            identifier.hasValue = true;
            identifier.changed = true;
        }
        return;
    }
    if (!place.object)
        return;
    if (place.memberElement)
        place.object->SetMemberElement(*this, place.code, *place.name, place.index, value);
    else if (place.index >= 0)
        place.object->SetElement(*this, place.index, value);
    else
        place.object->SetMember(*this, place.code, *place.name, value);
}

ScriptValue ScriptInterpreter::CallNamed(int64_t index, int localSlot, bool insideWith, const ScriptExpressionList& arguments) {
    ScriptIdentifier& identifier = GetIdentifier(index);
    if (insideWith) {
        for (size_t i = m_withObjects.size(); i > m_frame->withBase; --i) {
            ScriptObjectBase* scope = m_withObjects[i - 1].GetObject();
            if (scope->HasMethod(identifier.name)) {
                ScriptValue holder = m_withObjects[i - 1];
                return scope->CallMethodByName(*this, identifier.name, ScriptArguments(*this, arguments));
            }
        }
    }
    if (localSlot >= 0) {
        ScriptValue callee = m_frame->locals[localSlot];
        ScriptValueList values;
        EvaluateAll(arguments, values);
        return CallFunctionValue(callee, values, m_globalObject, identifier.name);
    }
    bool holdsOther = identifier.hasValue && !identifier.value.IsUndefined();
    if (identifier.function && !(holdsOther && identifier.value.GetObject() &&
                                 identifier.value.GetObject()->GetTypeCode() == ScriptTypeCode::Function)) {
        const ScriptFunction& function = *identifier.function;
        ScriptValue thisValue = m_globalObject;
        // Few arguments need no list on the heap.
        constexpr size_t kInlineArguments = 6;
        if (arguments.size() <= kInlineArguments) {
            ScriptValue values[kInlineArguments];
            for (size_t i = 0; i < arguments.size(); ++i)
                values[i] = EvaluateArgument(*arguments[i], values, i);
            return Invoke(function, values, arguments.size(), thisValue);
        }
        ScriptValueList values;
        EvaluateAll(arguments, values);
        return Invoke(function, values, thisValue);
    }
    if (holdsOther && identifier.value.GetObject() &&
        identifier.value.GetObject()->GetTypeCode() == ScriptTypeCode::Function) {
        ScriptValue callee = identifier.value;
        ScriptValueList values;
        EvaluateAll(arguments, values);
        return CallFunctionValue(callee, values, m_globalObject, identifier.name);
    }
    ScriptValue result;
    if (CallGlobalFunction(identifier.name, ScriptArguments(*this, arguments), result))
        return result;
    ContentMessage("Unknown function: " + identifier.name + "()");
    return ScriptValue();
}

ScriptValue ScriptInterpreter::Construct(const std::string& className, int64_t index, const ScriptExpressionList& expressions,
                                         bool* byFunction) {
    ScriptArguments arguments(*this, expressions);
    if (className == "Object")
        return ScriptValue::Object(new ScriptGenericObject());
    if (className == "Date")
        return ConstructScriptDate(*this, arguments);
    if (className == "Array") {
        ScriptValue result;
        CallGlobalFunction("Array", arguments, result);
        return result;
    }
    if (IsErrorKindName(className))
        return MakeScriptErrorValue(className, arguments);
    if (className == "String" || className == "SFString")
        return ScriptValue::String(arguments.Count() ? arguments.Evaluate(0).ToString() : std::string());
    // SFBool takes a boolean only; the number classes take any value. Without an argument none builds anything.
    if (className == "SFBool") {
        const ScriptValue first = arguments.Count() ? arguments.Evaluate(0) : ScriptValue();
        return first.IsBoolean() ? first : ScriptValue();
    }
    if (className == "SFInt32")
        return arguments.Count() ? ScriptValue::Integer(arguments.Evaluate(0).ToFieldInt32()) : ScriptValue();
    if (className == "SFFloat") {
        if (!arguments.Count())
            return ScriptValue();
        return ScriptValue::Double(static_cast<double>(static_cast<float>(arguments.Evaluate(0).ToDouble())));
    }
    if (className == "SFDouble" || className == "SFTime")
        return arguments.Count() ? ScriptValue::Double(arguments.Evaluate(0).ToDouble()) : ScriptValue();
    ScriptValue constructed;
    if (ConstructScriptFieldValue(*this, className, arguments, constructed) ||
        m_host.Construct(*this, className, arguments, constructed))
        return constructed;
    if (byFunction)
        *byFunction = true;
    return ConstructByFunction(className, index, expressions);
}

ScriptValue ScriptInterpreter::ConstructByFunction(const std::string& className, int64_t index,
                                                   const ScriptExpressionList& expressions) {
    ScriptIdentifier& identifier = GetIdentifier(index);
    if (identifier.function) {
        const ScriptFunction& function = *identifier.function;
        ScriptValue object = ScriptValue::Object(new ScriptGenericObject());
        constexpr size_t kInlineArguments = 6;
        ScriptValue result;
        if (expressions.size() <= kInlineArguments) {
            ScriptValue values[kInlineArguments];
            for (size_t i = 0; i < expressions.size(); ++i)
                values[i] = EvaluateArgument(*expressions[i], values, i);
            result = Invoke(function, values, expressions.size(), object);
        } else {
            ScriptValueList values;
            EvaluateAll(expressions, values);
            result = Invoke(function, values, object);
        }
        return result.IsObject() ? result : object;
    }
    Warning("ScriptObjectConstructExpression::Evaluate() : Unable to create object " + className);
    return ScriptValue();
}

} // namespace core
