#include "core/proto/Proto.h"

#include "core/abstract/VisitDispatch.h"
#include "core/fields/BaseUrlIndex.h"
#include "core/fields/CreateField.h"
#include "core/fields/FieldCodes.h"
#include "core/fields/MFURL.h"
#include "core/fields/SFURL.h"
#include "core/math/Vec3.h"
#include "core/module/BrowserContext.h"
#include "core/names/Namespace.h"
#include "core/names/NodeIdMap.h"
#include "core/node/CloneDepth.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/NodeFieldRules.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/FieldData.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/proto/ProtoDefinition.h"
#include "core/proto/ProtoExpansionBudget.h"
#include "core/proto/ProtoFieldTable.h"
#include "core/proto/ProtoGroupInterface.h"
#include "core/proto/ProtoPendingRecord.h"
#include "core/routes/CreateRoute.h"
#include "core/routes/FieldRouteList.h"
#include "core/routes/Route.h"
#include "core/routes/RouteDefinition.h"

#include <optional>

namespace core {

namespace {
constexpr uint8_t kInstanceBoundsBits = 0x01 | 0x02;
constexpr uint8_t kChangeBits = 0x04 | 0x08;

bool HoldsNodes(const NodeField& value) {
    const int type = value.GetType();
    if (type == FieldCode::SFNode)
        return static_cast<const SFGenericNode&>(value).GetNode() != nullptr;
    return type == FieldCode::MFNode && static_cast<const MFGenericNode&>(value).GetCount() > 0;
}

RootContext* ContextFor(NodeField* parent, ProtoDefinition* definition) {
    NodeBase* owner = parent ? parent->GetOwnerNode() : nullptr;
    return owner ? owner->GetRootContext(false) : definition->GetRootContext(false);
}
} // namespace

Proto::Proto(ProtoDefinition* definition, NodeField* parent)
    : NodeBase(ContextFor(parent, definition)), m_body(this) {
    m_namespace = std::make_unique<Namespace>(definition->GetBrowserContext(), this);
    m_table = std::make_unique<ProtoFieldTable>(definition->GetInterfaceTable());
    m_group = std::make_unique<ProtoGroupInterface>(*this);
    SetNodeType(NodeTypeProto);
    if (parent)
        AddParent(parent);
    m_table->SetName(definition->GetName());
    _SetDefinition(definition);
    _MakeInterfaceFields(*definition);
    if (definition->IsExternProto()) {
        if (!definition->IsLoaded()) {
            m_pending = std::make_unique<ProtoPendingRecord>(definition, m_fields.size());
            definition->AddPendingInstance(this);
        } else if (!IsInProtoDefinition()) {
            m_pending = std::make_unique<ProtoPendingRecord>(definition, m_fields.size());
            ResolveExternProto(definition, definition->GetResolvedDefinition());
        }
        return;
    }
    if (!IsInProtoDefinition())
        _BuildBody(*definition);
}

Proto::Proto(const Proto& source, NodeField* parent, Namespace* target)
    : NodeBase(ContextFor(parent, source.m_definition)), m_body(this) {
    m_namespace = std::make_unique<Namespace>(source.m_definition->GetBrowserContext(), this);
    m_table = std::make_unique<ProtoFieldTable>(static_cast<const NodeData&>(*source.m_table));
    m_group = std::make_unique<ProtoGroupInterface>(*this);
    SetNodeType(NodeTypeProto);
    if (parent)
        AddParent(parent);
    if (source.GetNameId() >= 0)
        CopyName(source, target);
    _SetDefinition(source.m_definition);
    m_fields.resize(source.m_fields.size());
    m_stringBases = source.m_stringBases;
    m_stringBases.resize(m_fields.size(), kWrittenHere);
    for (size_t i = 0; i < source.m_fields.size(); ++i) {
        if (!source.m_fields[i])
            continue;
        m_fields[i].reset(CreateField(source.m_fields[i]->GetType(), this));
        if (m_fields[i])
            CopyField(*m_fields[i], static_cast<uint16_t>(i), *source.m_fields[i], nullptr);
        if (source.m_fields[i]->HasISIndices())
            m_stringBases[i] = _StringBaseOf(*source.m_fields[i]);
    }
    ProtoDefinition& definition = *m_definition;
    if (!definition.IsExternProto()) {
        if (!IsInProtoDefinition())
            _BuildBody(definition);
        return;
    }
    // The copy of a waiting or unresolved instance keeps what the scene set on the original. An
    // original without a record (inside a body while the EXTERNPROTO was loaded) could not note what
    // was set: a value other than the EXTERNPROTO's default counts as set.
    m_pending = std::make_unique<ProtoPendingRecord>(&definition, m_fields.size());
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (!m_fields[i])
            continue;
        const NodeField* declared = definition.GetValue(i);
        bool set =
            source.m_pending ? source.m_pending->IsSet(i) : !declared || !m_fields[i]->Equals(*declared);
        if (set || m_fields[i]->HasISIndices())
            m_pending->MarkSet(i);
    }
    if (!definition.IsLoaded())
        definition.AddPendingInstance(this);
    else if (!IsInProtoDefinition())
        ResolveExternProto(&definition, definition.GetResolvedDefinition());
    else
        m_pending.reset();
}

