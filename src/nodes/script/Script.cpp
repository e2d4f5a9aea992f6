#include "nodes/script/Script.h"

#include "core/abstract/VisitDispatch.h"
#include "core/fields/FieldCodes.h"
#include "core/module/BrowserContext.h"
#include "core/module/ScriptEngineFactory.h"
#include "core/nodetable/MetadataEntry.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/RootContext.h"
#include "nodes/registry/NodeFactoryList.h"

#include <memory>

namespace core {

Script::Script(RootContext* rootContext)
    : ScriptBase(rootContext), m_fieldList(*this, kTypeName, NodeTypeScript) {
    SetNodeType(NodeTypeScript);
    // The order is the one the scene writers rely on: the url (the sources) first.
    m_fieldList.AddBuiltIn(&m_url, "url", AccessCode::InputOutput);
    m_fieldList.AddBuiltIn(&m_directOutput, "directOutput", AccessCode::InitializeOnly);
    m_fieldList.AddBuiltIn(&m_mustEvaluate, "mustEvaluate", AccessCode::InitializeOnly);
    m_fieldList.AddBuiltIn(GetMetadataFieldOf(*this), "metadata", AccessCode::InputOutput);
}

Script::~Script() {
    if (_Usable())
        m_engine->CallFunction("shutdown");
    m_engine = nullptr;
    if (RootContext* context = GetRootContext(false))
        context->RemoveScript(this);
    RemoveFromContext();
    DeleteOutputRoutes();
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
    return m_fieldList.Declare(typeCode, name, accessCode);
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
    if (parentField)
        copy->AddParent(parentField);
    if (GetNameId() != -1)
        copy->CopyName(*this, target);
    copy->CopyFields(*this, target);
    // Each copy runs an engine of its own, made from the same sources when it starts.
    copy->m_url.GetValue().clear();
    return copy;
}

void Script::Initialize() {
    if (m_initialized || IsInProtoDefinition())
        return;
    m_initialized = true;
    BrowserContext* browser = GetBrowserContext();
    if (m_sources.empty()) {
        if (browser)
            browser->LogWarning(
                "Unable to initialize script, url field empty or is a file name. The script will "
                "never be executed.");
        return;
    }
    SPtr<ModuleBase> module(browser ? browser->CreateModule(kModuleScriptEngine) : nullptr);
    auto* factory = dynamic_cast<ScriptEngineFactory*>(module.Get());
    std::vector<ScriptEngineField> fields;
    for (size_t i = kBuiltInFieldCount; i < m_fieldList.GetCount(); ++i) {
        const auto index = static_cast<uint16_t>(i);
        const FieldData* entry = m_fieldList.GetTable()->GetEntry(index);
        fields.push_back({entry->GetName(), entry->GetAccessCode(), m_fieldList.Get(index), entry->GetTypeCode()});
    }
    for (const ScriptSource& source : m_sources) {
        OScriptBase* engine = factory ? factory->CreateEngine(this, source, fields) : nullptr;
        if (engine) {
            m_engine = engine;
            break;
        }
    }
    if (!m_engine) {
        if (browser)
            browser->LogWarning("Unable to initialize script");
        return;
    }
    m_url.GetValue().assign(1, m_engine);
    SPtr<NodeBase> keep(this);
    m_engine->Initialize();
    _SendChangedOutputs();
}

void Script::SetField(uint16_t index, NodeField* value) {
    NodeField* field = m_fieldList.GetForValue(index, value);
    if (!field)
        return;
    const FieldData* entry = m_fieldList.GetTable()->GetEntry(index);
    const int access = entry->GetAccessCode();
    if (index < kBuiltInFieldCount || !IsInputAccess(access)) {
        field->Assign(*value, nullptr);
        return;
    }
    field->Assign(*value, nullptr);
    if (!_Usable())
        return;
    // The engine, or this node through it, may go while the script runs.
    SPtr<NodeBase> keep(this);
    SPtr<OScriptBase> engine(m_engine);
    if (access == AccessCode::InputOutput)
        engine->SetField(entry->GetName(), value, access, index);
    engine->ProcessEvent(entry->GetName(), value, access);
    _SendChangedOutputs();
}

bool Script::PrepareEvents() {
    if (!_Usable())
        return false;
    SPtr<NodeBase> keep(this);
    const bool ran = m_engine->PrepareEvents();
    _SendChangedOutputs();
    return ran;
}

bool Script::EventsProcessed() {
    if (!_Usable())
        return false;
    SPtr<NodeBase> keep(this);
    const bool ran = m_engine->EventsProcessed();
    _SendChangedOutputs();
    return ran;
}

void Script::_SendChangedOutputs() {
    if (!m_engine)
        return;
    SPtr<OScriptBase> engine(m_engine);
    for (size_t i = kBuiltInFieldCount; i < m_fieldList.GetCount(); ++i) {
        const auto index = static_cast<uint16_t>(i);
        const FieldData* entry = m_fieldList.GetTable()->GetEntry(index);
        NodeField* field = m_fieldList.Get(index);
        if (!entry || !field || !IsOutputAccess(entry->GetAccessCode()))
            continue;
        bool changed = false;
        std::unique_ptr<NodeField> value(
            engine->GetChangedOutput(entry->GetName(), field->GetType(), changed));
        if (value)
            field->SetValue(*value);
    }
    engine->ClearChangedOutputs();
}

void AddScriptNodeClasses(NodeFactoryList& list) {
    list.Add<Script>(NodeTypeScript);
}

} // namespace core
