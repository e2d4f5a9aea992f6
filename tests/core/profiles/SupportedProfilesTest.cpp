#include <gtest/gtest.h>

#include <string>

#include "core/profiles/ProviderUrl.h"
#include "core/profiles/SupportedProfiles.h"

namespace core {
namespace {

TEST(SupportedProfilesTest, Profiles) {
    const std::vector<ProfileInfo> profiles = GetSupportedProfiles();
    const char* const names[] = {"Core",        "Full",        "Immersive",
                                 "Interactive", "Interchange", "MPEG-4 interactive"};
    ASSERT_EQ(profiles.size(), std::size(names));
    for (size_t i = 0; i < profiles.size(); ++i) {
        EXPECT_EQ(profiles[i].GetName(), names[i]);
        EXPECT_EQ(profiles[i].GetTitle(), names[i]);
        EXPECT_EQ(profiles[i].GetLevel(), 3);
        EXPECT_EQ(profiles[i].GetProviderUrl(), kProviderUrl);
    }
}

TEST(SupportedProfilesTest, ComponentsOfProfiles) {
    struct Case {
        const char* profile;
        size_t count;
    };
    const Case cases[] = {{"Core", 1},        {"Full", 29},       {"Immersive", 20},
                          {"Interactive", 0}, {"Interchange", 0}, {"MPEG-4 interactive", 0},
                          {"core", 0},        {"Core ", 0},       {"", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(GetProfileComponents(c.profile).size(), c.count) << '"' << c.profile << '"';

    const std::vector<ComponentInfo> core = GetProfileComponents("Core");
    EXPECT_EQ(core[0].GetName(), "Core");
    EXPECT_EQ(core[0].GetLevel(), 1);

    const std::vector<ComponentInfo> all = GetSupportedComponents();
    const std::vector<ComponentInfo> full = GetProfileComponents("Full");
    ASSERT_EQ(all.size(), 29u);
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(full[i].GetName(), all[i].GetName());
        EXPECT_EQ(full[i].GetLevel(), all[i].GetLevel());
        EXPECT_EQ(all[i].GetProviderUrl(), kProviderUrl);
    }
    EXPECT_EQ(all.front().GetName(), "CADGeometry");
    EXPECT_EQ(all.back().GetName(), "Time");
    EXPECT_EQ(all[1].GetName(), "Core");
    EXPECT_EQ(all[1].GetLevel(), 2);
    EXPECT_EQ(all[18].GetName(), "PointDeviceSensor");
    EXPECT_EQ(all[18].GetTitle(), "Pointing device sensor");
}

TEST(SupportedProfilesTest, ImmersiveTitlesKeepTheirLeadingBlank) {
    const std::vector<ComponentInfo> immersive = GetProfileComponents("Immersive");
    ASSERT_EQ(immersive.size(), 20u);
    EXPECT_EQ(immersive[13].GetName(), "PointDeviceSensor");
    EXPECT_EQ(immersive[13].GetTitle(), " Pointing device sensor");
    EXPECT_EQ(immersive[14].GetName(), "KeyDeviceSensor");
    EXPECT_EQ(immersive[14].GetTitle(), " Key device sensor");
    EXPECT_EQ(immersive[12].GetName(), "Interpolation");
    EXPECT_EQ(immersive[12].GetLevel(), 3);
    EXPECT_EQ(immersive.back().GetName(), "EventUtilities");
}

} // namespace
} // namespace core
