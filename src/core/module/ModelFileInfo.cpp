#include "core/module/ModelFileInfo.h"

#include <cerrno>
#include <cstdlib>

namespace core {

void ModelFileInfo::Clear() {
    m_specificationVersion.clear();
    m_encoding.clear();
    m_profile.clear();
    m_componentNames.clear();
    m_componentLevels.clear();
    m_metaData.clear();
}

void ModelFileInfo::AddComponent(const std::string& name, int32_t level) {
    m_componentNames.push_back(name);
    m_componentLevels.push_back(level);
}

void ModelFileInfo::AddComponentStatement(const std::string& text) {
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos) {
        AddComponent(text, 3);
        return;
    }
    const std::string levelText = text.substr(colon + 1);
    errno = 0;
    const long level = std::strtol(levelText.c_str(), nullptr, 10);
    // An out-of-range level must not wrap into another number.
    const int32_t clamped = (errno == ERANGE || level > INT32_MAX || level < INT32_MIN) ? 0 : int32_t(level);
    AddComponent(text.substr(0, colon), clamped);
}

void ModelFileInfo::SetMetaData(const std::string& name, const std::string& value) {
    m_metaData[name] = value;
}

std::string ModelFileInfo::GetMetaData(const std::string& name) const {
    const auto it = m_metaData.find(name);
    return it == m_metaData.end() ? std::string() : it->second;
}

} // namespace core
