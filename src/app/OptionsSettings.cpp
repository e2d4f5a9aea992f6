#include "app/OptionsSettings.h"

#include "app/ApplicationBase.h"
#include "app/OptionsPages.h"
#include "render/opengl/RenderSettingDefaults.h"
#include "runtime/KeyboardInteractor.h"

namespace core {

namespace {

int TextResolutionIndex(int number) {
    return number >= 5 ? 0 : number >= 3 ? 1 : 2;
}

int PrimitiveResolutionIndex(int number) {
    return number >= 11 ? 0 : number >= 6 ? 1 : 2;
}

int TextureSizeIndex(int number) {
    if (number <= 0 || number > 1024)
        return 3;
    return number <= 256 ? 0 : number <= 512 ? 1 : 2;
}

int TextureUnitsIndex(int number) {
    if (number <= 0 || number >= 9)
        return 4;
    return number == 1 ? 0 : number == 2 ? 1 : number <= 4 ? 2 : 3;
}

int MipmapFilterIndex(int number) {
    return number < 2 ? 0 : number <= 3 ? 1 : 2;
}

} // namespace

const OptionList kTextResolutionList = {3, {"high", "medium", "low"}, {8, 4, 2}, TextResolutionIndex};
const OptionList kPrimitiveResolutionList = {
    3, {"high", "medium", "low"}, {20, 10, 5}, PrimitiveResolutionIndex};
const OptionList kTextureSizeList = {
    4, {"256x256", "512x512", "1024x1024", "hardware limit"}, {256, 512, 1024, -1}, TextureSizeIndex};
const OptionList kTextureUnitsList = {
    5, {"1", "2", "4", "8", "hardware limit"}, {1, 2, 4, 8, -1}, TextureUnitsIndex};
const OptionList kMipmapFilterList = {
    3, {"no mipmapping", "standard", "high quality"}, {1, 3, 5}, MipmapFilterIndex};

const OptionSetting& GetOptionSetting(Option option) {
    using T = OptionSetting::Type;
    using N = OptionSetting::Notice;
    using E = OptionSetting::Effect;
    using namespace options;
    static const OptionSetting settings[kOptionCount] = {
        {"config/rendering/waitForResources", T::Bool, nullptr, 1, N::Reload, true, E::InterfaceSettings,
         kWaitForResources},
        {"config/interface/contentWarnings", T::Bool, nullptr, 0, N::None, true, E::InterfaceSettings,
         kContentWarnings},
        {"config/interface/contentInfo", T::Bool, nullptr, 0, N::None, true, E::InterfaceSettings,
         kContentInfo},
        {"config/interface/performanceWarnings", T::Bool, nullptr, 0, N::None, true, E::InterfaceSettings,
         kPerformanceWarnings},
        {"config/startUp/fullscreen", T::Bool, nullptr, 1, N::None, false, E::None, kStartFullscreen,
         ApplicationBase::kStartFullscreenByDefault},
        {"config/interface/strictConformance", T::Bool, nullptr, 0, N::None, true, E::InterfaceSettings,
         kStrictConformance},
        {"config/interface/maxFPS", T::Int, nullptr, 70, N::None, true, E::MaxFrameRate, 0},
        {"config/interface/historyLength", T::Int, nullptr, 5, N::None, true, E::WindowSettings, 0},
        {"config/interface/cacheSize", T::Int, nullptr, 50000, N::None, true, E::InterfaceSettings, 0},
        {"config/rendering/vSync", T::Bool, nullptr, 0, N::None, true, E::RenderEngine, kVSync},
        {"config/rendering/openGL/antiAliasing", T::Bool, nullptr, 1, N::Restart, true, E::RenderEngine, 0},
        {"config/rendering/openGL/antiAliasingSamplePerPixel", T::Int, nullptr, 3, N::Restart, true,
         E::RenderEngine, 0},
        {"config/rendering/openGL/anisotropicFiltering", T::Int, nullptr, 1, N::Reload, true, E::RenderEngine,
         0},
        {"config/rendering/openGL/primitiveResolution", T::List, &kPrimitiveResolutionList, 1, N::None, true,
         E::RenderEngine, 0},
        {"config/rendering/openGL/textResolution", T::List, &kTextResolutionList, 0, N::Reload, true,
         E::RenderEngine, 0, TextResolutionIndex(render_defaults::kTextResolution)},
        {"config/rendering/maxTextureUnits", T::List, &kTextureUnitsList, 4, N::Reload, true, E::RenderEngine,
         0},
        {"config/rendering/maxTextureSize", T::List, &kTextureSizeList, 3, N::Reload, true, E::RenderEngine,
         0},
        {"config/rendering/openGL/texMinFilter", T::List, &kMipmapFilterList, 2, N::Reload, true,
         E::RenderEngine, 0, MipmapFilterIndex(render_defaults::kTexMinFilter)},
        {"config/rendering/openGL/textureCompression", T::Bool, nullptr, 1, N::Reload, true, E::RenderEngine,
         kTextureCompression},
        {"config/rendering/openGL/separateSpecular", T::Bool, nullptr, 1, N::Reload, true, E::WindowSettings,
         kSeparateSpecular},
        {"config/audio/enabled", T::Bool, nullptr, 1, N::None, true, E::RenderEngine, 0},
        {"config/audio/globalFocus", T::Bool, nullptr, 1, N::Reload, true, E::RenderEngine, 0},
        {"config/rendering/openGL/occlusionEnabled", T::Bool, nullptr, 0, N::None, true, E::RenderEngine,
         kOcclusionEnabled},
        {"config/rendering/openGL/occlusionVertexThreshold", T::Int, nullptr, 100, N::None, true,
         E::RenderEngine, 0, render_defaults::kOcclusionVertexThreshold},
        {"config/rendering/openGL/occlusionSizeThreshold", T::Float, nullptr, 0.3f, N::None, true,
         E::RenderEngine, 0},
        {"config/rendering/openGL/occlusionRetestDelay", T::Int, nullptr, 5, N::None, true, E::RenderEngine,
         0},
        {"config/rendering/openGL/smallObjectPixelThreshold", T::Int, nullptr, 0, N::None, true,
         E::RenderEngine, 0},
        {"config/rendering/openGL/useSGISGenerateMipmap", T::Bool, nullptr, 1, N::Reload, true,
         E::RenderEngine, kHardwareMipmaps},
        {"config/rendering/openGL/enableOpenGLAppearanceCaching", T::Bool, nullptr, 1, N::Reload, true,
         E::RenderEngine, kAppearanceCaching},
        {"config/rendering/openGL/enableOpenGLTextureCaching", T::Bool, nullptr, 0, N::Reload, true,
         E::RenderEngine, kTextureCaching},
        {"config/rendering/openGL/enableOpenGLGeometryCaching", T::Bool, nullptr, 0, N::Reload, true,
         E::RenderEngine, kGeometryCaching},
        {"config/rendering/openGL/useCullingSafeZone", T::Bool, nullptr, 1, N::None, true, E::RenderEngine,
         kCullingSafeZone},
        {"config/rendering/openGL/useAutoFramerate", T::Bool, nullptr, 0, N::None, true, E::AutoFramerate, 0},
        {"config/rendering/openGL/autoFramerateTargetFPS", T::Float, nullptr, 10, N::None, true,
         E::RenderEngine, 0},
        {"config/interface/navProfile", T::Int, nullptr, 0, N::None, false, E::NavigationProfiles, 0},
        {"config/interface/autoCenterOfRotation", T::Bool, nullptr, 0, N::None, false, E::InterfaceSettings,
         kAutoCenterOfRotation},
        {"config/interface/useArrowKeyNavigation", T::Bool, nullptr, 1, N::Restart, false, E::None,
         kArrowKeys, KeyboardInteractor::kArrowKeysByDefault},
        {"config/interface/useWASDNavigation", T::Bool, nullptr, 0, N::Restart, false, E::None, kWasdKeys,
         KeyboardInteractor::kWasdKeysByDefault},
        {"config/interface/swapGamepadAxis", T::Bool, nullptr, 0, N::Restart, false, E::InterfaceSettings,
         kSwapGamepadAxis},
        {"config/interface/oldStyleGamepad", T::Bool, nullptr, 0, N::Restart, false, E::InterfaceSettings,
         kOldStyleGamepad},
        {"config/interface/reverseGamepadTilt", T::Bool, nullptr, 0, N::Restart, false, E::InterfaceSettings,
         kInvertTilt},
        {"config/rendering/performance", T::Int, nullptr, 1, N::Restart, false, E::Preset, 0},
    };
    return settings[static_cast<size_t>(option)];
}

} // namespace core
