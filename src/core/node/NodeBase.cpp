#include "core/node/NodeBase.h"

#include "core/fields/FieldCodes.h"
#include "core/fields/NodeField.h"
#include "core/math/Vec3.h"
#include "core/module/SPtr.h"
#include "core/names/ExportImportList.h"
#include "core/names/Namespace.h"
#include "core/names/NodeIdMap.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodefields/SFNodeDataType.h"
#include "core/nodetable/FieldData.h"
#include "core/nodetable/NodeData.h"
#include "core/node/RootContextLink.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/proto/Proto.h"
#include "core/routes/FieldRouteList.h"
#include "core/routes/IS.h"
#include "core/routes/Route.h"
#include "core/scene/RootContext.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace core {

namespace {

// Whether the field is the body field of the prototype instance that owns it.
bool IsProtoBodyField(const NodeBase* owner, const NodeField* field) {
    return owner && owner->GetNodeType() == NodeTypeProto &&
           static_cast<const NodeField*>(&static_cast<const Proto*>(owner)->GetBody()) == field;
}

// A node that nothing holds by reference is not reference-managed: taking and dropping a
// temporary reference would delete it.
NodeBase* HeldOrNull(NodeBase* node) {
    return node && node->GetRefCount() > 0 ? node : nullptr;
}

int AccessOf(const NodeBase& node, uint16_t index) {
    const NodeData* data = node.GetNodeData();
    const FieldData* entry = data ? data->GetEntry(index) : nullptr;
    return entry ? entry->GetAccessCode() : -1;
}

// The execution context a node placed in the field belongs to.
NodeBase* ChildExecutionContext(NodeField* field) {
    NodeBase* owner = field->GetOwnerNode();
    if (!owner)
        return nullptr;
    const uint16_t type = owner->GetNodeType();
    if (type == NodeTypeProto)
        return IsProtoBodyField(owner, field) ? owner : owner->GetExecutionContext(true);
    if (type == NodeTypeProtoDefinition)
        return owner;
    return owner->GetExecutionContext(false);
}

// Passes a request up to the owner of every parent field: the answer is whether a plain owner took it. A
// prototype instance hears it through its body field only, for its first body node, and does not answer.
template <class Ask> bool AskParentOwners(const NodeBase& node, Ask ask) {
    const ParentFieldList& parentList = node.GetParentFields();
    if (parentList.empty())
        return false;
    bool taken = false;
    // The request may relink nodes; walk a copy of the parent list.
    const std::vector<NodeField*> parents(parentList.begin(), parentList.end());
    for (NodeField* field : parents) {
        NodeBase* owner = field->GetOwnerNode();
        if (!owner || NodeBase::IsReferenceLink(field))
            continue;
        if (owner->GetNodeType() != NodeTypeProto) {
            taken = ask(*owner) || taken;
            continue;
        }
        if (!IsProtoBodyField(owner, field))
            continue;
        NodeBase* first = FirstProtoBodyNode(owner);
        if (!first || first == &node)
            ask(*owner);
    }
    return taken;
}

// Whether a parent field of this owner passes upward walks (see NodeBase::IsCountingParentField).
bool IsCountingOwner(const NodeBase* owner, const NodeField* field) {
    if (!owner || owner->GetNodeType() == NodeTypeScript)
        return false;
    return owner->GetNodeType() != NodeTypeProto || IsProtoBodyField(owner, field);
}

// The first mark of a node reaches the owners of the fields that place it.
void MarkOwners(NodeBase& node) {
    for (NodeField* field : node.GetParentFields()) {
        NodeBase* owner = field ? field->GetOwnerNode() : nullptr;
        if (!IsCountingOwner(owner, field))
            continue;
        owner->OnChildMarked(*field, node);
        owner->MarkChildChanged();
    }
}

// The owners whose child links place a node: not a Script's fields, not a prototype's interface.
template <class Visit> void ForEachPlacingOwner(const NodeBase& node, Visit&& visit) {
    for (NodeField* field : node.GetParentFields()) {
        NodeBase* owner = field->GetOwnerNode();
        if (!owner || owner->GetNodeType() == NodeTypeScript)
            continue;
        if (owner->GetNodeType() == NodeTypeProto && !IsProtoBodyField(owner, field))
            continue;
        visit(*owner);
    }
}

// Every ancestor of the node last asked about, when it had many: a script adding child after child to a
// group that thousands of groups share asks about the same group each time. A link that comes or goes
// changes who is above a node only when the node it links is that node or one of its ancestors, so any
// other link leaves the set true.
struct RememberedAncestors {
    const NodeBase* node = nullptr;
    std::unordered_set<const NodeBase*> ancestors;
};
thread_local RememberedAncestors t_remembered;

// Fewer ancestors than this are walked again at each question.
constexpr size_t kAncestorsWorthRemembering = 64;

void ForgetAncestorsThrough(const NodeBase& linked) {
    RememberedAncestors& remembered = t_remembered;
    if (!remembered.node || (remembered.node != &linked && !remembered.ancestors.count(&linked)))
        return;
    remembered.node = nullptr;
    remembered.ancestors.clear();
}

void RememberAncestors(const NodeBase& node) {
    RememberedAncestors& remembered = t_remembered;
    remembered.node = nullptr;
    remembered.ancestors.clear();
    std::vector<const NodeBase*> pending{&node};
    while (!pending.empty()) {
        const NodeBase* current = pending.back();
        pending.pop_back();
        ForEachPlacingOwner(*current, [&](const NodeBase& owner) {
            if (remembered.ancestors.insert(&owner).second)
                pending.push_back(&owner);
        });
    }
    remembered.node = &node;
}

} // namespace

