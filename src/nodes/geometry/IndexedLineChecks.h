#pragma once

#include <optional>
#include <string>
#include <vector>

namespace core {

class PropertyCounts;

// The validation of the indexed line sets: polylines are runs of coordIndex ended by -1.
class IndexedLineChecks {
public:
    static std::optional<std::string> Check(const PropertyCounts& counts, const std::vector<int>& coordIndex,
                                            const std::vector<int>& colorIndex, bool colorPerVertex);
};

} // namespace core
