#pragma once

#include <chrono>
#include <functional>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "script/ecma/ScriptHost.h"
#include "script/ecma/ScriptObjectBase.h"
#include "script/ecma/ScriptValue.h"

namespace core {

class ScriptFunction;
class ScriptStatementBlock;
class ScriptExpression;
struct ScriptPlace;
using ScriptExpressionList = std::vector<std::unique_ptr<ScriptExpression>>;

// A value thrown by a script; try statements catch it.
struct ScriptThrow {
    ScriptValue value;
};

// Ends the running script at once (a limit was reached); no try statement catches it.
struct ScriptAbort {
    std::string message;
};

// One name of the script: a global variable, a declared function, or both.
struct ScriptIdentifier {
    std::string name;
    ScriptValue value;
    bool hasValue = false;
    bool changed = false;
    // A field variable whose name a function should not take (input-only fields are named by their handlers).
    bool fieldName = false;
    // A field's variable: a number assigned to it takes the kind of number it holds.
    bool fieldVariable = false;
    std::unique_ptr<ScriptFunction> function;
};

// The engine of one script: its names, its program and the state of the running calls.
class ScriptInterpreter {
public:
    ScriptInterpreter(ScriptHost& host, ScriptLimits limits = ScriptLimits());
    ~ScriptInterpreter();
    ScriptInterpreter(const ScriptInterpreter&) = delete;
    ScriptInterpreter& operator=(const ScriptInterpreter&) = delete;

    ScriptHost& GetHost() { return m_host; }
    const ScriptLimits& GetLimits() const { return m_limits; }
    void SetStartLine(uint32_t line) { m_startLine = line; }
    void SetDocumentUrl(std::string url) { m_documentUrl = std::move(url); }

    // --- Names ---
    int64_t FindIdentifier(const std::string& name) const;
    int64_t AddIdentifier(const std::string& name);
    size_t GetIdentifierCount() const { return m_identifiers.size(); }
    ScriptIdentifier& GetIdentifier(int64_t index) { return *m_identifiers[static_cast<size_t>(index)]; }
    // A declared function becomes its name's function; a later declaration replaces an earlier one.
    void InstallFunction(std::unique_ptr<ScriptFunction> function);
    // The objects built-in names stand for (Math, String, NaN ...), whatever the script declares.
    bool MakeBuiltin(const std::string& name, int& kind, ScriptValue& value);
    const ScriptFunction* GetFunction(const std::string& name) const;
    // Global variables: reading one that holds nothing warns once.
    bool GetGlobal(const std::string& name, ScriptValue& value) const;
    void SetGlobal(const std::string& name, const ScriptValue& value);

    // --- Running ---
    // Runs the top-level statements; false when an exception escaped or a limit stopped the script.
    bool RunProgram(std::unique_ptr<ScriptStatementBlock> program);
    // Calls a declared function with argument values; false when there is none or it failed. An exception
    // nothing caught is logged after `uncaughtText`.
    bool CallFunction(const std::string& name, const ScriptValueList& arguments, ScriptValue* result = nullptr,
                      const char* uncaughtText = "Unhandeled exception caught: ");
    // Whether the script's code is running (a call out of it may come back here).
    bool IsRunning() const { return m_runDepth > 0; }
    // Whether a limit stopped the last run (as opposed to an exception the script threw).
    bool WasStopped() const { return m_stopped; }
    void ClearChangedMarks();
    // A caught exception left the calls it unwound: no stop report names them.
    void ForgetStopLocation() { m_stopLocation.clear(); }
    void MarkChanged(int64_t identifier) {
        if (identifier >= 0)
            m_identifiers[static_cast<size_t>(identifier)]->changed = true;
    }

    // --- Reports ---
    void Warning(const std::string& message);
    void ContentMessage(const std::string& message);
    void Print(const std::string& line) { m_host.Print(line); }
    void PrintText(const std::string& text) { m_host.PrintText(text); }
    std::string LocationText() const;

