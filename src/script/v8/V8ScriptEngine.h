#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace core {

class NodeBase;
class OScriptBase;
class Registry;
struct ScriptEngineField;

// Bounds every V8 script runs within: one entry into a script (top level, one event, one call; the time
// of other scripts' calls it waits on is not its own) and the heap the scripts of its isolate share (the
// cap, plus an allowance per script). The script that passes either is stopped with a message and stays
// stopped; the other scripts go on. Their array buffers hold up to twice the cap; an allocation past it
// throws a RangeError in the script.
struct V8ScriptLimits {
    double maxRunSeconds = 5.0;
    size_t maxHeapMegabytes = 64;
    // V8's own limit lies this far above the cap and the contexts' allowances; 0 is a quarter of the
    // machine's memory, at least 1024 MB. Near its limit V8 collects ever more often, which a world of many
    // contexts would reach long before its scripts allocate anything; the cap is checked after each full
    // collection instead, and after each collection of the young objects that finds the heap well past it
    // (a full one then follows soon), and V8's limit only stops what those checks could not see in time.
    size_t heapCeilingMegabytes = 0;
};

// The limits the settings ask for ("config/script/maxRunMilliseconds", "config/script/maxHeapMegabytes").
V8ScriptLimits V8ScriptLimitsFromSettings(Registry* registry);

// A V8 engine for the Script node with the source text run at its top level, owned by the caller; null
// when the text does not compile or its top level fails. The fields hold their values before the top level
// runs. The text's first line is the scene file's line startLine; sceneUrl names the scene in messages.
OScriptBase* CreateV8ScriptEngine(NodeBase* scriptNode, const std::string& source, int startLine,
                                  const std::string& sceneUrl, const std::vector<ScriptEngineField>& fields,
                                  const V8ScriptLimits& limits);

// V8 lives in a library of its own beside the engine, opened with the first V8 script, so that a world
// without one never loads it. The library's entry point makes what CreateV8ScriptEngine makes.
constexpr const char* kV8ScriptLibrary = "libKelvraV8.so";
constexpr const char* kV8ScriptEngineEntry = "KelvraCreateV8ScriptEngine";
using CreateV8ScriptEngineFunction = OScriptBase* (*)(NodeBase* scriptNode, const std::string& source, int startLine,
                                                      const std::string& sceneUrl,
                                                      const std::vector<ScriptEngineField>& fields,
                                                      const V8ScriptLimits& limits);

// CreateV8ScriptEngine through the library, opened on the first call; null with an error logged (once)
// when the library cannot be opened.
OScriptBase* OpenV8ScriptEngine(Registry* registry, NodeBase* scriptNode, const std::string& source, int startLine,
                                const std::string& sceneUrl, const std::vector<ScriptEngineField>& fields,
                                const V8ScriptLimits& limits);

// The native records of the engine's script objects not yet collected: each is freed by its object's weak
// callback. Zero for an engine of another kind.
size_t V8LiveObjectRecords(OScriptBase* engine);

// The full collections of the heap the engine's isolate has run so far. Zero for an engine of another kind.
uint64_t V8FullCollections(OScriptBase* engine);

} // namespace core

extern "C" core::OScriptBase* KelvraCreateV8ScriptEngine(core::NodeBase* scriptNode, const std::string& source,
                                                         int startLine, const std::string& sceneUrl,
                                                         const std::vector<core::ScriptEngineField>& fields,
                                                         const core::V8ScriptLimits& limits);
