/*
 * Writes the VRML text of a movie player and hands it to PlayerScene for parsing. The Video
 * prototype reads the movie as a one-channel texture, converts it to RGB in a shader that draws
 * into a CompositeTexture3D, and shows the result on a quad of the movie's pixel size. Around it
 * stand a screen plane, a control panel and two scripts: guiScript shows and hides the panel, the
 * control script drives playback and zoom. The pieces refer to each other by DEF name, so a rename
 * has to be made in all of them.
 */
#include "io/wrappers/MoviePlayerScene.h"

#include "core/module/ModuleBase.h"
#include "io/wrappers/PlayerControls.h"
#include "io/wrappers/PlayerScene.h"

namespace core {

namespace {

// Scripts and shaders are written without double quotes and backslashes: they sit inside VRML strings.
constexpr const char* kVideoPrototype = R"(PROTO Video [
  exposedField SFTime startTime -1
  exposedField SFTime stopTime 0
  exposedField SFBool loop FALSE
  exposedField MFString url [ ]
  field SFVec2f size 2 1.125
  eventOut SFFloat fraction_changed
  eventOut SFTime duration_changed
  eventOut SFBool isActive
  eventOut SFBool isPaused
  eventOut SFTime elapsedTime
  exposedField SFVec2f scale 1 1
] {
  Group {
    children [
      DEF kelvraSensor KelvraSensor { }
      Transform2D {
        scale IS scale
        children Shape {
          appearance Appearance {
            texture DEF compositeTexture CompositeTexture3D {
              pixelWidth 1920
              pixelHeight 1080
              isPickable FALSE
              textureProperties TextureProperties {
                minificationFilter "FASTEST"
                magnificationFilter "FASTEST"
                generateMipMaps TRUE
              }
              children [
                DEF orthoViewpoint OrthoViewpoint { fieldOfView [ 0 0 1920 1080 ] }
                NavigationInfo { type "NONE" }
                Background { skyColor 0 0 1 }
                Shape {
                  appearance Appearance {
                    material DEF M Material { diffuseColor 0.7 0.3 0.3 transparency 0.01 }
                    shaders DEF composedShader ComposedShader {
                      language "GLSL"
                      field SFNode videoTex DEF video MovieTexture {
@CONNECTIONS@                        textureProperties TextureProperties {
                          format "NV12_L"
                          generateMipMaps FALSE
                          boundaryModeS "CLAMP"
                          boundaryModeT "CLAMP"
                          boundaryModeR "CLAMP"
                          magnificationFilter "NEAREST"
                          minificationFilter "NEAREST"
                        }
                      }
                      exposedField SFVec2f videoResolution 1280 720
                      parts [
                        ShaderPart {
                          type "VERTEX"
                          url "#version 130
#line 36
uniform mat4 kel_ModelViewMatrix;
uniform mat4 kel_ProjectionMatrix;
in vec3 kel_Coord;
in vec2 texCoordAtt;
out vec2 texCoord;
void main()
{
    gl_Position = kel_ProjectionMatrix * kel_ModelViewMatrix * vec4(kel_Coord, 1.0);
    texCoord = texCoordAtt;
}
"
                        }
                        ShaderPart {
                          type "FRAGMENT"
                          url "#version 130
#line 55
uniform sampler2D videoTex;
uniform vec2 videoResolution;
in vec2 texCoord;
out vec4 fragColor;
void main()
{
    vec2 pos = texCoord * videoResolution;
    float texel = 1.0 / videoResolution.x;
    float y = texture(videoTex, vec2(texCoord.x, 2.0 * texCoord.y / 3.0)).r;
    vec2 chroma = vec2(texCoord.x, 2.0 / 3.0 + texCoord.y / 3.0);
    float u;
    float v;
    if (mod(floor(pos.x), 2.0) == 0.0) {
        u = texture(videoTex, chroma).r;
        v = texture(videoTex, chroma + vec2(texel, 0.0)).r;
    } else {
        u = texture(videoTex, chroma - vec2(texel, 0.0)).r;
        v = texture(videoTex, chroma).r;
    }
    y = 1.1643 * (y - 0.0625);
    u = u - 0.5;
    v = v - 0.5;
    fragColor = vec4(y + 1.5958 * v, y - 0.39173 * u - 0.81290 * v, y + 2.017 * u, 1.0);
}
"
                        }
                      ]
                    }
                  }
                  geometry QuadSet {
                    coord DEF movieQuadSetCoord Coordinate { point [ 0 0 0, 1280 0 0, 1280 720 0, 0 720 0 ] }
                    normal Normal { vector [ 0 0 1, 0 0 1, 0 0 1, 0 0 1 ] }
                    texCoord TextureCoordinate { point [ 0 1, 1 1, 1 0, 0 0 ] }
                    attrib FloatVertexAttribute { name "texCoordAtt" numComponents 2 value [ 0 1, 1 1, 1 0, 0 0 ] }
                  }
                }
                DEF movieScript Script {
                  eventIn SFVec2f videoResolution
                  field SFNode movieQuadSetCoord USE movieQuadSetCoord
                  field SFNode compositeTexture USE compositeTexture
                  field SFNode orthoViewpoint USE orthoViewpoint
                  url "javascript:
function videoResolution(value) {
    var w = value.x;
    var h = value.y;
    movieQuadSetCoord.point = new MFVec3f(new SFVec3f(0, 0, 0), new SFVec3f(w, 0, 0), new SFVec3f(w, h, 0),
                                          new SFVec3f(0, h, 0));
    compositeTexture.pixelWidth = w;
    compositeTexture.pixelHeight = h;
    orthoViewpoint.fieldOfView = new MFFloat(0, 0, w, h);
}
"
                }
                ROUTE video.resolution_changed TO movieScript.videoResolution
                ROUTE video.resolution_changed TO composedShader.videoResolution
              ]
            }
          }
          geometry DEF quadSet QuadSet {
            coord DEF quadSetCoord Coordinate { point [ -960 -540 0, 960 -540 0, 960 540 0, -960 540 0 ] }
            normal Normal { vector [ 0 0 1, 0 0 1, 0 0 1, 0 0 1 ] }
            texCoord TextureCoordinate { point [ 0 0, 1 0, 1 1, 0 1 ] }
          }
        }
      }
      DEF sound Sound {
        maxBack 1e+010
        maxFront 1e+010
        minBack 100000
        minFront 100000
        source USE video
      }
@TIME_SENSOR@      DEF script Script {
        eventIn SFVec2f resolution_changed
        eventIn SFVec2f renderWindowSize
        field SFNode movieTexture USE video
        field SFNode quadSetCoord USE quadSetCoord
        field SFVec2f videoSize 1920 1080
        field SFVec2f screenSize 1920 1080
        url "javascript:
function updateQuad() {
    var w = videoSize.x / 2;
    var h = videoSize.y / 2;
    quadSetCoord.point = new MFVec3f(new SFVec3f(-w, -h, 0), new SFVec3f(w, -h, 0), new SFVec3f(w, h, 0),
                                     new SFVec3f(-w, h, 0));
}
function resolution_changed(value) {
    videoSize = value;
    updateQuad();
}
function renderWindowSize(value) {
    screenSize = value;
    updateQuad();
}
"
      }
    ]
  }
  ROUTE kelvraSensor.renderWindowSize TO script.renderWindowSize
  ROUTE video.duration_changed TO timeSensor.cycleInterval
  ROUTE video.resolution_changed TO script.resolution_changed
}
)";

