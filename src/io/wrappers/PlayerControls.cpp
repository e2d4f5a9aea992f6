/*
 * Produces the VRML and script text for a player's control panel, as strings that a player scene
 * joins into its own. The time line turns pointer positions into fractions from 0 to 1 and shows
 * fractions as a bar and a clock text; the playback functions turn fractions and button events
 * into start and stop times of the media node. Nothing here is parsed or run: the pieces meet only
 * through DEF names, event names and placeholders, which Values and PlaybackFunctions resolve.
 */
#include "io/wrappers/PlayerControls.h"

namespace core {

namespace {

// Scripts are written without double quotes and backslashes: they sit inside VRML strings.
constexpr const char* kTimeLineHead = R"(Transform2D {
  children [
    Shape {
      appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor 0.25 0.25 0.25 transparency 0.6 } }
      geometry Rectangle2D { size 475 22.5 }
    }
    DEF transformTimeLineProgress Transform2D {
      scale 0 1
      children Shape {
        appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor 0.1 0.5 1 transparency 0.01 } }
        geometry Rectangle2D { size 475 22.5 }
      }
    }
    Form {
      integerPosition TRUE
      size 475 20
      groups [ 1 -1 ]
      constraints [ "AR 5" "AB 5" ]
      groupsIndex [ 0 1 -1 0 1 -1 ]
      children Shape {
        appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor 0.7 0.7 0.7 } }
        geometry DEF textTime Text {
          string [ "[00:00:00] - [00:30:09]" ]
          fontStyle FontStyle { family "ARIAL" justify [ "END" "END" ] size 20 resolution 20 type "TEXTURE" }
        }
      }
    }
    Group {
      children [
        Shape {
          appearance Appearance { material Material { diffuseColor 0 0 0 transparency 1 } }
          geometry DEF cursorTrackPointRectangle Rectangle2D { size 475 20 }
        }
        DEF cursorPS PlaneSensor2D { }
      ]
    }
    DEF cursorScript Script {
      eventIn SFVec2f setCursorTrackPoint
      eventIn SFFloat setFraction
      eventIn SFTime set_duration
      eventIn SFBool set_cursorActive
      eventOut SFVec2f timeLineScaleChanged
      eventOut SFFloat fractionChanged
      eventOut SFBool cursorActive_changed
      field SFNode textTime USE textTime
      field SFNode transformTimeLineProgress USE transformTimeLineProgress
      field SFNode cursorTrackPointRectangle USE cursorTrackPointRectangle
      field SFNode cursorPS USE cursorPS
      field SFFloat maxPosition 237.5
      field SFFloat minPosition -237.5
      field SFFloat lastFraction 0
      field SFFloat duration 30.093
      field SFInt32 minutes 0
      field SFInt32 seconds 30
      field SFInt32 frames 9
      field SFBool cursorIsActive FALSE
)";

// initialize puts the bar's centre of scaling at its left edge, -237.5 for a width of 475, so that
// it grows to the right. setFraction shows a position without sending fractionChanged, so
// displaying progress does not count as a seek. In formatTime the last pair, called frames, is
// hundredths of a second: 125.5 gives 02:05:50. Hours are not split off, so 3700 seconds read
// 61:40:00.
constexpr const char* kCursorScriptCommon = R"(function initialize() {
    maxPosition = cursorTrackPointRectangle.size.x / 2;
    minPosition = -maxPosition;
    transformTimeLineProgress.center = new SFVec2f(minPosition, transformTimeLineProgress.center.y);
}
function twoDigits(value) {
    return value < 10 ? '0' + value : '' + value;
}
function formatTime(value) {
    minutes = Math.floor(value / 60);
    value = value - minutes * 60;
    seconds = Math.floor(value);
    frames = Math.floor(100 * (value - seconds));
    return new MFString(twoDigits(minutes) + ':' + twoDigits(seconds) + ':' + twoDigits(frames));
}
function showTime(position) {
    textTime.string = new MFString('[' + formatTime(position)[0] + '] - [' + formatTime(duration)[0] + ']');
}
function setFraction(value) {
    timeLineScaleChanged = new SFVec2f(value, 1);
    lastFraction = value;
    showTime(value * duration);
}
function set_duration(value) {
    duration = value;
    showTime(lastFraction * duration);
}
)";

// Maps x from the track's left to right edge onto 0 to 1: with edges at -237.5 and 237.5, x =
// 118.75 gives 356.25 / 475 = 0.75. The clamp keeps a drag past either end at 0 or 1. An unchanged
// fraction sends nothing, and the clock text follows the pointer only while the cursor is held.
constexpr const char* kTrackPointPlain = R"(function setCursorTrackPoint(value) {
    var f = (value.x - minPosition) / (maxPosition - minPosition);
    f = Math.min(1, Math.max(0, f));
    if (f != lastFraction) {
        fractionChanged = f;
        lastFraction = f;
        timeLineScaleChanged = new SFVec2f(f, 1);
    }
    if (cursorIsActive)
        showTime(f * duration);
}
function set_cursorActive(value) {
    cursorIsActive = value;
    cursorActive_changed = value;
}
)";

