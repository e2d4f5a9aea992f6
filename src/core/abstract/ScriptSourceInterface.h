#pragma once

#include <string>

namespace core {

// One script source a scene gives a Script node, with the engine chosen for it. The scene readers
// only choose and record; fetching and running belong to the script engines.
struct ScriptSource {
    enum Engine { OwnInterpreter, V8, Java };
    Engine engine = OwnInterpreter;
    // Source text after its scheme, or a URL (Java code is recorded by URL and never fetched here).
    bool isInline = false;
    std::string text;
    int line = 1;
    std::string fileName;
};

// Implemented by Script nodes: receives the sources in the order they are to be tried.
class ScriptSourceInterface {
public:
    virtual ~ScriptSourceInterface();
    virtual void AddScriptSource(const ScriptSource& source) = 0;
};

} // namespace core
