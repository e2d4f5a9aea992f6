#pragma once

#include <cstddef>
#include <optional>

namespace core {

// The settings the options dialog edits, in the order Cancel puts them back; the Visuals choice last.
enum class Option : int {
    WaitForResources,
    ContentWarnings,
    ContentInfo,
    PerformanceWarnings,
    StartFullscreen,
    StrictConformance,
    MaxFps,
    HistoryLength,
    CacheSize,
    VSync,
    AntiAliasing,
    AntiAliasingSamples,
    AnisotropicFiltering,
    PrimitiveResolution,
    TextResolution,
    MaxTextureUnits,
    MaxTextureSize,
    TexMinFilter,
    TextureCompression,
    SeparateSpecular,
    AudioEnabled,
    AudioGlobalFocus,
    OcclusionEnabled,
    OcclusionVertexThreshold,
    OcclusionSizeThreshold,
    OcclusionRetestDelay,
    SmallObjectPixelThreshold,
    UseSGISGenerateMipmap,
    AppearanceCaching,
    TextureCaching,
    GeometryCaching,
    UseCullingSafeZone,
    UseAutoFramerate,
    AutoFramerateTargetFps,
    NavProfile,
    AutoCenterOfRotation,
    UseArrowKeyNavigation,
    UseWASDNavigation,
    SwapGamepadAxis,
    OldStyleGamepad,
    ReverseGamepadTilt,
    Performance,
};
constexpr size_t kOptionCount = static_cast<size_t>(Option::Performance) + 1;

// A drop-down list: the dialog keeps the item index, the store keeps the item's number.
struct OptionList {
    static constexpr size_t kMaxItems = 5;
    size_t count;
    const char* labels[kMaxItems];
    int numbers[kMaxItems];
    // The item a stored number shows as.
    int (*indexOf)(int number);
};

struct OptionSetting {
    enum class Type { Bool, Int, Float, List };
    enum class Notice { None, Reload, Restart };
    // What the running program does after the value is stored.
    enum class Effect {
        None,
        InterfaceSettings, // the store's cached switches are read again
        MaxFrameRate,      // the frame pace follows the value
        WindowSettings,    // the main window reads its settings again, then the frame pace
        RenderEngine,      // the render engine reads its settings again
        NavigationProfiles,
        AutoFramerate,
        Preset,
    };
    const char* key;
    Type type;
    const OptionList* list;
    // The dialog's default: the value for Default and, unless whenMissing says otherwise, for a missing key
    // (an item index for lists).
    double reset;
    Notice notice;
    bool marksCustom;
    Effect effect;
    // The check box that shows a bool setting and passes its changes on; 0 for other controls.
    int checkBox;
    // What a missing key shows when the code that reads the key goes by another value than reset: the
    // dialog shows what the program does, and OK on another page does not change it.
    std::optional<double> whenMissing = std::nullopt;
};

const OptionSetting& GetOptionSetting(Option option);

// The five lists.
extern const OptionList kTextResolutionList;
extern const OptionList kPrimitiveResolutionList;
extern const OptionList kTextureSizeList;
extern const OptionList kTextureUnitsList;
extern const OptionList kMipmapFilterList;

} // namespace core
