#pragma once

namespace core {

// The publisher's address carried by every profile and component record; set per deployment.
inline constexpr const char kProviderUrl[] = "https://www.kelvra.com/";

} // namespace core
