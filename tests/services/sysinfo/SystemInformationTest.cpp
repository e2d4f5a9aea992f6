#include "services/sysinfo/SystemInformation.h"
#include "services/sysinfo/SystemProbes.h"
#include "services/sysinfo/SystemProperties.h"

#include "services/support/TempHome.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

class FakeSystem {
public:
    void Write(const std::string& relative, const std::string& text) {
        fs::path path = fs::path(home.Root()) / "root" / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    core::SystemProbes Probes() const {
        core::SystemProbes probes(home.Root() + "/root");
        probes.SetKernel("6.1.0-13-amd64", "x86_64");
        return probes;
    }

private:
    testsupport::TempHome home;
};

const char* kIntelCpu =
    "processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 6\nmodel\t\t: 158\n"
    "model name\t: Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz\nstepping\t: 10\ncpu MHz\t\t: 800.123\n"
    "siblings\t: 12\ncpu cores\t: 6\nflags\t\t: fpu vme ht tm\n\n"
    "processor\t: 1\nvendor_id\t: GenuineIntel\nmodel name\t: other\n\n";

TEST(SystemInformationTest, BuildsTextAndRecordFromFixedInputs) {
    FakeSystem system;
    system.Write("proc/cpuinfo", kIntelCpu);
    system.Write("proc/meminfo", "MemTotal:       16777216 kB\nMemFree:         1000 kB\n");
    system.Write(
        "etc/os-release",
        "NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
    system.Write("sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", "4600000\n");
    system.Write("sys/class/drm/card0/device/vendor", "0x8086\n");
    system.Write("sys/class/drm/card0/device/device", "0x3e92\n");
    system.Write("sys/class/drm/card0/device/uevent", "DRIVER=i915\nPCI_CLASS=30000\n");
    system.Write("sys/class/drm/card0-HDMI-A-1/status", "connected\n");
    core::SystemProperties properties;
    std::string text =
        core::SystemInformation::Build("Kelvra Player", "1.0", system.Probes(), {1920, 1080, 96}, properties);

    const char* expected =
        "Kelvra Player 1.0\r\n\r\n"
        "CPU\r\n==========\r\nGenuineIntel Family 6 Model 158 Stepping 10\r\n"
        "Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz\r\nSpeed: 4600 MHz\r\nLogical Processors: 2\r\n"
        "Hyper-Threading supported ( 2 logical processors per core )\r\n\r\n"
        "Memory:\r\n==========\r\nPhysical Memory: 16384 MB\r\n\r\n"
        "OS:\r\n==========\r\nDebian GNU/Linux 12 (bookworm) (kernel 6.1.0-13-amd64), 64-bit\r\n\r\n"
        "Screen:\r\n==========\r\nsize:\t1920 x 1080\r\ndpi:\t96\r\n\r\n"
        "Graphics card:\r\n==========\r\ndescription:\r\n\tPCI device 8086:3e92 (Intel)"
        "\r\ndriver version:\r\n\t\r\ndriver date:\r\n\tunknown\r\nmemory size:\r\n\t0 MB\r\n\r\n";
    EXPECT_EQ(text, expected);
    EXPECT_EQ(properties.physicalMemoryMB, 16384.0f);
    EXPECT_FLOAT_EQ(properties.processorSpeedGHz, 4.6f);
    EXPECT_EQ(properties.logicalProcessors, 2);
    EXPECT_EQ(properties.processorName, "Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz");
    EXPECT_EQ(properties.screenWidth, 1920u);
    EXPECT_EQ(properties.gpuDriverDate, "");
    EXPECT_EQ(properties.GetDriverAgeInDays(), -1);
    EXPECT_EQ(properties.adapterManufacturer, "Intel");
    EXPECT_EQ(properties.adapterName, "PCI device 8086:3e92");
    EXPECT_EQ(properties.baseScore, 0.0f);
    EXPECT_EQ(system.Probes().GetShortOperatingSystemText(), "Debian GNU/Linux 12, 64-bit");
}

TEST(SystemInformationTest, ProbesGiveEmptyValuesWhenSourcesAreMissing) {
    FakeSystem system;
    system.Write("proc/cpuinfo", "processor\t: 0\nvendor_id\t: AuthenticAMD\nflags\t\t: ht\nsiblings\t: 8\n"
                                 "cpu cores\t: 4\ncpu MHz\t\t: 2994.375\n");
    core::SystemProbes probes = system.Probes();
    int perCore = 0;
    EXPECT_FALSE(probes.GetHyperThreadingInfo(perCore));
    EXPECT_EQ(probes.GetProcessorSpeedMHz(), 2994u);
    EXPECT_EQ(probes.GetPhysicalMemory(), 0u);
    EXPECT_EQ(probes.GetOperatingSystemText(), "Linux (kernel 6.1.0-13-amd64), 64-bit");
    std::string section;
    float scores[6] = {};
    EXPECT_FALSE(probes.GetWinSatAssessment(section, scores));
    EXPECT_EQ(section, "");
    core::SystemProperties properties;
    std::string text = core::SystemInformation::Build("K", "2", probes, {}, properties);
    EXPECT_NE(text.find("Hyper-Threading not supported\r\n\r\n"), std::string::npos);
    EXPECT_NE(text.find("Physical Memory: 0 MB\r\n"), std::string::npos);
    EXPECT_NE(text.find("description:\r\n\t ()"), std::string::npos);
}

TEST(SystemInformationTest, AdaptersAreCountedFromTheDisplayDevicesOrUnknown) {
    FakeSystem none;
    none.Write("proc/meminfo", "MemTotal: 1 kB\n");
    EXPECT_EQ(none.Probes().CountDisplayAdapters(), -1) << "no /sys/class/drm";
    FakeSystem empty;
    empty.Write("sys/class/drm/version", "drm 1.1.0\n");
    EXPECT_EQ(empty.Probes().CountDisplayAdapters(), -1) << "no card in it";
    FakeSystem two;
    for (const char* entry : {"card0/dev", "card0-eDP-1/status", "card1/dev", "card1-HDMI-A-1/status",
                              "renderD128/dev", "version"})
        two.Write(std::string("sys/class/drm/") + entry, "x\n");
    EXPECT_EQ(two.Probes().CountDisplayAdapters(), 2);
}

TEST(SystemInformationTest, DriverAgeCountsWholeDays) {
    // Counted against a fixed local noon, so neither midnight nor the time zone can tip the count.
    tzset();
    std::tm noon{};
    noon.tm_year = 2024 - 1900;
    noon.tm_mon = 5;
    noon.tm_mday = 21;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    double now = static_cast<double>(std::mktime(&noon));
    core::SystemProperties properties;
    const std::pair<const char*, int> dates[] = {
        {"6-21-2024", 0}, {"6-20-2024", 1}, {"5-22-2024", 30}, {"6-21-2023", 366}};
    for (const auto& [date, days] : dates) {
        properties.gpuDriverDate = date;
        EXPECT_EQ(properties.GetDriverAgeInDays(now), days) << date;
    }
    properties.gpuDriverDate = "1-1-2000";
    EXPECT_GT(properties.GetDriverAgeInDays(), 8000);
    for (const char* unknown : {"", "2006", "unknown"}) {
        properties.gpuDriverDate = unknown;
        EXPECT_EQ(properties.GetDriverAgeInDays(), -1) << unknown;
    }
}

TEST(SystemInformationTest, RunsOnThisMachine) {
    core::SystemProbes probes;
    core::SystemProperties properties;
    std::string text = core::SystemInformation::Build("Kelvra Player", "1.0", probes, {}, properties);
    EXPECT_GT(properties.logicalProcessors, 0);
    EXPECT_GT(properties.physicalMemoryMB, 0.0f);
    EXPECT_FALSE(properties.operatingSystem.empty());
    EXPECT_NE(text.find("CPU\r\n==========\r\n"), std::string::npos);
    EXPECT_GT(core::GetProcessMemoryUsage(), 0u);
    EXPECT_FALSE(core::GetShortOperatingSystemText().empty());
}

} // namespace
