/*
 * Builds the VRML text of an audio player and hands it to the shared player scene code. The text
 * combines a prototype around an AudioClip, a panel with a title shape, and a script that fills in
 * the title. Show passes the text builder on as a function, together with the verdict on the file
 * extension, and PlayerScene does the loading.
 */
#include "io/wrappers/AudioPlayerScene.h"

#include "core/module/ModuleBase.h"
#include "io/wrappers/PlayerControls.h"
#include "io/wrappers/PlayerScene.h"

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
@CONNECTIONS@        }
      }
@TIME_SENSOR@    ]
  }
  ROUTE audioClip.duration_changed TO timeSensor.cycleInterval
}
)";

// Leaves three brackets open, which kAudioGuiTail closes in reverse order; the panel goes between
// them, so head and tail have to change together.
constexpr const char* kAudioGuiHead = R"(        DEF guiForm ScreenSizeForm {
          children Group {
            children [
)";

constexpr const char* kAudioGuiTail = R"(            ]
          }
        }
)";

// The string starts out empty and is set by initialize() once the scene runs. The script reaches
// this node through the name title.
constexpr const char* kAudioTitle = R"(Shape {
  appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor 0.7 0.7 0.7 } }
  geometry DEF title Text {
    string [ "" ]
    fontStyle FontStyle { family "ARIAL" justify [ "MIDDLE" "MIDDLE" ] size 20 resolution 20 type "TEXTURE" }
  }
}
)";

constexpr const char* kAudioScriptFields = R"(          field SFNode audio USE audio
          field SFNode title USE title
)";

// Character 92 is the backslash, which cannot be written here directly. Splitting on it first and
// then on the slash leaves the bare file name for both path styles: "music/a.ogg" shows as
// "a.ogg".
constexpr const char* kInitialize = R"(function initialize() {
    var pieces = audio.url[0].split(String.fromCharCode(92));
    pieces = pieces[pieces.length - 1].split('/');
    title.string = new MFString(pieces[pieces.length - 1]);
}
)";

} // namespace

bool AudioPlayerScene::IsSoundExtension(const std::string& url, const std::string& extensionHint) {
    std::string extension = extensionHint;
    if (extension.empty()) {
        const size_t dot = url.rfind('.');
        // Without a dot the whole URL counts as the extension, so a plain "wav" is accepted too.
        extension = dot == std::string::npos ? url : url.substr(dot + 1);
    }
    return strcasecmp(extension.c_str(), "wav") == 0 || strcasecmp(extension.c_str(), "ogg") == 0;
}

std::string AudioPlayerScene::Text(const std::string& url, const std::string& installFolder) {
    static constexpr PlayerScene::Parts kParts{.prototype = kAudioPrototype,
                                               .connectionsIndent = 10,
                                               .holder = "audioScene",
                                               .media = "audio",
                                               .type = "Audio",
                                               .fields = kAudioScriptFields};
    const std::string gui =
        kAudioGuiHead + PlayerScene::Panel(14, false, kAudioTitle, "\"AT 0\"", "0 7 -1") + kAudioGuiTail;
    // The title function and the playback functions are joined into one script text, so their
    // function names share one scope and must not clash.
    return PlayerScene::Text(kParts, gui, kInitialize + PlayerControls::PlaybackFunctions("audio"), url,
                             installFolder);
}

bool AudioPlayerScene::Show(Registry* registry, const std::string& url, const std::string& baseUrl,
                            NodeField* holder, const std::string& extensionHint) {
    return PlayerScene::Show(registry, holder, url, baseUrl, &Text, kModuleSoundLoader, std::string(),
                             IsSoundExtension(url, extensionHint));
}

} // namespace core
