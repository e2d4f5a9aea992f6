#include "render/opengl/DriverCheck.h"

namespace core {

namespace {

constexpr int kDriverCheckMaxAgeDays = 365;

const char* DriverCheckVendorName(int vendorCode) {
    switch (vendorCode) {
    case 1:
        return "AMD";
    case 2:
        return "Nvidia";
    case 3:
        return "Intel";
    default:
        return nullptr;
    }
}

std::string DriverCheckDownloadUrl(int vendorCode, const std::string& manufacturer) {
    switch (vendorCode) {
    case 1:
        return "https://www.amd.com/en/support";
    case 2:
        return "https://www.nvidia.com/Download/index.aspx";
    case 3:
        return "https://www.intel.com/content/www/us/en/download-center/home.html";
    default: {
        std::string query;
        for (char c : manufacturer)
            query += c == ' ' ? '+' : c;
        return "https://www.google.com/search?q=" + query + "+drivers";
    }
    }
}

} // namespace

DriverCheckResult CheckGraphicsDriver(const DriverCheckInput& input) {
    DriverCheckResult result;
    const bool version20 = input.glMajor >= 2;
    const bool version30 = input.glMajor >= 3;
    result.requirementsMet = version20 && input.framebufferObject && input.vertexArrayObject;
    const bool ageKnown = input.ageDays >= 0;
    const bool old = ageKnown && input.ageDays > kDriverCheckMaxAgeDays;
    const std::string age = std::to_string(input.ageDays);
    if (result.requirementsMet && ((version30 && !old) || input.hideWarnings)) {
        result.infoLine = ageKnown ? "Your graphics drivers are " + age + " days old."
                                   : std::string("The age of your graphics drivers is unknown.");
        return result;
    }
    result.warn = true;
    if (!result.requirementsMet)
        result.message = "Your graphics card does not meet the requirements of Kelvra Player. Updating the "
                         "graphics driver may solve the problem.";
    else if (version30)
        result.message = "Your graphics drivers are " + age + " days old. it is highly reccomended to update.";
    else
        result.message = "Your graphics card does not support OpenGL 3.0. Updating the graphics driver may help.";
    result.downloadUrl = DriverCheckDownloadUrl(input.vendorCode, input.manufacturer);
    const char* vendor = DriverCheckVendorName(input.vendorCode);
    result.information = "The following information can be helpful for finding the right driver:\r";
    result.information += "Manufacturer:\t\t" + (vendor ? std::string(vendor) : input.manufacturer) + "\r";
    result.information += "Product Name:\t\t" + input.productName + " \r";
    result.information += "Operating System:\t" + input.operatingSystem + "\r";
    if (input.vendorCode == 3)
        result.information += "Download type:\t\tDrivers\r";
    return result;
}

} // namespace core