Proto::~Proto() {
    DeleteOutputRoutes();
    m_fields.clear();
    m_body.Clear();
    if (m_pending && m_definition && m_definition->IsExternProto())
        m_definition->RemovePendingInstance(this);
    m_pending.reset();
    m_table.reset();
    _SetDefinition(nullptr);
}

void Proto::_SetDefinition(ProtoDefinition* definition) {
    // An instance inside its own declaration's body does not keep that declaration alive: it would
    // keep itself alive through the body.
    const bool holds = definition && IsInProtoDefinition() != definition;
    if (holds)
        definition->AddRef();
    ProtoDefinition* old = m_definition;
    const bool held = m_holdsDefinition;
    m_definition = definition;
    m_holdsDefinition = holds;
    if (old && held)
        _ReleaseInTurn(old);
}

void Proto::_ReleaseInTurn(ProtoDefinition* definition) {
    // Freeing a declaration frees the instances in its body, which let go of their declarations: a chain
    // of prototypes each instancing the one before would be freed one call deeper a link. What is let
    // go of while a release runs waits for it in a list.
    static thread_local std::vector<ProtoDefinition*>* t_waiting = nullptr;
    if (t_waiting) {
        t_waiting->push_back(definition);
        return;
    }
    std::vector<ProtoDefinition*> waiting{definition};
    t_waiting = &waiting;
    while (!waiting.empty()) {
        ProtoDefinition* next = waiting.back();
        waiting.pop_back();
        next->Release();
    }
    t_waiting = nullptr;
}

void Proto::_MakeInterfaceFields(const ProtoDefinition& definition) {
    size_t count = definition.GetFieldCount();
    m_fields.clear();
    m_fields.resize(count);
    m_stringBases.assign(count, kWrittenHere);
    if (count == 0)
        return;
    // Defaults are written in the file that declares the prototype, which may lie in another folder.
    RootContext* declaredIn = definition.GetRootContext(false);
    const bool elsewhere = declaredIn && declaredIn != GetRootContext(false);
    // DEF/USE sharing among default values holds within one instance, without leaving names behind.
    Namespace scratch(GetBrowserContext(), this);
    std::optional<ProtoExpansionBudget::Expansion> copies;
    for (size_t i = 0; i < count; ++i) {
        const NodeField* value = definition.GetValue(i);
        if (!value)
            continue;
        m_fields[i].reset(CreateField(value->GetType(), this));
        if (HoldsNodes(*value) && !copies)
            copies.emplace(GetBrowserContext(), definition.GetName(), ProtoExpansionBudget::Part::NodeDefaults);
        if (m_fields[i] && (!HoldsNodes(*value) || copies->Allowed()))
            CopyField(*m_fields[i], static_cast<uint16_t>(i), *value, &scratch);
        const int type = value->GetType();
        if (elsewhere && (type == FieldCode::MFString || type == FieldCode::SFString))
            m_stringBases[i] = TakeBaseUrlIndex(declaredIn);
    }
    scratch.GetNodeIdMap().Clear();
    scratch.Clear();
}

