#pragma once

#include <cstdint>
#include <string>

namespace core {

class ModuleBase;

// What modules ask of the browser context: new modules by kind bit, and the warning log.
class ModuleHost {
public:
    virtual ~ModuleHost() = default;
    // A new module of the kind, owned by the caller, or null when no factory yields one.
    virtual ModuleBase* CreateModule(uint32_t kind) = 0;
    virtual void LogWarning(const std::string& message) = 0;
};

} // namespace core
