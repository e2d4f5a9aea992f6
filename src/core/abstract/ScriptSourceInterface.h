#pragma once

#include <string>

namespace core {

// One script source a scene gives a Script node, with the engine chosen for it. The scene readers
// only choose and record; fetching and running belong to the script engines.
struct ScriptSource {
    // Unsupported: text in a script language no engine here runs ("castlescript:..."), kept as written
    // and never fetched or run.
    enum Engine { OwnInterpreter, V8, Java, Unsupported };
    Engine engine = OwnInterpreter;
    // Source text after its scheme, or a URL (Java code is recorded by URL and never fetched here).
    bool isInline = false;
    std::string text;
    int line = 1;
    // The file being read, named for messages.
    std::string fileName;
    // The folder URL of the scene that names the source: a relative file name is fetched against it.
    std::string baseUrl;
    // The first source of one list (a url field, an element's text): a list stops at the first source
    // that loads, except that V8 files each get an engine of their own.
    bool startsList = false;
    // Text written inline in a classic-encoding url: from version 3 on its inputOnly fields name their
    // handler functions only and get no variable.
    bool inputsHaveNoVariable = false;
};

// Implemented by Script nodes: receives the sources in the order they are to be tried.
class ScriptSourceInterface {
public:
    virtual ~ScriptSourceInterface();
    virtual void AddScriptSource(const ScriptSource& source) = 0;
};

} // namespace core
