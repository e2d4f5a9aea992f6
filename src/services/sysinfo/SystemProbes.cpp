#include "services/sysinfo/SystemProbes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/utsname.h>
#include <unistd.h>
#include <vector>

namespace core {

namespace {

std::string Trim(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The value of "key: value" or "key\t: value" in the first block of a /proc text.
std::string ColonField(const std::string& text, const std::string& name, bool firstBlockOnly) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (firstBlockOnly && Trim(line).empty())
            break;
        size_t colon = line.find(':');
        if (colon != std::string::npos && Trim(line.substr(0, colon)) == name)
            return Trim(line.substr(colon + 1));
    }
    return std::string();
}

std::string OsReleaseField(const std::string& text, const std::string& name) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind(name + "=", 0) != 0)
            continue;
        std::string value = Trim(line.substr(name.size() + 1));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return std::string();
}

std::string Bitness(const std::string& machine) {
    static const char* k64[] = {"x86_64", "aarch64", "ppc64le", "ppc64",
                                "s390x",  "riscv64", "mips64",  "loongarch64"};
    static const char* k32[] = {"i386", "i486", "i586", "i686", "armv7l", "armv6l", "mips"};
    for (const char* m : k64) {
        if (machine == m)
            return ", 64-bit";
    }
    for (const char* m : k32) {
        if (machine == m)
            return ", 32-bit";
    }
    return std::string();
}

struct VendorName {
    unsigned id;
    const char* name;
};

const VendorName kVendors[] = {
    {0x10de, "NVIDIA"}, {0x1002, "AMD"},        {0x8086, "Intel"},  {0x1af4, "Red Hat"}, {0x1234, "QEMU"},
    {0x15ad, "VMware"}, {0x80ee, "VirtualBox"}, {0x1a03, "ASPEED"}, {0x102b, "Matrox"},
};

} // namespace

SystemProbes::SystemProbes(std::string root) : root_(std::move(root)) {
    if (root_.empty() || root_.back() != '/')
        root_ += '/';
    struct utsname names {};
    if (uname(&names) == 0) {
        release_ = names.release;
        machine_ = names.machine;
    }
}

void SystemProbes::SetKernel(const std::string& release, const std::string& machine) {
    release_ = release;
    machine_ = machine;
}

