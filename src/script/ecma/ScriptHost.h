#pragma once

#include <cstdint>
#include <string>

namespace core {

class NodeBase;
class ScriptArguments;
class ScriptInterpreter;
class ScriptValue;

// Where the interpreter's messages and printed lines go, and the settings it obeys. The Script node
// gives one backed by the browser's log and settings; tests give their own.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    // A line with the "WARNING: " prefix added by the log.
    virtual void LogWarning(const std::string& message) = 0;
    // A content message, written only while content warnings are on.
    virtual void LogContent(const std::string& message) = 0;
    // A plain line of the log (uncaught exceptions).
    virtual void Log(const std::string& message) = 0;
    // A line a script printed.
    virtual void Print(const std::string& line) = 0;
    // Text a script printed that continues the current line (Browser.print).
    virtual void PrintText(const std::string& text) { Print(text); }
    // As the scene keeps it, a float: versions are compared with float constants, so "2.3" is 2.3.
    virtual float GetCompatibilityVersion() const { return 99999.99f; }
    // The Script node whose script runs here; none for a host outside the scene.
    virtual NodeBase* GetScriptNode() const { return nullptr; }
    // `new` of a class the host adds (SFNode from scene text ...); false when it has none of that name.
    virtual bool Construct(ScriptInterpreter& /*interpreter*/, const std::string& /*className*/,
                           const ScriptArguments& /*arguments*/, ScriptValue& /*result*/) {
        return false;
    }
};

// Bounds on what one script may do; the Script node fills them from the settings.
struct ScriptLimits {
    // Nested script function calls; the native stack left stops deeper recursion before this count.
    int maxCallDepth = 100000;
    // Wall time of one entry into the script (top level, one event, one call), in seconds.
    double maxRunSeconds = 5.0;
    // Elements of one array and bytes of one string.
    int64_t maxLength = 16 * 1024 * 1024;
    // Memory one entry into the script may take (its growth of the heap while it runs).
    int64_t maxMemoryBytes = int64_t(512) << 20;
};

} // namespace core
