#include "script/v8/V8ScriptIsolate.h"

#include <algorithm>
#include <map>

#include "script/ecma/ScriptStack.h"
#include "script/v8/ArrayBufferAllocator.h"
#include "script/v8/V8EngineWrapper.h"
#include "script/v8/V8FieldObjects.h"
#include "script/v8/V8HostObjects.h"
#include "script/v8/V8KelvraObject.h"
#include "script/v8/V8Runtime.h"
#include "services/util/ProcessMemory.h"

namespace core {

namespace {

// The isolate's slot that leads back to its host.
constexpr uint32_t kHostSlot = 0;

// Heap each script's context may take on top of the cap: a context with a few of the classes in use takes
// under 200 kilobytes, so the cap stays what scripts allocate, however many Script nodes a world has.
constexpr size_t kContextAllowanceBytes = 256u * 1024u;
// The stack a script may use, as much as V8 gives one by default, and what stays free below it for the
// host's own calls.
constexpr size_t kStackBytes = 984u * 1024u;
constexpr size_t kStackMarginBytes = 64u * 1024u;

// The order of the globals after the field variables: gc, the host objects, the multiple-value and then the
// single-value classes by name, and the matrices' second names.
constexpr int kClassRank = 4;

int GlobalRank(const std::string& name) {
    static constexpr const char* kLeading[] = {"gc", "Browser", "Kelvra", "X3DConstants"};
    static constexpr const char* kTrailing[] = {"Matrix3", "Matrix4", "VrmlMatrix"};
    for (int i = 0; i < 4; ++i)
        if (name == kLeading[i])
            return i;
    if (name.rfind("MF", 0) == 0)
        return kClassRank;
    if (name.rfind("SF", 0) == 0)
        return kClassRank + 1;
    for (int i = 0; i < 3; ++i)
        if (name == kTrailing[i])
            return kClassRank + 2 + i;
    return kClassRank + 5;
}

// Half the memory the process can still get when the first isolate is made: the machine's, or less where an
// address-space or control-group limit holds it (past such a limit an allocation fails somewhere V8 cannot
// recover from, where past its own limit it stops the script).
size_t HalfOfObtainableMemory() {
    static const size_t half = ObtainableMemoryBytes() / 2;
    return half;
}

// The default margin of V8's limit over the cap: a quarter of that memory, and at least a gigabyte where
// half of it allows one.
size_t DefaultCeilingBytes() {
    return std::max(HalfOfObtainableMemory() / 2, std::min(HalfOfObtainableMemory(), size_t{1} << 30));
}

// How far V8's limit may grow, for the scripts' contexts or for a builtin that runs on past a stop.
size_t GrowthBound(size_t initialLimit) {
    return std::max(HalfOfObtainableMemory(), initialLimit + initialLimit / 2);
}

} // namespace

std::shared_ptr<V8ScriptIsolate> V8ScriptIsolate::ForThisThread(const V8ScriptLimits& limits) {
    // Kept by the thread between worlds, so a world loaded after another does not start V8 again.
    thread_local std::map<std::pair<size_t, size_t>, std::shared_ptr<V8ScriptIsolate>> isolates;
    std::shared_ptr<V8ScriptIsolate>& isolate = isolates[{limits.maxHeapMegabytes, limits.heapCeilingMegabytes}];
    if (!isolate)
        isolate.reset(new V8ScriptIsolate(limits.maxHeapMegabytes, limits.heapCeilingMegabytes));
    return isolate;
}

V8ScriptIsolate* V8ScriptIsolate::Of(v8::Isolate* isolate) {
    return static_cast<V8ScriptIsolate*>(isolate->GetData(kHostSlot));
}

V8ScriptIsolate::V8ScriptIsolate(size_t heapMegabytes, size_t ceilingMegabytes)
    : m_heapMegabytes(heapMegabytes),
      m_ceilingBytes(ceilingMegabytes ? ceilingMegabytes << 20 : DefaultCeilingBytes()) {
    StartV8();
    v8::Isolate::CreateParams params;
    const size_t cap = heapMegabytes << 20;
    // The contents of array buffers lie outside the heap, and so outside the cap's check: they have a
    // budget of their own. At the cap itself, a script that makes and drops buffers near it would make V8
    // collect in full again and again; at twice the cap, V8's own collections mostly come first.
    m_allocator = std::make_unique<ArrayBufferAllocator>(2 * cap);
    params.array_buffer_allocator = m_allocator.get();
    // No initial size: given one, V8 would not collect the old generation before it reached it, and the
    // contexts of scripts that have gone would pile up meanwhile; every optimising compile walks all of an
    // isolate's contexts. Without it V8 sizes the old generation by what survives.
    params.constraints.ConfigureDefaultsFromHeapSize(0, cap + m_ceilingBytes);
    m_isolate = v8::Isolate::New(params);
    m_isolate->SetData(kHostSlot, this);
    v8::HeapStatistics statistics;
    m_isolate->GetHeapStatistics(&statistics);
    m_initialLimit = statistics.heap_size_limit();
    m_isolate->AddGCEpilogueCallback(&V8ScriptIsolate::_AfterCollection, this,
                                     static_cast<v8::GCType>(v8::kGCTypeMarkSweepCompact | v8::kGCTypeScavenge));
    m_isolate->AddNearHeapLimitCallback(&V8ScriptIsolate::_NearHeapLimit, this);
    // V8's limit comes back once the heap of a stopped script is collected.
    m_isolate->AutomaticallyRestoreInitialHeapLimit(0.5);
    v8::Isolate::Scope isolateScope(m_isolate);
    v8::HandleScope handles(m_isolate);
    m_data.Reset(m_isolate, v8::External::New(m_isolate, this));
}

V8ScriptIsolate::~V8ScriptIsolate() {
    FreeReleasedRecords();
    {
        v8::Isolate::Scope isolateScope(m_isolate);
        m_data.Reset();
        m_global.Reset();
        for (auto& classTemplate : m_classes)
            classTemplate.Reset();
        for (auto& instanceTemplate : m_instances)
            instanceTemplate.Reset();
        m_lazyGlobals.clear();
        for (HeldContext* held : m_contexts)
            delete held;
        m_contexts.clear();
    }
    m_isolate->Dispose();
}

v8::Local<v8::ObjectTemplate> V8ScriptIsolate::GlobalTemplate(V8EngineWrapper& builder) {
    if (m_global.IsEmpty()) {
        v8::Local<v8::ObjectTemplate> global = v8::ObjectTemplate::New(m_isolate);
        builder.InstallGlobals(global);
        InstallFieldClasses(builder, global);
        InstallHostObjects(builder, global);
        InstallKelvraObject(builder, global);
        std::stable_sort(m_lazyGlobals.begin(), m_lazyGlobals.end(),
                         [](const LazyGlobal& a, const LazyGlobal& b) {
                             const int rankA = GlobalRank(a.name), rankB = GlobalRank(b.name);
                             const bool classes = rankA == kClassRank || rankA == kClassRank + 1;
                             return rankA != rankB ? rankA < rankB : classes && a.name < b.name;
                         });
        m_global.Reset(m_isolate, global);
    }
    return m_global.Get(m_isolate);
}

void V8ScriptIsolate::AddContext(v8::Local<v8::Context> context) {
    auto* held = new HeldContext{this, v8::Global<v8::Context>(m_isolate, context)};
    held->context.SetWeak(held, &V8ScriptIsolate::_ContextCollected, v8::WeakCallbackType::kParameter);
    m_contexts.insert(held);
}

void V8ScriptIsolate::_ContextCollected(const v8::WeakCallbackInfo<HeldContext>& info) {
    HeldContext* held = info.GetParameter();
    held->context.Reset();
    held->host->m_contexts.erase(held);
    delete held;
}

void V8ScriptIsolate::SetClassTemplate(int typeCode, v8::Local<v8::FunctionTemplate> classTemplate) {
    m_classes[static_cast<size_t>(typeCode) % kClassSlots].Reset(m_isolate, classTemplate);
    m_instances[static_cast<size_t>(typeCode) % kClassSlots].Reset(m_isolate, classTemplate->InstanceTemplate());
}

v8::Local<v8::ObjectTemplate> V8ScriptIsolate::GetInstanceTemplate(int typeCode) const {
    if (typeCode < 0 || typeCode >= static_cast<int>(kClassSlots))
        return {};
    return m_instances[static_cast<size_t>(typeCode)].Get(m_isolate);
}

v8::Local<v8::FunctionTemplate> V8ScriptIsolate::GetClassTemplate(int typeCode) const {
    if (typeCode < 0 || typeCode >= static_cast<int>(kClassSlots))
        return {};
    return m_classes[static_cast<size_t>(typeCode)].Get(m_isolate);
}

void V8ScriptIsolate::SetLazyGlobal(v8::Local<v8::ObjectTemplate>, const char* name, v8::Local<v8::Data> value) {
    m_lazyGlobals.push_back({name, v8::Global<v8::Data>(m_isolate, value)});
}

void V8ScriptIsolate::InstallLazyGlobals(v8::Local<v8::Context> context, v8::Local<v8::Object> global) {
    for (size_t i = 0; i < m_lazyGlobals.size(); ++i) {
        const std::string& name = m_lazyGlobals[i].name;
        v8::Local<v8::String> key = V8String(m_isolate, name);
        if (global->SetLazyDataProperty(context, key, &V8ScriptIsolate::_LazyGlobal,
                                        v8::Integer::New(m_isolate, static_cast<int>(i)))
                .IsNothing())
            return;
    }
}

void V8ScriptIsolate::_LazyGlobal(v8::Local<v8::Name>, const v8::PropertyCallbackInfo<v8::Value>& info) {
    v8::Isolate* isolate = info.GetIsolate();
    V8ScriptIsolate* host = Of(isolate);
    const auto index = static_cast<size_t>(info.Data().As<v8::Integer>()->Value());
    if (!host || index >= host->m_lazyGlobals.size())
        return;
    v8::Local<v8::Data> value = host->m_lazyGlobals[index].value.Get(isolate);
    v8::Local<v8::Context> context = isolate->GetCurrentContext();
    if (value->IsFunctionTemplate()) {
        v8::Local<v8::Function> constructor;
        if (value.As<v8::FunctionTemplate>()->GetFunction(context).ToLocal(&constructor))
            info.GetReturnValue().Set(constructor);
    } else if (value->IsObjectTemplate()) {
        v8::Local<v8::Object> object;
        if (value.As<v8::ObjectTemplate>()->NewInstance(context).ToLocal(&object))
            info.GetReturnValue().Set(object);
    }
}

void V8ScriptIsolate::EnterScript(V8EngineWrapper* engine) {
    m_running.push_back(engine);
    // V8 takes the end of its stack from where the isolate was made; a script entered from another stack
    // (the own interpreter's, when its script makes one run) is given the end below where it is entered.
    const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    const size_t left = ScriptStack::Left();
    const size_t room = std::min(left > kStackMarginBytes ? left - kStackMarginBytes : 0, kStackBytes);
    m_stackLimits.push_back(here - room);
    m_isolate->SetStackLimit(m_stackLimits.back());
    if (m_ceilingNote != CeilingNote::Due || !engine)
        return;
    m_ceilingNote = CeilingNote::Said;
    engine->LogWarning(m_ceilingText);
}

void V8ScriptIsolate::LeaveScript() {
    m_running.pop_back();
    m_stackLimits.pop_back();
    if (!m_stackLimits.empty())
        m_isolate->SetStackLimit(m_stackLimits.back());
    if (!m_running.empty())
        return;
    // A stop meant for a script that has returned meanwhile must not reach the next one.
    if (m_isolate->IsExecutionTerminating())
        m_isolate->CancelTerminateExecution();
    FreeReleasedRecords();
}

void V8ScriptIsolate::FreeReleasedRecords() {
    // Freeing may end engines, which may queue records again.
    while (!m_released.empty()) {
        std::vector<V8ObjectRecord*> released;
        released.swap(m_released);
        for (V8ObjectRecord* record : released)
            V8EngineWrapper::DestroyRecord(record);
    }
}

bool V8ScriptIsolate::IsRunning(const V8EngineWrapper* engine) const {
    return std::find(m_running.begin(), m_running.end(), engine) != m_running.end();
}

void V8ScriptIsolate::_StopRunningScript() {
    // The script that allocates when the heap is full is the one stopped; the others keep their contexts.
    V8EngineWrapper* running = Running();
    if (running && running->StopForHeapCap())
        m_isolate->TerminateExecution();
}

void V8ScriptIsolate::_AfterCollection(v8::Isolate* isolate, v8::GCType type, v8::GCCallbackFlags, void* data) {
    auto* host = static_cast<V8ScriptIsolate*>(data);
    v8::HeapStatistics statistics;
    isolate->GetHeapStatistics(&statistics);
    const size_t used = statistics.used_heap_size();
    if (type == v8::kGCTypeScavenge) {
        host->_AfterScavenge(used);
        return;
    }
    ++host->m_fullCollections;
    host->m_usedAfterFullCollection = used;
    if (used > host->_ScriptsShare()) {
        host->m_collectionsAskedInVain = 0;
        host->_StopRunningScript();
    }
    host->_NoteCeiling(used, statistics.heap_size_limit());
}

// V8 starts its next full collection only once the heap has grown by a factor of the heap it last saw, up to
// four times over, and a heap left by a stopped script makes that far above the cap. A running script that
// takes the heap well past the scripts' share since the last full collection has one soon: asked for through
// an interrupt, as V8 cannot collect inside its own collection. Half the share past it at first; after each
// asked collection that found the scripts within their share (a script that keeps much of its share and lets
// go of much more would otherwise have one again and again) the part that comes of the cap doubles, up to four
// times the cap, and half the share again once a collection finds the share passed. The idle contexts' room
// is not doubled: a greedy script among thousands of them would reach gigabytes before the next check.
void V8ScriptIsolate::_AfterScavenge(size_t used) {
    const size_t share = _ScriptsShare();
    const size_t halfCap = (m_heapMegabytes << 20) / 2;
    const size_t margin = share / 2 + ((halfCap << m_collectionsAskedInVain) - halfCap);
    if (m_fullCollectionAsked || !Running() || used <= std::max(share, m_usedAfterFullCollection) + margin)
        return;
    m_fullCollectionAsked = true;
    m_fullCollectionsWhenAsked = m_fullCollections;
    m_isolate->RequestInterrupt(&V8ScriptIsolate::_CollectInFull, this);
}

void V8ScriptIsolate::_CollectInFull(v8::Isolate* isolate, void* data) {
    auto* host = static_cast<V8ScriptIsolate*>(data);
    host->m_fullCollectionAsked = false;
    // A full collection V8 ran meanwhile has checked the cap already.
    if (host->m_fullCollections != host->m_fullCollectionsWhenAsked)
        return;
    isolate->LowMemoryNotification();
    if (host->m_usedAfterFullCollection <= host->_ScriptsShare() && host->m_collectionsAskedInVain < 3)
        ++host->m_collectionsAskedInVain;
}

size_t V8ScriptIsolate::_ScriptsShare() const {
    // Contexts of engines that have gone count until they are collected: the scripts made meanwhile have
    // not allocated that heap.
    return (m_heapMegabytes << 20) + m_contexts.size() * kContextAllowanceBytes;
}

size_t V8ScriptIsolate::_LimitForContexts() const {
    return std::min(_ScriptsShare() + m_ceilingBytes, GrowthBound(m_initialLimit));
}

// Past three quarters of V8's limit its collections come ever closer together and every script slows down,
// though none has passed its own share.
void V8ScriptIsolate::_NoteCeiling(size_t used, size_t limit) {
    if (m_ceilingNote == CeilingNote::Said && used < limit / 2)
        m_ceilingNote = CeilingNote::Quiet;
    if (m_ceilingNote != CeilingNote::Quiet || used <= limit / 4 * 3)
        return;
    m_ceilingNote = CeilingNote::Due;
    m_ceilingText = "The scripts' memory is near its limit: " + std::to_string(m_contexts.size()) +
                    " scripts hold " + std::to_string(used >> 20) + " MB of " + std::to_string(limit >> 20) +
                    " MB, and every script runs slower while the memory is collected ever more often";
    if (V8EngineWrapper* running = Running()) {
        m_ceilingNote = CeilingNote::Said;
        running->LogWarning(m_ceilingText);
    }
}

size_t V8ScriptIsolate::_NearHeapLimit(void* data, size_t currentLimit, size_t initialLimit) {
    auto* host = static_cast<V8ScriptIsolate*>(data);
    v8::HeapStatistics statistics;
    host->m_isolate->GetHeapStatistics(&statistics);
    // V8's limit follows the scripts' share as contexts are made, so that a world of many scripts does not
    // near it by their contexts alone; no script has passed its share, so none is stopped.
    const size_t forContexts = host->_LimitForContexts();
    if (statistics.used_heap_size() <= host->_ScriptsShare() && forContexts > currentLimit)
        return forContexts;
    host->_StopRunningScript();
    // Room for the stopped script to unwind, or for the host's own work when no script runs. V8 ends the
    // process if what its heap has committed does not fit the new limit, and that can be well past the old
    // one: a large new object is let in whatever the limit, and a builtin running when the stop came (the
    // keys of a huge typed array) goes on to its end. Such a builtin may take the heap up to half the memory
    // the process can get (or half as much again as the first limit, where that is small); past that V8 ends
    // the process, which is kinder than driving the machine out of memory.
    const size_t reached = std::max(currentLimit, statistics.total_heap_size());
    return std::min(std::max(currentLimit + currentLimit / 2, reached * 2), GrowthBound(initialLimit));
}

} // namespace core
