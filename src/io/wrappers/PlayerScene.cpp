/*
 * Builds the scene text of a media player from fixed templates and parses it into a holder field.
 * Show decides whether the URL is accepted, then calls the caller's text function and parses what
 * it returns. Panel makes the control panel that goes into the user interface, and Text joins the
 * PROTO declarations, the media prototype and the frame. A fill passes over marks it has no key
 * for, so @URL@ and the panel's @FRAME@ survive until the last fill in Text. No state is kept
 * between calls.
 */
#include "io/wrappers/PlayerScene.h"

#include "core/module/ContentHandlerBase.h"
#include "core/module/SPtr.h"
#include "io/wrappers/PlayerControls.h"
#include "io/wrappers/PlayerPrototypes.h"
#include "io/wrappers/WrapperScene.h"
#include "services/Registry.h"

#include <string_view>

namespace core {

namespace {

// A player's parts go in at the @HOLDER@ ... @OWN_ROUTES@ marks, each mark at the start of the line
// its part comes before; @URL@ and the image marks are filled afterwards.
constexpr const char* kPlayerFrame = R"(OrderedGroup {
  children ScreenSizeTransform2D {
    children Group {
      children [
        Background { skyColor 0.7 0.7 0.7 }
        DEF keySensor KeySensor { }
        DEF @HOLDER@ Transform2D {
          translation 0 0
          children DEF @MEDIA@ @TYPE@ { url [ @URL@ ] }
        }
        NavigationInfo { type "NONE" headlight FALSE }
@GUI@        DEF controlScript Script {
          eventIn SFBool playButtonActive
          eventIn SFBool pauseButtonActive
          eventIn SFBool prevButtonActive
          eventIn SFBool nextButtonActive
          eventIn SFBool toggleLoopButtonActive
          eventIn SFBool homeButtonActive
@EVENTS@          eventIn SFFloat set_timeLineFraction
          eventIn SFBool set_timeLineHandleActive
          eventIn SFInt32 actionKeyRelease
          eventIn SFString keyRelease
@FIELDS@          field SFTime startTime 0
          field SFTime pauseTime 0
          field SFBool isPaused FALSE
@MORE_FIELDS@          url "javascript:
@FUNCTIONS@"
        }
      ]
    }
  }
}
ROUTE cursorScript.timeLineScaleChanged TO transformTimeLineProgress.scale
ROUTE @MEDIA@.duration_changed TO cursorScript.set_duration
ROUTE @MEDIA@.fraction_changed TO cursorScript.setFraction
ROUTE cursorPS.isActive TO cursorScript.set_cursorActive
ROUTE cursorPS.trackPoint_changed TO cursorScript.setCursorTrackPoint
ROUTE @MEDIA@.isPaused TO playButtonScript.setPaused
ROUTE @MEDIA@.isActive TO playButtonScript.setIsActive
@GUI_ROUTES@ROUTE keySensor.keyRelease TO controlScript.keyRelease
ROUTE keySensor.actionKeyRelease TO controlScript.actionKeyRelease
ROUTE cursorScript.cursorActive_changed TO controlScript.set_timeLineHandleActive
ROUTE cursorScript.fractionChanged TO controlScript.set_timeLineFraction
@OWN_ROUTES@ROUTE loopButton.isActive TO controlScript.toggleLoopButtonActive
ROUTE homeButton.isActive TO controlScript.homeButtonActive
ROUTE nextButton.isActive TO controlScript.nextButtonActive
ROUTE prevButton.isActive TO controlScript.prevButtonActive
ROUTE pauseButton.isActive TO controlScript.pauseButtonActive
ROUTE playButton.isActive TO controlScript.playButtonActive
)";

// A player's media node takes the prototype's inputs and gives its outputs.
constexpr const char* kConnections = R"(loop IS loop
startTime IS startTime
stopTime IS stopTime
url IS url
duration_changed IS duration_changed
isActive IS isActive
isPaused IS isPaused
elapsedTime IS elapsedTime
)";

// The prototype's fraction_changed comes from a time sensor that runs with the media.
constexpr const char* kTimeSensor = R"(      DEF timeSensor TimeSensor {
        cycleInterval 0
        loop IS loop
        startTime IS startTime
        stopTime IS stopTime
        fraction_changed IS fraction_changed
      }
)";

