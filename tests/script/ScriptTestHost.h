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
    void LogWarning(const std::string& message) override { _Line("WARNING: " + message); }
    void LogContent(const std::string& message) override { _Line("CONTENT: " + message); }
    void Log(const std::string& message) override { _Line(message); }
    void Print(const std::string& line) override { _Line(line); }
    // Text without a line end continues the open line, as a console shows it.
    void PrintText(const std::string& text) override {
        if (m_lineOpen)
            lines.back() += text;
        else
            lines.push_back(text);
        m_lineOpen = true;
    }
    float GetCompatibilityVersion() const override { return compatibilityVersion; }

    std::vector<std::string> lines;
    float compatibilityVersion = 99999.99f;

private:
    void _Line(const std::string& line) {
        if (m_lineOpen)
            lines.back() += line;
        else
            lines.push_back(line);
        m_lineOpen = false;
    }
    bool m_lineOpen = false;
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

inline std::string RunScriptSnippet(const std::string& source, float compatibilityVersion = 99999.99f) {
    ScriptRun run;
    run.host.compatibilityVersion = compatibilityVersion;
    run.Load(source);
    return run.Output();
}

} // namespace core