// Needs the field fractionChangesOnReleaseOnly, which TimeLine declares only together with this
// variant. While it is TRUE, a drag still moves the bar and lastFraction, but the fraction goes
// out once, when the cursor is let go. While it is FALSE, this works like the plain variant.
constexpr const char* kTrackPointReleaseOnly = R"(function setCursorTrackPoint(value) {
    var f = (value.x - minPosition) / (maxPosition - minPosition);
    f = Math.min(1, Math.max(0, f));
    if (f != lastFraction) {
        if (!fractionChangesOnReleaseOnly)
            fractionChanged = f;
        lastFraction = f;
        timeLineScaleChanged = new SFVec2f(f, 1);
    }
    if (cursorIsActive)
        showTime(f * duration);
}
function set_cursorActive(value) {
    cursorIsActive = value;
    cursorActive_changed = value;
    if (!value && fractionChangesOnReleaseOnly)
        fractionChanged = lastFraction;
}
)";

// Choice 0 is the play button and 1 the pause button, in the order Buttons writes them. Pause
// shows only while the media is active and not paused; both handlers store their value, so the two
// events may arrive in either order. The text has to follow that of Buttons, since USE needs the
// switch to be defined already.
constexpr const char* kPlayButtonScript = R"(DEF playButtonScript Script {
  eventIn SFBool setPaused
  eventIn SFBool setIsActive
  field SFNode switchPlayPauseButton USE switchPlayPauseButton
  field SFBool isPaused FALSE
  field SFBool isActive FALSE
  url "javascript:
function setPaused(value) {
    isPaused = value;
    if (value)
        switchPlayPauseButton.whichChoice = 0;
    else
        switchPlayPauseButton.whichChoice = isActive ? 1 : 0;
}
function setIsActive(value) {
    isActive = value;
    if (!value)
        switchPlayPauseButton.whichChoice = 0;
    else if (switchPlayPauseButton.whichChoice == 0)
        switchPlayPauseButton.whichChoice = isPaused ? 0 : 1;
}
"
}
)";

// @MEDIA@ is the node the handlers drive.
constexpr const char* kPlaybackFunctions = R"(function isPlaying() {
    return @MEDIA@.isActive && !isPaused;
}
function play(now) {
    if (isPaused) {
        @MEDIA@.stopTime = 0;
        startTime = now - pauseTime;
    } else {
        startTime = now;
    }
    @MEDIA@.startTime = startTime;
    isPaused = false;
}
function pause(now) {
    if (!@MEDIA@.isActive)
        return;
    isPaused = true;
    pauseTime = now - startTime;
    @MEDIA@.stopTime = now;
}
function stop(now) {
    isPaused = false;
    @MEDIA@.stopTime = now;
    @MEDIA@.startTime = now + 0.00001;
    @MEDIA@.stopTime = now + 0.00002;
    startTime = 0;
    pauseTime = 0;
}
function playButtonActive(value, now) {
    if (!value && (!@MEDIA@.isActive || isPaused))
        play(now);
}
function pauseButtonActive(value, now) {
    if (!value && isPlaying())
        pause(now);
}
function prevButtonActive(value, now) {
    if (value || !isPlaying())
        return;
    pause(now);
    play(now + 10);
}
function nextButtonActive(value, now) {
    if (value || !isPlaying())
        return;
    pause(now);
    play(now - 10);
}
function toggleLoopButtonActive(value) {
    @MEDIA@.loop = value;
}
function homeButtonActive(value, now) {
    if (!value)
        stop(now);
}
function actionKeyRelease(value, now) {
    if (value == 13)
        stop(now);
}
function set_timeLineFraction(value) {
    pauseTime = value * @MEDIA@.duration_changed;
    isPaused = true;
}
function set_timeLineHandleActive(value, now) {
    if (value)
        pause(now);
    else
        play(now);
}
function keyRelease(value, now) {
    if (value.charAt(0) != ' ')
        return;
    if (isPlaying())
        pause(now);
    else
        play(now);
}
)";

// The search goes on behind the inserted value, so a value that contains the key is not replaced
// again and the loop ends. The key must not be empty: it would match at each position and the loop
// would never finish.
void ReplaceAll(std::string& text, const std::string& key, const std::string& value) {
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
}

} // namespace

