#pragma once

#include <cstddef>
#include <cstring>
#include <fstream>
#include <string>

namespace testsupport {

// Peak resident growth while `load` runs; 0 when the kernel cannot reset the peak.
template <typename Run>
size_t PeakResidentGrowth(Run load) {
    auto status = [](const char* key) {
        std::ifstream file("/proc/self/status");
        std::string line;
        while (std::getline(file, line))
            if (line.rfind(key, 0) == 0)
                return static_cast<size_t>(std::stoull(line.substr(std::strlen(key)))) * 1024;
        return size_t{0};
    };
    if (!(std::ofstream("/proc/self/clear_refs") << "5"))
        return 0;
    const size_t before = status("VmRSS:");
    load();
    const size_t peak = status("VmHWM:");
    return peak > before ? peak - before : 0;
}

} // namespace testsupport
