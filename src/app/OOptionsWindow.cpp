/*
 * Holds the dialog's settings as doubles in three arrays indexed by Option: the values being
 * edited, those last confirmed, and those the Default button restores. User events arrive through
 * the On... methods, which turn a control's state into a setting's value and pass it to Set. Set
 * brings it into the setting's form, then records it, stores it in the registry and makes the
 * running program follow. The Performance choice takes its own path through SetPerformance, which
 * can set a whole row of other settings. Changes therefore act at once: Confirm only writes them
 * to file and makes them the confirmed values, while Cancel plays the confirmed values back
 * through Set.
 */
#include "app/OOptionsWindow.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

#include "app/OWindow.h"
#include "app/OptionsPages.h"
#include "app/WindowManager.h"
#include "core/module/RenderEngineBase.h"
#include "services/Registry.h"

namespace core {

namespace {

using namespace options;
using OptionType = OptionSetting::Type;

// The starting value for the rate that ApplyEffect reads from the registry, so the window manager
// gets a defined number when the setting is missing.
constexpr int kOptionsDefaultMaxFrameRate = 70;

// Blanks, tabs and line breaks never count in a typed number.
std::string StripOptionsWhitespace(const std::string& text) {
    // Only the first 255 characters are looked at, and blanks among them count towards that limit.
    std::string out;
    for (const char c : text.substr(0, 255))
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            out += c;
    return out;
}

// An optional '-' and the leading digits; no digits give 0. Long digit runs saturate instead of overflowing.
long long ParseOptionsInt(const std::string& text) {
    // A leading '+' is not accepted here, unlike in ParseOptionsDecimal: "+5" gives 0, while
    // "-12abc" gives -12.
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        ++i;
    // The cap of 10^12 leaves room for one more multiplication by ten in a long long, and lies far
    // above every range the callers clamp to, so a huge number still ends at the control's
    // maximum.
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(value * 10 + (text[i] - '0'), 1000000000000LL);
    return negative ? -value : value;
}

// The leading decimal number ("12.5x" is 12.5); 0 when there is none. Independent of the user's locale.
double ParseOptionsDecimal(const std::string& text) {
    // Exponents are not read: "1e3" stops at the 'e' and gives 1. A number may start with its
    // point, so ".5" gives 0.5.
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+'))
        ++i;
    double value = 0.0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(value * 10.0 + (text[i] - '0'), 1e12);
    if (i < text.size() && text[i] == '.') {
        // Each further digit weighs a tenth of the one before: for "12.34" the sum is 12 + 3 * 0.1
        // + 4 * 0.01.
        double scale = 0.1;
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, scale /= 10.0)
            value += (text[i] - '0') * scale;
    }
    return negative ? -value : value;
}

// The classic locale keeps the decimal point a '.', which is what ParseOptionsDecimal expects when
// the edit's text comes back. The stream's default of six significant digits drops trailing zeros,
// so 60.0f becomes "60".
std::string FormatOptionsFloat(float value) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

std::string FormatOptionsOneDecimal(float value) {
    if (std::fabs(value) >= 1e9f)
        return FormatOptionsFloat(value);
    // Rounding once to whole tenths lets the carry reach the integer part: 1.96 gives 20 tenths
    // and so "2.0".
    const long tenths = std::lround(static_cast<double>(value) * 10.0);
    const long whole = std::labs(tenths) / 10;
    // The sign is written separately because the whole part loses it for small values: -0.5 is -5
    // tenths with a whole part of 0. Taking it from the rounded tenths also turns -0.04 into "0.0"
    // without a minus.
    return std::string(tenths < 0 ? "-" : "") + std::to_string(whole) + "." +
           std::to_string(std::labs(tenths) % 10);
}

// Ties an up-down control to the edit it steps, the range its arrows may reach and the setting
// that gets the result.
struct OptionsSpin {
    int upDown;
    int edit;
    int minimum;
    int maximum;
    Option option;
};
constexpr OptionsSpin kOptionsSpins[] = {
    {kMaxFpsUpDown, kMaxFpsEdit, 1, 1000, Option::MaxFps},
    {kHistoryUpDown, kHistoryEdit, 0, 30, Option::HistoryLength},
    {kSamplesUpDown, kSamplesEdit, 1, 32, Option::AntiAliasingSamples},
    {kAnisotropyUpDown, kAnisotropyEdit, 1, 32, Option::AnisotropicFiltering},
    {kThresholdUpDown, kThresholdEdit, 0, 200, Option::SmallObjectPixelThreshold},
};

// Typed values may go lower than the arrows.
struct OptionsTypedEdit {
    int edit;
    int minimum;
    int maximum;
    Option option;
};
// Samples and anisotropy accept a typed 0, although their arrows stop at 1. An edit that is
// missing from this table is ignored by OnEditDone, apart from the target frame rate, which has
// its own case there.
constexpr OptionsTypedEdit kOptionsTypedEdits[] = {
    {kMaxFpsEdit, 1, 1000, Option::MaxFps},
    {kHistoryEdit, 0, 30, Option::HistoryLength},
    {kSamplesEdit, 0, 32, Option::AntiAliasingSamples},
    {kAnisotropyEdit, 0, 32, Option::AnisotropicFiltering},
    {kThresholdEdit, 0, 200, Option::SmallObjectPixelThreshold},
};

// For these settings the current value is the item's index in the list, so the same table serves
// OnCommand for reading a choice and RefreshRenderingPage for showing it.
struct OptionsListControl {
    int control;
    Option option;
};
constexpr OptionsListControl kOptionsLists[] = {
    {kTextResolution, Option::TextResolution}, {kPrimitiveResolution, Option::PrimitiveResolution},
    {kTextureSize, Option::MaxTextureSize},    {kTextureUnits, Option::MaxTextureUnits},
    {kMipmapFilter, Option::TexMinFilter},
};

// The Visuals presets at the slider's three positions; kOptionsPresetReset takes the dialog's reset value.
constexpr double kOptionsPresetReset = -1e9;
// The column is the slider position, 0 to 2. For list settings the numbers are item indexes and
// not the numbers kept in the registry.
struct OptionsPresetRow {
    Option option;
    double values[3];
};
// The middle column is the reset value throughout, so position 1 amounts to the dialog's defaults
// for these settings. MaxFps also takes its reset value at position 2.
constexpr OptionsPresetRow kOptionsPresets[] = {
    {Option::AntiAliasing, {0, kOptionsPresetReset, 1}},
    {Option::AntiAliasingSamples, {1, kOptionsPresetReset, 8}},
    {Option::AnisotropicFiltering, {1, kOptionsPresetReset, 16}},
    {Option::SmallObjectPixelThreshold, {16, kOptionsPresetReset, 0}},
    {Option::PrimitiveResolution, {2, kOptionsPresetReset, 0}},
    {Option::TextResolution, {2, kOptionsPresetReset, 0}},
    {Option::MaxTextureSize, {1, kOptionsPresetReset, 3}},
    {Option::TexMinFilter, {0, kOptionsPresetReset, 2}},
    {Option::MaxFps, {70, kOptionsPresetReset, kOptionsPresetReset}},
    {Option::TextureCompression, {1, kOptionsPresetReset, 1}},
    {Option::MaxTextureUnits, {4, kOptionsPresetReset, 4}},
    {Option::VSync, {0, kOptionsPresetReset, 1}},
};

} // namespace

