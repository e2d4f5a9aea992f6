#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include <v8.h>

#include "script/v8/V8FieldObjects.h"
#include "script/v8/V8ScriptEngine.h"

namespace core {

class V8EngineWrapper;

// The class slots: the field type codes, then the host classes.
inline constexpr size_t kClassSlots = 72;

// The isolate the Script nodes of one thread share, each engine in a context of its own. It holds what all
// contexts have in common: the allocator, the class templates and the template of the global object. An
// isolate starts in milliseconds and takes about a megabyte, a context a fraction of both, so a world of a
// thousand scripts pays once. Engines with other heap limits get another isolate.
class V8ScriptIsolate {
public:
    // The isolate of the calling thread for scripts with these heap limits, made on first use; it lives while
    // an engine or the thread holds it.
    static std::shared_ptr<V8ScriptIsolate> ForThisThread(const V8ScriptLimits& limits);
    // The host of an isolate made here.
    static V8ScriptIsolate* Of(v8::Isolate* isolate);

    ~V8ScriptIsolate();
    V8ScriptIsolate(const V8ScriptIsolate&) = delete;
    V8ScriptIsolate& operator=(const V8ScriptIsolate&) = delete;

    v8::Isolate* GetIsolate() const { return m_isolate; }
    size_t HeapMegabytes() const { return m_heapMegabytes; }

    // The template of every script's global object, built with the classes on the first call. The engine
    // only lends its install calls; nothing in the template refers to it.
    v8::Local<v8::ObjectTemplate> GlobalTemplate(V8EngineWrapper& builder);

    void SetClassTemplate(int typeCode, v8::Local<v8::FunctionTemplate> classTemplate);
    v8::Local<v8::FunctionTemplate> GetClassTemplate(int typeCode) const;
    // The template of the class's objects, kept beside the class: objects are made per call.
    v8::Local<v8::ObjectTemplate> GetInstanceTemplate(int typeCode) const;
    V8ClassData* GetClassData(int typeCode) { return &m_classData[static_cast<size_t>(typeCode) % kClassSlots]; }
    // The data value of callbacks shared by all contexts.
    v8::Local<v8::External> GetData() const { return m_data.Get(m_isolate); }
    // Keeps a global whose value (a class's constructor or an instance of an object template) is made in a
    // context only when its script first reads it: most scripts touch a few of the classes.
    void SetLazyGlobal(v8::Local<v8::ObjectTemplate> global, const char* name, v8::Local<v8::Data> value);
    // Puts the kept globals on a new context's global object, after its field variables: a script that
    // walks its globals sees print, its fields, gc, the host objects and then the classes.
    void InstallLazyGlobals(v8::Local<v8::Context> context, v8::Local<v8::Object> global);

    // Each context made on the isolate, held weakly: it takes its share of the heap until the collector has
    // taken it, which may be well after its engine has gone.
    void AddContext(v8::Local<v8::Context> context);
    // The scripts running now, innermost last.
    void EnterScript(V8EngineWrapper* engine);
    void LeaveScript();
    V8EngineWrapper* Running() const { return m_running.empty() ? nullptr : m_running.back(); }
    // A record whose freeing may let go of nodes, and with a node a Script's engine on this very isolate:
    // the collector cannot have that inside its weak callbacks, so it is freed once no script runs.
    void ReleaseLater(V8ObjectRecord* record) { m_released.push_back(record); }
    void FreeReleasedRecords();
    bool IsRunning(const V8EngineWrapper* engine) const;
    uint64_t FullCollections() const { return m_fullCollections; }

private:
    V8ScriptIsolate(size_t heapMegabytes, size_t ceilingMegabytes);
    // Stops the script running now, if any, when the heap has passed the cap.
    void _StopRunningScript();
    void _NoteCeiling(size_t used, size_t limit);
    // The heap the scripts may hold together: the cap and an allowance per context.
    size_t _ScriptsShare() const;
    // V8's limit for the contexts there are: the ceiling's margin above the scripts' share.
    size_t _LimitForContexts() const;
    static void _AfterCollection(v8::Isolate* isolate, v8::GCType type, v8::GCCallbackFlags flags, void* data);
    void _AfterScavenge(size_t used);
    static void _CollectInFull(v8::Isolate* isolate, void* data);
    static size_t _NearHeapLimit(void* data, size_t currentLimit, size_t initialLimit);
    struct HeldContext {
        V8ScriptIsolate* host;
        v8::Global<v8::Context> context;
    };
    static void _ContextCollected(const v8::WeakCallbackInfo<HeldContext>& info);
    static void _LazyGlobal(v8::Local<v8::Name> name, const v8::PropertyCallbackInfo<v8::Value>& info);

    size_t m_heapMegabytes;
    size_t m_ceilingBytes;
    size_t m_initialLimit = 0;
    // The full collections so far, the heap the last one left, and whether one is asked for (and when).
    uint64_t m_fullCollections = 0;
    uint64_t m_fullCollectionsWhenAsked = 0;
    size_t m_usedAfterFullCollection = 0;
    bool m_fullCollectionAsked = false;
    // How many times over the margin past the share has doubled.
    unsigned m_collectionsAskedInVain = 0;
    std::unique_ptr<v8::ArrayBuffer::Allocator> m_allocator;
    v8::Isolate* m_isolate = nullptr;
    v8::Global<v8::External> m_data;
    v8::Global<v8::ObjectTemplate> m_global;
    std::array<v8::Global<v8::FunctionTemplate>, kClassSlots> m_classes;
    std::array<v8::Global<v8::ObjectTemplate>, kClassSlots> m_instances;
    std::array<V8ClassData, kClassSlots> m_classData{};
    struct LazyGlobal {
        std::string name;
        v8::Global<v8::Data> value;
    };
    std::vector<LazyGlobal> m_lazyGlobals;
    std::vector<V8EngineWrapper*> m_running;
    // The end of the stack each running script may use, innermost last.
    std::vector<uintptr_t> m_stackLimits;
    std::vector<V8ObjectRecord*> m_released;
    std::unordered_set<HeldContext*> m_contexts;
    // The log says once, through the next script that runs, that the scripts' heap nears V8's own limit;
    // once it is well below again, a later approach is said again.
    enum class CeilingNote : uint8_t { Quiet, Due, Said };
    CeilingNote m_ceilingNote = CeilingNote::Quiet;
    std::string m_ceilingText;
};

} // namespace core