// A root context is its own root context: it links itself once its own link is made.
namespace {
thread_local uint64_t t_nodesCreated = 0;
} // namespace

NodeBase::NodeBase(RootContext* rootContext)
    : m_contextLink(rootContext && static_cast<NodeBase*>(rootContext) != this ? rootContext->ShareLink() : nullptr) {
    ++t_nodesCreated;
}

uint64_t NodeBase::CreatedOnThisThread() {
    return t_nodesCreated;
}

void NodeBase::LinkToOwnContext(RootContextLink* link) {
    m_contextLink = link;
}

NodeBase::~NodeBase() {
    ForgetAncestorsThrough(*this);
    while (!m_routes.IsEmpty()) {
        Route* route = m_routes.Newest();
        route->Disconnect();
        m_routes.Remove(route);
        delete route;
    }
    if (HasFlag(FlagInExportList))
        ExportImportList::ForgetDestroyedNode(this);
    if (m_defId != -1)
        RemoveName();
    if (m_contextLink)
        m_contextLink->Release();
}

void NodeBase::GetTypes(std::vector<int>& types) const {
    types.push_back(kNodeTypeCode);
}

bool NodeBase::IsOfType(int code) const {
    return code == kNodeTypeCode;
}

int64_t NodeBase::SetName(const std::string& name) {
    return SetNameIn(GetNamespace(true), name);
}

int64_t NodeBase::SetNameIn(Namespace* space, const std::string& name) {
    if (!space)
        return -1;
    NodeIdMap& names = space->GetNodeIdMap();
    const int64_t id = names.GetId(name);
    // A node has one DEF name in a namespace: the old one goes, or its entry would outlive the node.
    if (m_defId != -1 && m_defId != id && names.GetNode(m_defId) == this) {
        names.RemoveId(m_defId);
        m_defId = -1;
    }
    if (id == -1) {
        m_defId = names.AddName(this, name);
        return m_defId;
    }
    // The previous holder is kept alive while the name moves over to this node.
    SPtr<NodeBase> previous(HeldOrNull(names.GetNode(id)));
    names.SetNode(id, this);
    if (previous && previous.Get() != this)
        previous->ResetNameId();
    m_defId = id;
    return id;
}

