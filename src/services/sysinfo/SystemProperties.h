#pragma once

#include <string>

namespace core {

// What the engine knows about the machine: filled at start-up by the system-information builder, then
// completed by the render engine, the audio engine and the main window.
class SystemProperties {
public:
    SystemProperties() = default;
    virtual ~SystemProperties() = default;

    // Whole days from the GPU driver date (month-day-year) to now; -1 when the date is unknown.
    int GetDriverAgeInDays() const;
    // The same, counted to the given time (seconds since 1970) instead of now.
    int GetDriverAgeInDays(double now) const;

    // 1 unless the graphics adapters could be counted.
    int gpuCount = 1;
    // The first graphics adapter as the system describes it (empty when unknown), for the driver warning.
    std::string adapterManufacturer;
    std::string adapterName;
    std::string gpuVendor;
    std::string gpuDescription;
    std::string gpuDriverVersion;
    std::string gpuDriverDate;
    std::string shading = "GOURAUD";
    unsigned int maxTextureSize = 0;
    int textureUnits = 0;
    bool antiAliased = false;
    int colorDepth = 0;
    float textureMemoryMB = 0.0f;
    bool shaderSupport = false;
    float physicalMemoryMB = 0.0f;
    float processorSpeedGHz = 0.0f;
    int logicalProcessors = 0;
    std::string processorName;
    std::string operatingSystem;
    std::string openGLVersion;
    std::string openGLRenderer;
    std::string openGLVendor;
    // 2 Nvidia, 1 AMD, 3 Intel, 0 any other, from the GL vendor text.
    int openGLVendorCode = 0;
    bool hardwareAccelerated = true;
    std::string openGLExtensions;
    std::string glslVersion;
    unsigned int screenWidth = 0;
    unsigned int screenHeight = 0;
    int screenDpi = 96;
    int maxSoundSampleRate = 0;
    bool hardwareSoundMixing = false;
    bool hardware3DSound = false;
    float baseScore = 0.0f;
    float memoryScore = 0.0f;
    float processorScore = 0.0f;
    float diskScore = 0.0f;
    float graphics3DScore = 0.0f;
    float graphics2DScore = 0.0f;
    int touchPoints = 0;
};

} // namespace core
