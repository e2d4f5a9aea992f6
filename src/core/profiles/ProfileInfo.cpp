#include "core/profiles/ProfileInfo.h"

#include <utility>

#include "core/profiles/ProviderUrl.h"

namespace core {

ProfileInfo::ProfileInfo(std::string name, std::string title)
    : m_name(std::move(name)), m_title(std::move(title)), m_providerUrl(kProviderUrl) {}

} // namespace core