// The screen plane, the panel that shows while the pointer is over the screen and the script that
// switches between them; the panel goes in between the head and the tail.
constexpr const char* kMovieGuiHead = R"(        DEF screenPlaneSwitch Switch {
          whichChoice 0
          choice DEF screenPlane Transform2D {
            translation 0 0
            children [
              Shape {
                appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor 0 1 0 transparency 1 } }
                geometry DEF screenPlaneRectangle Rectangle2D { size 2000 1500 }
              }
              DEF screenTouchSensor TouchSensor { }
            ]
          }
        }
        DEF guiForm ScreenSizeForm {
          groups [ 1 -1 2 -1 ]
          constraints [ "AB 15" "AB 15" ]
          groupsIndex [ 0 2 -1 0 1 -1 ]
          children [
            DEF playControlsSwitch Switch {
              whichChoice 0
              choice Group {
                children [
)";

// Starts by closing the children list that the head leaves open. The transparent 500 by 125
// rectangle marks where the panel appears: entering it turns the rectangle off (-1 selects no
// child) and the panel and screen plane on, and entering the screen plane then does the reverse.
// Both handlers ignore the pointer leaving, since value is false then. All three switches start at
// 0 with controlsAreVisible FALSE, so the panel shows at first and stays until the pointer has
// entered the rectangle once and then moved onto the screen plane.
constexpr const char* kMovieGuiTail = R"(                ]
              }
            }
            Transform2D {
              children DEF playControlsRectangleSwitch Switch {
                whichChoice 0
                choice Group {
                  children [
                    DEF playControlsRectangle Shape {
                      appearance Appearance { material Material { emissiveColor 1 0 0 transparency 1 } }
                      geometry Rectangle2D { size 500 125 }
                    }
                    DEF playControlsRectangleTS TouchSensor { }
                  ]
                }
              }
            }
          ]
        }
        DEF guiScript Script {
          eventIn SFBool screenTSIsOver
          eventIn SFBool menuRectangleTSIsOver
          field SFNode screenPlaneSwitch USE screenPlaneSwitch
          field SFNode playControlsSwitch USE playControlsSwitch
          field SFNode playControlsRectangleSwitch USE playControlsRectangleSwitch
          field SFBool controlsAreVisible FALSE
          url "javascript:
function screenTSIsOver(value) {
    if (!value || !controlsAreVisible)
        return;
    playControlsSwitch.whichChoice = -1;
    screenPlaneSwitch.whichChoice = -1;
    playControlsRectangleSwitch.whichChoice = 0;
    controlsAreVisible = false;
}
function menuRectangleTSIsOver(value) {
    if (!value || controlsAreVisible)
        return;
    playControlsRectangleSwitch.whichChoice = -1;
    playControlsSwitch.whichChoice = 0;
    screenPlaneSwitch.whichChoice = 0;
    controlsAreVisible = true;
}
"
        }
)";