void Proto::_BuildBody(ProtoDefinition& definition) {
    if (!definition.BeginInstantiation()) {
        if (BrowserContext* browser = GetBrowserContext())
            browser->LogWarning("PROTO " + definition.GetName() + " contains an instance of itself");
        return;
    }
    const ProtoExpansionBudget::Expansion expansion(GetBrowserContext(), definition.GetName());
    if (!expansion.Allowed()) {
        definition.EndInstantiation();
        return;
    }
    const bool outermost = !CloneDepth::Inside();
    {
        const CloneDepth::Settled settled;
        CopyField(m_body, 0xFFFF, definition.GetBody(), nullptr);
    }
    if (outermost && !_PlaceBodyHeight())
        _DropTooDeepBody(definition.GetName());
    for (const std::unique_ptr<RouteDefinition>& route : definition.GetRouteDefinitions())
        CreateRouteFromDefinition(*route, &definition.GetOwnNamespace(), m_namespace.get());
    definition.EndInstantiation();
}

bool Proto::_PlaceBodyHeight() {
    if (CloneDepth::TakeCut())
        return false;
    for (NodeField* field : GetParentFields()) {
        NodeBase* owner = field->GetOwnerNode();
        if (owner && !NodeFieldRules::HoldsReferences(*field, owner) && !GrowHeightFor(*owner, *this))
            return false;
    }
    return true;
}

void Proto::_DropTooDeepBody(const std::string& name) {
    if (BrowserContext* browser = GetBrowserContext())
        browser->LogWarning("Refused to build an instance of PROTO " + name + ": " + NodeFieldRules::TooDeepReason());
    m_body.Clear();
    ForgetHeight();
}

NodeBase* Proto::GetFirstBodyNode() const {
    for (const SPtr<NodeBase>& node : m_body.GetNodes())
        if (node)
            return node.Get();
    return nullptr;
}

// The system has no modifying walk; the guard keeps readers out while one would run.
void Proto::Accept(NodeVisitorBase&) {
    VisitableBase::ModifyingVisitGuard guard(*this);
}

void Proto::ConstAccept(ReadVisitorBase& visitor) const {
    DispatchConstVisit(*this, visitor);
}

bool Proto::_PassesToOwner(const NodeField& field) const {
    NodeBase* owner = field.GetOwnerNode();
    if (!owner)
        return false;
    return owner->GetNodeType() != NodeTypeProto || NodeFieldRules::IsProtoBodyField(field, owner);
}

bool Proto::AddParent(NodeField* field) {
    if (!NodeBase::AddParent(field))
        return false;
    if (_PassesToOwner(*field))
        if (GroupInterface* group = field->GetOwnerNode()->GetGroupInterface())
            m_group->PassTo(*group);
    return true;
}

bool Proto::RemoveParent(NodeField* field) {
    if (field && _PassesToOwner(*field))
        if (GroupInterface* group = field->GetOwnerNode()->GetGroupInterface())
            m_group->TakeFrom(*group);
    return NodeBase::RemoveParent(field);
}

NodeField* Proto::GetField(uint16_t index) {
    return index < m_fields.size() ? m_fields[index].get() : nullptr;
}

void Proto::SetField(uint16_t index, NodeField* value) {
    NodeField* field = GetField(index);
    if (field && value)
        field->SetValue(*value);
}

NodeData* Proto::GetNodeData() const {
    return m_table.get();
}

