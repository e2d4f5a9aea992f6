#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <v8.h>

#include "core/module/OScriptBase.h"
#include "script/v8/V8FieldObjects.h"
#include "script/v8/V8ScriptEngine.h"

namespace core {

class BrowserContext;
class MFGenericNode;
class V8ScriptIsolate;
struct ScriptEngineField;

// Runs the script of one Script node in a context of its own, on the isolate the thread's scripts share:
// the node's fields are global variables, its events call the script's functions, and assignments to
// output fields come back as changed outputs.
class V8EngineWrapper : public OScriptBase {
public:
    V8EngineWrapper(NodeBase* scriptNode, const V8ScriptLimits& limits);
    ~V8EngineWrapper() override;

    // Makes the context, the globals and the field variables, then compiles and runs the text's top level.
    // False, with the error logged, when the text does not compile or the top level fails.
    bool LoadScript(const std::string& source, int startLine, const std::string& sceneUrl,
                    const std::vector<ScriptEngineField>& fields);

    bool MoveTo(NodeBase* scriptNode) override;
    bool Initialize() override;
    bool ProcessEvent(const std::string& fieldName, const NodeField* value, int access) override;
    bool CallFunction(const std::string& name) override;
    bool PrepareEvents() override;
    bool EventsProcessed() override;
    NodeField* GetChangedOutput(const std::string& fieldName, int typeCode, bool& changed) override;
    void ClearChangedOutputs() override;
    void SetField(const std::string& fieldName, const NodeField* value, int access, int index) override;
    void SetFieldFromNodeField(const std::string& fieldName, NodeField* field, int access, int index) override;
    int GetEngineType() override { return kEngineV8; }
    bool IsJava() override { return false; }
    void Export(std::ostream& out, const std::string& indentation) override;

    // For the host classes.
    v8::Isolate* GetIsolate() const { return m_isolate; }
    v8::Local<v8::Context> GetContext() const { return m_context.Get(m_isolate); }
    // A copy of the context's Reflect object as the context began, holding the language's own functions
    // whatever the script later does to Reflect; empty without a context.
    v8::Local<v8::Object> GetOriginalReflect() const { return m_reflect.Get(m_isolate); }
    // The engine whose context the isolate runs in: the one whose function or accessor was called.
    static V8EngineWrapper& Current(v8::Isolate* isolate);
    // The data value of callbacks that all contexts of the isolate share; they find their engine by
    // Current.
    v8::Local<v8::External> GetData() const;
    NodeBase* GetScriptNode() const { return m_node; }
    BrowserContext* GetBrowserContext() const;
    const V8ScriptLimits& GetLimits() const { return m_limits; }
    // Class templates and their data belong to the shared isolate; engines build them for it once.
    void SetClassTemplate(int typeCode, v8::Local<v8::FunctionTemplate> classTemplate);
    v8::Local<v8::FunctionTemplate> GetClassTemplate(int typeCode) const;
    V8ClassData* GetClassData(int typeCode);
    // Sets a global made in a context only when its script first reads it (a class or an object template).
    void SetLazyGlobal(v8::Local<v8::ObjectTemplate> global, const char* name, v8::Local<v8::Data> value);
    // The globals of the engine itself (print) on the shared global template.
    void InstallGlobals(v8::Local<v8::ObjectTemplate> global);
    // A new object of the class of typeCode standing for the value (or its element); empty without a class.
    v8::Local<v8::Object> WrapValue(const std::shared_ptr<V8FieldValue>& value, int64_t element, int typeCode);
    // Gives the object its native record; the record is freed when the object is collected.
    V8ObjectRecord* AttachRecord(v8::Local<v8::Object> object, std::shared_ptr<V8FieldValue> value,
                                 int64_t element, int typeCode);
    // The record of a host field object, or null for any other value.
    static V8ObjectRecord* RecordOf(v8::Local<v8::Value> value);
    // The same without taking a copy of another node's field again: for reads that go to the node itself.
    static V8ObjectRecord* UnrefreshedRecordOf(v8::Local<v8::Value> value);
    // The node list a copy or a place view of another node's list stands for, as it is now (the changes
    // other copies hold for it handed first); null when the value stands for no node's list.
    static const MFGenericNode* NodeListNow(const V8FieldValue& value);
    // A field object changed its value in place: the Script output or the other node hears of it. `element`
    // is the one place of a list the change was made in, or -1 for any other change.
    void ValueChanged(V8FieldValue& value, int64_t element = -1);
    // The same for a change of the places [first, end) of a list (a list grown by them included).
    void PlacesChanged(V8FieldValue& value, uint64_t first, uint64_t end);
    // A count that goes up whenever other nodes' fields may have changed under the thread's scripts: at each
    // entry into script code and after each write into a node. Copies of node lists and images taken at an
    // older count are read again from their node before use, so a loop over one copies it once.
    static uint64_t FieldEpoch();
    static void FieldsMayHaveChanged();
    // Hands their nodes the lists and images scripts changed through copies since they were last handed:
    // done before and after each run of script code and before a node's field is used another way, so a
    // loop writing a list's elements hands the list over once.
    static void HandPendingWrites();
    size_t LiveRecordCount() const { return m_recordCount; }
    uint64_t FullCollections() const;
    // Frees a record its object no longer holds.
    static void DestroyRecord(V8ObjectRecord* record);
    // The shared heap reached its cap while this script ran: it is stopped. False when it was already.
    bool StopForHeapCap();
    void Print(const std::string& line);
    // Text that continues the log's current line.
    void PrintText(const std::string& text);
    void LogWarning(const std::string& message);
    void LogError(const std::string& message);
    // The event time of the frame, in seconds.
    double EventTime() const;
    // True once the Script node has begun to go, with the scene around it.
    bool IsSceneGone() const { return m_sceneGone; }

private:
    struct FieldVariable {
        V8EngineWrapper* engine = nullptr;
        std::string name;
        int access = 0;
        std::shared_ptr<V8FieldValue> value;
        v8::Global<v8::Value> object;
    };

