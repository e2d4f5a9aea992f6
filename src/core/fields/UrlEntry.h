#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace core {

// One URL of an SFURL or MFURL value: the unresolved URL text and the id of the
// download request registered for it (-1 while none is).
struct UrlEntry {
    int32_t requestId = -1;
    std::string url;

    UrlEntry() = default;
    explicit UrlEntry(std::string u, int32_t id = -1) : requestId(id), url(std::move(u)) {}
};

} // namespace core