NodeBase* Proto::GetExecutionContext(bool enclosing) {
    return enclosing ? NodeBase::GetExecutionContext(true) : this;
}

const NodeBase* Proto::GetExecutionContext(bool enclosing) const {
    return enclosing ? NodeBase::GetExecutionContext(true) : this;
}

Namespace* Proto::GetNamespace(bool enclosing) {
    return enclosing ? NodeBase::GetNamespace(true) : m_namespace.get();
}

const Namespace* Proto::GetNamespace(bool enclosing) const {
    return enclosing ? NodeBase::GetNamespace(true) : m_namespace.get();
}

void Proto::GetBBoxSize(Vec3<float>& size) const {
    if (NodeBase* first = GetFirstBodyNode())
        first->GetBBoxSize(size);
    else
        size = Vec3<float>(0, 0, 0);
}

void Proto::GetBBoxCenter(Vec3<float>& center) const {
    if (NodeBase* first = GetFirstBodyNode())
        first->GetBBoxCenter(center);
    else
        center = Vec3<float>(0, 0, 0);
}

bool Proto::UpdateBounds(bool) {
    if (!(GetFlags() & kChangeBits))
        return false;
    NodeBase* first = GetFirstBodyNode();
    if (!first) {
        ClearFlags(kInstanceBoundsBits | kChangeBits);
        return true;
    }
    bool updated = first->UpdateBounds();
    ClearFlags(kInstanceBoundsBits | kChangeBits);
    SetFlags(first->GetFlags() & kInstanceBoundsBits);
    return updated;
}

NodeBase* Proto::Clone(NodeField* parent, Namespace* target) {
    if (!m_definition)
        return nullptr;
    return new Proto(*this, parent, target);
}

GroupInterface* Proto::GetGroupInterface() {
    return m_group.get();
}

const GroupInterface* Proto::GetGroupInterface() const {
    return m_group.get();
}

void Proto::AddSensor(NodeBase* sensor) {
    m_group->AddSensor(sensor);
}

void Proto::RemoveSensor(NodeBase* sensor) {
    m_group->RemoveSensor(sensor);
}

void Proto::AddScopedNode() {
    m_group->AddScopedNodes(1);
}

void Proto::RemoveScopedNode() {
    m_group->RemoveScopedNodes(1);
}

void Proto::MarkFieldSet(uint16_t index) {
    if (index < m_stringBases.size())
        m_stringBases[index] = _BaseOfFileWrittenIn(index);
    if (m_pending)
        m_pending->MarkSet(index);
}

uint16_t Proto::_BaseOfFileWrittenIn(uint16_t index) {
    // The copies of an instance inside a prototype body live in the worlds that use the prototype, which
    // may lie in other folders: a string written here keeps this file's base.
    if (!IsInProtoDefinition() || !m_fields[index])
        return kWrittenHere;
    const int type = m_fields[index]->GetType();
    if (type != FieldCode::MFString && type != FieldCode::SFString)
        return kWrittenHere;
    return TakeBaseUrlIndex(GetRootContext(false));
}

void Proto::ResolveStringsWhereWritten(uint16_t index, NodeField& target) const {
    if (index >= m_stringBases.size() || m_stringBases[index] == kWrittenHere || !m_fields[index])
        return;
    const int from = m_fields[index]->GetType();
    if (target.GetType() == FieldCode::MFURL && from == FieldCode::MFString)
        static_cast<MFURL&>(target).SetBaseUrlIndex(m_stringBases[index]);
    else if (target.GetType() == FieldCode::SFURL && from == FieldCode::SFString)
        static_cast<SFURL&>(target).SetBaseUrlIndex(m_stringBases[index]);
}

uint16_t Proto::_StringBaseOf(const NodeField& source) {
    const FieldRouteList* links = source.GetRouteList();
    NodeBase* scope = GetExecutionContext(true);
    const auto* enclosing = dynamic_cast<const Proto*>(scope);
    if (!links || links->GetISIndexCount() == 0 || !enclosing)
        return kWrittenHere;
    const uint16_t e = links->GetISIndex(0);
    return e < enclosing->m_stringBases.size() ? enclosing->m_stringBases[e] : kWrittenHere;
}

