#pragma once

#include <string>

#include "script/ecma/ScriptObjectBase.h"

namespace core {

// A date: one instant in milliseconds since 1970 (UTC); NaN for an invalid date. It computes and
// compares by that number, and prints in the ISO-like texts of the browser.
class ScriptDate : public ScriptObjectBase {
public:
    explicit ScriptDate(double time) : m_time(time) {}

    int GetTypeCode() const override { return ScriptTypeCode::Date; }
    std::string GetClassName() const override { return "Date"; }
    std::string ToString() const override;
    ScriptValue ToNumber() const override;
    bool ComparesAsNumber() const override { return true; }
    ScriptObjectBase* CopyForChange() const override { return new ScriptDate(*this); }
    bool IsValueLike() const override { return true; }
    bool HoldsSameContent(const ScriptValue& other) const override;
    bool HasMethod(const std::string& name) const override;
    ScriptValue CallMethod(ScriptInterpreter& interpreter, int code, const std::string& name,
                           const ScriptArguments& arguments) override;

    double GetTime() const { return m_time; }
    static double Now();
    // Date.parse: the texts dates print, with or without a zone; NaN when no date can be read.
    static double Parse(const std::string& text);
    // Milliseconds of the date given by up to seven fields (year, month ...), local time or UTC.
    static double FromFields(ScriptInterpreter& interpreter, const ScriptArguments& arguments, bool utc);

private:
    double m_time;
};

// The global Date: Date.parse, Date.UTC, new Date(...), and Date() as the current time's text.
class ScriptDateType : public ScriptObjectBase {
public:
    int GetTypeCode() const override { return ScriptTypeCode::DateType; }
    std::string GetClassName() const override { return "Date"; }
    std::string ToString() const override { return "[Date]"; }
    ScriptValue GetMember(ScriptInterpreter& interpreter, int code, const std::string& name) override;
    bool HasMethod(const std::string& name) const override { return name == "parse" || name == "UTC"; }
    ScriptValue CallMethod(ScriptInterpreter& interpreter, int code, const std::string& name,
                           const ScriptArguments& arguments) override;
    bool CallAsFunction(ScriptInterpreter& interpreter, const ScriptArguments& arguments, ScriptValue& result) override;
    bool Equals(const ScriptValue& other) const override {
        return other.GetObject() && other.GetObject()->GetTypeCode() == ScriptTypeCode::DateType;
    }
};

// new Date(...).
ScriptValue ConstructScriptDate(ScriptInterpreter& interpreter, const ScriptArguments& arguments);

} // namespace core
