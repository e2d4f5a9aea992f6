#pragma once

#include <cstdint>

// Window messages, command ids and geometry defaults of the shell. They keep the values hosts and
// the command tables were written against.
namespace core::ui {

// Message numbers.
inline constexpr uint32_t kMsgCreate = 0x0001;
inline constexpr uint32_t kMsgDestroy = 0x0002;
inline constexpr uint32_t kMsgSize = 0x0005;
inline constexpr uint32_t kMsgPaint = 0x000F;
inline constexpr uint32_t kMsgKillFocus = 0x0008;
inline constexpr uint32_t kMsgClose = 0x0010;
inline constexpr uint32_t kMsgQuit = 0x0012;
inline constexpr uint32_t kMsgKeyDown = 0x0100;
inline constexpr uint32_t kMsgKeyUp = 0x0101;
inline constexpr uint32_t kMsgChar = 0x0102;
inline constexpr uint32_t kMsgCommand = 0x0111;
inline constexpr uint32_t kMsgTimer = 0x0113;
inline constexpr uint32_t kMsgMouseMove = 0x0200;
inline constexpr uint32_t kMsgLeftButtonDown = 0x0201;
inline constexpr uint32_t kMsgLeftButtonUp = 0x0202;
inline constexpr uint32_t kMsgRightButtonDown = 0x0204;
inline constexpr uint32_t kMsgRightButtonUp = 0x0205;
inline constexpr uint32_t kMsgMiddleButtonDown = 0x0207;
inline constexpr uint32_t kMsgMiddleButtonUp = 0x0208;
inline constexpr uint32_t kMsgMouseWheel = 0x020A;
inline constexpr uint32_t kMsgMouseLeave = 0x02A3;
inline constexpr uint32_t kMsgDropFiles = 0x0233;

// The render window's frame timer.
inline constexpr uint32_t kFrameTimerId = 1;

// The frame timer's period for a frame period in whole milliseconds. One that truncates to 0 (more than
// 1000 frames a second) runs the timer every millisecond: a period of 0 would stop the host's timer, and the
// embedded view would get no more frames.
inline uint32_t FrameTimerMilliseconds(int milliseconds) {
    return milliseconds < 1 ? 1u : static_cast<uint32_t>(milliseconds);
}

// Virtual-key codes the shortcut table names.
inline constexpr int kKeyReturn = 0x0D;
inline constexpr int kKeyEscape = 0x1B;
inline constexpr int kKeyPageUp = 0x21;
inline constexpr int kKeyPageDown = 0x22;
inline constexpr int kKeyEnd = 0x23;
inline constexpr int kKeyHome = 0x24;
inline constexpr int kKeyF11 = 0x7A;

// The registry's keyboard modifier state.
inline constexpr int kModShift = 1;
inline constexpr int kModControl = 2;
inline constexpr int kModAlt = 4;

// Window geometry left to the window manager.
inline constexpr int kUseDefault = static_cast<int>(0x80000000u);

// Command ids.
enum Command : int {
    kCmdOpen = 32769,
    kCmdOpenLocation = 32770,
    kCmdReload = 32771,
    kCmdExit = 32772,
    kCmdCollision = 32868,
    kCmdHeadlight = 32869,
    kCmdGravity = 32870,
    kCmdResetNavigation = 32871,
    kCmdStraighten = 32872,
    kCmdViewAll = 32873,
    kCmdNavigationSpeed = 32874,
    kCmdSpeedUp = 32875,
    kCmdSpeedDown = 32876,
    kCmdNavigationModeFirst = 32918,
    kCmdNavigationModeLast = 32967,
    kCmdConsole = 32968,
    kCmdFullScreen = 32969,
    kCmdOptions = 32970,
    kCmdCustomizeToolbar = 32971,
    kCmdResetToolbar = 32972,
    kCmdToolbarText = 32973,
    kCmdToolbarIcons = 32974,
    kCmdToolbarTextAndIcons = 32975,
    kCmdRenderPoints = 33068,
    kCmdRenderWireframe = 33069,
    kCmdRenderSolid = 33070,
    kCmdRenderSmooth = 33071,
    kCmdToolbar = 33168,
    kCmdStatusBar = 33169,
    kCmdMenuBar = 33170,
    kCmdAbout = 33268,
    kCmdWorldInfo = 33269,
    kCmdSystemInfo = 33270,
    kCmdStatistics = 33271,
    kCmdSceneHelp = 33272,
    kCmdRecentFirst = 33368,
    // Recent files stop before the next range: a long history never reaches another command.
    kCmdRecentLast = 33467,
    kCmdFirstViewpoint = 33468,
    kCmdPreviousViewpoint = 33469,
    kCmdNextViewpoint = 33470,
    kCmdLastViewpoint = 33471,
    // Also the greyed "No viewpoints" item. A long list stops at the end of the range.
    kCmdViewpointFirst = 33472,
    kCmdViewpointLast = 33571,
    kCmdImport = 33768,
    kCmdExport = 33769,
    kCmdExportViewpoints = 33770,
    kCmdWebSite = 33868,
    kCmdManual = 33872,
    kCmdScreenshot = 33968,
    kCmdRecordingSettings = 33969,
    kCmdRecord = 33970,
    kCmdStop = 33971,
    kCmdPause = 33972,
    kCmdNewViewpoint = 34068,
    kCmdViewpointTour = 34069,
    kCmdDemos = 33871,
    kCmdRecordedViewpointFirst = 34168,
    kCmdRecordedViewpointLast = 34267,
};

} // namespace core::ui
