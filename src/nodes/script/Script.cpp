#include "nodes/script/Script.h"

#include "core/abstract/VisitDispatch.h"
#include "core/fields/FieldCodes.h"
#include "core/module/BrowserContext.h"
#include "core/module/ResourceFetcher.h"
#include "core/module/ScriptEngineFactory.h"
#include "core/nodetable/MetadataEntry.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/RootContext.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneManagerBase.h"
#include "nodes/registry/NodeFactoryList.h"

#include <algorithm>
#include <memory>

namespace core {

namespace {
thread_local uint32_t t_readLevel = 0;
} // namespace

Script::ReadForScript::ReadForScript(uint32_t requesterLevel) : m_saved(t_readLevel) {
    t_readLevel = requesterLevel + 1;
}

Script::ReadForScript::~ReadForScript() {
    t_readLevel = m_saved;
}

Script::Script(RootContext* rootContext)
    : ScriptBase(rootContext), m_fieldList(*this, kTypeName, NodeTypeScript), m_loadLevel(t_readLevel) {
    SetNodeType(NodeTypeScript);
    // The order is the one the scene writers rely on: the url (the sources) first.
    m_fieldList.AddBuiltIn(&m_url, "url", AccessCode::InputOutput);
    m_fieldList.AddBuiltIn(&m_directOutput, "directOutput", AccessCode::InitializeOnly);
    m_fieldList.AddBuiltIn(&m_mustEvaluate, "mustEvaluate", AccessCode::InitializeOnly);
    m_fieldList.AddBuiltIn(GetMetadataFieldOf(*this), "metadata", AccessCode::InputOutput);
}

Script::~Script() {
    if (RootContext* context = GetRootContext(false))
        context->RemoveScript(this);
    // A failed engine is told to shut down too; what shutdown writes reaches the fields before the routes go.
    _ShutDown();
    RemoveFromContext();
    DeleteOutputRoutes();
}

void Script::_ShutDown() {
    // The engine goes within the scope too: the nodes its values held go with it.
    const ShutdownScope shutdown(_IsInCurrentWorld());
    if (m_engine && m_engine->CallFunction("shutdown"))
        _SendChangedOutputs();
    m_engine = nullptr;
}

bool Script::_IsInCurrentWorld() {
    RootContext* context = GetRootContext(false);
    BrowserContext* browser = GetBrowserContext();
    SceneManagerBase* manager = browser ? browser->GetSceneManager() : nullptr;
    return context && manager && context->GetTopContext() == manager->GetCurrentRoot();
}

void Script::ReleaseHeldNodes() {
    SPtr<NodeBase> keep(this);
    // As when the node goes: what shutdown writes reaches the fields, which still hold their nodes.
    _ShutDown();
    m_url.GetValue().clear();
    m_declaration = nullptr;
    m_replaced = nullptr;
    // The work may hold nodes that lead back to this one.
    m_waitingWork.clear();
    ++m_waitingWorkDropped;
    for (size_t i = kBuiltInFieldCount; i < m_fieldList.GetCount(); ++i) {
        NodeField* field = m_fieldList.Get(static_cast<uint16_t>(i));
        if (field->GetType() == FieldCode::SFNode)
            static_cast<SFGenericNode*>(field)->ClearNode();
        else if (field->GetType() == FieldCode::MFNode)
            static_cast<MFGenericNode*>(field)->Clear();
    }
}

void Script::Accept(NodeVisitorBase&) {
    VisitableBase::ModifyingVisitGuard guard(*this);
}

void Script::ConstAccept(ReadVisitorBase& visitor) const {
    DispatchConstVisit(*this, visitor);
}

bool Script::AddUserField(int accessCode, int typeCode, const std::string& name) {
    // The script's variables are made from the declarations once: later ones would be unseen.
    if (m_initialized || typeCode == FieldCode::SFScript || typeCode == FieldCode::MFScript)
        return false;
    if (!m_fieldList.Declare(typeCode, name, accessCode))
        return false;
    // SetField reads nothing of a field before storing the delivered value in it.
    if (typeCode > FieldCode::MultipleOffset)
        m_fieldList.GetTable()->LastEntryTakesOwnValue();
    return true;
}

void Script::AddScriptSource(const ScriptSource& source) {
    // An empty url entry names nothing to run.
    if (!source.isInline && source.text.empty())
        return;
    m_sources.push_back(source);
}

// The frame runs the script once the node has a parent outside a prototype declaration.
bool Script::AddParent(NodeField* field) {
    if (!NodeBase::AddParent(field))
        return false;
    if (!m_queued && !IsInProtoDefinition()) {
        if (RootContext* context = GetRootContext(false)) {
            m_queued = true;
            context->QueueScript(this);
            AddToContext();
        }
    }
    return true;
}

NodeBase* Script::Clone(NodeField* parentField, Namespace* target) {
    NodeBase* owner = parentField ? parentField->GetOwnerNode() : nullptr;
    auto* copy = new Script(owner ? owner->GetRootContext(false) : GetRootContext(false));
    copy->m_fieldList.DeclareLike(m_fieldList);
    copy->m_sources = m_sources;
    copy->m_loadLevel = std::max(copy->m_loadLevel, m_loadLevel);
    if (parentField)
        copy->AddParent(parentField);
    if (GetNameId() != -1)
        copy->CopyName(*this, target);
    copy->CopyFields(*this, target);
    // Each copy runs an engine of its own: a copy of a prototype's Script takes over the state its
    // declaration's top-level code left, the others are made from the same sources when they start.
    copy->m_url.GetValue().clear();
    copy->m_prepareEventsEnabled = m_prepareEventsEnabled;
    copy->m_eventsProcessedEnabled = m_eventsProcessedEnabled;
    if (IsInProtoDefinition()) {
        copy->m_declaration = this;
    } else if (m_loaded && m_engine && m_engine->GetEngineType() == OScriptBase::kEngineInterpreter) {
        // A copy of a running script goes on from where the script is now: one that has started is not
        // started again.
        copy->_TakeOverEngine(*m_engine);
        copy->m_loaded = true;
        copy->m_initialized = m_initialized;
    } else if (m_loaded && m_engine) {
        copy->m_replaced = this;
    }
    return copy;
}

// The new engine takes the source's functions and the values its variables hold, without running the
// top-level code again; the variables of fields then hold this node's own field values.
void Script::_TakeOverEngine(OScriptBase& source) {
    m_engine = source.CreateInstance(this);
    if (!m_engine)
        return;
    m_engine->Attach(&source, this);
    if (source.IsFailed())
        m_engine->SetFailed();
    m_url.GetValue().assign(1, m_engine);
    _SendFieldValues();
}

// The variables of fields hold this node's own field values.
void Script::_SendFieldValues() {
    for (size_t i = kBuiltInFieldCount; i < m_fieldList.GetCount(); ++i) {
        const auto index = static_cast<uint16_t>(i);
        const FieldData* entry = m_fieldList.GetTable()->GetEntry(index);
        const int access = entry->GetAccessCode();
        if (access == AccessCode::InitializeOnly || access == AccessCode::InputOutput)
            m_engine->SetField(entry->GetName(), m_fieldList.Get(index), access, index);
        else if (access == AccessCode::OutputOnly)
            m_engine->SetFieldFromNodeField(entry->GetName(), m_fieldList.Get(index), access, index);
    }
}

bool Script::_TakeOverReplacedEngine() {
    const SPtr<Script> replaced = std::move(m_replaced);
    if (!replaced || !replaced->m_engine)
        return false;
    RootContext* mine = GetRootContext(false);
    RootContext* theirs = replaced->GetRootContext(false);
    BrowserContext* browser = GetBrowserContext();
    SceneManagerBase* manager = browser ? browser->GetSceneManager() : nullptr;
    RootContext* shown = manager ? manager->GetCurrentRoot() : nullptr;
    // A copy beside its source in the same world, or in a world not shown, starts a script of its own.
    if (!mine || !shown || mine->GetTopContext() != shown || (theirs && theirs->GetTopContext() == shown))
        return false;
    if (!replaced->m_engine->MoveTo(this))
        return false;
    m_engine = std::move(replaced->m_engine);
    replaced->m_url.GetValue().clear();
    m_url.GetValue().assign(1, m_engine);
    _SendFieldValues();
    m_loaded = true;
    m_initialized = replaced->m_initialized;
    return true;
}

void Script::Load() {
    if (m_loaded || IsInProtoDefinition())
        return;
    if (_TakeOverReplacedEngine())
        return;
    m_loaded = true;
    if (m_sources.empty())
        return;
    SPtr<NodeBase> keep(this);
    m_runningTopLevel = true;
    _LoadEngines();
    m_runningTopLevel = false;
}

void Script::_LoadEngines() {
    if (m_declaration) {
        bool pending = false;
        OScriptBase* declared = m_declaration->_DeclarationEngine(pending);
        if (pending) {
            m_loaded = false;
            return;
        }
        if (declared) {
            _TakeOverEngine(*declared);
            return;
        }
    }
    // The frame never waits for the network: a source file on its way is met again in a later frame.
    if (!_CreateEngines()) {
        m_loaded = false;
        return;
    }
    // What the top-level code wrote to the fields reaches them before any initialize.
    if (m_engine)
        _SendChangedOutputs();
}

// The engine of a prototype's Script, made (its top-level code run) once for all copies; only engines of
// the own interpreter hand their state on.
OScriptBase* Script::_DeclarationEngine(bool& pending) {
    pending = false;
    if (!m_loaded) {
        m_loaded = true;
        if (!m_sources.empty() && m_sources.front().engine == ScriptSource::OwnInterpreter && !_CreateEngines()) {
            m_loaded = false;
            pending = true;
            return nullptr;
        }
    }
    if (!m_engine || m_engine->IsFailed() || m_engine->GetEngineType() != OScriptBase::kEngineInterpreter)
        return nullptr;
    return m_engine.Get();
}

bool Script::_CreateEngines() {
    BrowserContext* browser = GetBrowserContext();
    if (m_sources.empty())
        return true;
    SPtr<ModuleBase> module(browser ? browser->CreateModule(kModuleScriptEngine) : nullptr);
    auto* factory = dynamic_cast<ScriptEngineFactory*>(module.Get());
    ResourceFetcher* fetcher = browser ? browser->GetResourceFetcher() : nullptr;
    std::vector<ScriptEngineField> fields;
    for (size_t i = kBuiltInFieldCount; i < m_fieldList.GetCount(); ++i) {
        const auto index = static_cast<uint16_t>(i);
        const FieldData* entry = m_fieldList.GetTable()->GetEntry(index);
        fields.push_back({entry->GetName(), entry->GetAccessCode(), m_fieldList.Get(index), entry->GetTypeCode()});
    }
    SPtr<NodeBase> keep(this);
    if (!m_creating) {
        // Every engine made goes into the url field; the first one runs the script.
        m_creating = true;
        m_listEnded = false;
        m_sourceFetch.Reset();
        m_url.GetValue().clear();
    }
    for (; m_sourceFetch.next < m_sources.size(); ++m_sourceFetch.next) {
        const ScriptSource& source = m_sources[m_sourceFetch.next];
        if (source.startsList)
            m_listEnded = false;
        if (m_listEnded)
            continue;
        std::string fileUrl;
        std::string baseUrl;
        if (factory && factory->GetSourceFileUrl(source, fileUrl, baseUrl) &&
            m_sourceFetch.Fetch(fetcher, m_sourceFetch.next, fileUrl, baseUrl) == ResourceFetcher::FetchState::Pending)
            return false;
        SPtr<OScriptBase> engine(factory ? factory->CreateEngine(this, source, fields) : nullptr);
        if (engine)
            m_url.GetValue().push_back(engine);
        const bool nextFileToo = source.engine == ScriptSource::V8 && !source.isInline;
        m_listEnded = source.isInline || source.engine == ScriptSource::Java || (engine && !nextFileToo);
    }
    m_sourceFetch.Reset();
    m_creating = false;
    if (!m_url.GetValue().empty())
        m_engine = m_url.GetValue().front();
    return true;
}

void Script::Initialize() {
    if (m_initialized || IsInProtoDefinition())
        return;
    Load();
    // A copy that took over a started script goes on from it.
    if (m_initialized)
        return;
    if (!m_loaded) {
        // A source file is on its way: the script starts in the frame that finds it here.
        m_startWhenLoaded = true;
        return;
    }
    m_startWhenLoaded = false;
    m_initialized = true;
    BrowserContext* browser = GetBrowserContext();
    if (m_sources.empty()) {
        if (browser)
            browser->LogWarning(
                "Unable to initialize script, url field empty or is a file name. The script will "
                "never be executed.");
        return;
    }
    if (!m_engine) {
        // A language no engine runs was reported when the scene was read.
        const bool onlyUnsupported = std::all_of(m_sources.begin(), m_sources.end(), [](const ScriptSource& s) {
            return s.engine == ScriptSource::Unsupported;
        });
        if (browser && !onlyUnsupported)
            browser->LogWarning("Unable to initialize script");
        return;
    }
    if (m_engine->IsFailed())
        return;
    SPtr<NodeBase> keep(this);
    if (m_engine->Initialize())
        _SendChangedOutputs();
}

void Script::SetField(uint16_t index, NodeField* value) {
    _Deliver(index, value, kWholeList);
}

void Script::SetFieldElement(uint16_t index, NodeField* value, uint64_t element) {
    _Deliver(index, value, element);
}

void Script::_Deliver(uint16_t index, NodeField* value, uint64_t element) {
    NodeField* field = m_fieldList.GetForValue(index, value);
    if (!field)
        return;
    const FieldData* entry = m_fieldList.GetTable()->GetEntry(index);
    const int access = entry->GetAccessCode();
    // The field takes the value and passes it on along its own routes.
    field->SetValue(*value);
    if (index < kBuiltInFieldCount)
        return;
    if (!m_engine)
        return;
    // The engine, or this node through it, may go while the script runs.
    SPtr<NodeBase> keep(this);
    SPtr<OScriptBase> engine(m_engine);
    if (access == AccessCode::InitializeOnly || access == AccessCode::InputOutput) {
        if (element == kWholeList)
            engine->SetField(entry->GetName(), value, access, index);
        else
            engine->SetFieldElement(entry->GetName(), value, access, index, element);
    }
    if (!IsInputAccess(access))
        return;
    m_eventsReceived = true;
    if (engine->IsFailed())
        return;
    if (engine->ProcessEvent(entry->GetName(), value, access))
        _SendChangedOutputs();
}

bool Script::ReadWhenFetched(const std::string& url, const std::string& baseUrl, std::function<void(bool)> read) {
    BrowserContext* browser = GetBrowserContext();
    ResourceFetcher* fetcher = browser ? browser->GetResourceFetcher() : nullptr;
    // Held until the read has run, so that the read finds the file without fetching it again.
    auto fetch = std::make_shared<UrlListFetch>();
    if (!fetcher || fetch->Fetch(fetcher, 0, url, baseUrl) != ResourceFetcher::FetchState::Pending) {
        read(false);
        return true;
    }
    m_waitingWork.push_back([fetcher, fetch, url, baseUrl, read = std::move(read)] {
        if (fetch->Fetch(fetcher, 0, url, baseUrl) == ResourceFetcher::FetchState::Pending)
            return false;
        read(true);
        fetch->Reset();
        return true;
    });
    return false;
}

void Script::_RunWaitingWork() {
    if (m_waitingWork.empty())
        return;
    SPtr<NodeBase> keep(this);
    // The work may run script code that adds more, or closes the world and clears the list.
    std::vector<std::function<bool()>> running;
    running.swap(m_waitingWork);
    const uint32_t dropped = m_waitingWorkDropped;
    std::vector<std::function<bool()>> left;
    for (std::function<bool()>& work : running)
        if (dropped == m_waitingWorkDropped && !work())
            left.push_back(std::move(work));
    if (dropped != m_waitingWorkDropped)
        return;
    for (std::function<bool()>& work : m_waitingWork)
        left.push_back(std::move(work));
    m_waitingWork.swap(left);
}

bool Script::PrepareEvents() {
    if (m_startWhenLoaded) {
        SPtr<NodeBase> keep(this);
        Initialize();
    }
    _RunWaitingWork();
    if (!m_prepareEventsEnabled || !m_engine)
        return false;
    SPtr<NodeBase> keep(this);
    if (!m_engine->IsFailed() && m_engine->PrepareEvents()) {
        _SendChangedOutputs();
        return true;
    }
    // A script without prepareEvents, or one that failed, is not asked again.
    m_prepareEventsEnabled = false;
    return false;
}

// Runs only in a frame in which an event reached the node.
bool Script::EventsProcessed() {
    if (!m_eventsReceived || !m_eventsProcessedEnabled)
        return false;
    m_eventsReceived = false;
    if (!m_engine)
        return false;
    SPtr<NodeBase> keep(this);
    if (!m_engine->IsFailed() && m_engine->EventsProcessed()) {
        _SendChangedOutputs();
        return true;
    }
    m_eventsProcessedEnabled = false;
    return false;
}

void Script::_SendChangedOutputs() {
    if (!m_engine)
        return;
    SPtr<OScriptBase> engine(m_engine);
    for (size_t i = kBuiltInFieldCount; i < m_fieldList.GetCount(); ++i) {
        const auto index = static_cast<uint16_t>(i);
        const FieldData* entry = m_fieldList.GetTable()->GetEntry(index);
        NodeField* field = m_fieldList.Get(index);
        // Initialize-only fields are written back like the outputs; only input-only ones are not.
        if (!entry || !field || entry->GetAccessCode() == AccessCode::InputOnly)
            continue;
        bool changed = false;
        std::unique_ptr<NodeField> value(
            engine->GetChangedOutput(entry->GetName(), field->GetType(), changed));
        if (value && changed)
            field->SetValue(*value);
    }
    engine->ClearChangedOutputs();
}

void AddScriptNodeClasses(NodeFactoryList& list) {
    list.Add<Script>(NodeTypeScript);
}

} // namespace core
