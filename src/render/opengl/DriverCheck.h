#pragma once

#include <string>

namespace core {

// What the graphics-driver check at context creation looks at.
struct DriverCheckInput {
    int glMajor = 0;
    int glMinor = 0;
    bool framebufferObject = false;
    bool vertexArrayObject = false;
    // Days since the driver's date; negative when unknown, which never counts as old.
    int ageDays = -1;
    bool hideWarnings = false;
    // 2 Nvidia, 1 AMD, 3 Intel, 0 any other.
    int vendorCode = 0;
    std::string manufacturer;
    std::string productName;
    std::string operatingSystem;
};

// Its verdict: whether the program can run at all, whether the user is warned, and the warning's texts
// (lines end in "\r").
struct DriverCheckResult {
    bool requirementsMet = false;
    bool warn = false;
    std::string message;
    std::string downloadUrl;
    std::string information;
    // The info line logged when no warning is shown.
    std::string infoLine;
};

DriverCheckResult CheckGraphicsDriver(const DriverCheckInput& input);

} // namespace core
