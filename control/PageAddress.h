#pragma once

#include <string>

namespace control {

// The folder of the page that holds the control, as the base a relative world address is resolved
// against: the address without its fragment, query and last path part ("http://host/d/page.html" gives
// "http://host/d", "file:///home/u/page.html" gives "/home/u"). Empty for an empty address.
std::string PageDirectoryOf(const std::string& pageUrl);

} // namespace control
