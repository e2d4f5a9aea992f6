#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace core {

// Type codes of settings values, as the options file and the typed accessors know them.
enum RegistryValueType : int {
    kRegistryBool = 1,
    kRegistryChar = 2,
    kRegistryInt = 3,
    kRegistryFloat = 4,
    kRegistryString = 5,
};

// One typed, named settings value; it belongs to exactly one Key.
class RegistryValueBase {
public:
    virtual ~RegistryValueBase() = default;
    virtual const std::string& GetName() const = 0;
    virtual int GetType() const = 0;
    // Writes the value as one entry line of the options file.
    virtual bool Write(std::ostream& out, uint8_t indentation) const = 0;
};

} // namespace core
