#include "services/util/ProcessMemory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <string>

namespace core {

namespace {

size_t PageBytes() {
    const long pageSize = sysconf(_SC_PAGESIZE);
    return pageSize > 0 ? static_cast<size_t>(pageSize) : 4096;
}

// The memory limit of the process's control group (version 2's memory.max, or version 1's
// memory.limit_in_bytes); the largest size_t when there is none.
size_t ControlGroupLimit() {
    size_t limit = std::numeric_limits<size_t>::max();
    std::ifstream groups("/proc/self/cgroup");
    for (std::string line; std::getline(groups, line);) {
        const size_t first = line.find(':'), second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos)
            continue;
        const std::string controllers = line.substr(first + 1, second - first - 1),
                          path = line.substr(second + 1);
        std::string file;
        if (controllers.empty())
            file = "/sys/fs/cgroup" + path + "/memory.max";
        else if (controllers == "memory" || controllers.find("memory,") == 0 ||
                 controllers.find(",memory") != std::string::npos)
            file = "/sys/fs/cgroup/memory" + path + "/memory.limit_in_bytes";
        else
            continue;
        std::ifstream value(file);
        unsigned long long bytes = 0;
        if (value >> bytes)
            limit = std::min(limit, static_cast<size_t>(bytes));
    }
    return limit;
}

} // namespace

size_t MappedBytes() {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    statm >> pages;
    return pages * PageBytes();
}

size_t ObtainableMemoryBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    size_t obtainable = pages > 0 ? static_cast<size_t>(pages) * PageBytes() : size_t{8} << 30;
    obtainable = std::min(obtainable, ControlGroupLimit());
    rlimit space{};
    if (getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY) {
        const size_t mapped = MappedBytes(), limit = static_cast<size_t>(space.rlim_cur);
        obtainable = std::min(obtainable, limit > mapped ? limit - mapped : 0);
    }
    return obtainable;
}

} // namespace core
