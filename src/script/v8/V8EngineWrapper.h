#pragma once

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include <v8.h>

#include "core/module/OScriptBase.h"
#include "script/v8/V8FieldObjects.h"
#include "script/v8/V8ScriptEngine.h"

namespace core {

class BrowserContext;
struct ScriptEngineField;

// Runs the script of one Script node in an isolate of its own: the node's fields are global variables,
// its events call the script's functions, and assignments to output fields come back as changed outputs.
class V8EngineWrapper : public OScriptBase {
public:
    V8EngineWrapper(NodeBase* scriptNode, const V8ScriptLimits& limits);
    ~V8EngineWrapper() override;

    // Makes the isolate, the globals and the field variables, then compiles and runs the text's top level.
    // False, with the error logged, when the text does not compile or the top level fails.
    bool LoadScript(const std::string& source, int startLine, const std::string& sceneUrl,
                    const std::vector<ScriptEngineField>& fields);

    bool Initialize() override;
    bool ProcessEvent(const std::string& fieldName, const NodeField* value, int access) override;
    bool CallFunction(const std::string& name) override;
    bool PrepareEvents() override;
    bool EventsProcessed() override;
    NodeField* GetChangedOutput(const std::string& fieldName, int typeCode, bool& changed) override;
    void ClearChangedOutputs() override;
    void SetField(const std::string& fieldName, const NodeField* value, int access, int index) override;
    int GetEngineType() override { return kEngineV8; }
    bool IsJava() override { return false; }
    void Export(std::ostream& out, const std::string& indentation) override;

    // For the host classes.
    v8::Isolate* GetIsolate() const { return m_isolate; }
    v8::Local<v8::Context> GetContext() const { return m_context.Get(m_isolate); }
    v8::Local<v8::External> GetData() const { return m_data.Get(m_isolate); }
    NodeBase* GetScriptNode() const { return m_node; }
    BrowserContext* GetBrowserContext() const;
    const V8ScriptLimits& GetLimits() const { return m_limits; }
    void SetClassTemplate(int typeCode, v8::Local<v8::FunctionTemplate> classTemplate);
    v8::Local<v8::FunctionTemplate> GetClassTemplate(int typeCode) const;
    // A new object of the class of typeCode standing for the value (or its element); empty without a class.
    v8::Local<v8::Object> WrapValue(const std::shared_ptr<V8FieldValue>& value, int64_t element, int typeCode);
    // Gives the object its native record; the record is freed when the object is collected.
    V8ObjectRecord* AttachRecord(v8::Local<v8::Object> object, std::shared_ptr<V8FieldValue> value,
                                 int64_t element, int typeCode);
    // The record of a host field object, or null for any other value.
    static V8ObjectRecord* RecordOf(v8::Local<v8::Value> value);
    // A field object changed its value in place: the Script output or the other node hears of it.
    void ValueChanged(V8FieldValue& value);
    V8ClassData* GetClassData(int typeCode) { return &m_classData[static_cast<size_t>(typeCode) & 63]; }
    void Print(const std::string& line);
    void LogWarning(const std::string& message);
    void LogError(const std::string& message);
    // The event time of the frame, in seconds.
    double EventTime() const;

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
    static void _FreeRecord(const v8::WeakCallbackInfo<V8ObjectRecord>& info);
    static size_t _NearHeapLimit(void* data, size_t currentLimit, size_t initialLimit);

    bool _Call(const std::string& functionName, const NodeField* value, const std::string& eventName);
    // Reports a caught exception, or the stop of a script the watchdog or the heap cap ended.
    void _ReportException(v8::TryCatch& tryCatch, bool timedOut, const std::string& where);
    void _FreeRecords();
    void _ReportFunctionOverField(const std::string& name);

    NodeBase* m_node;
    V8ScriptLimits m_limits;
    std::string m_source;
    int m_startLine = 1;
    std::string m_sceneUrl;
    std::unique_ptr<v8::ArrayBuffer::Allocator> m_allocator;
    v8::Isolate* m_isolate = nullptr;
    v8::Global<v8::Context> m_context;
    v8::Global<v8::External> m_data;
    std::array<v8::Global<v8::FunctionTemplate>, 64> m_classes;
    std::array<V8ClassData, 64> m_classData;
    std::map<std::string, std::unique_ptr<FieldVariable>> m_fields;
    std::set<std::string> m_changed;
    std::unordered_set<V8ObjectRecord*> m_records;
    bool m_topLevel = true;
    bool m_heapExceeded = false;
    size_t m_heapLimitRaises = 0;
};

} // namespace core
