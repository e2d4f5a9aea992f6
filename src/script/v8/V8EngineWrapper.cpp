#include "script/v8/V8EngineWrapper.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "core/fields/CreateField.h"
#include "core/fields/FieldCodes.h"
#include "core/fields/NodeField.h"
#include "core/module/BrowserContext.h"
#include "core/module/ScriptEngineFactory.h"
#include "core/node/NodeBase.h"
#include "core/nodetable/FieldData.h"
#include "core/nodetable/NodeData.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/proto/Proto.h"
#include "core/scene/RootNode.h"
#include "script/v8/V8ArrayFillGuard.h"
#include "script/v8/V8BlockPool.h"
#include "script/v8/V8ElementViews.h"
#include "script/v8/V8FieldObjects.h"
#include "script/v8/V8HostObjects.h"
#include "script/v8/V8NodeObjects.h"
#include "script/v8/V8Runtime.h"
#include "script/v8/V8ScriptIsolate.h"
#include "services/Registry.h"

namespace core {

namespace {

// The context's embedder slot that leads back to its engine.
constexpr int kEngineSlot = 1;

// Marks the engine as running a script on its isolate for as long as it lives, so a stop of the shared
// heap finds the script that allocates.
thread_local uint64_t t_fieldEpoch = 1;
thread_local std::vector<std::shared_ptr<V8FieldValue>> t_pendingWrites;

class RunningScript {
public:
    RunningScript(V8ScriptIsolate& host, V8EngineWrapper* engine) : m_host(host) {
        V8EngineWrapper::HandPendingWrites();
        V8EngineWrapper::FieldsMayHaveChanged();
        m_host.EnterScript(engine);
    }
    ~RunningScript() {
        m_host.LeaveScript();
        // A stopped inner run leaves its writes to the outer one, which hands them once the stop is over.
        if (!m_host.GetIsolate()->IsExecutionTerminating())
            V8EngineWrapper::HandPendingWrites();
    }
    RunningScript(const RunningScript&) = delete;
    RunningScript& operator=(const RunningScript&) = delete;

private:
    V8ScriptIsolate& m_host;
};

void DeleteRecord(V8ObjectRecord* record) {
    V8ElementViews::Remove(*record);
    record->~V8ObjectRecord();
    V8BlockPool<sizeof(V8ObjectRecord)>::Release(record);
}

// A copy of another node's list or image takes the node's field again when it may have changed since it
// was read. Single values read their node at each use (LiveField); node fields are views without a copy.
bool IsListOrImageCopy(const V8FieldValue& value) {
    return value.writeBackNode && value.field &&
           (!value.field->IsSingleValued() || value.field->GetType() == FieldCode::SFImage);
}

// Another copy of the same field holds a change the node has not had yet: the node has it now.
void HandOtherCopiesWrites(const V8FieldValue& value) {
    for (const std::shared_ptr<V8FieldValue>& other : t_pendingWrites) {
        if (other.get() != &value && other->writeBackNode == value.writeBackNode &&
            other->writeBackIndex == value.writeBackIndex) {
            V8EngineWrapper::HandPendingWrites();
            break;
        }
    }
}

void RefreshNodeCopy(V8FieldValue& value) {
    if (!value.writeBackNode || !value.field)
        return;
    HandOtherCopiesWrites(value);
    if (value.epoch == t_fieldEpoch && !value.unread)
        return;
    value.epoch = t_fieldEpoch;
    value.unread = false;
    // A copy with a change of its own not handed yet is the newest value of its field.
    if (!IsListOrImageCopy(value) || value.pending)
        return;
    const int type = value.field->GetType();
    const NodeField* current = value.writeBackNode->GetField(value.writeBackIndex);
    if (current && current->GetType() == type)
        CopyFieldValue(*value.field, *current);
}

// Hands the node what a script changed in a copy of its field. A node that takes its own field as a new
// value gets the changed places of a list of the same length written into that field and is handed the
// field itself, so a write costs its places, not the list. True when the node's field equals the copy
// afterwards: the copy may then serve the next read of the field.
bool HandCopyToNode(NodeBase& node, V8FieldValue& value) {
    NodeField& copy = *value.field;
    const uint16_t index = value.writeBackIndex;
    const bool places = !value.changedWhole && value.changedFirst < value.changedEnd;
    const uint64_t first = value.changedFirst;
    const uint64_t end = value.changedEnd;
    value.changedWhole = false;
    value.changedFirst = value.changedEnd = 0;
    NodeField* own = node.GetField(index);
    const NodeData* data = node.GetNodeData();
    const FieldData* entry = data ? data->GetEntry(index) : nullptr;
    if (places && own && own != &copy && entry && entry->TakesOwnValue() && own->GetType() == copy.GetType() &&
        CopyListPlaces(*own, copy, first, end)) {
        node.SetField(index, own);
        return true;
    }
    node.SetField(index, &copy);
    if (copy.IsSingleValued() || copy.GetType() == FieldCode::MFNode)
        return false;
    own = node.GetField(index);
    return own && own->Equals(copy);
}

// Whether freeing the record may let go of a node (and with a Script node, its engine).
bool MayHoldNodes(const V8ObjectRecord& record) {
    if (record.host)
        return true;
    const V8FieldValue* value = record.value.get();
    if (!value)
        return false;
    if (value->node || value->writeBackNode)
        return true;
    const int type = value->field ? value->field->GetType() : FieldCode::NoType;
    return type == FieldCode::SFNode || type == FieldCode::MFNode;
}

std::string FormatSeconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", seconds);
    return text;
}

// A field the engine keeps a copy of: node fields hold their nodes without becoming their parent.
NodeField* NewFieldOfType(int typeCode, NodeBase* scriptNode) {
    const bool nodes = typeCode == FieldCode::SFNode || typeCode == FieldCode::MFNode;
    return CreateField(typeCode, nodes ? nullptr : scriptNode);
}

} // namespace