std::string SystemProbes::Read(const std::string& path) const {
    std::ifstream in(root_ + path, std::ios::binary);
    if (!in)
        return std::string();
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string SystemProbes::CpuField(const std::string& name) const {
    return ColonField(Read("proc/cpuinfo"), name, true);
}

std::string SystemProbes::GetProcessorIdentifier() const {
    std::string vendor = CpuField("vendor_id");
    std::string family = CpuField("cpu family");
    std::string model = CpuField("model");
    std::string stepping = CpuField("stepping");
    if (vendor.empty() && family.empty())
        return std::string();
    return vendor + " Family " + family + " Model " + model + " Stepping " + stepping;
}

std::string SystemProbes::GetProcessorName() const {
    return CpuField("model name");
}

unsigned SystemProbes::GetProcessorSpeedMHz() const {
    std::string maxKHz = Trim(Read("sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"));
    if (!maxKHz.empty())
        return static_cast<unsigned>(std::strtoul(maxKHz.c_str(), nullptr, 10) / 1000);
    return static_cast<unsigned>(std::atof(CpuField("cpu MHz").c_str()));
}

unsigned SystemProbes::CountLogicalProcessors() const {
    std::istringstream lines(Read("proc/cpuinfo"));
    std::string line;
    unsigned count = 0;
    while (std::getline(lines, line)) {
        size_t colon = line.find(':');
        if (colon != std::string::npos && Trim(line.substr(0, colon)) == "processor")
            ++count;
    }
    return count;
}

uint64_t SystemProbes::GetPhysicalMemory() const {
    std::string total = ColonField(Read("proc/meminfo"), "MemTotal", false);
    return static_cast<uint64_t>(std::strtoull(total.c_str(), nullptr, 10)) * 1024u;
}

bool SystemProbes::GetHyperThreadingInfo(int& logicalPerCore) const {
    if (CpuField("vendor_id") != "GenuineIntel")
        return false;
    std::string flags = " " + CpuField("flags") + " ";
    if (flags.find(" ht ") == std::string::npos)
        return false;
    unsigned logical = static_cast<unsigned>(std::atoi(CpuField("siblings").c_str()));
    unsigned cores = static_cast<unsigned>(std::atoi(CpuField("cpu cores").c_str()));
    if (cores == 0)
        return false;
    unsigned count = (logical / cores) & 0xffu;
    if (count <= 1)
        return false;
    logicalPerCore = static_cast<int>(count);
    return true;
}

std::string SystemProbes::GetOperatingSystemText() const {
    std::string osRelease = Read("etc/os-release");
    if (osRelease.empty())
        osRelease = Read("usr/lib/os-release");
    std::string name = OsReleaseField(osRelease, "PRETTY_NAME");
    if (name.empty())
        name = "Linux";
    if (release_.empty())
        return name + Bitness(machine_);
    return name + " (kernel " + release_ + ")" + Bitness(machine_);
}

std::string SystemProbes::GetShortOperatingSystemText() const {
    std::string osRelease = Read("etc/os-release");
    if (osRelease.empty())
        osRelease = Read("usr/lib/os-release");
    std::string name =
        Trim(OsReleaseField(osRelease, "NAME") + " " + OsReleaseField(osRelease, "VERSION_ID"));
    if (name.empty())
        name = "Linux";
    return name + Bitness(machine_);
}

std::vector<std::string> SystemProbes::ListDisplayCards(bool& readable) const {
    std::vector<std::string> cards;
    std::string folder = root_ + "sys/class/drm";
    DIR* dir = opendir(folder.c_str());
    readable = dir != nullptr;
    if (dir == nullptr)
        return cards;
    while (struct dirent* item = readdir(dir)) {
        std::string name = item->d_name;
        // card0, card1 ...; the connector entries (card0-HDMI-A-1) are not devices.
        if (name.rfind("card", 0) == 0 && name.find('-') == std::string::npos)
            cards.push_back(name);
    }
    closedir(dir);
    std::sort(cards.begin(), cards.end());
    return cards;
}

int SystemProbes::CountDisplayAdapters() const {
    bool readable = false;
    const std::vector<std::string> cards = ListDisplayCards(readable);
    return readable && !cards.empty() ? static_cast<int>(cards.size()) : -1;
}

bool SystemProbes::GetDisplayAdapterInfo(DisplayAdapter& adapter) const {
    bool readable = false;
    const std::vector<std::string> cards = ListDisplayCards(readable);
    if (cards.empty())
        return true;
    std::string device = "sys/class/drm/" + cards.front() + "/device/";
    unsigned vendor = static_cast<unsigned>(std::strtoul(Trim(Read(device + "vendor")).c_str(), nullptr, 16));
    std::string deviceId = Trim(Read(device + "device"));
    for (const VendorName& v : kVendors) {
        if (v.id == vendor)
            adapter.manufacturer = v.name;
    }
    std::string driver;
    std::string uevent = Read(device + "uevent");
    std::istringstream lines(uevent);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("DRIVER=", 0) == 0)
            driver = Trim(line.substr(7));
    }
    if (vendor != 0) {
        char text[64];
        std::snprintf(text, sizeof text, "PCI device %04x:%s", vendor,
                      deviceId.size() > 2 ? deviceId.substr(2).c_str() : deviceId.c_str());
        adapter.description = text;
    }
    adapter.driverDescription = driver;
    if (!driver.empty())
        adapter.driverVersion = Trim(Read("sys/module/" + driver + "/version"));
    std::string vram = Trim(Read(device + "mem_info_vram_total"));
    if (!vram.empty())
        adapter.memoryMB = static_cast<float>(std::strtoull(vram.c_str(), nullptr, 10)) / 1048576.0f;
    return true;
}

unsigned SystemProbes::GetProcessMemoryUsage() const {
    std::string rss = ColonField(Read("proc/self/status"), "VmRSS", false);
    return static_cast<unsigned>(std::strtoull(rss.c_str(), nullptr, 10) >> 10);
}

bool SystemProbes::GetWinSatAssessment(std::string& /*text*/, float* /*scores*/) const {
    return false;
}

unsigned GetProcessMemoryUsage() {
    return SystemProbes().GetProcessMemoryUsage();
}

std::string GetShortOperatingSystemText() {
    return SystemProbes().GetShortOperatingSystemText();
}

} // namespace core
