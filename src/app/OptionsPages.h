/*
 * Names the pages and controls of the options dialog by number and gives access to the page
 * descriptions, so that code filling or reading the dialog can find a control by its id.
 */
#pragma once

#include <vector>

namespace platform {
// A declaration is enough for returning a reference to the vector; code that looks into a page
// needs the full type from the platform header.
struct UiDialogPage;
}

namespace core::options {

// The options dialog's pages and control ids.
enum Page : int {
    // The numbers skip 215 and do not follow the tab order, so do not use them as an index or loop
    // over the range.
    kPageGeneral = 210,
    kPageRendering = 211,
    kPageNavigation = 212,
    kPageVisuals = 213,
    kPageAudio = 214,
    kPageOptimization = 216,
};

enum Control : int {
    // Values must stay distinct across all pages, not just within one. They follow no order, so
    // look for a free number in the whole list before adding a control.
    kDefaultButton = 311,
    kOkButton = 312,
    kCancelButton = 313,
    // General
    kWaitForResources = 660,
    kContentWarnings = 714,
    kContentInfo = 715,
    kPerformanceWarnings = 733,
    kStrictConformance = 716,
    kStartFullscreen = 728,
    kMaxFpsEdit = 662,
    kMaxFpsUpDown = 663,
    kHistoryEdit = 667,
    kHistoryUpDown = 668,
    kRegisterVrml = 664,
    kRegisterX3d = 665,
    // Rendering
    kTextResolution = 681,
    kPrimitiveResolution = 680,
    kSeparateSpecular = 687,
    kVSync = 683,
    kAntiAliasing = 674,
    kSamplesLabel = 718,
    kSamplesEdit = 675,
    kSamplesUpDown = 676,
    kTextureSize = 671,
    kTextureUnits = 679,
    kMipmapFilter = 678,
    kAnisotropyEdit = 684,
    kAnisotropyUpDown = 685,
    kTextureCompression = 677,
    // Navigation
    kStrictNavigation = 704,
    kOwnNavigation = 703,
    kAutoCenterOfRotation = 705,
    kSwapGamepadAxis = 706,
    kOldStyleGamepad = 729,
    kInvertTilt = 730,
    kArrowKeys = 731,
    kWasdKeys = 732,
    // Visuals
    kPerformanceLabel = 709,
    kQualityLabel = 708,
    kVisualsSlider = 656,
    kAdvanced = 657,
    // Audio
    kDisableAudio = 658,
    kMuteWhenInactive = 659,
    // Optimization
    kHardwareMipmaps = 698,
    kAppearanceCaching = 699,
    kTextureCaching = 701,
    kGeometryCaching = 700,
    kThresholdLabel = 713,
    kThresholdEdit = 695,
    kThresholdUpDown = 696,
    kAutoFramerate = 711,
    kTargetFpsEdit = 712,
    kCullingSafeZone = 702,
    kOcclusionEnabled = 688,
    kOcclusionSizeSlider = 689,
    kOcclusionSizeText = 690,
    kOcclusionVertexSlider = 693,
    kOcclusionVertexText = 694,
    kOcclusionDelaySlider = 691,
    kOcclusionDelayText = 692,
};

// The six pages in the order of their tabs: General, Navigation, Audio, Visuals, Rendering, Optimization.
const std::vector<platform::UiDialogPage>& GetOptionsPages();

} // namespace core::options
