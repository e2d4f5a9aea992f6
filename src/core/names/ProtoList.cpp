#include "core/names/ProtoList.h"

#include "core/names/Namespace.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/proto/Proto.h"
#include "core/proto/ProtoDefinition.h"

namespace core {

namespace {

// Scopes nest only as deep as PROTO bodies and Inlines do; the bound stops a malformed chain.
constexpr int kMaxScopeDepth = 4096;

ProtoDefinition* FindScoped(Namespace* space, const std::string& name, bool excludeSelf, int depth) {
    if (!space || depth > kMaxScopeDepth)
        return nullptr;
    if (ProtoDefinition* found = space->GetProtoList().FindLocalProtoDefinition(name))
        return found;
    NodeBase* owner = space->GetOwner();
    while (owner && owner->GetNodeType() == NodeTypeProto) {
        ProtoDefinition* declaration = static_cast<Proto*>(owner)->GetProtoDefinition();
        if (!declaration)
            return nullptr;
        space = &declaration->GetOwnNamespace();
        if (ProtoDefinition* found = space->GetProtoList().FindLocalProtoDefinition(name))
            return found;
        owner = space->GetOwner();
    }
    if (!owner || owner->GetNodeType() != NodeTypeProtoDefinition)
        return nullptr;
    auto* declaration = static_cast<ProtoDefinition*>(owner);
    ProtoDefinition* resolved = declaration->GetResolvedDefinition();
    Namespace* next = resolved ? &resolved->GetOwnNamespace() : declaration->GetHoldingNamespace();
    if (next == space)
        return nullptr;
    ProtoDefinition* found = FindScoped(next, name, excludeSelf, depth + 1);
    if (excludeSelf && found == declaration)
        return nullptr;
    return found;
}

} // namespace

ProtoList::ProtoList() = default;

ProtoList::~ProtoList() {
    Clear();
}

ProtoDefinition* ProtoList::CreateProtoDefinition(Namespace* space, const std::string& name) {
    if (!space)
        return nullptr;
    NodeBase* owner = space->GetOwner();
    RootContext* context = owner ? owner->GetRootContext(false) : nullptr;
    SPtr<ProtoDefinition> declaration(new ProtoDefinition(context, space, name));
    ProtoDefinition* created = declaration.Get();
    _Append(std::move(declaration));
    return created;
}

void ProtoList::AddProtoDefinition(ProtoDefinition* declaration) {
    _Append(SPtr<ProtoDefinition>(declaration));
}

void ProtoList::_Append(SPtr<ProtoDefinition> declaration) {
    if (declaration) {
        m_placesByName.Add(declaration->GetName(), m_declarations.size());
        m_placesByDeclaration.Add(declaration.Get(), m_declarations.size());
    }
    m_declarations.push_back(std::move(declaration));
}

size_t ProtoList::_PlaceOf(const ProtoDefinition* declaration) const {
    const size_t place = m_placesByDeclaration.First(declaration);
    return place == PlacesByKey<const ProtoDefinition*>::kNone ? m_declarations.size() : place;
}

void ProtoList::RemoveProtoDefinition(ProtoDefinition* declaration) {
    const size_t place = declaration ? _PlaceOf(declaration) : m_declarations.size();
    if (place == m_declarations.size())
        return;
    // Instances may keep it alive past this scope: it must not point back here.
    declaration->SetHoldingNamespace(nullptr);
    // The list's reference may be the last one.
    m_placesByName.Remove(declaration->GetName(), place);
    m_placesByDeclaration.Remove(declaration, place);
    m_declarations[place] = nullptr;
}

void ProtoList::NoteRenamed(const ProtoDefinition* declaration, const std::string& oldName) {
    const size_t place = _PlaceOf(declaration);
    if (place == m_declarations.size())
        return;
    m_placesByName.Remove(oldName, place);
    m_placesByName.Add(declaration->GetName(), place);
}

ProtoDefinition* ProtoList::FindLocalProtoDefinition(const std::string& name) const {
    // Most scopes declare nothing: every node type name is looked for in them first.
    if (m_placesByName.Empty())
        return nullptr;
    const size_t newest = m_placesByName.Last(name);
    return newest == PlacesByKey<std::string>::kNone ? nullptr : m_declarations[newest].Get();
}

ProtoDefinition* ProtoList::GetFirstProto() const {
    for (const SPtr<ProtoDefinition>& entry : m_declarations) {
        if (entry && !entry->IsExternProto())
            return entry.Get();
    }
    return nullptr;
}

ProtoDefinition* ProtoList::FindProtoDefinition(Namespace* space, const std::string& name, bool excludeSelf) {
    return FindScoped(space, name, excludeSelf, 0);
}

void ProtoList::Clear() {
    // Taken out first: releasing a declaration can run code that looks at this list.
    std::vector<SPtr<ProtoDefinition>> declarations;
    declarations.swap(m_declarations);
    m_placesByName.Clear();
    m_placesByDeclaration.Clear();
    // Instances may keep a declaration alive; it must not point at a scope that is going.
    for (SPtr<ProtoDefinition>& declaration : declarations) {
        if (declaration)
            declaration->SetHoldingNamespace(nullptr);
    }
    declarations.clear();
}

} // namespace core
