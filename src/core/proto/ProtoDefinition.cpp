#include "core/proto/ProtoDefinition.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/proto/ProtoFieldTable.h"

#include "core/abstract/ReadVisitorBase.h"
#include "core/fields/CreateField.h"
#include "core/fields/MFURL.h"
#include "core/module/BrowserContext.h"
#include "core/names/Namespace.h"
#include "core/names/NodeIdMap.h"
#include "core/nodetable/FieldData.h"
#include "core/proto/Proto.h"
#include "core/routes/CreateRoute.h"
#include "core/routes/RouteDefinition.h"
#include "core/scene/RootContext.h"

#include <algorithm>
#include <utility>

namespace core {

namespace {
constexpr float kUniqueFieldNamesVersion = 2.3f;

std::string EntryName(const NodeData& table, uint16_t index) {
    const std::vector<FieldData*>& entries = table.GetEntries();
    return index < entries.size() && entries[index] ? entries[index]->GetName() : std::string();
}
} // namespace

ProtoDefinition::ProtoDefinition(RootContext* rootContext, Namespace* holding, const std::string& name)
    : NodeBase(rootContext), m_name(name), m_body(this), m_holding(holding) {
    SetNodeType(NodeTypeProtoDefinition);
    m_interface = std::make_unique<ProtoFieldTable>();
    m_interface->SetTypeNumber(NodeTypeProto);
    m_interface->SetName(name);
    m_namespace = std::make_unique<Namespace>(GetBrowserContext(), this);
    m_url = std::make_unique<MFURL>(rootContext);
}

ProtoDefinition::~ProtoDefinition() {
    for (Proto* instance : m_pending)
        instance->ClearPendingRecord();
    m_pending.clear();
    m_values.clear();
    for (uint64_t i = m_body.GetCount(); i > 0; --i)
        m_body.Erase(i - 1);
}

// No walk modifies a declaration; the guard still keeps readers out meanwhile.
void ProtoDefinition::Accept(NodeVisitorBase&) {
    VisitableBase::ModifyingVisitGuard guard(*this);
}

void ProtoDefinition::ConstAccept(ReadVisitorBase& visitor) const {
    // Declarations have no visit of their own: walks see them as plain nodes.
    VisitableBase::ReadVisitGuard guard(*this);
    if (!guard)
        return;
    ReadVisitorBase::VisitScope scope(visitor, *this);
    visitor.ConstVisit(static_cast<const NodeBase&>(*this));
}

NodeField* ProtoDefinition::GetField(uint16_t index) {
    return index < m_values.size() ? m_values[index].get() : nullptr;
}

void ProtoDefinition::SetField(uint16_t index, NodeField* value) {
    NodeField* field = GetField(index);
    if (field && value)
        field->SetValue(*value);
}

NodeData* ProtoDefinition::GetNodeData() const {
    return m_interface.get();
}

NodeBase* ProtoDefinition::IsInProtoDefinition() const {
    return const_cast<ProtoDefinition*>(this);
}

NodeBase* ProtoDefinition::GetExecutionContext(bool) {
    return this;
}

const NodeBase* ProtoDefinition::GetExecutionContext(bool) const {
    return this;
}

Namespace* ProtoDefinition::GetNamespace(bool enclosing) {
    return enclosing ? NodeBase::GetNamespace(true) : m_namespace.get();
}

const Namespace* ProtoDefinition::GetNamespace(bool enclosing) const {
    return enclosing ? NodeBase::GetNamespace(true) : m_namespace.get();
}

// Bindable nodes in a body never bind.
bool ProtoDefinition::RequestBind(NodeBase*, bool) {
    return true;
}

bool ProtoDefinition::UpdateBounds(bool) {
    ClearFlags(0x04 | 0x08);
    return true;
}

NodeBase* ProtoDefinition::Clone(NodeField*, Namespace*) {
    return nullptr;
}

void ProtoDefinition::Rename(const std::string& name) {
    const std::string oldName = std::exchange(m_name, name);
    if (m_holding)
        m_holding->GetProtoList().NoteRenamed(this, oldName);
}

bool ProtoDefinition::TakesRepeatedFieldNames() const {
    BrowserContext* browser = GetBrowserContext();
    return !browser || browser->GetCompatibilityVersion() < kUniqueFieldNamesVersion;
}

uint16_t ProtoDefinition::AddField(int accessCode, int typeCode, const std::string& name) {
    if (m_interface->GetFieldIndex(name) != kNoField && !TakesRepeatedFieldNames())
        return kNoField;
    if (m_values.size() >= kNoField)
        return kNoField;
    std::unique_ptr<NodeField> value(CreateField(typeCode, this));
    if (!value)
        return kNoField;
    m_values.push_back(std::move(value));
    m_interface->AddEntry(typeCode, name, accessCode);
    return static_cast<uint16_t>(m_values.size() - 1);
}

RouteDefinition* ProtoDefinition::AddRouteDefinition(int64_t fromNode, uint16_t fromField, int64_t toNode,
                                                     uint16_t toField) {
    m_routeDefinitions.push_back(std::make_unique<RouteDefinition>(fromNode, fromField, toNode, toField));
    return m_routeDefinitions.back().get();
}

void ProtoDefinition::SetUrl(const MFURL& url) {
    if (&url != m_url.get())
        static_cast<NodeField&>(*m_url).SetValue(url);
    else
        m_url->SendEvent();
    if (RootContext* context = GetRootContext(false))
        if (RootContext* top = context->GetTopContext())
            top->AddExternProtoLoad(this);
    m_isExtern = true;
    m_loaded = false;
}

std::string ProtoDefinition::GetFirstUrl() const {
    const std::vector<UrlEntry>& urls = m_url->GetValue();
    return urls.empty() ? std::string() : urls.front().url;
}

void ProtoDefinition::AddPendingInstance(Proto* instance) {
    m_pending.push_back(instance);
}

void ProtoDefinition::RemovePendingInstance(Proto* instance) {
    m_pending.erase(std::remove(m_pending.begin(), m_pending.end(), instance), m_pending.end());
}

void ProtoDefinition::Resolve(ProtoDefinition* definition) {
    if (!definition)
        return;
    m_resolved = definition;
    // Instances that appear while others resolve are resolved in the same pass.
    while (!m_pending.empty()) {
        Proto* instance = m_pending.front();
        m_pending.erase(m_pending.begin());
        instance->ResolveExternProto(this, definition);
    }
    m_loaded = true;
}

bool ProtoDefinition::BeginInstantiation() {
    if (m_instantiating > 0)
        return false;
    ++m_instantiating;
    return true;
}

void ProtoDefinition::ReindexRouteDefinitions(Proto& instance, const ProtoDefinition& declaration,
                                              const NodeData& newTable) {
    int64_t id = instance.GetNameId();
    if (id < 0)
        return;
    BrowserContext* browser = GetBrowserContext();
    auto translate = [&](uint16_t index, uint16_t& result, const char* what) {
        std::string field = EntryName(declaration.GetInterfaceTable(), index);
        result = newTable.GetFieldIndex(field);
        if (result != kNoField)
            return true;
        if (browser)
            browser->LogWarning(std::string("Unable to create route ") + what + " '" + declaration.GetName() +
                                "." + field + "' in PROTO '" + m_name + "' as the field does not exist.");
        return false;
    };
    for (size_t i = 0; i < m_routeDefinitions.size();) {
        RouteDefinition& route = *m_routeDefinitions[i];
        uint16_t from = route.GetSourceIndex();
        uint16_t to = route.GetDestinationIndex();
        bool ok = true;
        if (route.GetSourceId() == id)
            ok = translate(route.GetSourceIndex(), from, "from departureField");
        if (ok && route.GetDestinationId() == id)
            ok = translate(route.GetDestinationIndex(), to, "to arrivalField");
        if (!ok) {
            // A route left at its old index would name another field of the new interface.
            m_routeDefinitions.erase(m_routeDefinitions.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        route.SetSourceIndex(from);
        route.SetDestinationIndex(to);
        ++i;
    }
}

} // namespace core