void NodeBase::RemoveName() {
    if (m_defId == -1)
        return;
    if (Namespace* space = GetNamespace(true))
        space->GetNodeIdMap().RemoveId(m_defId);
    m_defId = -1;
}

bool NodeBase::AddParent(NodeField* field) {
    if (!field)
        return false;
    if (!m_executionContext)
        m_executionContext = ChildExecutionContext(field);
    m_parents.push_back(field);
    ForgetAncestorsThrough(*this);
    return true;
}

bool NodeBase::RemoveParent(NodeField* field) {
    if (!m_parents.contains(field))
        return false;
    // A node that loses its last link loses its DEF name with it.
    if (m_parents.size() == 1 && m_defId != -1)
        RemoveName();
    m_parents.remove(field);
    ForgetAncestorsThrough(*this);
    return true;
}

uint16_t NodeBase::GetFieldIndex(std::string_view name) const {
    const NodeData* data = GetNodeData();
    return data ? data->GetFieldIndex(name) : kNoFieldIndex;
}

NodeBase* NodeBase::IsInProtoDefinition() const {
    // A loop up the execution contexts: prototype instances nest inside each other as deep as the scene.
    const NodeBase* context = NodeBase::GetExecutionContext(false);
    while (context && context->GetNodeType() == NodeTypeProto)
        context = context->NodeBase::GetExecutionContext(false);
    return context ? context->IsInProtoDefinition() : nullptr;
}

// A node placed straight into its world's scene has that world as execution context: once it is gone,
// so is the execution context. Prototype declarations and instances answer for themselves.
NodeBase* NodeBase::GetExecutionContext(bool) {
    return m_contextLink && m_contextLink->IsGone(static_cast<const NodeBase*>(m_executionContext)) ? nullptr
                                                                                                : m_executionContext;
}

const NodeBase* NodeBase::GetExecutionContext(bool) const {
    return m_contextLink && m_contextLink->IsGone(static_cast<const NodeBase*>(m_executionContext)) ? nullptr
                                                                                                : m_executionContext;
}

Namespace* NodeBase::GetNamespace(bool enclosing) {
    NodeBase* scope = GetExecutionContext(enclosing);
    if (!scope || scope == this)
        return nullptr;
    return scope->GetNamespace(false);
}

const Namespace* NodeBase::GetNamespace(bool enclosing) const {
    const NodeBase* scope = GetExecutionContext(enclosing);
    if (!scope || scope == this)
        return nullptr;
    return scope->GetNamespace(false);
}

bool NodeBase::RequestBind(NodeBase* bindable, bool onlyIfNoneBound) {
    return AskParentOwners(*this,
                           [&](NodeBase& owner) { return owner.RequestBind(bindable, onlyIfNoneBound); });
}

bool NodeBase::RegisterViewpoint(NodeBase* viewpoint) {
    return AskParentOwners(*this, [&](NodeBase& owner) { return owner.RegisterViewpoint(viewpoint); });
}

void NodeBase::GetBBoxSize(Vec3<float>& size) const {
    size = Vec3<float>();
}

void NodeBase::GetBBoxCenter(Vec3<float>& center) const {
    center = Vec3<float>();
}

bool NodeBase::UpdateBounds(bool) {
    ClearFlags(FlagChanged | FlagChildChanged);
    return true;
}

void NodeBase::NotifyParentsChanged(uint16_t childType, uint16_t fieldIndex) {
    for (NodeField* field : m_parents) {
        if (!IsCountingParentField(field))
            continue;
        if (NodeBase* owner = field->GetOwnerNode())
            owner->OnChildChanged(childType, fieldIndex);
    }
}

RootContext* NodeBase::GetRootContext(bool) const {
    return m_contextLink ? m_contextLink->Get() : nullptr;
}

BrowserContext* NodeBase::GetBrowserContext() const {
    RootContext* context = m_contextLink ? m_contextLink->Get() : nullptr;
    return context ? context->GetBrowserContext() : nullptr;
}