// The panel's frame and the head of its Form, at the margin; the constraints and group indices are
// those of the time line and the buttons, the player's own control adds its own.
constexpr const char* kPanelFrame = R"(Shape {
  appearance Appearance {
    material Material { diffuseColor 1 1 1 emissiveColor 1 1 1 transparency 0.4 }
    texture ImageTexture {
      url @FRAME@
      textureProperties DEF texturePropertionNoCompression TextureProperties {
        boundaryModeS "CLAMP_TO_EDGE"
        boundaryModeT "CLAMP_TO_EDGE"
        magnificationFilter "NICEST"
        minificationFilter "NICEST"
        compression "OFF"
        generateMipMaps TRUE
      }
    }
  }
  geometry Rectangle2D { size 512 128 }
}
Transform2D {
  children Form {
    integerPosition TRUE
    size 500 100
    groups [ 1 -1 2 -1 3 -1 4 -1 5 -1 6 -1 7 -1 ]
)";
// Ten constraints, matched by position with the ten groups of kButtonGroupsIndex: the third and
// fourth, "AB 7.5" and "AL 175", both belong to the pair 0 3. One added or removed here needs the
// same change there, or the constraints after it, the player's own included, move to the wrong
// group.
constexpr const char* kButtonConstraints =
    R"("AT 25" "AB 5" "AB 7.5" "AL 175" "AB 7.5" "AR 175" "AB 5" "AR 12.5" "AB 5" "AL 10")";
// Each -1 ends the group list of one constraint. Group 0 is the Form itself, so each entry places
// one control group against the form. Groups 1 to 6 are used here, which leaves group 7 of the
// frame's groups list for the player's own control.
constexpr const char* kButtonGroupsIndex =
    "0 1 -1 0 2 -1 0 3 -1 0 3 -1 0 4 -1 0 4 -1 0 5 -1 0 5 -1 0 6 -1 0 6 -1";
// Closes, from the inside out, the children list, the Form and the Transform2D that the panel's
// head leaves open.
constexpr const char* kPanelEnd = "    ]\n  }\n}\n";

// Every line of the text with `spaces` blanks in front.
std::string Indented(std::string_view text, int spaces) {
    const std::string margin(static_cast<size_t>(spaces), ' ');
    std::string indented;
    // Each round takes one line with its newline; a last line without one is taken whole, and
    // blank lines get the margin too. With two spaces "a\nb" becomes "  a\n  b", and empty text
    // stays empty.
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const size_t length = end == std::string_view::npos ? text.size() : end + 1;
        indented += margin;
        indented += text.substr(0, length);
        text.remove_prefix(length);
    }
    return indented;
}

} // namespace

// The order of the pieces matters: the Form numbers its children from 1 and the group indices
// refer to those numbers, so the time line, the buttons and the own control must keep their
// places. The script follows the closing brackets and so stands beside the Transform2D, not among
// the children being laid out.
std::string PlayerScene::Panel(int indent, bool seekOnRelease, const std::string& ownControl,
                               const char* ownConstraints, const char* ownGroupsIndex) {
    std::string head = kPanelFrame;
    head += std::string("    constraints [ ") + kButtonConstraints + " " + ownConstraints + " ]\n";
    head += std::string("    groupsIndex [ ") + kButtonGroupsIndex + " " + ownGroupsIndex + " ]\n";
    head += "    children [\n";
    std::string panel = Indented(head, indent);
    panel += PlayerControls::TimeLine(seekOnRelease);
    panel += PlayerControls::Buttons();
    panel += ownControl;
    panel += Indented(kPanelEnd, indent);
    panel += PlayerControls::PlayButtonScript();
    return panel;
}

std::string PlayerScene::Text(const Parts& parts, const std::string& gui, const std::string& functions,
                              const std::string& url, const std::string& installFolder) {
    // Only our own text goes in here; the URL and the folder go in with the second fill, which never
    // looks at what it puts in.
    const WrapperScene::Placeholders own = {
        {"HOLDER", parts.holder},
        {"MEDIA", parts.media},
        {"TYPE", parts.type},
        {"GUI", gui},
        {"EVENTS", parts.events},
        {"FIELDS", parts.fields},
        {"MORE_FIELDS", parts.moreFields},
        {"FUNCTIONS", functions},
        {"GUI_ROUTES", parts.guiRoutes},
        {"OWN_ROUTES", parts.ownRoutes},
    };
    // The connection lines are indented to suit the prototype, while the time sensor's text
    // carries its own indentation.
    const WrapperScene::Placeholders media = {
        {"CONNECTIONS", Indented(kConnections, parts.connectionsIndent)},
        {"TIME_SENSOR", kTimeSensor},
    };
    // The declarations come first because VRML needs a PROTO before the nodes that use it. The
    // prototype and the frame are filled with their own keys and joined before the last fill, so
    // one pass covers the outside values in all of them.
    std::string scene = PlayerPrototypes::Declarations();
    scene += WrapperScene::Fill(parts.prototype, media);
    scene += WrapperScene::Fill(kPlayerFrame, own);
    return WrapperScene::Fill(scene, PlayerControls::Values(url, installFolder));
}

// Asks first and builds later: the text function runs only once the file is accepted, so a refusal
// leaves the holder untouched. With takenAnyway true the loader is still requested, but its
// absence no longer matters.
bool PlayerScene::Show(Registry* registry, NodeField* holder, const std::string& url,
                       const std::string& baseUrl,
                       std::string (*text)(const std::string& url, const std::string& installFolder),
                       uint32_t module, const std::string& loaderHint, bool takenAnyway) {
    if (!registry || !holder)
        return false;
    SPtr<ContentHandlerBase> loader(registry->CreateLoader(module, url, loaderHint));
    if (!loader && !takenAnyway)
        return false;
    // Gives up this reference before the parse, so the loader is not held here while the scene is
    // built.
    loader = nullptr;
    return WrapperScene::Parse(registry, text(url, registry->GetInstallFolder()), holder, baseUrl);
}

} // namespace core
