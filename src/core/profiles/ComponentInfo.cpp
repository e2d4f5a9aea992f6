#include "core/profiles/ComponentInfo.h"

#include <utility>

#include "core/profiles/ProviderUrl.h"

namespace core {

ComponentInfo::ComponentInfo(std::string name, int32_t level, std::string title)
    : m_name(std::move(name)), m_level(level), m_title(std::move(title)), m_providerUrl(kProviderUrl) {}

} // namespace core
