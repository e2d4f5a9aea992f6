#include "services/Registry.h"
#include "core/abstract/BrowserEventListenerBase.h"
#include "services/sysinfo/SystemProperties.h"
#include "services/util/TimeValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>

namespace core {
namespace {

TEST(RegistryTest, InitialState) {
    const double before = TimeNow();
    Registry registry;
    EXPECT_EQ(registry.GetCompatibilityVersion(), 99999.9921875f);
    EXPECT_GE(registry.GetTimeOffset(), before - 0.001);
    EXPECT_LE(registry.GetTimeOffset(), TimeNow() + 0.001);
    EXPECT_TRUE(registry.GetWaitForResources());
    EXPECT_FALSE(registry.GetContentWarnings());
    EXPECT_FALSE(registry.GetStrictConformance());
    EXPECT_EQ(registry.sensorUnderPointer, -1);
    EXPECT_TRUE(registry.standalone);
    EXPECT_TRUE(registry.viewChanged);
    EXPECT_TRUE(registry.sceneChanged);
    ASSERT_FALSE(registry.GetInstallFolder().empty());
    EXPECT_EQ(registry.GetInstallFolder().back(), '/');
}

TEST(RegistryTest, CompatibilityVersionResets) {
    Registry registry;
    registry.SetCompatibilityVersion(2.3f);
    EXPECT_EQ(registry.GetCompatibilityVersion(), 2.3f);
    registry.ResetCompatibilityVersion();
    EXPECT_EQ(registry.GetCompatibilityVersion(), 99999.99f);
}

TEST(RegistryTest, NavigationTypesAreCaseSensitiveAndKeepTheirIds) {
    Registry registry;
    EXPECT_EQ(registry.RegisterNavigationType("WALK", true, true, false), 0);
    EXPECT_EQ(registry.RegisterNavigationType("EXAMINE", false, false, true), 1);
    EXPECT_EQ(registry.GetNavigationTypeId("EXAMINE"), 1);
    EXPECT_EQ(registry.GetNavigationTypeId("walk"), -1);
    EXPECT_EQ(registry.GetNavigationTypeId("FLY"), -1);
    // A second registration updates the flags and keeps the id.
    EXPECT_EQ(registry.RegisterNavigationType("WALK", false, true, true), 0);
    EXPECT_EQ(registry.GetNavigationTypeCount(), 2u);
    EXPECT_FALSE(registry.GetNavigationTypeCollision(0));
    EXPECT_TRUE(registry.GetNavigationTypeGravity(0));
    EXPECT_TRUE(registry.GetNavigationTypeObjectFocus(0));
    EXPECT_EQ(registry.GetNavigationTypeName(1), "EXAMINE");
}

TEST(RegistryTest, SetConfigFileRereadsTheCachedSwitches) {
    Registry registry;
    struct Case {
        const char* path;
        bool (Registry::*get)() const;
    } const cases[] = {
        {"config/interface/autoCenterOfRotation", &Registry::GetAutoCenterOfRotation},
        {"config/interface/strictConformance", &Registry::GetStrictConformance},
        {"config/interface/contentWarnings", &Registry::GetContentWarnings},
        {"config/interface/contentInfo", &Registry::GetContentInfo},
        {"config/interface/performanceWarnings", &Registry::GetPerformanceWarnings},
    };
    for (const Case& c : cases)
        ASSERT_TRUE(registry.SetSetting(c.path, true));
    ASSERT_TRUE(registry.SetSetting("config/rendering/waitForResources", false));
    registry.SetConfigFile("/nonexistent/options.xml");
    for (const Case& c : cases)
        EXPECT_TRUE((registry.*c.get)()) << c.path;
    EXPECT_FALSE(registry.GetWaitForResources());

    // A setting of another type leaves the cached copy as it was.
    Registry other;
    ASSERT_TRUE(other.SetSetting("config/rendering/waitForResources", 0));
    other.ReadInterfaceSettings();
    EXPECT_TRUE(other.GetWaitForResources());
}

// Sets or clears DISPLAY for one test.
class ScopedDisplay {
public:
    explicit ScopedDisplay(const char* value) {
        if (const char* old = std::getenv("DISPLAY"))
            m_old = old;
        if (value)
            setenv("DISPLAY", value, 1);
        else
            unsetenv("DISPLAY");
    }
    ~ScopedDisplay() {
        if (m_old)
            setenv("DISPLAY", m_old->c_str(), 1);
        else
            unsetenv("DISPLAY");
    }

private:
    std::optional<std::string> m_old;
};

TEST(RegistryTest, BuildSystemInformationOnThisMachine) {
    // Without a desktop the screen section keeps what the windows stored.
    ScopedDisplay noDisplay(nullptr);
    Registry registry;
    registry.SetDisplayName("Kelvra Player (64-bit)");
    registry.SetVersionText("5.0.8");
    registry.GetSystemProperties().screenWidth = 1920;
    registry.GetSystemProperties().screenHeight = 1080;
    registry.BuildSystemInformation();
    const std::string& text = registry.GetSystemInformationText();
    EXPECT_EQ(text.rfind("Kelvra Player (64-bit) 5.0.8\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("Physical Memory: "), std::string::npos);
    EXPECT_GT(registry.GetSystemProperties().physicalMemoryMB, 0.0f);
    EXPECT_EQ(registry.GetSystemProperties().screenWidth, 1920u);
    EXPECT_NE(text.find("size:\t1920 x 1080\r\ndpi:\t96\r\n"), std::string::npos) << text;
}

TEST(RegistryTest, ScreenSectionComesFromTheDesktop) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    Registry registry;
    registry.BuildSystemInformation();
    const SystemProperties& properties = registry.GetSystemProperties();
    ASSERT_GT(properties.screenWidth, 0u);
    ASSERT_GT(properties.screenHeight, 0u);
    EXPECT_GT(properties.screenDpi, 0);
    const std::string size =
        "size:\t" + std::to_string(properties.screenWidth) + " x " + std::to_string(properties.screenHeight);
    EXPECT_NE(registry.GetSystemInformationText().find(size), std::string::npos);
}

TEST(RegistryTest, UnreachableDisplayLeavesTheRecord) {
    // Once a test has opened the display, the process keeps that connection: the unreachable display is
    // tried in a process of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ScopedDisplay broken(":4711");
            Registry registry;
            registry.GetSystemProperties().screenWidth = 800;
            registry.BuildSystemInformation();
            const bool kept = registry.GetSystemProperties().screenWidth == 800u &&
                              registry.GetSystemProperties().screenDpi == 96;
            _exit(kept ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

class RecordingListener : public BrowserEventListenerBase {
public:
    RecordingListener(std::vector<std::string>& log, std::string name)
        : m_log(log), m_name(std::move(name)) {}
    void BrowserChanged(int eventId) override { m_log.push_back(m_name + std::to_string(eventId)); }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

TEST(RegistryTest, BrowserListenersAreToldInOrder) {
    Registry registry;
    std::vector<std::string> log;
    RecordingListener first(log, "a"), second(log, "b");
    registry.GetBrowserListeners().push_back(&first);
    registry.GetBrowserListeners().push_back(&second);
    registry.NotifyBrowserListeners(0);
    EXPECT_EQ(log, (std::vector<std::string>{"a0", "b0"}));
}

TEST(RegistryTest, StatusTextRaisesItsFlag) {
    Registry registry;
    registry.SetStatusText("Loading");
    EXPECT_EQ(registry.GetStatusText(), "Loading");
    EXPECT_TRUE(registry.StatusChangedFlag());
}

} // namespace
} // namespace core
