#pragma once

#include <string>
#include <vector>

namespace core {

// The one content message for a file's UNIT statements ("category name factor" each): the readers
// recognise them but read every value in the default units.
inline std::string IgnoredUnitsMessage(const std::vector<std::string>& units) {
    std::string message = "UNIT statements are not supported and were ignored:";
    for (size_t i = 0; i < units.size(); ++i)
        message += (i ? ", " : " ") + units[i];
    return message;
}

} // namespace core