// The three arrays start out equal, so the getters give sensible values before the first Load. The
// registry may be null, in which case values live in the dialog only. It is not deleted here, so
// it must outlive the dialog.
OOptionsWindow::OOptionsWindow(Registry* registry) : m_registry(registry) {
    SetDefaults();
    m_current = m_reset;
    m_confirmed = m_reset;
}

OOptionsWindow::~OOptionsWindow() = default;

// --- Showing ---------------------------------------------------------------------------------------

void OOptionsWindow::Show(void* parent) {
    // Showing a dialog that is already up leaves its selected page and its controls alone.
    if (m_visible)
        return;
    // The settings are read the first time only: later showings present what the dialog holds.
    if (!m_created) {
        // When the window cannot be made, m_created stays false, so the next Show tries again and
        // reads the settings anew.
        m_created = CreateDialogWindow(parent);
        Load();
    }
    // The controls get their values before the window appears. The refresh is needed on later
    // showings too, since settings can change through Set while the dialog is hidden.
    RefreshPages();
    ShowDialogWindow(true);
    m_visible = true;
    SelectPage(kPageGeneral);
}

void OOptionsWindow::Hide() {
    if (!m_visible)
        return;
    ShowDialogWindow(false);
    m_visible = false;
}

// --- Values ------------------------------------------------------------------------------------------

