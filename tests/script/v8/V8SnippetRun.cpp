#include "V8SnippetRun.h"

#include "core/module/OScriptBase.h"
#include "core/module/ScriptEngineFactory.h"
#include "script/v8/V8ScriptEngine.h"
#include "support/NodeTestEnv.h"

namespace core {

std::string RunV8Snippet(const std::string& source) {
    // Locals go in reverse order, so the engine pointer is released before the node, context and
    // registry it was built on.
    Registry registry;
    testsupport::FreeStandingContext context(&registry);
    SPtr<NodeBase> node(new testsupport::StandInNode(&context, 181));
    V8ScriptLimits limits;
    limits.maxRunSeconds = 2;
    SPtr<OScriptBase> engine(CreateV8ScriptEngine(node.Get(), source, 1, "test.wrl", {}, limits));
    std::string log = registry.TakeLogText();
    std::string text;
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        if (end == std::string::npos)
            end = log.size();
        std::string line = log.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Leading empty lines vanish, later ones keep their separator: "a\n\nb\n" becomes "a |  |
        // b".
        if (!text.empty())
            text += " | ";
        text += line;
        start = end + 1;
    }
    return text;
}

} // namespace core

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>

namespace core {

namespace {

#include "V8SnippetDifferences.inc"

} // namespace

void ExpectSameInV8(const std::string& source, const std::string& ownOutput) {
    const std::string v8Output = RunV8Snippet(source);
    if (v8Output == ownOutput)
        return;
    // With the variable set, a mismatch is appended to the file and the test does not fail, listed
    // or not.
    if (const char* path = std::getenv("KELVRA_V8_SNIPPET_DIFFS")) {
        std::ofstream(path, std::ios::app) << source << "\n\t" << ownOutput << "\n\t" << v8Output << "\n";
        return;
    }
    // The key is the exact source text, so editing a listed snippet takes it off the list.
    static const std::set<std::string> differences(std::begin(kV8SnippetDifferences), std::end(kV8SnippetDifferences));
    if (!differences.count(source))
        ADD_FAILURE() << "V8 answers differently: " << source << "\n  own: " << ownOutput << "\n  V8:  " << v8Output;
}

} // namespace core