V8EngineWrapper::V8EngineWrapper(NodeBase* scriptNode, const V8ScriptLimits& limits)
    : m_node(scriptNode), m_limits(limits) {}

V8EngineWrapper::~V8EngineWrapper() {
    if (!m_isolate)
        return;
    {
        v8::Isolate::Scope isolateScope(m_isolate);
        v8::HandleScope handles(m_isolate);
        _FreeRecords();
        m_fields.clear();
        m_reflect.Reset();
        if (!m_context.IsEmpty()) {
            m_context.Reset();
            m_isolate->ContextDisposedNotification();
        }
    }
}

void V8EngineWrapper::_FreeRecords() {
    // The objects may outlive the engine in the shared heap until the next collection: they lose their
    // record, which every reader checks.
    while (V8ObjectRecord* record = m_records) {
        m_records = record->next;
        if (!record->handle.IsEmpty())
            record->handle.Get(m_isolate)->SetAlignedPointerInInternalField(0, nullptr);
        DeleteRecord(record);
    }
    m_recordCount = 0;
    m_isolate->AdjustAmountOfExternalAllocatedMemory(-m_reportedBytes);
    m_recordBytes = m_reportedBytes = 0;
}

void V8EngineWrapper::DestroyRecord(V8ObjectRecord* record) {
    DeleteRecord(record);
}

void V8EngineWrapper::_CountRecordBytes(int64_t bytes, bool tell) {
    m_recordBytes += bytes;
    if (!tell)
        return;
    // Told in steps: V8 weighs each report, and records come and go by the hundred thousand.
    constexpr int64_t kReportStep = 64 * 1024;
    const int64_t change = m_recordBytes - m_reportedBytes;
    if (change > kReportStep || change < -kReportStep) {
        m_isolate->AdjustAmountOfExternalAllocatedMemory(change);
        m_reportedBytes = m_recordBytes;
    }
}

void V8EngineWrapper::_Unlink(V8ObjectRecord* record) {
    if (record->previous)
        record->previous->next = record->next;
    else
        m_records = record->next;
    if (record->next)
        record->next->previous = record->previous;
    --m_recordCount;
}

void V8EngineWrapper::_ReleaseContext() {
    if (m_context.IsEmpty() || m_host->IsRunning(this))
        return;
    for (auto& [name, variable] : m_fields)
        variable->object.Reset();
    m_reflect.Reset();
    m_context.Reset();
    m_isolate->ContextDisposedNotification();
}

bool V8EngineWrapper::StopForHeapCap() {
    if (m_heapExceeded)
        return false;
    m_heapExceeded = true;
    return true;
}

BrowserContext* V8EngineWrapper::GetBrowserContext() const {
    return m_node ? m_node->GetBrowserContext() : nullptr;
}

