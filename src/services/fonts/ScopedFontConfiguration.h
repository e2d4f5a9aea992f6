#pragma once

#include <string>
#include <vector>

namespace core {

// Makes the font lookup see only the fonts of the given folders while the object lives (an empty list
// means no fonts at all), then restores the system's configuration. Used where a fixed set of fonts
// must be guaranteed, such as tests.
class ScopedFontConfiguration {
public:
    explicit ScopedFontConfiguration(const std::vector<std::string>& folders);
    ~ScopedFontConfiguration();
    ScopedFontConfiguration(const ScopedFontConfiguration&) = delete;
    ScopedFontConfiguration& operator=(const ScopedFontConfiguration&) = delete;

private:
    void* saved_ = nullptr;
    void* replacement_ = nullptr;
};

} // namespace core
