#pragma once

#include <memory>
#include <string>
#include <vector>

#include "script/ecma/ScriptHost.h"
#include "script/ecma/ScriptInterpreter.h"
#include "script/ecma/ScriptParser.h"
#include "script/ecma/ScriptTree.h"

namespace core {

// Collects what a script prints and reports.
class ScriptTestHost : public ScriptHost {
public:
    void LogWarning(const std::string& message) override { lines.push_back("WARNING: " + message); }
    void LogContent(const std::string& message) override { lines.push_back("CONTENT: " + message); }
    void Log(const std::string& message) override { lines.push_back(message); }
    void Print(const std::string& line) override { lines.push_back(line); }

    std::vector<std::string> lines;
};

// Parses and runs a script; the result is every printed and reported line, joined by " | ".
struct ScriptRun {
    explicit ScriptRun(ScriptLimits limits = ScriptLimits()) : engine(host, limits) {
        engine.SetDocumentUrl("test.wrl");
    }

    bool Load(const std::string& source, uint32_t firstLine = 1) {
        ScriptParser parser(engine, source, firstLine);
        std::unique_ptr<ScriptStatementBlock> program = parser.Parse("", "");
        if (!program)
            return false;
        return engine.RunProgram(std::move(program));
    }

    std::string Output() const {
        std::string text;
        for (const std::string& line : host.lines) {
            if (!text.empty())
                text += " | ";
            text += line;
        }
        return text;
    }

    ScriptTestHost host;
    ScriptInterpreter engine;
};

inline std::string RunScriptSnippet(const std::string& source) {
    ScriptRun run;
    run.Load(source);
    return run.Output();
}

} // namespace core