    static void _GetFieldVariable(v8::Local<v8::Name> name, const v8::PropertyCallbackInfo<v8::Value>& info);
    static void _SetFieldVariable(v8::Local<v8::Name> name, v8::Local<v8::Value> value,
                                  const v8::PropertyCallbackInfo<void>& info);
    static void _Print(const v8::FunctionCallbackInfo<v8::Value>& info);
    static void _CollectGarbage(const v8::FunctionCallbackInfo<v8::Value>& info);
    static void _FreeRecord(const v8::WeakCallbackInfo<V8ObjectRecord>& info);

    bool _Call(const std::string& functionName, const NodeField* value, const std::string& eventName);
    // After a run that did not end well: reports it and fails the engine, true; false when the run was cut
    // by the stop of an outer script, which goes on unwinding and leaves this one as it was.
    bool _EndFailedRun(v8::TryCatch& tryCatch, bool timedOut, const std::string& where);
    // Reports a caught exception, or the stop of a script the watchdog or the heap cap ended.
    void _ReportException(v8::TryCatch& tryCatch, bool timedOut, const std::string& where);
    // A failed engine never runs again: its context and objects go to the collector.
    void _ReleaseContext();
    void _FreeRecords();
    void _Unlink(V8ObjectRecord* record);
    // The records' native memory as V8 is told of it; told only where V8 may be called (not in a weak
    // callback).
    void _CountRecordBytes(int64_t bytes, bool tell = true);
    // A change of the value: of all of it when `whole`, else of its places [first, end).
    void _Changed(V8FieldValue& value, bool whole, uint64_t first, uint64_t end);
    void _ReportFunctionOverField(const std::string& name);
    // The scene the script is written in, and for a copy in a prototype instance where that instance is.
    std::string _WhereWritten() const;

    NodeBase* m_node;
    V8ScriptLimits m_limits;
    std::string m_source;
    int m_startLine = 1;
    std::string m_sceneUrl;
    std::shared_ptr<V8ScriptIsolate> m_host;
    v8::Isolate* m_isolate = nullptr;
    v8::Global<v8::Context> m_context;
    v8::Global<v8::Object> m_reflect;
    std::map<std::string, std::unique_ptr<FieldVariable>> m_fields;
    std::set<std::string> m_changed;
    V8ObjectRecord* m_records = nullptr;
    size_t m_recordCount = 0;
    int64_t m_recordBytes = 0;
    int64_t m_reportedBytes = 0;
    bool m_topLevel = true;
    bool m_heapExceeded = false;
    bool m_sceneGone = false;
};

} // namespace core
