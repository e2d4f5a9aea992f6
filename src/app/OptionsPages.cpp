/*
 * Describes the options dialog as plain data: six pages, each with an id, a title, a size and a
 * list of controls. Small helpers fill in one control each, the page functions combine them with
 * fixed positions, and GetOptionsPages collects the pages in tab order. No setting is read or
 * written here; controls carry ids from the header through which other code can reach them, and -1
 * marks those that need no such access. Positions are written out by hand, so moving a control
 * means moving its label, up-down or text field too.
 */
#include "app/OptionsPages.h"

#include "app/OptionsSettings.h"
#include "platform/gtk/UiOptionsDialog.h"

namespace core::options {

namespace {

using ControlKind = platform::UiDialogControl::Kind;

// Sets only the fields that all kinds share; whatever else a control has keeps its default until
// one of the helpers below changes it.
platform::UiDialogControl OptionsMake(ControlKind kind, int id, const char* caption, int x, int y, int width,
                                      int height) {
    platform::UiDialogControl control;
    control.kind = kind;
    control.id = id;
    control.caption = caption;
    control.x = x;
    control.y = y;
    control.width = width;
    control.height = height;
    return control;
}

// Groups are plain frames, hence the id -1. An empty caption gives a frame without a title, as at
// the top of several pages. Controls are not nested in a group: they lie inside it only by their
// coordinates.
platform::UiDialogControl OptionsGroup(const char* caption, int x, int y, int width, int height) {
    return OptionsMake(ControlKind::Group, -1, caption, x, y, width, height);
}

platform::UiDialogControl OptionsCheck(int id, const char* caption, int x, int y, int width, int height) {
    return OptionsMake(ControlKind::Check, id, caption, x, y, width, height);
}

// Pass -1 for fixed text. Labels such as kSamplesLabel or kThresholdLabel have ids of their own so
// that they can be addressed like other controls.
platform::UiDialogControl OptionsLabel(int id, const char* caption, int x, int y, int width, int height) {
    return OptionsMake(ControlKind::Label, id, caption, x, y, width, height);
}

// Every edit field in this dialog holds a number, so digitsOnly is set for all of them. The
// read-only ones sit beside the occlusion sliders.
platform::UiDialogControl OptionsEdit(int id, int x, int y, int width, int height, bool rightAligned,
                                      bool readOnly = false) {
    platform::UiDialogControl control = OptionsMake(ControlKind::Edit, id, "", x, y, width, height);
    control.digitsOnly = true;
    control.rightAligned = rightAligned;
    control.readOnly = readOnly;
    return control;
}

// The buddy is the id of the edit field that the arrows belong to, and minimum and maximum bound
// its value. The size is fixed at 11 by 12 to match edits 12 high. Place it at the edit's right
// edge: the frame rate edit starts at 172 and is 34 wide, so its arrows go to x = 206.
platform::UiDialogControl OptionsUpDown(int id, int buddy, int minimum, int maximum, int x, int y) {
    platform::UiDialogControl control = OptionsMake(ControlKind::UpDown, id, "", x, y, 11, 12);
    control.buddy = buddy;
    control.minimum = minimum;
    control.maximum = maximum;
    return control;
}

platform::UiDialogControl OptionsList(int id, const OptionList& list, int x, int y, int width) {
    platform::UiDialogControl control = OptionsMake(ControlKind::List, id, "", x, y, width, 12);
    // Labels are added in table order, so the row number in the list equals the index in the
    // OptionList. Reordering a table therefore changes what a row number means.
    for (size_t i = 0; i < list.count; ++i)
        control.items.emplace_back(list.labels[i]);
    return control;
}

// Only the upper end of the range is given; the lower end keeps the control's default.
platform::UiDialogControl OptionsSlider(int id, int maximum, bool ticks, int x, int y, int width,
                                        int height) {
    platform::UiDialogControl control = OptionsMake(ControlKind::Slider, id, "", x, y, width, height);
    control.maximum = maximum;
    control.ticks = ticks;
    return control;
}

// The frame rate limit starts at 1, so its arrows cannot reach 0, whereas the history length may
// be 0 and ends at 30. The two groups cover 0 to 142 and 148 to 230, which leaves a gap of 6
// between them and 4 below within the page height of 234.
platform::UiDialogPage OptionsGeneral() {
    return {kPageGeneral,
            "General",
            234,
            234,
            {
                OptionsGroup("", 6, 0, 222, 142),
                OptionsCheck(kWaitForResources, "Wait for all Resources", 12, 13, 95, 11),
                OptionsCheck(kContentWarnings, "Detailed Content Warnings", 12, 27, 102, 10),
                OptionsCheck(kContentInfo, "Show Content Info", 12, 40, 102, 10),
                OptionsCheck(kPerformanceWarnings, "Show Performance Warnings", 12, 53, 102, 10),
                OptionsCheck(kStrictConformance, "Strict Standard Conformance", 12, 66, 109, 10),
                OptionsCheck(kStartFullscreen, "Start in fullscreen mode", 12, 79, 109, 10),
                OptionsLabel(-1, "Max frames per second (FPS):", 12, 103, 103, 12),
                OptionsEdit(kMaxFpsEdit, 172, 103, 34, 12, true),
                OptionsUpDown(kMaxFpsUpDown, kMaxFpsEdit, 1, 1000, 206, 103),
                OptionsLabel(-1, "File History Length:", 12, 122, 71, 12),
                OptionsEdit(kHistoryEdit, 172, 121, 34, 12, true),
                OptionsUpDown(kHistoryUpDown, kHistoryEdit, 0, 30, 206, 121),
                OptionsGroup("Use Kelvra as your Default 3D-Player", 6, 148, 222, 82),
                OptionsMake(ControlKind::IconButton, kRegisterVrml, "VRML", 12, 161, 36, 28),
                OptionsLabel(-1, "Use Kelvra for VRML Content", 55, 169, 107, 12),
                OptionsMake(ControlKind::IconButton, kRegisterX3d, "X3D", 12, 194, 36, 28),
                OptionsLabel(-1, "Use Kelvra for X3D Content", 55, 202, 96, 12),
            }};
}

// The sample count and the anisotropy both run from 1 to 32. The lists take their rows from the
// tables in OptionsSettings, so a new choice is added there and not here. The last group ends at
// 129 + 114 = 243 of a height of 256.
platform::UiDialogPage OptionsRendering() {
    return {kPageRendering,
            "Rendering",
            235,
            256,
            {
                OptionsGroup("", 6, 6, 223, 81),
                OptionsLabel(-1, "Text  Resolution:", 12, 21, 56, 8),
                OptionsList(kTextResolution, kTextResolutionList, 130, 19, 93),
                OptionsLabel(-1, "Primitive Resolution:", 12, 38, 66, 8),
                OptionsList(kPrimitiveResolution, kPrimitiveResolutionList, 130, 36, 92),
                OptionsCheck(kSeparateSpecular, "Separate Specular Color", 12, 54, 93, 10),
                OptionsCheck(kVSync, "Vertical Sync", 12, 69, 57, 10),
                OptionsGroup("Antialiasing", 6, 92, 223, 31),
                OptionsCheck(kAntiAliasing, "Antialiasing", 12, 106, 52, 10),
                OptionsLabel(kSamplesLabel, "Antialiasing pr Pixel:", 121, 107, 64, 8),
                OptionsEdit(kSamplesEdit, 188, 105, 19, 12, true),
                OptionsUpDown(kSamplesUpDown, kSamplesEdit, 1, 32, 207, 105),
                OptionsGroup("Texturing", 6, 129, 223, 114),
                OptionsLabel(-1, "Max Texture Size:", 12, 141, 58, 8),
                OptionsList(kTextureSize, kTextureSizeList, 130, 139, 93),
                OptionsLabel(-1, "Max Texture Units:", 12, 173, 61, 8),
                OptionsList(kTextureUnits, kTextureUnitsList, 130, 171, 93),
                OptionsLabel(-1, "Mip Mapping:", 11, 190, 61, 8),
                OptionsList(kMipmapFilter, kMipmapFilterList, 129, 187, 93),
                OptionsLabel(-1, "Anisotropic Filtering:", 12, 210, 66, 8),
                OptionsEdit(kAnisotropyEdit, 95, 209, 25, 12, false),
                OptionsUpDown(kAnisotropyUpDown, kAnisotropyEdit, 1, 32, 120, 209),
                OptionsCheck(kTextureCompression, "Texture Compression", 12, 226, 84, 10),
            }};
}

// The two radio buttons are the alternatives for one setting, and each explanation is indented by
// 12 below its button. The longer text is built from adjacent literals that the language joins
// without a separator, so each piece must keep its trailing space.
platform::UiDialogPage OptionsNavigation() {
    return {
        kPageNavigation,
        "Navigation",
        234,
        228,
        {
            OptionsGroup("Navigation Style", 6, 6, 222, 99),
            OptionsMake(ControlKind::Radio, kStrictNavigation, "Strict VRML/X3D Conformance", 12, 20, 112,
                        10),
            OptionsLabel(
                -1, "This option uses the enables navigation as specified by the VRML and X3D specifications",
                24, 30, 146, 20),
            OptionsMake(ControlKind::Radio, kOwnNavigation, "Kelvra Style (recommended)", 12, 56, 113, 10),
            OptionsLabel(-1,
                         "This option adds extra navigation features by exploiting the mouse wheel and by "
                         "using keyboard "
                         "modifiers to enhance the navigation experience. ",
                         24, 66, 146, 34),
            OptionsGroup("", 6, 111, 222, 105),
            OptionsCheck(kAutoCenterOfRotation, "Automatic Center of Rotation", 12, 125, 107, 9),
            OptionsCheck(kSwapGamepadAxis, "Swap Gamepad Axis", 12, 139, 107, 10),
            OptionsCheck(kOldStyleGamepad, "Old-style Gamepad Navigation", 12, 154, 107, 10),
            OptionsCheck(kInvertTilt, "Invert Tilt Axis", 12, 169, 107, 10),
            OptionsCheck(kArrowKeys, "Use Arrow Keys", 12, 184, 107, 10),
            OptionsCheck(kWasdKeys, "Use WASD Keys", 12, 199, 107, 10),
        }};
}

// The slider has ticks and a maximum of 2. It spans 12 to 222, and its end labels line up with
// that: Performance starts at 12, Quality at 198 with a width of 24. Performance is thus the low
// end. The double line break in the text sets the two explanations apart.
platform::UiDialogPage OptionsVisuals() {
    return {
        kPageVisuals,
        "Visuals",
        234,
        182,
        {
            OptionsGroup("Performance VS Visual Quality", 6, 5, 222, 167),
            OptionsLabel(kPerformanceLabel, "Performance", 12, 36, 43, 8),
            OptionsLabel(kQualityLabel, "Quality", 198, 35, 24, 8),
            OptionsSlider(kVisualsSlider, 2, true, 12, 55, 210, 24),
            OptionsCheck(kAdvanced, "Use Advanced Rendering and Performance Settings", 12, 86, 175, 10),
            OptionsLabel(
                -1,
                "Performance: No antialiasing, No Anisotropic filtering, Small objects culling, Low geometry "
                "resolution\n\nQuality: Antialiasing, 16x Anisotropic filtering, No small objects culling, "
                "High "
                "geometry resolution",
                12, 111, 210, 44),
        }};
}

// Two check boxes need no frame, so this page has no group and is only 44 high.
platform::UiDialogPage OptionsAudio() {
    return {kPageAudio,
            "Audio",
            234,
            44,
            {
                OptionsCheck(kDisableAudio, "Disable Audio", 6, 6, 59, 10),
                OptionsCheck(kMuteWhenInactive, "Mute when Inactive", 6, 22, 79, 10),
            }};
}

// Each occlusion slider runs up to 20 and has a read-only field at its right edge, 72 + 118 = 190,
// for showing a value the user cannot type. The target frame rate is a plain edit without arrows,
// so no range is given for it here, unlike the size threshold with its 0 to 200.
platform::UiDialogPage OptionsOptimization() {
    return {kPageOptimization,
            "Optimization",
            234,
            248,
            {
                OptionsGroup("", 6, 6, 222, 70),
                OptionsCheck(kHardwareMipmaps, "Use Hardware Mipmap Genaration", 12, 24, 125, 10),
                OptionsCheck(kAppearanceCaching, "Pre-Cache OpenGL Appearances", 12, 36, 151, 10),
                OptionsCheck(kTextureCaching, "Pre-Cache OpenGL Textures", 12, 49, 151, 10),
                OptionsCheck(kGeometryCaching, "Pre-Cache OpenGL Geometry", 12, 62, 125, 10),
                OptionsGroup("Small Object Culling", 6, 81, 222, 63),
                OptionsLabel(kThresholdLabel, "Size Threshold (Pixels):", 12, 93, 75, 8),
                OptionsEdit(kThresholdEdit, 184, 93, 19, 12, true),
                OptionsUpDown(kThresholdUpDown, kThresholdEdit, 0, 200, 203, 93),
                OptionsCheck(kAutoFramerate, "Automatic Framerate Control", 12, 109, 109, 10),
                OptionsLabel(-1, "Target FPS:", 150, 109, 40, 8),
                OptionsEdit(kTargetFpsEdit, 190, 108, 29, 12, false),
                OptionsCheck(kCullingSafeZone, "Use Small Object Culling Safe Zone", 12, 125, 127, 10),
                OptionsGroup("Occlusion Culling", 6, 148, 222, 92),
                OptionsCheck(kOcclusionEnabled, "Enabled", 12, 159, 41, 10),
                OptionsLabel(-1, "Size Threshold", 12, 174, 47, 8),
                OptionsSlider(kOcclusionSizeSlider, 20, false, 72, 174, 118, 15),
                OptionsEdit(kOcclusionSizeText, 190, 174, 29, 15, false, true),
                OptionsLabel(-1, "Vertex Threshold", 12, 194, 56, 8),
                OptionsSlider(kOcclusionVertexSlider, 20, false, 72, 194, 118, 15),
                OptionsEdit(kOcclusionVertexText, 190, 194, 29, 15, false, true),
                OptionsLabel(-1, "Retest Delay", 12, 214, 42, 8),
                OptionsSlider(kOcclusionDelaySlider, 20, false, 72, 214, 118, 15),
                OptionsEdit(kOcclusionDelayText, 190, 214, 29, 15, false, true),
            }};
}

} // namespace

const std::vector<platform::UiDialogPage>& GetOptionsPages() {
    // Built on the first call and kept until the program ends, so the reference stays valid and
    // later calls return the same pages. The order here is the tab order and differs from both the
    // page ids and the order of the functions above. A new page appears only once its function is
    // listed here.
    static const std::vector<platform::UiDialogPage> pages = {OptionsGeneral(),   OptionsNavigation(),
                                                              OptionsAudio(),     OptionsVisuals(),
                                                              OptionsRendering(), OptionsOptimization()};
    return pages;
}

} // namespace core::options
