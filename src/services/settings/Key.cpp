#include "services/settings/Key.h"

#include "services/settings/OptionsFile.h"
#include "services/settings/RegistryValue.h"

#include <algorithm>
#include <ostream>

namespace core {

Key::Key(std::string name, size_t depth) : m_name(std::move(name)), m_depth(depth) {}

Key::~Key() {
    // Last to first, children before values.
    while (!m_children.empty())
        m_children.pop_back();
    while (!m_values.empty())
        m_values.pop_back();
}

Key* Key::AddChildKey(const std::string& name) {
    if (m_depth >= kMaxDepth)
        return nullptr;
    m_children.push_back(std::make_unique<Key>(name, m_depth + 1));
    return m_children.back().get();
}

bool Key::RemoveChildKey(const std::string& name) {
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        if ((*it)->GetName() == name) {
            m_children.erase(it);
            return true;
        }
    }
    return false;
}

void Key::AddValue(RegistryValueBase* value) {
    if (value)
        m_values.emplace_back(value);
}

Key* Key::_FindChild(std::string_view name) const {
    for (const auto& child : m_children) {
        if (child->GetName() == name)
            return child.get();
    }
    return nullptr;
}

RegistryValueBase* Key::_FindOwnValue(std::string_view name) const {
    for (const auto& value : m_values) {
        if (value->GetName() == name)
            return value.get();
    }
    return nullptr;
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