void OOptionsWindow::SetDefaults() {
    for (size_t i = 0; i < kOptionCount; ++i)
        m_reset[i] = GetOptionSetting(static_cast<Option>(i)).reset;
}

void OOptionsWindow::Load() {
    // What is loaded becomes the new baseline, so notices about earlier changes no longer apply.
    m_reloadRequired = false;
    m_restartRequired = false;
    SetDefaults();
    for (size_t i = 0; i < kOptionCount; ++i) {
        const OptionSetting& setting = GetOptionSetting(static_cast<Option>(i));
        // A setting absent from the registry may start from a value other than the one the Default
        // button gives: whenMissing goes first, the reset value is the fallback.
        m_current[i] = setting.whenMissing.value_or(m_reset[i]);
        if (!m_registry) {
            m_confirmed[i] = m_current[i];
            continue;
        }
        switch (setting.type) {
        case OptionType::Bool: {
            bool value = false;
            // The registry's value replaces the starting value only when the read succeeds. The
            // same holds for the other types below.
            if (m_registry->GetSetting<bool>(setting.key, value))
                m_current[i] = value ? 1 : 0;
            break;
        }
        case OptionType::Int: {
            int value = 0;
            if (m_registry->GetSetting<int>(setting.key, value))
                m_current[i] = value;
            break;
        }
        case OptionType::Float: {
            // A file's "nan" or "inf" is no threshold or rate: the dialog's own value stands.
            float value = 0.0f;
            if (m_registry->GetSetting<float>(setting.key, value) && std::isfinite(value))
                m_current[i] = value;
            break;
        }
        case OptionType::List: {
            int number = 0;
            // The registry keeps the number itself, the dialog its position in the list. Store
            // translates back through the list's numbers.
            if (m_registry->GetSetting<int>(setting.key, number))
                m_current[i] = setting.list->indexOf(number);
            break;
        }
        }
        // Values are written straight into the arrays and not through Set, so loading stores
        // nothing back, applies no effect and raises no notice.
        m_confirmed[i] = m_current[i];
    }
}

void OOptionsWindow::Save() {
    // The values stay in force for this run either way; the user learns that they were not kept.
    if (m_registry && !m_registry->WriteOptionsFile())
        ShowSaveError("The options could not be saved to " + m_registry->GetConfigFile() + ".");
    m_confirmed = m_current;
}

void OOptionsWindow::Revert() {
    // This covers the options that come before Performance in the enum. An option added after it
    // would not be reverted here, nor would its check box be found in OnCommand. Set may shift
    // Performance to its custom form on the way, which is why that value is put back only after
    // the loop.
    for (size_t i = 0; i < Index(Option::Performance); ++i)
        Set(static_cast<Option>(i), m_confirmed[i]);
    // The choice itself comes back without its preset: the settings it stood for are back already.
    m_current[Index(Option::Performance)] = m_confirmed[Index(Option::Performance)];
    // Writing m_current directly bypasses Set, so the registry has to be brought in line by hand.
    Store(Option::Performance);
    RefreshPages();
}

void OOptionsWindow::Set(Option option, double value) {
    // Performance leaves here because it stands for a group of settings; the type handling and the
    // custom marking below are for single settings.
    if (option == Option::Performance) {
        SetPerformance(static_cast<int>(value));
        return;
    }
    const OptionSetting& setting = GetOptionSetting(option);
    switch (setting.type) {
    case OptionType::Bool:
        value = value != 0 ? 1 : 0;
        break;
    case OptionType::Int:
        // The clamp comes before the cast because converting a double outside the range of int is
        // undefined. Fractions are cut towards zero, so 2.9 becomes 2.
        value = static_cast<int>(std::clamp(value, -2147483648.0, 2147483647.0));
        break;
    case OptionType::Float:
        // Load fills the array from floats. Narrowing here as well keeps the comparison below
        // honest: the double 0.1 differs from 0.1f and would otherwise count as a change.
        value = static_cast<float>(value);
        break;
    case OptionType::List:
        // Keeps the index inside the list, which Store relies on when it looks up the number. An
        // index of -1 becomes the first item.
        value = std::clamp(static_cast<int>(value), 0, static_cast<int>(setting.list->count) - 1);
        break;
    }
    const size_t i = Index(option);
    // The small-object threshold is stored again even unchanged: turning automatic frame-rate control off
    // hands it back to the renderer that way.
    if (value == m_current[i] && option != Option::SmallObjectPixelThreshold) {
        // Even without a change, the controls that depend on automatic frame-rate control are
        // brought in line with it.
        if (option == Option::UseAutoFramerate)
            EnableAutoFramerateControls();
        return;
    }
    // The flags only gather here; the user is told once, in Confirm. An unchanged value has
    // already returned above, so it raises no notice, the small-object threshold excepted.
    if (setting.notice == OptionSetting::Notice::Reload)
        m_reloadRequired = true;
    else if (setting.notice == OptionSetting::Notice::Restart)
        m_restartRequired = true;
    if (setting.marksCustom)
        MarkCustomPerformance();
    // The order matters: Store reads the value from m_current, and ApplyEffect can read it back
    // from the registry, as it does with the frame rate for window settings.
    m_current[i] = value;
    Store(option);
    ApplyEffect(option);
    if (option == Option::UseAutoFramerate)
        EnableAutoFramerateControls();
}