    // --- Services of the tree ---
    struct Frame {
        const ScriptFunction* function = nullptr;
        ScriptValue* locals = nullptr;
        ScriptValue thisValue;
        size_t withBase = 0;
    };
    Frame& CurrentFrame() { return *m_frame; }
    // The local slots of the running function (null at top level).
    ScriptValue* Locals() const { return m_locals; }
    ScriptValueList& WithObjects() { return m_withObjects; }
    ScriptValue& ReturnValue() { return m_returnValue; }
    // Counts work (a loop turn, a call, or `work` units of a costly operation) and stops a script that
    // runs too long or takes too much memory.
    void Tick(uint32_t work = 1) {
        m_ticks += work;
        if (m_ticks >= m_ticksPerCheck)
            _CheckClock();
    }
    // The interpreter running on this thread, innermost first; null outside scripts.
    static ScriptInterpreter* Running();
    // Calls a function value or a declared function with values already evaluated.
    ScriptValue CallFunctionValue(const ScriptValue& callee, ScriptValueList& arguments,
                                  const ScriptValue& thisValue, const std::string& nameForReport);
    ScriptValue Invoke(const ScriptFunction& function, ScriptValueList& arguments, ScriptValue& thisValue) {
        return Invoke(function, arguments.data(), arguments.size(), thisValue);
    }
    // The arguments are moved into the call's parameters.
    ScriptValue Invoke(const ScriptFunction& function, ScriptValue* arguments, size_t count, ScriptValue& thisValue);
    // One argument of a call to a script function (a variable that shares its object is made its own first).
    ScriptValue EvaluateArgument(const ScriptExpression& expression, const ScriptValue* earlier = nullptr,
                                 size_t earlierCount = 0);
    // `s += t` on the slot: appends in place when the slot's text is held only by the slot and `old`.
    bool AppendToText(ScriptValue& slot, ScriptValue& old, const ScriptValue& right);
    // The global object, `this` at top level.
    const ScriptValue& GetGlobalObject() const { return m_globalObject; }
    // Refuses lengths a script may not reach (negative or beyond the limit).
    void CheckLength(int64_t length, const char* what);
    // A text the host hands the running script: one longer than the script's string limit throws a
    // RangeError in it instead.
    static ScriptValue HostText(std::string text);
    // --- Operators and access, shared by the tree ---
    ScriptValue BinaryOperation(int kind, const ScriptValue& left, const ScriptValue& right);
    bool LooseEquals(const ScriptValue& left, const ScriptValue& right);
    static bool StrictEquals(const ScriptValue& left, const ScriptValue& right);
    ScriptValue GetMemberOf(const ScriptValue& value, int code, const std::string& name);
    ScriptValue GetIndexed(const ScriptValue& value, const ScriptValue& key);
    ScriptValue CallMethodOf(const ScriptValue& value, int code, const std::string& name, const ScriptArguments& arguments);
    ScriptValue ReadGlobal(int64_t identifier);
    // Whether the script gave the global a value or a function.
    bool IsGlobalBound(int64_t identifier) const {
        const ScriptIdentifier& global = *m_identifiers[static_cast<size_t>(identifier)];
        return global.hasValue || global.function;
    }
    ScriptValue ReadPlace(ScriptPlace& place);
    // Writes the value and, for a place inside a copy of a member, stores the changed copy back.
    void WritePlace(ScriptPlace& place, const ScriptValue& value);
    // Stores the copies that a place lies inside back where they were read.
    void WriteBackCopies(ScriptPlace& place);
    ScriptValue CallNamed(int64_t identifier, int localSlot, bool insideWith, const ScriptExpressionList& arguments);
    // `byFunction` is set when no built-in class has the name, so a script function constructs.
    ScriptValue Construct(const std::string& className, int64_t identifier, const ScriptExpressionList& arguments,
                          bool* byFunction = nullptr);
    ScriptValue ConstructByFunction(const std::string& className, int64_t identifier,
                                    const ScriptExpressionList& arguments);
    bool CallGlobalFunction(const std::string& name, const ScriptArguments& arguments, ScriptValue& result);
    void EvaluateAll(const ScriptExpressionList& expressions, ScriptValueList& values);

    // Throws a new error object of that kind.
    [[noreturn]] void ThrowError(const std::string& name, const std::string& message);

private:
    void _StorePlace(ScriptPlace& place, const ScriptValue& value);
    static constexpr uint32_t kMaxTicksPerClockCheck = 4096;
    bool _Run(const std::function<void()>& body, const char* uncaughtText = "Unhandeled exception caught: ");
    void _CheckClock();

    ScriptHost& m_host;
    ScriptLimits m_limits;
    uint32_t m_startLine = 1;
    std::string m_documentUrl;
    std::vector<std::unique_ptr<ScriptIdentifier>> m_identifiers;
    std::unordered_map<std::string, int64_t> m_names;
    std::vector<std::unique_ptr<ScriptStatementBlock>> m_programs;

    Frame m_topFrame;
    Frame* m_frame = &m_topFrame;
    ScriptValue* m_locals = nullptr;
    int m_callDepth = 0;
    int m_runDepth = 0;
    bool m_stopped = false;
    // Whether script functions share their object arguments with the caller (compatibility 2.3 and on).
    bool m_shareArguments = true;
    // Where the innermost call was when a stop unwound the calls.
    std::string m_stopLocation;
    ScriptValueList m_withObjects;
    ScriptValue m_returnValue;
    ScriptValue m_globalObject;
    uint32_t m_ticks = 0;
    // Adapts so that the clock is read about every millisecond, whatever a tick costs.
    uint32_t m_ticksPerCheck = 1;
    std::chrono::steady_clock::time_point m_runStart;
    std::chrono::steady_clock::time_point m_lastCheck;
    std::chrono::steady_clock::time_point m_lastMemoryCheck;
    // Heap bytes in use when the outermost run began.
    int64_t m_memoryAtStart = 0;

    friend class ScriptCallGuard;
};

} // namespace core
