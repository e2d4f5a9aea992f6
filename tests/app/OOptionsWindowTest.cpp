#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/OOptionsWindow.h"
#include "app/OptionsPages.h"
#include "services/Registry.h"

namespace {

using core::Option;
using namespace core::options;

// The dialog's model with its controls kept in maps, as the window would show them.
class RecordingOptions : public core::OOptionsWindow {
public:
    using OOptionsWindow::OOptionsWindow;
    std::map<int, bool> checked;
    std::map<int, bool> enabled;
    std::map<int, std::string> texts;
    std::map<int, int> items;
    std::map<int, int> positions;
    bool advancedTabs = false;
    int page = 0;
    std::vector<std::string> notices;
    int windowsMade = 0;

protected:
    bool CreateDialogWindow(void*) override {
        ++windowsMade;
        return true;
    }
    void ShowDialogWindow(bool) override {}
    void SetCheck(int control, bool on) override { checked[control] = on; }
    void EnableControl(int control, bool on) override { enabled[control] = on; }
    void SetControlText(int control, const std::string& text) override { texts[control] = text; }
    void SelectItem(int control, int item) override { items[control] = item; }
    void SetSliderPosition(int control, int position) override { positions[control] = position; }
    void ShowAdvancedTabs(bool shown) override { advancedTabs = shown; }
    void SelectPage(int which) override { page = which; }
    int GetSelectedPage() const override { return page; }
    void ShowNotice(const std::string& caption, const std::string& text) override {
        notices.push_back(caption + ": " + text);
    }
    void ShowSaveError(const std::string& text) override { notices.push_back(text); }
    void RegisterFileTypes(bool) override {}
};

int StoredInt(const core::Registry& registry, const std::string& key) {
    int value = -12345;
    registry.GetSetting<int>(key, value);
    return value;
}

bool StoredBool(const core::Registry& registry, const std::string& key) {
    bool value = false;
    EXPECT_TRUE(registry.GetSetting<bool>(key, value)) << key;
    return value;
}

float StoredFloat(const core::Registry& registry, const std::string& key) {
    float value = -1.0f;
    registry.GetSetting<float>(key, value);
    return value;
}

struct Fixture {
    Fixture() : options(&registry) {
        path = (std::filesystem::temp_directory_path() /
                ("kelvra-options-" + std::to_string(::getpid()) + "-" + std::to_string(++s_count) + ".xml"))
                   .string();
        registry.SetConfigFile(path);
    }
    ~Fixture() { std::filesystem::remove(path); }
    void Open() { options.Show(nullptr); }
    core::Registry registry;
    RecordingOptions options;
    std::string path;
    static inline int s_count = 0;
};

// A missing key shows the value the program goes by. Default writes the dialog's own reset values, which
// differ from those for six settings.
TEST(OOptionsWindow, AnEmptyStoreShowsTheValuesInForceAndDefaultWritesTheResetValues) {
    Fixture f;
    f.Open();
    EXPECT_EQ(f.options.items[kPrimitiveResolution], 1) << "medium";
    EXPECT_EQ(f.options.items[kTextureSize], 3) << "hardware limit";
    EXPECT_EQ(f.options.items[kTextureUnits], 4) << "hardware limit";
    EXPECT_TRUE(f.options.checked[kOwnNavigation]);
    EXPECT_EQ(f.options.texts[kMaxFpsEdit], "70");
    EXPECT_EQ(f.options.texts[kHistoryEdit], "5");
    EXPECT_EQ(f.options.texts[kOcclusionSizeText], "0.3");
    EXPECT_EQ(f.options.positions[kOcclusionSizeSlider], 3);
    EXPECT_EQ(f.options.texts[kTargetFpsEdit], "10");
    EXPECT_EQ(f.options.positions[kVisualsSlider], 1);
    EXPECT_FALSE(f.options.checked[kAdvanced]);
    EXPECT_FALSE(f.options.advancedTabs);
    EXPECT_EQ(f.options.page, kPageGeneral);
    EXPECT_EQ(f.options.GetCurrent(Option::CacheSize), 50000);

    // What the renderer, the keyboard navigation and start-up go by without the key, then what Default
    // shows and stores.
    enum class Shown { Check, Item, Text };
    const struct {
        const char* key;
        int page;
        Shown kind;
        int control;
        std::string missing;
        std::string reset;
        int stored;
    } twoDefaults[] = {
        {"config/rendering/openGL/textResolution", kPageRendering, Shown::Item, kTextResolution, "1 medium",
         "0 high", 8},
        {"config/rendering/openGL/texMinFilter", kPageRendering, Shown::Item, kMipmapFilter, "1 standard",
         "2 high quality", 5},
        {"config/rendering/openGL/occlusionVertexThreshold", kPageOptimization, Shown::Text,
         kOcclusionVertexText, "200", "100", 100},
        {"config/interface/useArrowKeyNavigation", kPageNavigation, Shown::Check, kArrowKeys, "off", "on", 1},
        {"config/interface/useWASDNavigation", kPageNavigation, Shown::Check, kWasdKeys, "on", "off", 0},
        {"config/startUp/fullscreen", kPageGeneral, Shown::Check, kStartFullscreen, "off", "on", 1},
    };
    const auto shown = [&f](Shown kind, int control) -> std::string {
        switch (kind) {
        case Shown::Check:
            return f.options.checked[control] ? "on" : "off";
        case Shown::Item: {
            const int item = f.options.items[control];
            const core::OptionList& list =
                control == kTextResolution ? core::kTextResolutionList : core::kMipmapFilterList;
            return std::to_string(item) + " " + list.labels[item];
        }
        case Shown::Text:
            break;
        }
        return f.options.texts[control];
    };
    for (const auto& s : twoDefaults)
        EXPECT_EQ(shown(s.kind, s.control), s.missing) << s.key;
    for (const auto& s : twoDefaults)
        EXPECT_EQ(f.registry.FindValue(s.key), nullptr) << "showing stores nothing: " << s.key;

    // Default resets the page shown.
    for (const auto& s : twoDefaults) {
        f.options.page = s.page;
        f.options.OnCommand(kDefaultButton, 0);
        EXPECT_EQ(shown(s.kind, s.control), s.reset) << s.key;
        if (s.kind == Shown::Check)
            EXPECT_EQ(StoredBool(f.registry, s.key), s.stored != 0) << s.key;
        else
            EXPECT_EQ(StoredInt(f.registry, s.key), s.stored) << s.key;
    }
}

TEST(OOptionsWindow, StoredNumbersShowAsTheirListItems) {
    const struct {
        const char* key;
        int stored;
        int control;
        int item;
    } cases[] = {
        {"config/rendering/openGL/textResolution", 5, kTextResolution, 0},
        {"config/rendering/openGL/textResolution", 3, kTextResolution, 1},
        {"config/rendering/openGL/textResolution", 2, kTextResolution, 2},
        {"config/rendering/openGL/primitiveResolution", 11, kPrimitiveResolution, 0},
        {"config/rendering/openGL/primitiveResolution", 6, kPrimitiveResolution, 1},
        {"config/rendering/openGL/primitiveResolution", 5, kPrimitiveResolution, 2},
        {"config/rendering/maxTextureSize", 0, kTextureSize, 3},
        {"config/rendering/maxTextureSize", 200, kTextureSize, 0},
        {"config/rendering/maxTextureSize", 257, kTextureSize, 1},
        {"config/rendering/maxTextureSize", 1024, kTextureSize, 2},
        {"config/rendering/maxTextureSize", 4096, kTextureSize, 3},
        {"config/rendering/maxTextureUnits", -1, kTextureUnits, 4},
        {"config/rendering/maxTextureUnits", 1, kTextureUnits, 0},
        {"config/rendering/maxTextureUnits", 2, kTextureUnits, 1},
        {"config/rendering/maxTextureUnits", 3, kTextureUnits, 2},
        {"config/rendering/maxTextureUnits", 5, kTextureUnits, 3},
        {"config/rendering/maxTextureUnits", 9, kTextureUnits, 4},
        {"config/rendering/openGL/texMinFilter", 1, kMipmapFilter, 0},
        {"config/rendering/openGL/texMinFilter", 2, kMipmapFilter, 1},
        {"config/rendering/openGL/texMinFilter", 4, kMipmapFilter, 2},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.registry.SetSetting<int>(c.key, c.stored);
        f.Open();
        EXPECT_EQ(f.options.items[c.control], c.item) << c.key << " = " << c.stored;
    }
}

// A settings file's "nan" or "inf" leaves the dialog's own value; numbers beyond a slider put it at its end.
TEST(OOptionsWindow, UnusableStoredNumbersShowTheDialogsValues) {
    Fixture f;
    f.registry.SetSetting<float>("config/rendering/openGL/occlusionSizeThreshold", std::nanf(""));
    f.registry.SetSetting<float>("config/rendering/openGL/autoFramerateTargetFPS", HUGE_VALF);
    f.registry.SetSetting<int>("config/rendering/openGL/occlusionVertexThreshold", 5000);
    f.Open();
    EXPECT_EQ(f.options.texts[kOcclusionSizeText], "0.3");
    EXPECT_EQ(f.options.texts[kTargetFpsEdit], "10");
    EXPECT_EQ(f.options.positions[kOcclusionVertexSlider], 20);
    EXPECT_EQ(f.options.texts[kOcclusionVertexText], "5000");
}

TEST(OOptionsWindow, NavigationStyleShowsOnlyProfilesZeroAndOne) {
    const struct {
        int profile;
        bool own;
        bool strict;
    } cases[] = {{0, true, false}, {1, false, true}, {2, true, false}, {4, false, false}};
    for (const auto& c : cases) {
        Fixture f;
        f.registry.SetSetting<int>("config/interface/navProfile", c.profile);
        f.Open();
        EXPECT_EQ(f.options.checked[kOwnNavigation], c.own) << c.profile;
        EXPECT_EQ(f.options.checked[kStrictNavigation], c.strict) << c.profile;
    }
}

// Each control's setter stores under its key, raises its notice and, for the rendering side, turns a
// preset into custom settings; the navigation and start-up switches leave the Visuals choice alone.
TEST(OOptionsWindow, ControlsStoreTheirSettingsWithTheirNotices) {
    enum Notice { None, Reload, Restart };
    const struct {
        int control;
        int value;
        const char* key;
        int stored;
        Notice notice;
        int performance;
    } cases[] = {
        {kWaitForResources, 0, "config/rendering/waitForResources", 0, Reload, 11},
        {kContentInfo, 1, "config/interface/contentInfo", 1, None, 11},
        {kContentWarnings, 1, "config/interface/contentWarnings", 1, None, 11},
        {kStartFullscreen, 1, "config/startUp/fullscreen", 1, None, 1},
        {kAntiAliasing, 0, "config/rendering/openGL/antiAliasing", 0, Restart, 11},
        {kTextureSize, 1, "config/rendering/maxTextureSize", 512, Reload, 11},
        {kTextureUnits, 2, "config/rendering/maxTextureUnits", 4, Reload, 11},
        {kMipmapFilter, 0, "config/rendering/openGL/texMinFilter", 1, Reload, 11},
        {kPrimitiveResolution, 0, "config/rendering/openGL/primitiveResolution", 20, None, 11},
        {kSeparateSpecular, 0, "config/rendering/openGL/separateSpecular", 0, Reload, 11},
        {kStrictNavigation, 1, "config/interface/navProfile", 1, None, 1},
        {kArrowKeys, 1, "config/interface/useArrowKeyNavigation", 1, Restart, 1},
        {kInvertTilt, 1, "config/interface/reverseGamepadTilt", 1, Restart, 1},
        {kAutoCenterOfRotation, 1, "config/interface/autoCenterOfRotation", 1, None, 1},
        {kDisableAudio, 1, "config/audio/enabled", 0, None, 11},
        {kMuteWhenInactive, 1, "config/audio/globalFocus", 0, Reload, 11},
        {kGeometryCaching, 1, "config/rendering/openGL/enableOpenGLGeometryCaching", 1, Reload, 11},
        {kOcclusionEnabled, 1, "config/rendering/openGL/occlusionEnabled", 1, None, 11},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.Open();
        f.options.OnCommand(c.control, c.value);
        const core::RegistryValueBase* value = f.registry.FindValue(c.key);
        if (value && value->GetType() == core::RegistryTypeOf<bool>::value) {
            EXPECT_EQ(StoredBool(f.registry, c.key), c.stored != 0) << c.key;
        } else {
            EXPECT_EQ(StoredInt(f.registry, c.key), c.stored) << c.key;
        }
        EXPECT_EQ(f.options.IsReloadRequired(), c.notice == Reload) << c.key;
        EXPECT_EQ(f.options.IsRestartRequired(), c.notice == Restart) << c.key;
        EXPECT_EQ(StoredInt(f.registry, "config/rendering/performance"),
                  c.performance == 1 ? -12345 : c.performance)
            << c.key;
    }
}

TEST(OOptionsWindow, TheSmallObjectThresholdIsStoredEvenUnchangedAndOtherSettersSkipEqualValues) {
    Fixture f;
    f.Open();
    f.options.OnEditDone(kSamplesEdit, "3");
    EXPECT_FALSE(f.options.IsRestartRequired()) << "the sample count already was 3";
    EXPECT_EQ(f.registry.FindValue("config/rendering/openGL/antiAliasingSamplePerPixel"), nullptr);
    f.options.OnEditDone(kThresholdEdit, "0");
    EXPECT_EQ(StoredInt(f.registry, "config/rendering/openGL/smallObjectPixelThreshold"), 0);
    EXPECT_EQ(StoredInt(f.registry, "config/rendering/performance"), 11);
    // Choosing the item already shown stores nothing; "hardware limit" is stored as -1.
    f.options.OnCommand(kTextureUnits, 4);
    EXPECT_EQ(f.registry.FindValue("config/rendering/maxTextureUnits"), nullptr);
    f.options.OnCommand(kTextureUnits, 1);
    f.options.OnCommand(kTextureUnits, 4);
    EXPECT_EQ(StoredInt(f.registry, "config/rendering/maxTextureUnits"), -1);
}

TEST(OOptionsWindow, TypedNumbersAreClampedAndShownClamped) {
    const struct {
        int edit;
        const char* typed;
        const char* shown; // null: the typed text stays
        Option option;
        double value;
    } cases[] = {
        {kMaxFpsEdit, "5000", "1000", Option::MaxFps, 1000},
        {kMaxFpsEdit, "", "1", Option::MaxFps, 1},
        {kMaxFpsEdit, " 1 2\t", nullptr, Option::MaxFps, 12},
        {kMaxFpsEdit, "99999999999999999999999", "1000", Option::MaxFps, 1000},
        {kHistoryEdit, "", nullptr, Option::HistoryLength, 0},
        {kHistoryEdit, "31", "30", Option::HistoryLength, 30},
        {kSamplesEdit, "0", nullptr, Option::AntiAliasingSamples, 0},
        {kAnisotropyEdit, "40", "32", Option::AnisotropicFiltering, 32},
        {kThresholdEdit, "250", "200", Option::SmallObjectPixelThreshold, 200},
        {kTargetFpsEdit, "250", "70", Option::AutoFramerateTargetFps, 70},
        {kTargetFpsEdit, "12.5", nullptr, Option::AutoFramerateTargetFps, 12.5},
        {kTargetFpsEdit, "", "0.001", Option::AutoFramerateTargetFps, 0.001f},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.Open();
        f.options.texts[c.edit] = c.typed;
        f.options.OnEditDone(c.edit, c.typed);
        EXPECT_EQ(f.options.texts[c.edit], c.shown ? c.shown : c.typed) << c.typed;
        EXPECT_EQ(f.options.GetCurrent(c.option), c.value) << c.typed;
    }
    // The target rate never exceeds the maximum frame rate in force.
    Fixture f;
    f.Open();
    f.options.OnEditDone(kMaxFpsEdit, "20");
    f.options.OnEditDone(kTargetFpsEdit, "25");
    EXPECT_EQ(f.options.texts[kTargetFpsEdit], "20");
    EXPECT_EQ(StoredFloat(f.registry, "config/rendering/openGL/autoFramerateTargetFPS"), 20.0f);
}

TEST(OOptionsWindow, ArrowsStepFromTheEditsTextWithinTheirRanges) {
    const struct {
        int upDown;
        const char* text;
        int delta;
        int edit;
        const char* shown;
    } cases[] = {
        {kMaxFpsUpDown, "70", 1, kMaxFpsEdit, "71"},  {kMaxFpsUpDown, "1", -1, kMaxFpsEdit, "1"},
        {kSamplesUpDown, "0", -1, kSamplesEdit, "1"}, {kAnisotropyUpDown, "32", 1, kAnisotropyEdit, "32"},
        {kHistoryUpDown, "", 1, kHistoryEdit, "1"},   {kThresholdUpDown, "199", 1, kThresholdEdit, "200"},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.Open();
        f.options.OnSpinDelta(c.upDown, c.delta, c.text);
        EXPECT_EQ(f.options.texts[c.edit], c.shown) << c.upDown << " from " << c.text;
    }
}

TEST(OOptionsWindow, TheVisualsSliderAppliesItsPresetsAndCancelPutsEverythingBack) {
    Fixture f;
    f.Open();
    f.options.OnHScroll(kVisualsSlider, 0);
    const struct {
        const char* key;
        int value;
    } performance[] = {
        {"config/rendering/performance", 0},
        {"config/rendering/maxTextureSize", 512},
        {"config/rendering/openGL/texMinFilter", 1},
        {"config/rendering/openGL/primitiveResolution", 5},
        {"config/rendering/openGL/textResolution", 2},
        {"config/rendering/openGL/smallObjectPixelThreshold", 16},
        {"config/rendering/openGL/antiAliasingSamplePerPixel", 1},
    };
    for (const auto& row : performance)
        EXPECT_EQ(StoredInt(f.registry, row.key), row.value) << row.key;
    EXPECT_EQ(f.options.GetCurrent(Option::AnisotropicFiltering), 1) << "already 1: nothing to store";
    EXPECT_FALSE(StoredBool(f.registry, "config/rendering/openGL/antiAliasing"));
    EXPECT_TRUE(f.options.IsRestartRequired());
    EXPECT_EQ(f.options.items[kTextResolution], 2) << "the pages show the preset";

    f.options.OnHScroll(kVisualsSlider, 2);
    EXPECT_EQ(StoredInt(f.registry, "config/rendering/openGL/anisotropicFiltering"), 16);
    EXPECT_EQ(StoredInt(f.registry, "config/rendering/openGL/antiAliasingSamplePerPixel"), 8);
    EXPECT_TRUE(StoredBool(f.registry, "config/rendering/vSync"));
    EXPECT_EQ(StoredInt(f.registry, "config/rendering/openGL/smallObjectPixelThreshold"), 0);

    f.options.OnCommand(kCancelButton, 0);
    EXPECT_FALSE(f.options.IsVisible());
    EXPECT_EQ(StoredInt(f.registry, "config/rendering/performance"), 1);
    EXPECT_EQ(StoredInt(f.registry, "config/rendering/openGL/anisotropicFiltering"), 1);
    EXPECT_EQ(StoredInt(f.registry, "config/rendering/openGL/antiAliasingSamplePerPixel"), 3);
    EXPECT_EQ(StoredInt(f.registry, "config/rendering/maxTextureSize"), -1);
    EXPECT_TRUE(StoredBool(f.registry, "config/rendering/openGL/antiAliasing"));
    EXPECT_FALSE(StoredBool(f.registry, "config/rendering/vSync"));
    EXPECT_FALSE(f.options.IsRestartRequired()) << "putting values back asks for no restart";
}

TEST(OOptionsWindow, TheAdvancedBoxKeepsOrAppliesSettingsAndBringsTheTabs) {
    Fixture f;
    f.Open();
    f.options.OnHScroll(kVisualsSlider, 2);
    f.options.OnCommand(kAdvanced, 1);
    EXPECT_EQ(StoredInt(f.registry, "config/rendering/performance"), 12);
    EXPECT_TRUE(f.options.advancedTabs);
    EXPECT_FALSE(f.options.enabled[kVisualsSlider]);
    EXPECT_EQ(f.options.positions[kVisualsSlider], 2);
    f.options.OnEditDone(kAnisotropyEdit, "4");
    EXPECT_EQ(StoredInt(f.registry, "config/rendering/performance"), 12) << "already custom";
    // Clearing the box applies the slider's preset again.
    f.options.OnCommand(kAdvanced, 0);
    EXPECT_EQ(StoredInt(f.registry, "config/rendering/performance"), 2);
    EXPECT_EQ(StoredInt(f.registry, "config/rendering/openGL/anisotropicFiltering"), 16);
    EXPECT_FALSE(f.options.advancedTabs);
    EXPECT_TRUE(f.options.enabled[kVisualsSlider]);

    // A rendering change under a preset makes it custom; the Visuals page shows that when it is shown.
    f.options.OnCommand(kContentWarnings, 1);
    f.options.OnTabChanged(kPageVisuals);
    EXPECT_TRUE(f.options.checked[kAdvanced]);
    EXPECT_FALSE(f.options.enabled[kVisualsSlider]);
    EXPECT_FALSE(f.options.enabled[kPerformanceLabel]);
    EXPECT_TRUE(f.options.advancedTabs);
}

TEST(OOptionsWindow, DefaultResetsOnlyTheSelectedPage) {
    Fixture f;
    f.Open();
    f.options.OnCommand(kStrictNavigation, 1);
    f.options.OnCommand(kWasdKeys, 1);
    f.options.OnCommand(kContentInfo, 1);
    f.options.page = kPageNavigation;
    f.options.OnCommand(kDefaultButton, 0);
    EXPECT_EQ(StoredInt(f.registry, "config/interface/navProfile"), 0);
    EXPECT_FALSE(StoredBool(f.registry, "config/interface/useWASDNavigation"));
    EXPECT_TRUE(StoredBool(f.registry, "config/interface/contentInfo")) << "another page's setting stays";
    EXPECT_TRUE(f.options.checked[kOwnNavigation]);

    // On the Visuals page a custom choice goes back to the middle preset.
    EXPECT_EQ(StoredInt(f.registry, "config/rendering/performance"), 11);
    f.options.OnEditDone(kAnisotropyEdit, "8");
    f.options.page = kPageVisuals;
    f.options.OnCommand(kDefaultButton, 0);
    EXPECT_EQ(StoredInt(f.registry, "config/rendering/performance"), 1);
    EXPECT_EQ(StoredInt(f.registry, "config/rendering/openGL/anisotropicFiltering"), 1);
    EXPECT_FALSE(f.options.checked[kAdvanced]);
    EXPECT_FALSE(f.options.advancedTabs);

    // The Optimization page's Default turns automatic frame-rate control off and hands back the threshold.
    f.options.OnCommand(kAutoFramerate, 1);
    EXPECT_FALSE(f.options.enabled[kThresholdEdit]);
    EXPECT_TRUE(f.options.enabled[kTargetFpsEdit]);
    f.options.page = kPageOptimization;
    f.options.OnCommand(kDefaultButton, 0);
    EXPECT_FALSE(StoredBool(f.registry, "config/rendering/openGL/useAutoFramerate"));
    EXPECT_TRUE(f.options.enabled[kThresholdEdit]);
    EXPECT_TRUE(f.options.enabled[kThresholdLabel]);
    EXPECT_FALSE(f.options.enabled[kTargetFpsEdit]);
}

TEST(OOptionsWindow, OkTellsWhetherARestartOrAReloadIsNeeded) {
    const struct {
        int control;
        const char* text; // typed into the control when set, else the control is a box or list set to 1
        const char* notice;
    } cases[] = {
        {kAntiAliasing, nullptr,
         "Restart required: The changes you have made will not be in effect until you "
         "restart "},
        {kTextureSize, nullptr,
         "Reload required: The changes you have made will not be in effect until you reload "
         "the model!"},
        {kMaxFpsEdit, "30", nullptr},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.Open();
        if (c.text)
            f.options.OnEditDone(c.control, c.text);
        else
            f.options.OnCommand(c.control, c.control == kAntiAliasing ? 0 : 1);
        f.options.OnCommand(kOkButton, 0);
        EXPECT_FALSE(f.options.IsVisible());
        if (!c.notice) {
            EXPECT_TRUE(f.options.notices.empty()) << f.options.notices[0];
            continue;
        }
        ASSERT_FALSE(f.options.notices.empty()) << c.control;
        EXPECT_EQ(f.options.notices[0].rfind(c.notice, 0), 0u) << f.options.notices[0];
        if (c.control == kAntiAliasing) {
            EXPECT_EQ(f.options.notices[0], std::string(c.notice) + f.registry.GetDisplayName() + "!");
        }
        EXPECT_FALSE(f.options.IsRestartRequired());
        EXPECT_FALSE(f.options.IsReloadRequired());
    }
}

// OK confirms: Cancel afterwards keeps what OK confirmed. The settings are read only at the first showing.
TEST(OOptionsWindow, OkConfirmsAndLaterShowingsKeepTheDialogsValues) {
    Fixture f;
    f.Open();
    f.options.OnEditDone(kMaxFpsEdit, "30");
    f.options.OnCommand(kOkButton, 0);
    f.Open();
    f.options.OnEditDone(kMaxFpsEdit, "40");
    f.options.OnCommand(kCancelButton, 0);
    EXPECT_EQ(StoredInt(f.registry, "config/interface/maxFPS"), 30);

    f.registry.SetSetting<int>("config/interface/maxFPS", 90);
    f.Open();
    EXPECT_EQ(f.options.texts[kMaxFpsEdit], "30");
    EXPECT_EQ(f.options.windowsMade, 1);
    // The options window's own Hide keeps the unconfirmed values in force.
    f.options.OnEditDone(kMaxFpsEdit, "50");
    f.options.Hide();
    f.Open();
    EXPECT_EQ(f.options.texts[kMaxFpsEdit], "50");
    EXPECT_EQ(StoredInt(f.registry, "config/interface/maxFPS"), 50);
}

// A settings file that cannot be written is said so; the values stay in force and confirmed.
TEST(OOptionsWindow, AFailedSaveIsReportedAndStillConfirms) {
    Fixture f;
    f.registry.SetConfigFile(f.path + ".missing/options.xml");
    f.Open();
    f.options.OnEditDone(kMaxFpsEdit, "30");
    f.options.OnCommand(kOkButton, 0);
    ASSERT_EQ(f.options.notices.size(), 1u);
    EXPECT_NE(f.options.notices[0].find("could not be saved"), std::string::npos);
    EXPECT_FALSE(f.options.IsVisible());
    f.Open();
    f.options.OnCommand(kCancelButton, 0);
    EXPECT_EQ(StoredInt(f.registry, "config/interface/maxFPS"), 30);
}

TEST(OOptionsWindow, AudioBoxesAreTheNegationsOfTheirSettings) {
    Fixture f;
    f.Open();
    EXPECT_FALSE(f.options.checked[kDisableAudio]);
    EXPECT_TRUE(f.options.enabled[kMuteWhenInactive]);
    f.options.OnCommand(kDisableAudio, 1);
    EXPECT_FALSE(StoredBool(f.registry, "config/audio/enabled"));
    EXPECT_FALSE(f.options.enabled[kMuteWhenInactive]);
    f.options.OnCommand(kDisableAudio, 0);
    EXPECT_TRUE(StoredBool(f.registry, "config/audio/enabled"));
    EXPECT_TRUE(f.options.enabled[kMuteWhenInactive]);
}

TEST(OOptionsWindow, OcclusionSlidersStoreScaledValues) {
    Fixture f;
    f.Open();
    f.options.OnHScroll(kOcclusionSizeSlider, 7);
    f.options.OnHScroll(kOcclusionVertexSlider, 15);
    f.options.OnHScroll(kOcclusionDelaySlider, 12);
    EXPECT_FLOAT_EQ(StoredFloat(f.registry, "config/rendering/openGL/occlusionSizeThreshold"), 0.7f);
    EXPECT_EQ(f.options.texts[kOcclusionSizeText], "0.7");
    EXPECT_EQ(StoredInt(f.registry, "config/rendering/openGL/occlusionVertexThreshold"), 150);
    EXPECT_EQ(f.options.texts[kOcclusionVertexText], "150");
    EXPECT_EQ(StoredInt(f.registry, "config/rendering/openGL/occlusionRetestDelay"), 12);
    f.options.RefreshPages();
    EXPECT_EQ(f.options.positions[kOcclusionSizeSlider], 7);
    EXPECT_EQ(f.options.positions[kOcclusionVertexSlider], 15);
}

} // namespace