std::string PlayerControls::TimeLine(bool withReleaseOnlySwitch) {
    // The head stops inside the open cursorScript node, so that a field can still be added before
    // the url string begins.
    std::string text = kTimeLineHead;
    if (withReleaseOnlySwitch)
        text += "      field SFBool fractionChangesOnReleaseOnly FALSE\n";
    text += "      url \"javascript:\n";
    text += kCursorScriptCommon;
    text += withReleaseOnlySwitch ? kTrackPointReleaseOnly : kTrackPointPlain;
    // Closes, in this order, the script string, the Script node, the children list and the
    // Transform2D that the head opened.
    text += "\"\n    }\n  ]\n}\n";
    return text;
}

// The arguments go into the text as they are, so a description must not contain a double quote,
// and extraFields has to bring its own indent and line end. Null for symbolScale or
// textureTransform leaves that field out.
std::string PlayerControls::Button(const char* defName, const char* size, const char* description,
                                   const char* image, const char* extraFields, const char* symbolScale,
                                   const char* textureTransform) {
    std::string text = "DEF ";
    text += defName;
    text += " Button {\n";
    text += extraFields;
    text += "  size ";
    text += size;
    text += "\n  description \"";
    text += description;
    text += "\"\n  colorActive 0.1 0.5 1\n  colorNormal 0.6 0.6 0.6\n  colorIsOver 0.8 0.8 0.8\n"
            "  symbolGeometry Transform2D {\n";
    if (symbolScale) {
        text += "    scale ";
        text += symbolScale;
        text += "\n";
    }
    // The Button prototype tints its symbol through this Material, so the Shape must have one. Its
    // 0.6 grey equals colorNormal, which gives the button its resting colour before any event
    // arrives.
    text += "    children Shape {\n"
            "      appearance Appearance {\n"
            "        material Material { emissiveColor 0.6 0.6 0.6 }\n"
            "        texture ImageTexture { url ";
    text += image;
    text += " }\n";
    if (textureTransform) {
        text += "        textureTransform TextureTransform { ";
        text += textureTransform;
        text += " }\n";
    }
    text += "      }\n"
            "      geometry Rectangle2D { size 32 32 }\n"
            "    }\n"
            "  }\n"
            "}\n";
    return text;
}

std::string PlayerControls::Buttons() {
    std::string text = "DEF switchPlayPauseButton Switch {\n  whichChoice 0\n  choice [\n";
    text += Button("playButton", "37.5 37.5", "play", "@PLAY@");
    text += Button("pauseButton", "37.5 37.5", "pause", "@PAUSE@");
    text += "  ]\n}\n";
    text += Button("prevButton", "50 25", "previous", "@FREW@");
    text += Button("nextButton", "50 25", "next", "@FFWD@");
    // With onOff the button latches: isActive changes at each press and not at release, so its
    // value can serve directly as the loop flag.
    text += Button("loopButton", "25 25", "Toggle looping", "@LOOP@", "  onOff TRUE\n", nullptr,
                   "rotation 3.1415");
    // The scale shrinks the 32-pixel symbol to 24, which fits the 25-pixel button.
    text += Button("homeButton", "25 25", "Reset", "@HOME@", "", "0.75 0.75");
    return text;
}

std::string PlayerControls::PlayButtonScript() {
    return kPlayButtonScript;
}

// The install folder has to end with a slash, as none is added: "Base/" gives
// "Base/Interface/play.dds". The values carry their own quotes, so a placeholder stands in the
// text without any.
WrapperScene::Placeholders PlayerControls::Values(const std::string& url, const std::string& installFolder) {
    static const std::pair<const char*, const char*> kImages[] = {
        {"FRAME", "frame.dds"}, {"PLAY", "play.dds"}, {"PAUSE", "pause.dds"}, {"FREW", "frew.dds"},
        {"FFWD", "ffwd.dds"},   {"LOOP", "loop.dds"}, {"HOME", "home.dds"},   {"ZOOM", "zoom.dds"},
    };
    WrapperScene::Placeholders values;
    values.emplace_back("URL", WrapperScene::Quote(url));
    for (const auto& image : kImages)
        values.emplace_back(image.first, WrapperScene::Quote(installFolder + "Interface/" + image.second));
    return values;
}

// The functions use isPaused, startTime and pauseTime, which the surrounding script has to
// declare. Pausing stores the time played and resuming moves startTime back by it: started at 100
// and paused at 130, pauseTime is 30, and resuming at 200 sets startTime to 170. The back button
// resumes with now + 10, which puts the position 10 seconds earlier; next uses now - 10. Dragging
// the time line overwrites pauseTime, and letting go plays from there.
std::string PlayerControls::PlaybackFunctions(const char* media) {
    std::string text = kPlaybackFunctions;
    ReplaceAll(text, "@MEDIA@", media);
    return text;
}

} // namespace core
