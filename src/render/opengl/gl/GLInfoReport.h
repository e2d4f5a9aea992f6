#pragma once

#include <cstdint>
#include <string>

namespace core {

// What the information report found, for the system properties and the engine's texture limits.
struct GLInfoFacts {
    std::string renderer;
    std::string vendor;
    int vendorCode = 0;
    std::string version;
    // The GL extension string below GL 3.0, followed by the platform's; only the platform's from 3.0 on.
    std::string extensions;
    std::string shadingLanguageVersion;
    int32_t maxTextureSize = 0;
    int32_t maxTextureUnits = 0;
    int32_t maxCombinedTextureImageUnits = 0;
    int32_t maxTextureCoords = 0;
};

// 2 for Nvidia, 1 for AMD or ATI, 3 for Intel, else 0; matched case-sensitively in that order.
int VendorCodeOf(const std::string& vendor);

// True for a renderer string of Mesa's software rasterisers (llvmpipe, softpipe, swrast): their visuals
// carry no slow-config caveat, so only the name tells that nothing is accelerated.
bool IsSoftwareRenderer(const std::string& renderer);

// The report's first line where the GPU-association extension counts the GPUs: "Number of GPUs", and
// " (Crossfire)" after a count above 1.
std::string GpuCountReport(int count);

// The report of the current context's strings, extensions, limits and compressed formats, in the
// system-information text's CR LF lines. `platformExtensions` joins the extension list.
std::string BuildOpenGLInfoReport(const std::string& platformExtensions, GLInfoFacts& facts);

} // namespace core