// Inside the control script the movie node is called video, although its DEF name is video1.
// Script code has to use the field name, the scene text and its routes the DEF name. The nodes
// named after USE must be defined earlier in the text than this script.
constexpr const char* kMovieScriptFields =
    R"(          field SFNode playControlsRectangleTS USE playControlsRectangleTS
          field SFNode video USE video1
          field SFNode zoomButton USE zoomButton
)";

// activeZoomLevel is an index, not a factor: 2 picks the level 1, which matches the unscaled size
// the Video prototype starts with.
constexpr const char* kZoomFields = R"(          field MFFloat zoomLevels [ 0.25 0.5 1 2 4 ]
          field SFInt32 activeZoomLevel 2
)";

// Acts on release, when value is false, so one click moves one level. From index 2 the first click
// goes to 3 and scales the movie by 2; from index 4 the remainder wraps to 0, a scale of 0.25. The
// description is built from the level after the new one, so at scale 2 the text is 'zoom 400%',
// what the next click would give.
constexpr const char* kZoomFunction = R"(function zoomButtonActive(value) {
    if (value)
        return;
    activeZoomLevel = (activeZoomLevel + 1) % zoomLevels.length;
    var zoom = zoomLevels[activeZoomLevel];
    video.scale = new SFVec2f(zoom, zoom);
    zoomButton.description = 'zoom ' + zoomLevels[(activeZoomLevel + 1) % zoomLevels.length] * 100 + '%';
}
)";

// The two sensors are defined in the head and the tail, guiScript in the tail, so these lines can
// only stand after the whole panel text.
constexpr const char* kMovieGuiRoutes = R"(ROUTE screenTouchSensor.isOver TO guiScript.screenTSIsOver
ROUTE playControlsRectangleTS.isOver TO guiScript.menuRectangleTSIsOver
)";

} // namespace

// In the Video shader the first two thirds of the texture's height hold brightness and the last
// third holds colour: for texCoord.y 0.5 they are read at 0.333 and 0.833. The u and v values
// alternate along a row, so an even pixel column finds v one texel to the right and an odd one
// finds u one texel to the left. Nearest filtering matters here, as blending neighbours would mix
// u with v. Brightness is then stretched so that 0.0625 becomes 0.
std::string MoviePlayerScene::Text(const std::string& url, const std::string& installFolder) {
    // These strings depend on each other: type has to be the name of the PROTO, media the name
    // that kMovieScriptFields puts after USE, and events has to declare the eventIn that ownRoutes
    // targets and kZoomFunction handles. The indent of 24 is the column of the other MovieTexture
    // fields at @CONNECTIONS@. Designated initializers must keep the order in which the struct
    // declares its members.
    static constexpr PlayerScene::Parts kParts{
        .prototype = kVideoPrototype,
        .connectionsIndent = 24,
        .holder = "videoScene",
        .media = "video1",
        .type = "Video",
        .events = "          eventIn SFBool zoomButtonActive\n",
        .fields = kMovieScriptFields,
        .moreFields = kZoomFields,
        .guiRoutes = kMovieGuiRoutes,
        .ownRoutes = "ROUTE zoomButton.isActive TO controlScript.zoomButtonActive\n",
    };
    // The image stays a placeholder here; PlayerControls::Values supplies the one for @ZOOM@ along
    // with those of the shared buttons.
    const std::string zoom = PlayerControls::Button("zoomButton", "37.5 37.5", "Zoom 100%", "@ZOOM@");
    // The panel has to go exactly between head and tail: the head ends inside an open children
    // list, and the tail's first line closes it. Either one alone has unbalanced brackets.
    const std::string gui = kMovieGuiHead +
                            PlayerScene::Panel(18, true, zoom, "\"AB 0\" \"AL 50\"", "0 7 -1 0 7 -1") +
                            kMovieGuiTail;
    // The playback functions get the field name video, not the DEF name video1, because they run
    // inside the script. The zoom function is appended to the same script body and shares its
    // fields.
    return PlayerScene::Text(kParts, gui, PlayerControls::PlaybackFunctions("video") + kZoomFunction, url,
                             installFolder);
}

// Passes Text on as a function instead of calling it, as the install folder that Text needs is not
// known here. The result of PlayerScene::Show is returned unchanged.
bool MoviePlayerScene::Show(Registry* registry, const std::string& url, const std::string& baseUrl,
                            NodeField* holder) {
    // With this hint the old-style reader declines.
    return PlayerScene::Show(registry, holder, url, baseUrl, &Text, kModuleVideoLoader, "noVFW", false);
}

} // namespace core
