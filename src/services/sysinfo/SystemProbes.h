#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace core {

// Reads what the system tells about the machine from /proc, /sys and /etc/os-release under a root
// folder ("/" normally; a prepared tree in tests). Every probe that cannot read its source answers
// its empty or zero value.
class SystemProbes {
public:
    struct DisplayAdapter {
        std::string description;
        std::string manufacturer;
        std::string driverDescription;
        std::string driverVersion;
        std::string driverDate; // unknown on this system: always empty
        float memoryMB = 0.0f;
    };

    explicit SystemProbes(std::string root = "/");
    virtual ~SystemProbes() = default;

    std::string GetProcessorIdentifier() const;
    std::string GetProcessorName() const;
    unsigned GetProcessorSpeedMHz() const;
    unsigned CountLogicalProcessors() const;
    uint64_t GetPhysicalMemory() const;
    bool GetHyperThreadingInfo(int& logicalPerCore) const;
    std::string GetOperatingSystemText() const;
    std::string GetShortOperatingSystemText() const;
    bool GetDisplayAdapterInfo(DisplayAdapter& adapter) const;
    // The graphics adapters the kernel's display drivers know (card0, card1, ...); -1 when that cannot be
    // told (no readable /sys/class/drm, or no card in it).
    int CountDisplayAdapters() const;
    // The working set of the own process in whole megabytes; 0 when it cannot be read.
    unsigned GetProcessMemoryUsage() const;
    // The assessment score service does not exist here: nothing is appended, the scores stay as they are.
    bool GetWinSatAssessment(std::string& text, float scores[6]) const;

    // Kernel release and machine name; taken from uname unless a test set them.
    void SetKernel(const std::string& release, const std::string& machine);

private:
    std::string Read(const std::string& path) const;
    std::vector<std::string> ListDisplayCards(bool& readable) const;
    std::string CpuField(const std::string& name) const;

    std::string root_;
    std::string release_;
    std::string machine_;
};

// The probes of this machine, for callers that need a single answer.
unsigned GetProcessMemoryUsage();
std::string GetShortOperatingSystemText();

} // namespace core