bool NodeBase::IsCountingParentField(const NodeField* field) {
    return IsCountingOwner(field ? field->GetOwnerNode() : nullptr, field);
}

bool NodeBase::IsReferenceLink(const NodeField* field) {
    if (!field)
        return false;
    // A Script's fields and values hold references; a value on its way (a routed or scripted list, a
    // field of no node) places the node nowhere either.
    const NodeBase* owner = field->GetOwnerNode();
    if (!owner || owner->GetNodeType() == NodeTypeScript)
        return true;
    const auto* single = dynamic_cast<const SFGenericNode*>(field);
    return single && single->IsReferenceOnly();
}

bool NodeBase::HasPlacingParent() const {
    for (NodeField* field : m_parents)
        if (!IsReferenceLink(field))
            return true;
    return false;
}

NodeBase* NodeBase::GetFirstParent() const {
    for (NodeField* field : m_parents)
        if (IsCountingParentField(field))
            return field->GetOwnerNode();
    return nullptr;
}

NodeBase* NodeBase::FindParentShape() const {
    NodeBase* node = GetFirstParent();
    // Bounded by the depth of the graph; a cycle cannot arise through counting parents.
    while (node && node->GetNodeType() != NodeTypeShape)
        node = node->GetFirstParent();
    return node;
}

bool NodeBase::IsSelfOrAncestor(const NodeBase* node) const {
    if (node == this)
        return true;
    // A node that was just made, as readers make every parent before it is placed, has no ancestor.
    if (m_parents.empty())
        return false;
    if (t_remembered.node == this)
        return t_remembered.ancestors.count(node) != 0;
    // Every parent link counts except those of Script fields and prototype interfaces, which hold
    // references: a node a script holds is still a child of the groups it was placed in. The walk keeps
    // its own stack and visits each node once, so deep or widely shared graphs cost neither the call
    // stack nor a path per route through them; up a plain chain no node can come twice, and the set of
    // nodes seen is kept only once some node had two owners.
    std::vector<const NodeBase*> pending{this};
    std::unordered_set<const NodeBase*> seen;
    bool branched = false;
    size_t visited = 0;
    while (!pending.empty()) {
        const NodeBase* current = pending.back();
        pending.pop_back();
        ++visited;
        size_t owners = 0;
        for (NodeField* field : current->m_parents) {
            NodeBase* owner = field->GetOwnerNode();
            if (!owner || owner->GetNodeType() == NodeTypeScript)
                continue;
            if (owner->GetNodeType() == NodeTypeProto && !IsProtoBodyField(owner, field))
                continue;
            if (owner == node)
                return true;
            if (++owners == 2 && !branched) {
                branched = true;
                seen.insert(this);
                seen.insert(current);
                for (const NodeBase* waiting : pending)
                    seen.insert(waiting);
            }
            if (!branched || seen.insert(owner).second)
                pending.push_back(owner);
        }
    }
    if (visited >= kAncestorsWorthRemembering)
        RememberAncestors(*this);
    return false;
}

bool NodeBase::GrowHeightFor(NodeBase& owner, const NodeBase& child) {
    const unsigned needed = static_cast<unsigned>(child.m_height) + 1;
    if (needed <= owner.m_height)
        return true;
    // A reader makes a node's children before the node is placed: only the owner itself grows.
    if (owner.m_parents.empty())
        return RaiseOwnHeight(owner, child);
    // Each node is at least one higher than every node it places, so a path upward ends where a node is
    // already high enough: only the heights that must grow are visited. They are planned first and raised
    // only when none goes past the limit. Up a plain chain no node comes twice; once some node had two
    // owners, a node reached again is passed over unless it must grow more.
    std::vector<std::pair<NodeBase*, unsigned>> planned;
    std::unordered_map<NodeBase*, unsigned> highest;
    bool branched = false;
    std::vector<std::pair<NodeBase*, unsigned>> pending{{&owner, needed}};
    while (!pending.empty()) {
        NodeBase* const node = pending.back().first;
        const unsigned height = pending.back().second;
        pending.pop_back();
        if (height <= node->m_height)
            continue;
        if (branched) {
            unsigned& best = highest[node];
            if (height <= best)
                continue;
            best = height;
        }
        if (height > kMaxHeight)
            return false;
        planned.emplace_back(node, height);
        size_t owners = 0;
        ForEachPlacingOwner(*node, [&](NodeBase& above) {
            pending.emplace_back(&above, height + 1);
            ++owners;
        });
        if (owners > 1 && !branched) {
            branched = true;
            for (const auto& [seenNode, seenHeight] : planned)
                highest[seenNode] = std::max(highest[seenNode], seenHeight);
        }
    }
    for (const auto& [node, height] : planned)
        node->m_height = std::max(node->m_height, static_cast<uint16_t>(height));
    return true;
}

