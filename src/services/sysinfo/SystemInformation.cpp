#include "services/sysinfo/SystemInformation.h"

#include "services/sysinfo/SystemProbes.h"
#include "services/sysinfo/SystemProperties.h"

#include <sstream>

namespace core {

std::string SystemInformation::Build(const std::string& displayName, const std::string& version,
                                     const SystemProbes& probes, const Screen& screen,
                                     SystemProperties& properties) {
    std::ostringstream out;
    out << displayName << " " << version << "\r\n\r\n";

    unsigned mhz = probes.GetProcessorSpeedMHz();
    unsigned logical = probes.CountLogicalProcessors();
    properties.processorName = probes.GetProcessorName();
    properties.processorSpeedGHz = static_cast<float>(mhz) / 1000.0f;
    properties.logicalProcessors = static_cast<int>(logical);
    out << "CPU\r\n==========\r\n"
        << probes.GetProcessorIdentifier() << "\r\n"
        << properties.processorName << "\r\n"
        << "Speed: " << mhz << " MHz\r\n"
        << "Logical Processors: " << logical << "\r\n";
    int perCore = 0;
    if (probes.GetHyperThreadingInfo(perCore))
        out << "Hyper-Threading supported ( " << perCore << " logical processors per core )\r\n\r\n";
    else
        out << "Hyper-Threading not supported\r\n\r\n";

    properties.physicalMemoryMB =
        static_cast<float>(static_cast<double>(probes.GetPhysicalMemory()) / 1048576.0);
    out << "Memory:\r\n==========\r\nPhysical Memory: " << static_cast<unsigned>(properties.physicalMemoryMB)
        << " MB\r\n\r\n";

    properties.operatingSystem = probes.GetOperatingSystemText();
    out << "OS:\r\n==========\r\n" << properties.operatingSystem << "\r\n\r\n";

    properties.screenWidth = screen.width;
    properties.screenHeight = screen.height;
    properties.screenDpi = screen.dpi;
    out << "Screen:\r\n==========\r\nsize:\t" << screen.width << " x " << screen.height << "\r\ndpi:\t"
        << static_cast<unsigned>(screen.dpi) << "\r\n\r\n";

    SystemProbes::DisplayAdapter adapter;
    probes.GetDisplayAdapterInfo(adapter);
    properties.textureMemoryMB = adapter.memoryMB;
    properties.gpuDriverVersion = adapter.driverVersion;
    properties.gpuDriverDate = adapter.driverDate;
    properties.adapterManufacturer = adapter.manufacturer;
    properties.adapterName = adapter.description.empty() ? adapter.driverDescription : adapter.description;
    out << "Graphics card:\r\n=========="
        << "\r\ndescription:\r\n\t"
        << (adapter.description.empty() ? adapter.driverDescription : adapter.description) << " ("
        << adapter.manufacturer << ")"
        << "\r\ndriver version:\r\n\t" << adapter.driverVersion << "\r\ndriver date:\r\n\t"
        << (adapter.driverDate.empty() ? std::string("unknown") : adapter.driverDate)
        << "\r\nmemory size:\r\n\t" << adapter.memoryMB << " MB"
        << "\r\n\r\n";

    std::string text = out.str();
    std::string assessment;
    float scores[6] = {properties.baseScore, properties.memoryScore,     properties.processorScore,
                       properties.diskScore, properties.graphics3DScore, properties.graphics2DScore};
    if (probes.GetWinSatAssessment(assessment, scores)) {
        properties.baseScore = scores[0];
        properties.memoryScore = scores[1];
        properties.processorScore = scores[2];
        properties.diskScore = scores[3];
        properties.graphics3DScore = scores[4];
        properties.graphics2DScore = scores[5];
    }
    return text + assessment;
}

} // namespace core
