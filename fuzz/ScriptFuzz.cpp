// Script text comes from world files anyone can write: parsing and running it must end, with a message
// at worst, for any input.
#include "script/ecma/ScriptHost.h"
#include "script/ecma/ScriptInterpreter.h"
#include "script/ecma/ScriptParser.h"
#include "script/ecma/ScriptTree.h"

#include <cstdint>
#include <string>

using namespace core;

namespace {

class FuzzScriptHost : public ScriptHost {
public:
    void LogWarning(const std::string&) override {}
    void LogContent(const std::string&) override {}
    void Log(const std::string&) override {}
    void Print(const std::string&) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    FuzzScriptHost host;
    ScriptLimits limits;
    limits.maxRunSeconds = 0.05;
    limits.maxCallDepth = 64;
    limits.maxLength = 1 << 16;
    ScriptInterpreter engine(host, limits);
    ScriptParser parser(engine, text, 1);
    std::unique_ptr<ScriptStatementBlock> program = parser.Parse("fuzz", "fuzz.wrl");
    if (!program)
        return 0;
    engine.RunProgram(std::move(program));
    engine.CallFunction("initialize", {});
    engine.CallFunction("f", {ScriptValue::Integer(1), ScriptValue::String("a")});
    return 0;
}