void V8EngineWrapper::Print(const std::string& line) {
    if (BrowserContext* context = GetBrowserContext())
        context->Log(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

void V8EngineWrapper::PrintText(const std::string& text) {
    if (auto* registry = dynamic_cast<Registry*>(GetBrowserContext()))
        registry->LogText(text);
    else if (BrowserContext* context = GetBrowserContext())
        context->Log(text);
    else
        std::fprintf(stderr, "%s", text.c_str());
}

void V8EngineWrapper::LogWarning(const std::string& message) {
    if (BrowserContext* context = GetBrowserContext())
        context->LogWarning(message);
    else
        std::fprintf(stderr, "WARNING: %s\n", message.c_str());
}

void V8EngineWrapper::LogError(const std::string& message) {
    if (BrowserContext* context = GetBrowserContext())
        context->LogError(message);
    else
        std::fprintf(stderr, "ERROR: %s\n", message.c_str());
}

double V8EngineWrapper::EventTime() const {
    BrowserContext* context = GetBrowserContext();
    return context ? context->GetEventTime() : 0.0;
}

std::shared_ptr<V8FieldValue> NewFieldValue() {
    return std::allocate_shared<V8FieldValue>(V8PoolAllocator<V8FieldValue>());
}

V8EngineWrapper& V8EngineWrapper::Current(v8::Isolate* isolate) {
    return *static_cast<V8EngineWrapper*>(
        isolate->GetCurrentContext()->GetAlignedPointerFromEmbedderData(kEngineSlot));
}

v8::Local<v8::External> V8EngineWrapper::GetData() const {
    return m_host->GetData();
}

void V8EngineWrapper::SetClassTemplate(int typeCode, v8::Local<v8::FunctionTemplate> classTemplate) {
    m_host->SetClassTemplate(typeCode, classTemplate);
}

v8::Local<v8::FunctionTemplate> V8EngineWrapper::GetClassTemplate(int typeCode) const {
    return m_host->GetClassTemplate(typeCode);
}

V8ClassData* V8EngineWrapper::GetClassData(int typeCode) {
    return m_host->GetClassData(typeCode);
}

void V8EngineWrapper::SetLazyGlobal(v8::Local<v8::ObjectTemplate> global, const char* name,
                                    v8::Local<v8::Data> value) {
    m_host->SetLazyGlobal(global, name, value);
}

void V8EngineWrapper::InstallGlobals(v8::Local<v8::ObjectTemplate> global) {
    global->Set(m_isolate, "print", v8::FunctionTemplate::New(m_isolate, &V8EngineWrapper::_Print));
    // gc() as V8's own extension offers it; a native function spares every context the extension's set-up.
    v8::Local<v8::FunctionTemplate> gc = v8::FunctionTemplate::New(m_isolate, &V8EngineWrapper::_CollectGarbage);
    gc->SetClassName(v8::String::NewFromUtf8Literal(m_isolate, "gc"));
    SetLazyGlobal(global, "gc", gc);
}

void V8EngineWrapper::_CollectGarbage(const v8::FunctionCallbackInfo<v8::Value>& info) {
    info.GetIsolate()->LowMemoryNotification();
}

v8::Local<v8::Object> V8EngineWrapper::WrapValue(const std::shared_ptr<V8FieldValue>& value, int64_t element,
                                                 int typeCode) {
    v8::Local<v8::ObjectTemplate> instanceTemplate = m_host->GetInstanceTemplate(typeCode);
    if (instanceTemplate.IsEmpty())
        return {};
    v8::Local<v8::Object> object;
    if (!instanceTemplate->NewInstance(GetContext()).ToLocal(&object))
        return {};
    AttachRecord(object, value, element, typeCode);
    return object;
}

V8ObjectRecord* V8EngineWrapper::AttachRecord(v8::Local<v8::Object> object, std::shared_ptr<V8FieldValue> value,
                                              int64_t element, int typeCode) {
    auto* record = new (V8BlockPool<sizeof(V8ObjectRecord)>::Allocate()) V8ObjectRecord();
    record->engine = this;
    record->value = std::move(value);
    record->element = element;
    record->typeCode = typeCode;
    record->externalBytes = static_cast<int64_t>(sizeof(V8ObjectRecord));
    // A list or an image is counted with one of the objects that show it whole: a copy of a long list read
    // through a node lives until a collection, which V8 starts in time only when it knows the copy's size.
    V8FieldValue* shown = record->value.get();
    if (element < 0 && shown && shown->field && !shown->bytesCounted &&
        (!shown->field->IsSingleValued() || shown->field->GetType() == FieldCode::SFImage)) {
        shown->bytesCounted = true;
        record->countsValueBytes = true;
        record->externalBytes += static_cast<int64_t>(sizeof(V8FieldValue)) + shown->field->GetValueSize();
    }
    record->handle.Reset(m_isolate, object);
    record->handle.SetWeak(record, &V8EngineWrapper::_FreeRecord, v8::WeakCallbackType::kParameter);
    object->SetAlignedPointerInInternalField(0, record);
    record->next = m_records;
    if (m_records)
        m_records->previous = record;
    m_records = record;
    ++m_recordCount;
    _CountRecordBytes(record->externalBytes);
    return record;
}

void V8EngineWrapper::_FreeRecord(const v8::WeakCallbackInfo<V8ObjectRecord>& info) {
    V8ObjectRecord* record = info.GetParameter();
    record->handle.Reset();
    V8EngineWrapper* engine = record->engine;
    engine->_Unlink(record);
    V8ElementViews::Remove(*record);
    engine->_CountRecordBytes(-record->externalBytes, false);
    if (record->countsValueBytes && record->value)
        record->value->bytesCounted = false;
    if (MayHoldNodes(*record)) {
        // The node a copy was read from may not go inside a collection, but the list or image the copy
        // holds goes now: a loop that reads a long list afresh at every step keeps none of its copies.
        V8FieldValue* value = record->value.get();
        if (value && record->value.use_count() == 1 && !value->pending && !value->nodeCopy && value->field &&
            value->field->GetType() != FieldCode::MFNode &&
            (!value->field->IsSingleValued() || value->field->GetType() == FieldCode::SFImage))
            value->field.reset();
        engine->m_host->ReleaseLater(record);
    } else {
        DeleteRecord(record);
    }
}

V8ObjectRecord* V8EngineWrapper::RecordOf(v8::Local<v8::Value> value) {
    V8ObjectRecord* record = UnrefreshedRecordOf(value);
    if (record && record->value)
        RefreshNodeCopy(*record->value);
    return record;
}

V8ObjectRecord* V8EngineWrapper::UnrefreshedRecordOf(v8::Local<v8::Value> value) {
    if (value.IsEmpty() || !value->IsObject())
        return nullptr;
    v8::Local<v8::Object> object = value.As<v8::Object>();
    if (object->InternalFieldCount() != 1)
        return nullptr;
    return static_cast<V8ObjectRecord*>(object->GetAlignedPointerFromInternalField(0));
}

const MFGenericNode* V8EngineWrapper::NodeListNow(const V8FieldValue& value) {
    if (!value.writeBackNode)
        return nullptr;
    HandOtherCopiesWrites(value);
    const NodeField* field = value.writeBackNode->GetField(value.writeBackIndex);
    return field && field->GetType() == FieldCode::MFNode ? static_cast<const MFGenericNode*>(field) : nullptr;
}

uint64_t V8EngineWrapper::FieldEpoch() {
    return t_fieldEpoch;
}

void V8EngineWrapper::FieldsMayHaveChanged() {
    ++t_fieldEpoch;
}

void V8EngineWrapper::HandPendingWrites() {
    if (t_pendingWrites.empty())
        return;
    const uint64_t epoch = t_fieldEpoch;
    // The copies handed over, in order, each with whether its node's field equals it afterwards.
    std::vector<std::pair<std::shared_ptr<V8FieldValue>, bool>> handed;
    // A node may answer by running a script, which may change more copies.
    while (!t_pendingWrites.empty()) {
        std::vector<std::shared_ptr<V8FieldValue>> values;
        values.swap(t_pendingWrites);
        for (const std::shared_ptr<V8FieldValue>& value : values) {
            if (!value->pending)
                continue;
            value->pending = false;
            SPtr<NodeBase> node(value->writeBackNode);
            if (node && value->field)
                handed.emplace_back(value, HandCopyToNode(*node, *value));
        }
    }
    FieldsMayHaveChanged();
    // When no script ran meanwhile, nothing else changed the fields: the copy a field was handed last is
    // the field as it is now, and a loop that writes one element of a node's list at a time reads the same
    // copy again instead of a new one per element.
    if (t_fieldEpoch != epoch + 1)
        return;
    std::set<std::pair<const NodeBase*, uint16_t>> later;
    for (auto it = handed.rbegin(); it != handed.rend(); ++it) {
        V8FieldValue& value = *it->first;
        if (later.emplace(value.writeBackNode.Get(), value.writeBackIndex).second && it->second && !value.pending) {
            value.epoch = t_fieldEpoch;
            value.changedByScript = false;
        }
    }
}

void V8EngineWrapper::ValueChanged(V8FieldValue& value, int64_t element) {
    if (element < 0)
        _Changed(value, true, 0, 0);
    else
        _Changed(value, false, static_cast<uint64_t>(element), static_cast<uint64_t>(element) + 1);
}

void V8EngineWrapper::PlacesChanged(V8FieldValue& value, uint64_t first, uint64_t end) {
    _Changed(value, false, first, end);
}

void V8EngineWrapper::_Changed(V8FieldValue& value, bool whole, uint64_t first, uint64_t end) {
    if (!value.scriptFieldName.empty())
        m_changed.insert(value.scriptFieldName);
    if (IsListOrImageCopy(value)) {
        value.changedByScript = true;
        if (!value.pending) {
            value.changedWhole = false;
            value.changedFirst = value.changedEnd = 0;
        }
        if (whole || first >= end || value.field->IsSingleValued()) {
            value.changedWhole = true;
        } else if (value.changedFirst >= value.changedEnd) {
            value.changedFirst = first;
            value.changedEnd = end;
        } else {
            value.changedFirst = std::min(value.changedFirst, first);
            value.changedEnd = std::max(value.changedEnd, end);
        }
        if (!value.pending) {
            value.pending = true;
            t_pendingWrites.push_back(value.shared_from_this());
        }
        return;
    }
    if (value.writeBackNode && value.field) {
        // The node may answer by running another script; it and the value stay while it does.
        SPtr<NodeBase> node(value.writeBackNode);
        node->SetField(value.writeBackIndex, value.field.get());
        FieldsMayHaveChanged();
    }
}

bool V8EngineWrapper::LoadScript(const std::string& source, int startLine, const std::string& sceneUrl,
                                 const std::vector<ScriptEngineField>& fields) {
    m_source = source;
    m_startLine = startLine;
    m_sceneUrl = sceneUrl;
    if (IsFailed())
        return false;

    m_host = V8ScriptIsolate::ForThisThread(m_limits);
    m_isolate = m_host->GetIsolate();
    v8::Isolate::Scope isolateScope(m_isolate);
    v8::HandleScope handles(m_isolate);
    v8::Local<v8::ObjectTemplate> global = m_host->GlobalTemplate(*this);

    v8::Local<v8::Context> context = v8::Context::New(m_isolate, nullptr, global);
    if (context.IsEmpty()) {
        LogWarning("JavaScript error: unable to create the script's context");
        SetFailed();
        return false;
    }
    context->SetAlignedPointerInEmbedderData(kEngineSlot, this);
    m_context.Reset(m_isolate, context);
    m_host->AddContext(context);
    v8::Context::Scope contextScope(context);
    GuardArrayFill(context);

    v8::Local<v8::Object> globalObject = context->Global();
    // Host objects that forward to the language's own operations take them from here, so a script that
    // replaces Reflect or one of its functions changes none of them.
    v8::Local<v8::Value> reflect;
    if (globalObject->Get(context, V8String(m_isolate, "Reflect")).ToLocal(&reflect) && reflect->IsObject())
        m_reflect.Reset(m_isolate, reflect.As<v8::Object>()->Clone());
    for (const ScriptEngineField& declaration : fields) {
        const int typeCode = declaration.value ? declaration.value->GetType() : declaration.typeCode;
        if (declaration.access == AccessCode::InputOnly || typeCode == FieldCode::NoType)
            continue;
        auto variable = std::make_unique<FieldVariable>();
        variable->engine = this;
        variable->name = declaration.name;
        variable->access = declaration.access;
        variable->value = NewFieldValue();
        variable->value->field.reset(NewFieldOfType(typeCode, m_node));
        if (!variable->value->field)
            continue;
        if (declaration.value)
            CopyFieldValue(*variable->value->field, *declaration.value);
        MarkNodeFieldCopy(*variable->value);
        variable->value->scriptFieldName = declaration.name;
        variable->value->access = declaration.access;
        if (globalObject
                ->SetAccessor(context, V8String(m_isolate, declaration.name), &V8EngineWrapper::_GetFieldVariable,
                              &V8EngineWrapper::_SetFieldVariable, v8::External::New(m_isolate, variable.get()))
                .IsNothing())
            continue;
        m_fields[declaration.name] = std::move(variable);
    }
    m_host->InstallLazyGlobals(context, globalObject);

    v8::TryCatch tryCatch(m_isolate);
    RunningScript running(*m_host, this);
    V8RunGuard guard(m_isolate, m_limits.maxRunSeconds);
    v8::Local<v8::String> text;
    v8::Local<v8::Script> script;
    text = V8String(m_isolate, source);
    bool ok = !tryCatch.HasCaught() && v8::Script::Compile(context, text).ToLocal(&script);
    if (ok) {
        v8::Local<v8::Value> result;
        ok = script->Run(context).ToLocal(&result);
    }
    const bool timedOut = guard.Finish();
    if (!ok || m_heapExceeded) {
        _EndFailedRun(tryCatch, timedOut, "the script's top level");
        SetFailed();
        return false;
    }
    // A top-level function declaration replaces the variable of an inputOutput field of its name.
    for (const auto& [name, variable] : m_fields) {
        v8::Local<v8::Value> value;
        if (variable->access == AccessCode::InputOutput &&
            globalObject->Get(context, V8String(m_isolate, name)).ToLocal(&value) && value->IsFunction()) {
            _ReportFunctionOverField(name);
            return false;
        }
    }
    return !IsFailed();
}

void V8EngineWrapper::_GetFieldVariable(v8::Local<v8::Name>, const v8::PropertyCallbackInfo<v8::Value>& info) {
    auto* variable = static_cast<FieldVariable*>(info.Data().As<v8::External>()->Value());
    V8EngineWrapper& engine = *variable->engine;
    NodeField& field = *variable->value->field;
    if (IsPlainFieldType(field.GetType())) {
        info.GetReturnValue().Set(FieldToV8(engine, variable->value));
        return;
    }
    // A node object stands for the node it was made for, not for the field: once the field holds another
    // node, or none, the object kept for it is no longer its value.
    if (field.GetType() == FieldCode::SFNode && !variable->object.IsEmpty()) {
        NodeBase* held = nullptr;
        if (!V8NodeOf(variable->object.Get(engine.m_isolate), held) ||
            held != static_cast<SFGenericNode&>(field).GetNode())
            variable->object.Reset();
    }
    if (variable->object.IsEmpty()) {
        v8::Local<v8::Value> object = FieldToV8(engine, variable->value);
        if (object.IsEmpty())
            return;
        variable->object.Reset(engine.m_isolate, object);
    }
    info.GetReturnValue().Set(variable->object.Get(engine.m_isolate));
}

void V8EngineWrapper::_SetFieldVariable(v8::Local<v8::Name>, v8::Local<v8::Value> value,
                                        const v8::PropertyCallbackInfo<void>& info) {
    auto* variable = static_cast<FieldVariable*>(info.Data().As<v8::External>()->Value());
    V8EngineWrapper& engine = *variable->engine;
    if (engine.m_topLevel && value->IsFunction() && variable->access == AccessCode::InputOutput) {
        engine._ReportFunctionOverField(variable->name);
        return;
    }
    NodeField& field = *variable->value->field;
    if (!field.IsSingleValued() && V8ElementViews::Has(*variable->value)) {
        // The new list is made whole first (its conversion may run the script's code), so the views held
        // of the places it changes let go of them just before it is stored.
        std::unique_ptr<NodeField> next(NewFieldOfType(field.GetType(), engine.m_node));
        if (next && AssignToField(engine, value, *next)) {
            DetachReplacedPlaces(*variable->value, field, *next);
            CopyFieldValue(field, *next);
            engine.m_changed.insert(variable->name);
            return;
        }
    } else if (AssignToField(engine, value, field)) {
        engine.m_changed.insert(variable->name);
        return;
    }
    engine.LogWarning("Unable to set global value: " + variable->name + " (in script starting at line " +
                      std::to_string(engine.m_startLine) + " in " + engine._WhereWritten() + " )");
}

std::string V8EngineWrapper::_WhereWritten() const {
    // A copy in a prototype instance also says where that instance is written.
    const auto* instance = dynamic_cast<const Proto*>(m_node ? m_node->GetExecutionContext(false) : nullptr);
    if (!instance)
        return m_sceneUrl;
    const auto* root = dynamic_cast<const RootNode*>(instance->GetRootContext(false));
    const std::string url = !root ? std::string() : !root->GetWorldUrl().empty() ? root->GetWorldUrl() : root->GetBaseUrl();
    return m_sceneUrl + ", instansiated at line " + std::to_string(instance->GetSourceLine()) + " in " + url;
}

void V8EngineWrapper::_ReportFunctionOverField(const std::string& name) {
    LogWarning("JavaScript error (in Script starting at line " + std::to_string(m_startLine) + ", " + m_sceneUrl +
               ")\n\t : Script contains an exposedField named \"" + name +
               "\" and a javascript function by the same name; This is *not* allowed. Solve this problem by "
               "calling the function \"set_" +
               name + "\" instead");
    SetFailed();
}

void V8EngineWrapper::_Print(const v8::FunctionCallbackInfo<v8::Value>& info) {
    V8EngineWrapper* engine = &Current(info.GetIsolate());
    std::string line;
    for (int i = 0; i < info.Length(); ++i) {
        if (i > 0)
            line += ' ';
        v8::String::Utf8Value text(info.GetIsolate(), info[i]);
        if (*text)
            line.append(*text, static_cast<size_t>(text.length()));
    }
    engine->Print(line);
}

bool V8EngineWrapper::_EndFailedRun(v8::TryCatch& tryCatch, bool timedOut, const std::string& where) {
    if (!timedOut && !m_heapExceeded && tryCatch.HasTerminated())
        return false;
    _ReportException(tryCatch, timedOut, where);
    SetFailed();
    _ReleaseContext();
    return true;
}

void V8EngineWrapper::_ReportException(v8::TryCatch& tryCatch, bool timedOut, const std::string& where) {
    const std::string place = " (in " + where + ", in script starting at line " + std::to_string(m_startLine) +
                              " in " + m_sceneUrl + ")";
    if (m_heapExceeded) {
        m_isolate->CancelTerminateExecution();
        LogWarning("Script stopped: it used more than " + std::to_string(m_limits.maxHeapMegabytes) +
                   " MB of memory" + place);
        return;
    }
    if (timedOut) {
        LogWarning("Script stopped: it ran longer than " + FormatSeconds(m_limits.maxRunSeconds) + " seconds" +
                   place);
        return;
    }
    v8::HandleScope handles(m_isolate);
    std::string text;
    if (!tryCatch.Exception().IsEmpty()) {
        v8::String::Utf8Value exception(m_isolate, tryCatch.Exception());
        if (*exception)
            text.assign(*exception, static_cast<size_t>(exception.length()));
    }
    v8::Local<v8::Message> message = tryCatch.Message();
    if (message.IsEmpty()) {
        if (!text.empty())
            LogWarning(text);
        return;
    }
    const int line = message->GetLineNumber(GetContext()).FromMaybe(1);
    std::string sourceLine;
    v8::Local<v8::String> sourceText;
    if (message->GetSourceLine(GetContext()).ToLocal(&sourceText)) {
        v8::String::Utf8Value utf8(m_isolate, sourceText);
        if (*utf8)
            sourceLine.assign(*utf8, static_cast<size_t>(utf8.length()));
    }
    LogWarning("JavaScript error (line " + std::to_string(m_startLine + line - 1) + ", " + m_sceneUrl +
               "): " + text + "\n" + sourceLine);
}

bool V8EngineWrapper::_Call(const std::string& functionName, const NodeField* value, const std::string& eventName) {
    if (IsFailed() || !m_isolate || m_context.IsEmpty())
        return false;
    // The node may let go of this engine while the script runs.
    SPtr<OScriptBase> keep(this);
    v8::Isolate::Scope isolateScope(m_isolate);
    v8::HandleScope handles(m_isolate);
    v8::Local<v8::Context> context = GetContext();
    v8::Context::Scope contextScope(context);
    m_topLevel = false;
    v8::Local<v8::Value> function;
    if (!context->Global()->Get(context, V8String(m_isolate, functionName)).ToLocal(&function) ||
        !function->IsFunction())
        return false;
    v8::Local<v8::Value> arguments[2];
    int count = 0;
    if (value) {
        arguments[count] = FieldCopyToV8(*this, *value, AccessCode::InputOnly, true);
        if (arguments[count].IsEmpty())
            return false;
        ++count;
    }
    arguments[count++] = v8::Number::New(m_isolate, EventTime());
    v8::TryCatch tryCatch(m_isolate);
    bool ok = false;
    bool timedOut = false;
    {
        RunningScript running(*m_host, this);
        V8RunGuard guard(m_isolate, m_limits.maxRunSeconds);
        v8::Local<v8::Value> result;
        ok = function.As<v8::Function>()->Call(context, context->Global(), count, arguments).ToLocal(&result);
        timedOut = guard.Finish();
    }
    if (!ok || m_heapExceeded) {
        _EndFailedRun(tryCatch, timedOut, "function " + eventName);
        return false;
    }
    return !IsFailed();
}

bool V8EngineWrapper::MoveTo(NodeBase* scriptNode) {
    // A script leaves its node only between its runs.
    if (!scriptNode || (m_host && m_host->IsRunning(this)))
        return false;
    m_node = scriptNode;
    // A url variable resolves against the world of its node, which goes with the old node: it is made
    // again for the new one.
    for (auto& [name, variable] : m_fields) {
        const NodeField* old = variable->value->field.get();
        const int type = old ? old->GetType() : FieldCode::NoType;
        std::unique_ptr<NodeField> field(
            type == FieldCode::SFURL || type == FieldCode::MFURL ? NewFieldOfType(type, scriptNode) : nullptr);
        if (!field)
            continue;
        CopyFieldValue(*field, *old);
        variable->value->field = std::move(field);
    }
    for (V8ObjectRecord* record = m_records; record; record = record->next)
        if (record->host)
            record->host->MovedTo(scriptNode);
    return true;
}

bool V8EngineWrapper::Initialize() {
    return _Call("initialize", nullptr, "initialize");
}

bool V8EngineWrapper::PrepareEvents() {
    return _Call("prepareEvents", nullptr, "prepareEvents");
}

bool V8EngineWrapper::EventsProcessed() {
    return _Call("eventsProcessed", nullptr, "eventsProcessed");
}

bool V8EngineWrapper::CallFunction(const std::string& name) {
    // The Script node calls shutdown as it goes, with its scene: nothing may reach that scene afterwards.
    if (name == "shutdown")
        m_sceneGone = true;
    return _Call(name, nullptr, name);
}

bool V8EngineWrapper::ProcessEvent(const std::string& fieldName, const NodeField* value, int) {
    auto it = m_fields.find(fieldName);
    const bool inputOutput = it != m_fields.end() && it->second->access == AccessCode::InputOutput;
    return _Call(value && inputOutput ? "set_" + fieldName : fieldName, value, fieldName);
}

NodeField* V8EngineWrapper::GetChangedOutput(const std::string& fieldName, int typeCode, bool& changed) {
    changed = false;
    if (!m_changed.count(fieldName))
        return nullptr;
    auto it = m_fields.find(fieldName);
    if (it == m_fields.end() || !it->second->value->field)
        return nullptr;
    changed = true;
    NodeField* copy = NewFieldOfType(typeCode, m_node);
    if (copy)
        CopyFieldValue(*copy, *it->second->value->field);
    return copy;
}

void V8EngineWrapper::ClearChangedOutputs() {
    m_changed.clear();
}

void V8EngineWrapper::SetField(const std::string& fieldName, const NodeField* value, int, int) {
    auto it = m_fields.find(fieldName);
    if (it == m_fields.end() || !value || !it->second->value->field)
        return;
    NodeField& field = *it->second->value->field;
    // The views held of the places the new value changes keep what they show, as after an assignment.
    if (!field.IsSingleValued() && V8ElementViews::Has(*it->second->value))
        DetachReplacedPlaces(*it->second->value, field, *value);
    CopyFieldValue(field, *value);
}

// The variable of an output field takes the field's value, as the others do.
void V8EngineWrapper::SetFieldFromNodeField(const std::string& fieldName, NodeField* field, int access, int index) {
    SetField(fieldName, field, access, index);
}

void V8EngineWrapper::Export(std::ostream& out, const std::string&) {
    out << m_source;
}

OScriptBase* CreateV8ScriptEngine(NodeBase* scriptNode, const std::string& source, int startLine,
                                  const std::string& sceneUrl, const std::vector<ScriptEngineField>& fields,
                                  const V8ScriptLimits& limits) {
    // Nothing counts references to the engine before the node takes it.
    std::unique_ptr<V8EngineWrapper> engine(new V8EngineWrapper(scriptNode, limits));
    if (!engine->LoadScript(source, startLine, sceneUrl, fields))
        return nullptr;
    return engine.release();
}

uint64_t V8EngineWrapper::FullCollections() const {
    return m_host->FullCollections();
}

uint64_t V8FullCollections(OScriptBase* engine) {
    auto* wrapper = dynamic_cast<V8EngineWrapper*>(engine);
    return wrapper ? wrapper->FullCollections() : 0;
}

size_t V8LiveObjectRecords(OScriptBase* engine) {
    auto* wrapper = dynamic_cast<V8EngineWrapper*>(engine);
    return wrapper ? wrapper->LiveRecordCount() : 0;
}

} // namespace core

extern "C" core::OScriptBase* KelvraCreateV8ScriptEngine(core::NodeBase* scriptNode, const std::string& source,
                                                         int startLine, const std::string& sceneUrl,
                                                         const std::vector<core::ScriptEngineField>& fields,
                                                         const core::V8ScriptLimits& limits) {
    return core::CreateV8ScriptEngine(scriptNode, source, startLine, sceneUrl, fields, limits);
}