void OOptionsWindow::Store(Option option) {
    // Without a registry the change stays in the dialog, and the rest of Set still works.
    if (!m_registry)
        return;
    const OptionSetting& setting = GetOptionSetting(option);
    const double value = m_current[Index(option)];
    switch (setting.type) {
    case OptionType::Bool:
        m_registry->SetSetting<bool>(setting.key, value != 0);
        break;
    case OptionType::Int:
        m_registry->SetSetting<int>(setting.key, static_cast<int>(value));
        break;
    case OptionType::Float:
        m_registry->SetSetting<float>(setting.key, static_cast<float>(value));
        break;
    case OptionType::List:
        // Turns the item index back into the number the registry keeps; the index must be within
        // the list, as Set ensures.
        m_registry->SetSetting<int>(setting.key, setting.list->numbers[static_cast<size_t>(value)]);
        break;
    }
}

void OOptionsWindow::ApplyEffect(Option option) {
    if (!m_registry)
        return;
    // There may be no window manager, main window or engine yet. Each case below tests the one it
    // needs, and the stored setting stays in the registry regardless.
    WindowManager* manager = m_registry->GetWindowManager();
    OWindow* main = manager ? manager->GetMainWindow() : nullptr;
    RenderEngineBase* engine = main ? main->GetRenderEngine() : nullptr;
    switch (GetOptionSetting(option).effect) {
    case OptionSetting::Effect::None:
    case OptionSetting::Effect::Preset:
        break;
    case OptionSetting::Effect::InterfaceSettings:
        m_registry->ReadInterfaceSettings();
        break;
    case OptionSetting::Effect::MaxFrameRate:
        if (manager)
            manager->SetMaxFrameRate(Number(option));
        break;
    case OptionSetting::Effect::WindowSettings:
        if (main)
            main->ApplySettings();
        // The rate is taken from the registry and not from the option at hand, which may be a
        // different setting with the same effect. The manager is touched only when its rate
        // differs.
        if (manager) {
            int rate = kOptionsDefaultMaxFrameRate;
            m_registry->GetSetting<int>("config/interface/maxFPS", rate);
            if (manager->GetMaxFrameRate() != rate)
                manager->SetMaxFrameRate(rate);
        }
        break;
    case OptionSetting::Effect::RenderEngine:
        if (engine)
            engine->ApplySettings();
        break;
    case OptionSetting::Effect::NavigationProfiles:
        m_registry->ReloadInteractorProfiles();
        break;
    // Switching off passes the threshold's unchanged value through Set, which lets this option
    // through its equality check, so it is stored and applied once more. Switching on lets the
    // engine apply its settings.
    case OptionSetting::Effect::AutoFramerate:
        if (!Flag(option))
            Set(Option::SmallObjectPixelThreshold, m_current[Index(Option::SmallObjectPixelThreshold)]);
        else if (engine)
            engine->ApplySettings();
        break;
    }
}

void OOptionsWindow::MarkCustomPerformance() {
    // While a preset is being applied, its own changes must not count as edits by hand.
    if (m_applyingPreset)
        return;
    const int choice = Number(Option::Performance);
    if (choice > 9)
        return;
    // Adding 10 marks the choice as custom yet remembers the slider position: 2 becomes 12. The
    // page is not redrawn here; OnTabChanged does that when the user turns to Visuals.
    m_current[Index(Option::Performance)] = choice + 10;
    Store(Option::Performance);
}