bool NodeBase::RaiseOwnHeight(NodeBase& owner, const NodeBase& child) {
    const unsigned needed = static_cast<unsigned>(child.m_height) + 1;
    if (needed > kMaxHeight)
        return false;
    owner.m_height = std::max(owner.m_height, static_cast<uint16_t>(needed));
    return true;
}

void NodeBase::MarkChanged() {
    const bool wasMarked = HasFlag(FlagChanged | FlagChildChanged);
    SetFlags(FlagChanged);
    if (!wasMarked)
        MarkOwners(*this);
}

void NodeBase::MarkChildChanged() {
    const bool wasMarked = HasFlag(FlagChanged | FlagChildChanged);
    SetFlags(FlagChildChanged);
    if (!wasMarked)
        MarkOwners(*this);
}

uint16_t NodeBase::GetInputFieldIndex(std::string_view name) const {
    uint16_t index = GetFieldIndex(name);
    if (index != kNoFieldIndex && IsInputAccess(AccessOf(*this, index)))
        return index;
    // The prefix is not compared with "set_": any four characters are dropped.
    if (name.size() <= 4)
        return kNoFieldIndex;
    index = GetFieldIndex(name.substr(4));
    if (index != kNoFieldIndex && IsInputAccess(AccessOf(*this, index)))
        return index;
    return kNoFieldIndex;
}

uint16_t NodeBase::GetOutputFieldIndex(std::string_view name) const {
    uint16_t index = GetFieldIndex(name);
    if (index != kNoFieldIndex && IsOutputAccess(AccessOf(*this, index)))
        return index;
    // The suffix is not compared with "_changed": any eight characters are dropped.
    if (name.size() <= 8)
        return kNoFieldIndex;
    index = GetFieldIndex(name.substr(0, name.size() - 8));
    if (index != kNoFieldIndex && IsOutputAccess(AccessOf(*this, index)))
        return index;
    return kNoFieldIndex;
}

std::string NodeBase::GetName() const {
    const Namespace* space = GetNamespace(true);
    if (!space || m_defId == -1)
        return {};
    return space->GetNodeIdMap().GetName(m_defId).value_or(std::string());
}

void NodeBase::CopyName(const NodeBase& source, Namespace* target) {
    const std::string name = source.GetName();
    if (name.empty())
        return;
    if (target)
        SetNameIn(target, name);
    else
        SetName(name);
}

void NodeBase::CopyFields(const NodeBase& source, Namespace* target) {
    const NodeData* data = GetNodeData();
    if (!data)
        return;
    NodeBase& from = const_cast<NodeBase&>(source);
    const size_t count = std::min<size_t>(data->GetEntryCount(), kNoFieldIndex);
    for (size_t i = 0; i < count; ++i) {
        const auto index = static_cast<uint16_t>(i);
        NodeField* to = GetField(index);
        NodeField* value = from.GetField(index);
        if (to && value)
            CopyField(*to, index, *value, target);
    }
}

