#pragma once

#include <string>
#include <vector>

#include "core/profiles/ComponentInfo.h"
#include "core/profiles/ProfileInfo.h"

namespace core {

// The fixed lists the browser reports to scripts; each call builds a new list.
std::vector<ProfileInfo> GetSupportedProfiles();
std::vector<ComponentInfo> GetSupportedComponents();
// The components of the profile named exactly so; an empty list for any other name.
std::vector<ComponentInfo> GetProfileComponents(const std::string& profileName);

} // namespace core