void OOptionsWindow::SetPerformance(int choice) {
    // Choosing the present position again does not reapply its preset.
    if (choice == Number(Option::Performance))
        return;
    m_restartRequired = true;
    m_current[Index(Option::Performance)] = choice;
    Store(Option::Performance);
    // Only 0 to 2 have a preset. A custom choice such as 11 is merely stored and leaves the single
    // settings as they are, whereas going from 11 back to 1 overwrites them with preset 1.
    if (choice >= 0 && choice <= 2)
        ApplyPreset(choice);
    // A preset changes settings shown on several pages, so all of them are refreshed.
    RefreshPages();
}

// The preset indexes the three columns of each row, so it must be 0 to 2; SetPerformance checks
// that before calling.
void OOptionsWindow::ApplyPreset(int preset) {
    // The preset's own setters would otherwise turn the choice into a custom one.
    m_applyingPreset = true;
    for (const OptionsPresetRow& row : kOptionsPresets) {
        const double value = row.values[preset];
        // The marker is compared exactly, which works because the table holds the very same
        // constant. Each row goes through Set, so values that already match cost no store or
        // effect.
        Set(row.option, value == kOptionsPresetReset ? m_reset[Index(row.option)] : value);
    }
    m_applyingPreset = false;
}

// --- Controls ----------------------------------------------------------------------------------------

void OOptionsWindow::OnCommand(int control, int value) {
    // Controls with an inverted meaning, dependents or an action of their own are handled here.
    // What is left is looked up in the list table and then among the settings' check boxes, so a
    // plain new check box needs no case.
    switch (control) {
    case kDefaultButton:
        ResetPage(GetSelectedPage());
        return;
    case kOkButton:
        Confirm();
        return;
    case kCancelButton:
        Cancel();
        return;
    case kAdvanced: {
        const int choice = Number(Option::Performance);
        ShowAdvancedTabs(value != 0);
        // Ticking turns 1 into 11 and keeps all settings; unticking turns 11 into 1 and so applies
        // that preset. The tests against 10 keep a repeated event from shifting the choice twice.
        if (value != 0 && choice < 10)
            SetPerformance(choice + 10);
        else if (value == 0 && choice >= 10)
            SetPerformance(choice - 10);
        return;
    }
    case kDisableAudio:
        // The box says the opposite of the setting: ticked means audio is off. The mute box can be
        // used only while audio is on.
        Set(Option::AudioEnabled, value == 0);
        EnableControl(kMuteWhenInactive, value == 0);
        return;
    case kMuteWhenInactive:
        // Inverted as well: muting when inactive means that the global focus setting is 0.
        Set(Option::AudioGlobalFocus, value == 0);
        return;
    case kRegisterVrml:
    case kRegisterX3d:
        RegisterFileTypes(control == kRegisterVrml);
        return;
    case kAntiAliasing:
        Set(Option::AntiAliasing, value);
        for (const int dependent : {kSamplesEdit, kSamplesLabel, kSamplesUpDown})
            EnableControl(dependent, value != 0);
        return;
    case kOwnNavigation:
    case kStrictNavigation:
        // The two buttons form a pair, and only the one being switched on counts. The one being
        // switched off would otherwise store the wrong profile.
        if (value != 0)
            Set(Option::NavProfile, control == kStrictNavigation ? 1 : 0);
        return;
    case kAutoFramerate:
        Set(Option::UseAutoFramerate, value);
        return;
    default:
        break;
    }
    for (const OptionsListControl& list : kOptionsLists)
        if (list.control == control) {
            Set(list.option, value);
            return;
        }
    // A check box's control number is part of its setting, which makes this search enough to find
    // the option.
    for (size_t i = 0; i < Index(Option::Performance); ++i)
        if (GetOptionSetting(static_cast<Option>(i)).checkBox == control) {
            Set(static_cast<Option>(i), value);
            return;
        }
}