void NodeBase::CopyField(NodeField& target, uint16_t index, const NodeField& source, Namespace* ns) {
    if (!source.HasISIndices()) {
        target.Assign(source, ns);
        return;
    }
    NodeBase* scope = GetExecutionContext(true);
    if (!scope)
        return;
    const FieldRouteList& isList = *source.GetRouteList();
    if (scope->GetNodeType() == NodeTypeProtoDefinition) {
        target.Assign(source, ns);
        for (size_t i = 0; i < isList.GetISIndexCount(); ++i)
            target.EnsureRouteList().AddISIndex(isList.GetISIndex(i));
        return;
    }
    if (scope->GetNodeType() != NodeTypeProto)
        return;
    const int targetAccess = AccessOf(*this, index);
    for (size_t i = 0; i < isList.GetISIndexCount(); ++i) {
        const uint16_t e = isList.GetISIndex(i);
        target.EnsureRouteList().AddISIndex(e);
        NodeField* interfaceField = scope->GetField(e);
        if (!interfaceField)
            continue;
        const int a = AccessOf(*scope, e);
        const bool interfaceIn = a == AccessCode::InitializeOnly || a == AccessCode::InputOutput;
        switch (targetAccess) {
        case AccessCode::InitializeOnly:
            if (interfaceIn) {
                target.Assign(*interfaceField, ns);
                interfaceField->MakeIS(scope, &target, this, index);
            }
            break;
        case AccessCode::InputOnly:
            if (a == AccessCode::InputOnly || a == AccessCode::InputOutput) {
                target.Assign(*interfaceField, ns);
                interfaceField->MakeIS(scope, &target, this, index);
            }
            break;
        case AccessCode::OutputOnly:
            if (IsOutputAccess(a))
                target.MakeIS(this, interfaceField, scope, e);
            break;
        case AccessCode::InputOutput: {
            target.Assign(*interfaceField, ns);
            IS* out = IsOutputAccess(a) ? target.MakeIS(this, interfaceField, scope, e) : nullptr;
            IS* in =
                a != AccessCode::OutputOnly ? interfaceField->MakeIS(scope, &target, this, index) : nullptr;
            if (out && in)
                IS::Pair(out, in);
            break;
        }
        default:
            break;
        }
        if (targetAccess != AccessCode::OutputOnly)
            if (const auto* instance = dynamic_cast<const Proto*>(scope))
                instance->ResolveStringsWhereWritten(e, target);
    }
}

void NodeBase::DetachFromParents() {
    // Keeps the node alive while the fields let go of it; it may go when this returns.
    SPtr<NodeBase> self(HeldOrNull(this));
    // A script's reference keeps the node: the script's values still hold it once it has left the scene.
    for (;;) {
        auto placing = std::find_if(m_parents.begin(), m_parents.end(),
                                    [](const NodeField* link) { return !IsReferenceLink(link); });
        if (placing == m_parents.end())
            break;
        NodeField* field = *placing;
        if (auto* single = dynamic_cast<SFGenericNode*>(field))
            single->ClearNode();
        else if (auto* list = dynamic_cast<MFGenericNode*>(field))
            list->RemoveNode(this);
        else
            RemoveParent(field);
    }
}

void NodeBase::DeleteOutputRoutes() {
    const NodeData* data = GetNodeData();
    if (!data)
        return;
    const size_t count = std::min<size_t>(data->GetEntryCount(), kNoFieldIndex);
    for (size_t i = 0; i < count; ++i) {
        const auto index = static_cast<uint16_t>(i);
        if (!IsOutputAccess(AccessOf(*this, index)))
            continue;
        NodeField* field = GetField(index);
        if (field)
            field->DeleteAllRoutes();
    }
}

void NodeBase::AddIncomingRoute(Route* route) {
    m_routes.Add(route);
}

void NodeBase::RemoveIncomingRoute(Route* route) {
    m_routes.Remove(route);
}

NodeBase* FirstProtoBodyNode(NodeBase* node) {
    if (!node || node->GetNodeType() != NodeTypeProto)
        return nullptr;
    return static_cast<Proto*>(node)->GetFirstBodyNode();
}

} // namespace core