void Proto::ClearPendingRecord() {
    m_pending.reset();
}

void Proto::ResolveExternProto(ProtoDefinition* declaration, ProtoDefinition* definition) {
    if (!definition)
        return;
    _SetDefinition(definition);
    if (!m_pending || !declaration)
        return;
    std::vector<std::unique_ptr<NodeField>> oldFields = std::move(m_fields);
    m_fields.clear();
    const std::vector<uint16_t> oldStringBases = std::move(m_stringBases);
    std::string typeName = m_table->GetName();
    m_table = std::make_unique<ProtoFieldTable>(definition->GetInterfaceTable());
    m_table->SetName(typeName);
    _MakeInterfaceFields(*definition);
    _ReindexIncomingRoutes(*declaration);
    _MoveFieldsByName(oldFields, oldStringBases, *declaration);
    if (NodeBase* enclosing = IsInProtoDefinition())
        static_cast<ProtoDefinition*>(enclosing)->ReindexRouteDefinitions(*this, *declaration, *m_table);
    else
        _BuildBody(*definition);
    m_pending.reset();
}

void Proto::_ReindexIncomingRoutes(const ProtoDefinition& declaration) {
    const NodeData& oldTable = declaration.GetInterfaceTable();
    std::vector<Route*> dropped;
    for (Route* route : GetIncomingRoutes()) {
        uint16_t index = route->GetDestinationIndex();
        const auto& entries = oldTable.GetEntries();
        uint16_t newIndex = index < entries.size() && entries[index]
                                ? m_table->GetFieldIndex(entries[index]->GetName())
                                : ProtoDefinition::kNoField;
        if (newIndex == ProtoDefinition::kNoField)
            dropped.push_back(route);
        else
            route->SetDestinationIndex(newIndex);
    }
    // A route into a field the definition lacks would otherwise deliver into whatever field took its index.
    for (Route* route : dropped) {
        route->Disconnect();
        delete route;
    }
}

void Proto::_MoveFieldsByName(std::vector<std::unique_ptr<NodeField>>& oldFields,
                              const std::vector<uint16_t>& oldStringBases, ProtoDefinition& declaration) {
    const NodeData& oldTable = declaration.GetInterfaceTable();
    const auto& entries = oldTable.GetEntries();
    for (size_t j = 0; j < oldFields.size(); ++j) {
        std::unique_ptr<NodeField> old = std::move(oldFields[j]);
        if (!old || j >= entries.size() || !entries[j])
            continue;
        const std::string& name = entries[j]->GetName();
        uint16_t k = m_table->GetFieldIndex(name);
        if (k == ProtoDefinition::kNoField || k >= m_fields.size() || !m_fields[k]) {
            if (BrowserContext* browser = GetBrowserContext())
                browser->LogWarning("Error in declaration of EXTERNPROTO " + declaration.GetName() +
                                    ". Field '" + name + "' does not exist in '" + declaration.GetFirstUrl() +
                                    "'.");
            continue;
        }
        // Routes first, so the IS connections that the copy makes find the moved ones.
        if (FieldRouteList* routes = old->GetRouteList()) {
            std::vector<Route*> listening;
            for (size_t r = 0; r < routes->GetRouteCount(); ++r)
                listening.push_back(routes->GetRoute(r));
            for (Route* route : listening)
                route->SetSource(m_fields[k].get(), k);
        }
        if (m_pending->IsSet(j) || old->HasISIndices()) {
            CopyField(*m_fields[k], k, *old, nullptr);
            if (old->HasISIndices())
                m_stringBases[k] = _StringBaseOf(*old);
            else
                m_stringBases[k] = j < oldStringBases.size() ? oldStringBases[j] : kWrittenHere;
        }
    }
}

} // namespace core