void OOptionsWindow::OnHScroll(int control, int position) {
    switch (control) {
    case kVisualsSlider:
        SetPerformance(position);
        break;
    case kOcclusionSizeSlider:
        // The slider counts in tenths: position 7 stands for 0.7. The text is then made from the
        // value Set has kept.
        Set(Option::OcclusionSizeThreshold, static_cast<float>(position) / 10.0f);
        SetControlText(kOcclusionSizeText, FormatOptionsOneDecimal(static_cast<float>(
                                               m_current[Index(Option::OcclusionSizeThreshold)])));
        break;
    case kOcclusionDelaySlider:
        Set(Option::OcclusionRetestDelay, position);
        SetText(kOcclusionDelayText, Number(Option::OcclusionRetestDelay));
        break;
    case kOcclusionVertexSlider:
        // One slider step is ten vertices, so position 5 stores 50. RefreshOptimizationPage
        // divides by ten again.
        Set(Option::OcclusionVertexThreshold, position * 10);
        SetText(kOcclusionVertexText, Number(Option::OcclusionVertexThreshold));
        break;
    default:
        break;
    }
}

void OOptionsWindow::OnSpinDelta(int control, int delta, const std::string& buddyText) {
    for (const OptionsSpin& spin : kOptionsSpins) {
        if (spin.upDown != control)
            continue;
        // The step starts from the text in the edit, which may hold typing that has not been
        // stored yet. The text is limited before stepping, so "5000" in the frame-rate edit counts
        // as 1000, and one step down gives 999.
        const long long position = std::clamp<long long>(ParseOptionsInt(StripOptionsWhitespace(buddyText)),
                                                         spin.minimum, spin.maximum);
        const int value =
            static_cast<int>(std::clamp<long long>(position + delta, spin.minimum, spin.maximum));
        Set(spin.option, value);
        // The edit is rewritten even when the value stays the same, which replaces empty or
        // out-of-range text by the number in force.
        SetText(spin.edit, value);
        return;
    }
}

void OOptionsWindow::OnEditDone(int control, const std::string& text) {
    const std::string stripped = StripOptionsWhitespace(text);
    if (control == kTargetFpsEdit) {
        const double parsed = ParseOptionsDecimal(stripped);
        // The target may not exceed the current maximum frame rate: with a maximum of 70, a typed
        // 90 becomes 70. Zero, negative or unreadable input becomes 0.001, so the target stays
        // above zero.
        const double maximum = m_current[Index(Option::MaxFps)];
        const double clamped = parsed > maximum ? maximum : std::max(parsed, 0.001);
        if (clamped != parsed)
            SetText(kTargetFpsEdit, static_cast<float>(clamped));
        Set(Option::AutoFramerateTargetFps, clamped);
        return;
    }
    for (const OptionsTypedEdit& edit : kOptionsTypedEdits) {
        if (edit.edit != control)
            continue;
        const long long parsed = ParseOptionsInt(stripped);
        // Clamping in long long comes before the narrowing to int, so a number too large for int
        // ends at the maximum. The edit is rewritten only if the limit changed the number.
        const int clamped = static_cast<int>(std::clamp<long long>(parsed, edit.minimum, edit.maximum));
        if (clamped != parsed)
            SetText(control, clamped);
        Set(edit.option, clamped);
        return;
    }
}

void OOptionsWindow::OnTabChanged(int page) {
    // An edit on another page may have made the choice a custom one without redrawing this page.
    if (page == kPageVisuals)
        RefreshVisualsPage();
}

// Closing the window counts as Cancel, so unconfirmed changes are undone.
void OOptionsWindow::OnClose() {
    Cancel();
}

