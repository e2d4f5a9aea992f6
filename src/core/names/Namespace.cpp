#include "core/names/Namespace.h"

#include "core/node/NodeBase.h"

namespace core {

Namespace::Namespace(BrowserContext* browser, NodeBase* owner) : m_browser(browser), m_owner(owner) {}

Namespace::~Namespace() {
    // The routes belong to their nodes; they only stop pointing here.
    m_routes.Forget();
    m_protoList.Clear();
}

Namespace* Namespace::GetEnclosingNamespace() const {
    if (!m_owner)
        return nullptr;
    return m_owner->GetNamespace(true);
}

NodeBase* Namespace::FindNode(int64_t id, const Namespace* space) {
    if (!space)
        return nullptr;
    if (NodeBase* node = space->m_names.GetNode(id))
        return node;
    // Ids are per scope: the outer scopes are asked for the name, never for the same number.
    std::optional<std::string> name = space->m_names.GetName(id);
    if (!name)
        return nullptr;
    const Namespace* current = space;
    // Bounded: scopes nest only as deep as Inlines and PROTO bodies do.
    for (int depth = 0; depth < 4096; ++depth) {
        const Namespace* outer = current->GetEnclosingNamespace();
        if (!outer || outer == current || outer == space)
            return nullptr;
        if (NodeBase* node = outer->m_names.GetNode(outer->m_names.GetId(*name)))
            return node;
        current = outer;
    }
    return nullptr;
}

bool Namespace::AddImportedName(int64_t inlineId, const std::string& localName) {
    return m_importedInlineIds.try_emplace(localName, inlineId).second;
}

int64_t Namespace::FindImportedName(const std::string& localName) const {
    const auto found = m_importedInlineIds.find(localName);
    return found == m_importedInlineIds.end() ? -1 : found->second;
}

void Namespace::Clear() {
    // The nodes lose their DEF ids too: a stale id could later remove a reused id's name.
    m_names.Clear();
    m_routes.DeleteAll();
    m_protoList.Clear();
}

} // namespace core
