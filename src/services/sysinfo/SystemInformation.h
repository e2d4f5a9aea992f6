#pragma once

#include <string>

namespace core {

class SystemProbes;
class SystemProperties;

// Builds the readable system-information text and fills the matching fields of the record.
class SystemInformation {
public:
    struct Screen {
        unsigned width = 0;
        unsigned height = 0;
        int dpi = 96;
    };

    static std::string Build(const std::string& displayName, const std::string& version,
                             const SystemProbes& probes, const Screen& screen, SystemProperties& properties);
};

} // namespace core