// Resetting acts like any other edit: values are stored and applied at once, but m_confirmed is
// untouched, so Cancel can still bring the earlier ones back.
void OOptionsWindow::ResetPage(int page) {
    static const Option general[] = {
        Option::WaitForResources, Option::ContentWarnings,   Option::ContentInfo, Option::PerformanceWarnings,
        Option::StartFullscreen,  Option::StrictConformance, Option::MaxFps,      Option::HistoryLength,
        Option::CacheSize};
    static const Option navigation[] = {
        Option::NavProfile,        Option::AutoCenterOfRotation, Option::UseArrowKeyNavigation,
        Option::UseWASDNavigation, Option::SwapGamepadAxis,      Option::OldStyleGamepad,
        Option::ReverseGamepadTilt};
    static const Option audio[] = {Option::AudioEnabled, Option::AudioGlobalFocus};
    static const Option rendering[] = {Option::VSync,
                                       Option::AntiAliasing,
                                       Option::AntiAliasingSamples,
                                       Option::AnisotropicFiltering,
                                       Option::SmallObjectPixelThreshold,
                                       Option::PrimitiveResolution,
                                       Option::TextResolution,
                                       Option::MaxTextureUnits,
                                       Option::MaxTextureSize,
                                       Option::TexMinFilter,
                                       Option::TextureCompression,
                                       Option::SeparateSpecular};
    static const Option optimization[] = {Option::OcclusionEnabled,          Option::OcclusionVertexThreshold,
                                          Option::OcclusionSizeThreshold,    Option::OcclusionRetestDelay,
                                          Option::SmallObjectPixelThreshold, Option::UseSGISGenerateMipmap,
                                          Option::AppearanceCaching,         Option::TextureCaching,
                                          Option::GeometryCaching,           Option::UseCullingSafeZone,
                                          Option::UseAutoFramerate,          Option::AutoFramerateTargetFps};
    // The parameter is generic so that each array arrives with its own length and the loop can run
    // over it.
    const auto reset = [this](const auto& options) {
        for (const Option option : options)
            Set(option, m_reset[Index(option)]);
    };
    switch (page) {
    case kPageGeneral:
        reset(general);
        break;
    case kPageNavigation:
        reset(navigation);
        break;
    case kPageAudio:
        reset(audio);
        break;
    case kPageVisuals:
        // The middle position holds the reset values. From a custom choice such as 12 this also
        // returns to the plain slider; at position 1 already, it changes nothing.
        SetPerformance(1);
        break;
    case kPageRendering:
        reset(rendering);
        break;
    case kPageOptimization:
        reset(optimization);
        break;
    default:
        break;
    }
    // Set moves hardly any controls itself, so the pages have to be filled again from the new
    // values.
    RefreshPages();
}

void OOptionsWindow::Confirm() {
    // At most one notice appears, and a restart outranks a reload because it is the stronger
    // demand.
    if (m_restartRequired) {
        const std::string name = m_registry ? m_registry->GetDisplayName() : std::string();
        ShowNotice("Restart required",
                   "The changes you have made will not be in effect until you restart " + name + "!");
    } else if (m_reloadRequired) {
        ShowNotice("Reload required",
                   "The changes you have made will not be in effect until you reload the model!");
    }
    m_restartRequired = false;
    m_reloadRequired = false;
    // Saving comes before hiding, so a failed write is reported while the dialog is still up.
    Save();
    Hide();
}

void OOptionsWindow::Cancel() {
    // Revert has to run before the flags are cleared, and it also refreshes the controls for the
    // next showing.
    Revert();
    // Putting the confirmed values back raised the notices again; they would tell of changes undone.
    m_restartRequired = false;
    m_reloadRequired = false;
    Hide();
}

// --- Pages -------------------------------------------------------------------------------------------

void OOptionsWindow::SetText(int control, int value) {
    SetControlText(control, std::to_string(value));
}

// A double argument would be ambiguous between the int and float versions, which is why callers
// cast first.
void OOptionsWindow::SetText(int control, float value) {
    SetControlText(control, FormatOptionsFloat(value));
}

// The target frame rate and the small-object threshold exclude each other: exactly one of the two
// can be edited at a time.
void OOptionsWindow::EnableAutoFramerateControls() {
    const bool automatic = Flag(Option::UseAutoFramerate);
    EnableControl(kTargetFpsEdit, automatic);
    for (const int control : {kThresholdEdit, kThresholdUpDown, kThresholdLabel})
        EnableControl(control, !automatic);
}

// Fills the controls from m_current and changes no setting.
void OOptionsWindow::RefreshPages() {
    RefreshGeneralPage();
    RefreshRenderingPage();
    RefreshAudioPage();
    RefreshVisualsPage();
    RefreshOptimizationPage();
    RefreshNavigationPage();
}

void OOptionsWindow::RefreshGeneralPage() {
    for (const Option option :
         {Option::WaitForResources, Option::ContentWarnings, Option::ContentInfo, Option::PerformanceWarnings,
          Option::StrictConformance, Option::StartFullscreen})
        SetCheck(GetOptionSetting(option).checkBox, Flag(option));
    SetText(kMaxFpsEdit, Number(Option::MaxFps));
    SetText(kHistoryEdit, Number(Option::HistoryLength));
}

