#include "services/settings/Key.h"

#include "services/settings/OptionsFile.h"
#include "services/settings/RegistryValue.h"

#include <algorithm>
#include <ostream>

namespace core {

Key::Key(std::string name, size_t depth) : m_name(std::move(name)), m_depth(depth) {}

Key::~Key() {
    m_childByName.clear();
    m_valueByName.clear();
    // Last to first, children before values.
    while (!m_children.empty())
        m_children.pop_back();
    while (!m_values.empty())
        m_values.pop_back();
}

Key* Key::AddChildKey(const std::string& name) {
    if (m_depth >= kMaxDepth)
        return nullptr;
    Key* child = m_children.emplace_back(std::make_unique<Key>(name, m_depth + 1)).get();
    m_childByName.emplace(child->GetName(), child);
    return child;
}

bool Key::RemoveChildKey(const std::string& name) {
    const auto indexed = m_childByName.find(name);
    if (indexed == m_childByName.end())
        return false;
    const Key* removed = indexed->second;
    m_childByName.erase(indexed);
    auto it = std::find_if(m_children.begin(), m_children.end(),
                           [removed](const std::unique_ptr<Key>& child) { return child.get() == removed; });
    it = m_children.erase(it);
    // A later child of the same name becomes the first.
    const auto next = std::find_if(it, m_children.end(),
                                   [&name](const std::unique_ptr<Key>& child) { return child->GetName() == name; });
    if (next != m_children.end())
        m_childByName.emplace((*next)->GetName(), next->get());
    return true;
}

void Key::AddValue(RegistryValueBase* value) {
    if (!value)
        return;
    m_values.emplace_back(value);
    m_valueByName.emplace(value->GetName(), value);
}

Key* Key::_FindChild(std::string_view name) const {
    const auto found = m_childByName.find(name);
    return found == m_childByName.end() ? nullptr : found->second;
}

RegistryValueBase* Key::_FindOwnValue(std::string_view name) const {
    const auto found = m_valueByName.find(name);
    return found == m_valueByName.end() ? nullptr : found->second;
}

Key* Key::FindKey(std::string_view path) const {
    const Key* key = this;
    for (;;) {
        const size_t slash = path.find('/');
        Key* child = key->_FindChild(path.substr(0, slash));
        if (!child || slash == std::string_view::npos)
            return child;
        key = child;
        path.remove_prefix(slash + 1);
    }
}

RegistryValueBase* Key::FindValue(std::string_view path) const {
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return _FindOwnValue(path);
    const Key* key = FindKey(path.substr(0, slash));
    return key ? key->_FindOwnValue(path.substr(slash + 1)) : nullptr;
}

RegistryValueBase* Key::GetOrCreateValue(const std::string& path, int typeCode) {
    if (m_depth + static_cast<size_t>(std::count(path.begin(), path.end(), '/')) > kMaxDepth)
        return nullptr;
    Key* key = this;
    size_t begin = 0;
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', begin)) {
        const std::string name = path.substr(begin, slash - begin);
        Key* child = key->_FindChild(name);
        key = child ? child : key->AddChildKey(name);
        begin = slash + 1;
    }
    const std::string name = path.substr(begin);
    if (RegistryValueBase* existing = key->_FindOwnValue(name))
        return existing;
    RegistryValueBase* created = CreateRegistryValue(name, typeCode);
    key->AddValue(created);
    return created;
}

bool Key::Write(std::ostream& out, uint8_t indentation) const {
    const std::string indent(indentation, ' ');
    const auto inner = static_cast<uint8_t>(indentation + 2);
    out << indent << "<Key name=\"" << EscapeXml(m_name) << "\">" << kOptionsLineEnd;
    for (const auto& value : m_values)
        value->Write(out, inner);
    for (const auto& child : m_children)
        child->Write(out, inner);
    out << indent << "</Key> <!-- " << EscapeXml(m_name) << " -->" << kOptionsLineEnd;
    return true;
}

} // namespace core
