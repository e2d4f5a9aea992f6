/*
 * Checks how a machine's OpenGL version, extensions, driver age and vendor become a verdict, a
 * warning and a help text. Each case fills an input, makes one call and compares the result, so no
 * GL context or display is needed.
 */
#include "render/opengl/DriverCheck.h"

#include <gtest/gtest.h>

namespace {

using core::CheckGraphicsDriver;
using core::DriverCheckInput;

// Both extension flags are set, so the GL version alone decides whether the requirements are met.
// The vendor code keeps its default, and an age of -1 means unknown.
DriverCheckInput Machine(int major, int minor, int ageDays, bool hide = false) {
    DriverCheckInput input;
    input.glMajor = major;
    input.glMinor = minor;
    input.framebufferObject = true;
    input.vertexArrayObject = true;
    input.ageDays = ageDays;
    input.hideWarnings = hide;
    input.manufacturer = "Matrox Graphics";
    input.productName = "G200";
    input.operatingSystem = "Linux";
    return input;
}

TEST(DriverCheck, WarnsOnOldDriversOrOldGLButNeverOnAnUnknownAge) {
    // GL 3.0 passes quietly, 2.1 passes with a warning and 1.5 fails. An age of 365 days draws no
    // warning, while 400 does.
    const struct {
        DriverCheckInput input;
        bool met;
        bool warn;
        const char* text; // the message when warned, the info line otherwise
    } cases[] = {
        {Machine(4, 5, -1), true, false, "The age of your graphics drivers is unknown."},
        {Machine(3, 0, 365), true, false, "Your graphics drivers are 365 days old."},
        {Machine(3, 0, 400), true, true, "Your graphics drivers are 400 days old. it is highly reccomended to update."},
        {Machine(3, 0, 400, true), true, false, "Your graphics drivers are 400 days old."},
        {Machine(2, 1, -1), true, true,
         "Your graphics card does not support OpenGL 3.0. Updating the graphics driver may help."},
        {Machine(2, 1, -1, true), true, false, "The age of your graphics drivers is unknown."},
        // Below the requirements the warning comes whatever the user chose before.
        {Machine(1, 5, -1, true), false, true,
         "Your graphics card does not meet the requirements of Kelvra Player. Updating the graphics driver may "
         "solve the problem."},
    };
    for (const auto& c : cases) {
        const core::DriverCheckResult result = CheckGraphicsDriver(c.input);
        EXPECT_EQ(result.requirementsMet, c.met) << c.text;
        EXPECT_EQ(result.warn, c.warn) << c.text;
        // The flag picks the field to compare, so a hidden warning must leave the plain info line
        // behind.
        EXPECT_EQ(c.warn ? result.message : result.infoLine, c.text);
    }
    DriverCheckInput noObjects = Machine(4, 6, 10);
    // GL 4.6 with a recent driver still fails once this extension is gone: the version does not
    // stand in for the flag.
    noObjects.vertexArrayObject = false;
    EXPECT_FALSE(CheckGraphicsDriver(noObjects).requirementsMet);
}

TEST(DriverCheck, TheDownloadPageAndInformationFollowTheVendor) {
    DriverCheckInput other = Machine(2, 0, -1);
    const core::DriverCheckResult unknown = CheckGraphicsDriver(other);
    // With no vendor code set, the reported manufacturer goes into a search, its space turned into
    // a plus sign.
    EXPECT_EQ(unknown.downloadUrl, "https://www.google.com/search?q=Matrox+Graphics+drivers");
    EXPECT_EQ(unknown.information,
              "The following information can be helpful for finding the right driver:\r"
              "Manufacturer:\t\tMatrox Graphics\rProduct Name:\t\tG200 \rOperating System:\tLinux\r");

    DriverCheckInput intel = other;
    intel.vendorCode = 3;
    const core::DriverCheckResult result = CheckGraphicsDriver(intel);
    EXPECT_NE(result.downloadUrl.find("intel.com"), std::string::npos);
    EXPECT_NE(result.information.find("Manufacturer:\t\tIntel\r"), std::string::npos);
    EXPECT_NE(result.information.find("Download type:\t\tDrivers\r"), std::string::npos);
    // The input still carries the reported manufacturer, so the names expected here come from the
    // vendor code.
    for (int vendor : {1, 2}) {
        intel.vendorCode = vendor;
        const core::DriverCheckResult named = CheckGraphicsDriver(intel);
        EXPECT_EQ(named.information.find("Download type"), std::string::npos) << vendor;
        EXPECT_NE(named.information.find(vendor == 1 ? "\t\tAMD\r" : "\t\tNvidia\r"), std::string::npos);
    }
}

} // namespace