void OOptionsWindow::RefreshRenderingPage() {
    SetCheck(kVSync, Flag(Option::VSync));
    // The sample count can be edited only with anti-aliasing on, the same rule OnCommand applies
    // when the box is clicked.
    const bool antiAliasing = Flag(Option::AntiAliasing);
    SetCheck(kAntiAliasing, antiAliasing);
    for (const int dependent : {kSamplesEdit, kSamplesLabel, kSamplesUpDown})
        EnableControl(dependent, antiAliasing);
    SetText(kSamplesEdit, Number(Option::AntiAliasingSamples));
    SetText(kAnisotropyEdit, Number(Option::AnisotropicFiltering));
    for (const OptionsListControl& list : kOptionsLists)
        SelectItem(list.control, Number(list.option));
    SetCheck(kTextureCompression, Flag(Option::TextureCompression));
    SetCheck(kSeparateSpecular, Flag(Option::SeparateSpecular));
}

void OOptionsWindow::RefreshAudioPage() {
    const bool enabled = Flag(Option::AudioEnabled);
    SetCheck(kDisableAudio, !enabled);
    EnableControl(kMuteWhenInactive, enabled);
    SetCheck(kMuteWhenInactive, !Flag(Option::AudioGlobalFocus));
}

void OOptionsWindow::RefreshVisualsPage() {
    const int choice = Number(Option::Performance);
    // From 10 upwards the choice is custom: 12 shows the slider at 2 but disabled, with Advanced
    // ticked and the extra tabs present.
    const bool custom = choice >= 10;
    SetSliderPosition(kVisualsSlider, custom ? choice - 10 : choice);
    EnableControl(kVisualsSlider, !custom);
    SetCheck(kAdvanced, custom);
    EnableControl(kPerformanceLabel, !custom);
    EnableControl(kQualityLabel, !custom);
    ShowAdvancedTabs(custom);
}

void OOptionsWindow::RefreshOptimizationPage() {
    SetCheck(kOcclusionEnabled, Flag(Option::OcclusionEnabled));
    // Stored values beyond a slider's range put it at its end.
    const float size = static_cast<float>(m_current[Index(Option::OcclusionSizeThreshold)]);
    // Only the slider is limited, while the text shows the true value: 3.5 puts the slider at 20
    // and the text reads "3.5".
    SetSliderPosition(kOcclusionSizeSlider, static_cast<int>(std::clamp(size, 0.0f, 2.0f) * 10.0f));
    SetControlText(kOcclusionSizeText, FormatOptionsOneDecimal(size));
    // A value between two steps is rounded down for the slider only: 137 gives position 13, and
    // the text still says 137.
    SetSliderPosition(kOcclusionVertexSlider,
                      std::clamp(Number(Option::OcclusionVertexThreshold) / 10, 0, 20));
    SetText(kOcclusionVertexText, Number(Option::OcclusionVertexThreshold));
    SetSliderPosition(kOcclusionDelaySlider, std::clamp(Number(Option::OcclusionRetestDelay), 0, 20));
    SetText(kOcclusionDelayText, Number(Option::OcclusionRetestDelay));
    SetText(kThresholdEdit, Number(Option::SmallObjectPixelThreshold));
    SetCheck(kCullingSafeZone, Flag(Option::UseCullingSafeZone));
    SetCheck(kAutoFramerate, Flag(Option::UseAutoFramerate));
    EnableAutoFramerateControls();
    SetText(kTargetFpsEdit, static_cast<float>(m_current[Index(Option::AutoFramerateTargetFps)]));
    for (const Option option : {Option::UseSGISGenerateMipmap, Option::AppearanceCaching,
                                Option::TextureCaching, Option::GeometryCaching})
        SetCheck(GetOptionSetting(option).checkBox, Flag(option));
}

void OOptionsWindow::RefreshNavigationPage() {
    const int profile = Number(Option::NavProfile);
    // Profile 1 is the strict one. For profile 4 neither button is ticked, and it stays in force
    // until the user picks one of them.
    SetCheck(kOwnNavigation, profile != 1 && profile != 4);
    SetCheck(kStrictNavigation, profile == 1);
    for (const Option option :
         {Option::AutoCenterOfRotation, Option::SwapGamepadAxis, Option::OldStyleGamepad,
          Option::ReverseGamepadTilt, Option::UseArrowKeyNavigation, Option::UseWASDNavigation})
        SetCheck(GetOptionSetting(option).checkBox, Flag(option));
}

} // namespace core
