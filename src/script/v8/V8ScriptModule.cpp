#include "script/v8/V8ScriptEngine.h"

#include <mutex>

#include "services/Registry.h"
#include "services/util/DynamicLibrary.h"
#include "services/util/LibraryFunctions.h"

namespace core {

namespace {

struct V8ScriptLibrary {
    CreateV8ScriptEngineFunction create = nullptr;
    std::string error;
};

// Opened once for the process and never closed: the engines it makes live in its code.
const V8ScriptLibrary& OpenV8ScriptLibrary() {
    static const V8ScriptLibrary library = [] {
        V8ScriptLibrary opened;
        LibraryFunctions library(EngineLibraryFolder() + "/" + kV8ScriptLibrary);
        library.Bind(opened.create, kV8ScriptEngineEntry);
        if (!opened.create)
            opened.error = "V8 scripts cannot run: " + library.GetError();
        return opened;
    }();
    return library;
}

} // namespace

OScriptBase* OpenV8ScriptEngine(Registry* registry, NodeBase* scriptNode, const std::string& source, int startLine,
                                const std::string& sceneUrl, const std::vector<ScriptEngineField>& fields,
                                const V8ScriptLimits& limits) {
    const V8ScriptLibrary& library = OpenV8ScriptLibrary();
    if (!library.create) {
        static std::once_flag reported;
        std::call_once(reported, [&] {
            if (registry)
                registry->LogError(library.error);
        });
        return nullptr;
    }
    return library.create(scriptNode, source, startLine, sceneUrl, fields, limits);
}

} // namespace core
