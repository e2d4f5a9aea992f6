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
    m_declarations.push_back(declaration);
    return declaration.Get();
}

void ProtoList::AddProtoDefinition(ProtoDefinition* declaration) {
    m_declarations.emplace_back(declaration);
}

void ProtoList::RemoveProtoDefinition(ProtoDefinition* declaration) {
    if (!declaration)
        return;
    for (SPtr<ProtoDefinition>& entry : m_declarations) {
        if (entry.Get() == declaration) {
            // Instances may keep it alive past this scope: it must not point back here.
            declaration->SetHoldingNamespace(nullptr);
            entry = nullptr;
            return;
        }
    }
}

ProtoDefinition* ProtoList::FindLocalProtoDefinition(const std::string& name) const {
    for (auto entry = m_declarations.rbegin(); entry != m_declarations.rend(); ++entry) {
        if (*entry && (*entry)->GetName() == name)
            return entry->Get();
    }
    return nullptr;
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
    // Instances may keep a declaration alive; it must not point at a scope that is going.
    for (SPtr<ProtoDefinition>& declaration : declarations) {
        if (declaration)
            declaration->SetHoldingNamespace(nullptr);
    }
    declarations.clear();
}

} // namespace core
