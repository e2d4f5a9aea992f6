#include "io/wrappers/AudioPlayerScene.h"

#include "core/module/ContentHandlerBase.h"
#include "core/module/ModuleBase.h"
#include "core/module/SPtr.h"
#include "io/wrappers/PlayerControls.h"
#include "io/wrappers/PlayerPrototypes.h"
#include "io/wrappers/WrapperScene.h"
#include "services/Registry.h"

#include <strings.h>

namespace core {

namespace {

// Scripts are written without double quotes and backslashes: they sit inside VRML strings.
constexpr const char* kAudioPrototype = R"(PROTO Audio [
  exposedField SFTime startTime -1
  exposedField SFTime stopTime 0
  exposedField SFBool loop FALSE
  exposedField MFString url [ ]
  eventOut SFFloat fraction_changed
  eventOut SFTime duration_changed
  eventOut SFBool isActive
  eventOut SFBool isPaused
  eventOut SFTime elapsedTime
] {
  Group {
    children [
      DEF sound Sound {
        direction 0 0 1
        intensity 1
        maxBack 1e10
        maxFront 1e10
        minBack 1e5
        minFront 1e5
        source DEF audioClip AudioClip {
          loop IS loop
          startTime IS startTime
          stopTime IS stopTime
          url IS url
          duration_changed IS duration_changed
          isActive IS isActive
          isPaused IS isPaused
          elapsedTime IS elapsedTime
        }
      }
      DEF timeSensor TimeSensor {
        cycleInterval 0
        loop IS loop
        startTime IS startTime
        stopTime IS stopTime
        fraction_changed IS fraction_changed
      }
    ]
  }
  ROUTE audioClip.duration_changed TO timeSensor.cycleInterval
}
)";

constexpr const char* kSceneHead = R"(OrderedGroup {
  children ScreenSizeTransform2D {
    children Group {
      children [
        Background { skyColor 0.7 0.7 0.7 }
        DEF keySensor KeySensor { }
        DEF audioScene Transform2D {
          translation 0 0
          children DEF audio Audio { url [ @URL@ ] }
        }
        NavigationInfo { type "NONE" headlight FALSE }
        DEF guiForm ScreenSizeForm {
          children Group {
            children [
              Shape {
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
                  constraints [ "AT 25" "AB 5" "AB 7.5" "AL 175" "AB 7.5" "AR 175" "AB 5" "AR 12.5" "AB 5" "AL 10" "AT 0" ]
                  groupsIndex [ 0 1 -1 0 2 -1 0 3 -1 0 3 -1 0 4 -1 0 4 -1 0 5 -1 0 5 -1 0 6 -1 0 6 -1 0 7 -1 ]
                  children [
)";

constexpr const char* kTitle = R"(Shape {
  appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor 0.7 0.7 0.7 } }
  geometry DEF title Text {
    string [ "" ]
    fontStyle FontStyle { family "ARIAL" justify [ "MIDDLE" "MIDDLE" ] size 20 resolution 20 type "TEXTURE" }
  }
}
)";

constexpr const char* kSceneMiddle = R"(                  ]
                }
              }
)";

constexpr const char* kSceneTail = R"(            ]
          }
        }
        DEF controlScript Script {
          eventIn SFBool playButtonActive
          eventIn SFBool pauseButtonActive
          eventIn SFBool prevButtonActive
          eventIn SFBool nextButtonActive
          eventIn SFBool toggleLoopButtonActive
          eventIn SFBool homeButtonActive
          eventIn SFFloat set_timeLineFraction
          eventIn SFBool set_timeLineHandleActive
          eventIn SFInt32 actionKeyRelease
          eventIn SFString keyRelease
          field SFNode audio USE audio
          field SFNode title USE title
          field SFTime startTime 0
          field SFTime pauseTime 0
          field SFBool isPaused FALSE
          url "javascript:
function initialize() {
    var pieces = audio.url[0].split(String.fromCharCode(92));
    pieces = pieces[pieces.length - 1].split('/');
    title.string = new MFString(pieces[pieces.length - 1]);
}
@PLAYBACK@"
        }
      ]
    }
  }
}
ROUTE cursorScript.timeLineScaleChanged TO transformTimeLineProgress.scale
ROUTE audio.duration_changed TO cursorScript.set_duration
ROUTE audio.fraction_changed TO cursorScript.setFraction
ROUTE cursorPS.isActive TO cursorScript.set_cursorActive
ROUTE cursorPS.trackPoint_changed TO cursorScript.setCursorTrackPoint
ROUTE audio.isPaused TO playButtonScript.setPaused
ROUTE audio.isActive TO playButtonScript.setIsActive
ROUTE keySensor.keyRelease TO controlScript.keyRelease
ROUTE keySensor.actionKeyRelease TO controlScript.actionKeyRelease
ROUTE cursorScript.cursorActive_changed TO controlScript.set_timeLineHandleActive
ROUTE cursorScript.fractionChanged TO controlScript.set_timeLineFraction
ROUTE loopButton.isActive TO controlScript.toggleLoopButtonActive
ROUTE homeButton.isActive TO controlScript.homeButtonActive
ROUTE nextButton.isActive TO controlScript.nextButtonActive
ROUTE prevButton.isActive TO controlScript.prevButtonActive
ROUTE pauseButton.isActive TO controlScript.pauseButtonActive
ROUTE playButton.isActive TO controlScript.playButtonActive
)";

} // namespace

bool AudioPlayerScene::IsSoundExtension(const std::string& url, const std::string& extensionHint) {
    std::string extension = extensionHint;
    if (extension.empty()) {
        const size_t dot = url.rfind('.');
        extension = dot == std::string::npos ? url : url.substr(dot + 1);
    }
    return strcasecmp(extension.c_str(), "wav") == 0 || strcasecmp(extension.c_str(), "ogg") == 0;
}

std::string AudioPlayerScene::Text(const std::string& url, const std::string& installFolder) {
    std::string scene = PlayerPrototypes::Declarations();
    scene += kAudioPrototype;
    scene += kSceneHead;
    scene += PlayerControls::TimeLine(false);
    scene += PlayerControls::Buttons();
    scene += kTitle;
    scene += kSceneMiddle;
    scene += PlayerControls::PlayButtonScript();
    scene += kSceneTail;
    WrapperScene::Placeholders values = PlayerControls::Values(url, installFolder);
    values.emplace_back("PLAYBACK", PlayerControls::PlaybackFunctions("audio"));
    return WrapperScene::Fill(scene, values);
}

bool AudioPlayerScene::Show(Registry* registry, const std::string& url, const std::string& baseUrl,
                            NodeField* holder, const std::string& extensionHint) {
    if (!registry || !holder)
        return false;
    // A loader made here only answers whether the file is sound; the file itself is not fetched.
    SPtr<ContentHandlerBase> loader(registry->CreateLoader(kModuleSoundLoader, url, std::string()));
    if (!loader && !IsSoundExtension(url, extensionHint))
        return false;
    loader = nullptr;
    return WrapperScene::Parse(registry, Text(url, registry->GetInstallFolder()), holder, baseUrl);
}

} // namespace core
