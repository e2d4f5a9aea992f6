/*
 * Holds the VRML prototypes that the player scenes are built from: a transform and a form that
 * follow the window size, and a button that reacts to the pointer. The first two contain a sensor
 * whose window size goes through a small script to the node inside. The button's script takes the
 * state of a touch sensor, reports isActive and recolours the symbol it was given.
 */
#include "io/wrappers/PlayerPrototypes.h"

namespace core {

namespace {

// Scripts are written without double quotes: they sit inside VRML strings.
constexpr const char* kDeclarations = R"(PROTO ScreenSizeTransform2D [
  exposedField MFNode children [ ]
] {
  DEF transform2D Transform2D { children IS children }
  DEF kelvraSensor KelvraSensor { }
  DEF script Script {
    eventIn SFVec2f windowSize
    eventOut SFVec2f scale
    url "javascript:
function windowSize(val) {
    scale = new SFVec2f(2.0 / val.x, 2.0 / val.x);
}
"
  }
  ROUTE kelvraSensor.renderWindowSize TO script.windowSize
  ROUTE script.scale TO transform2D.scale
}
PROTO ScreenSizeForm [
  exposedField MFNode children [ ]
  exposedField MFString constraints [ ]
  exposedField MFInt32 groups [ ]
  exposedField MFInt32 groupsIndex [ ]
] {
  DEF form Form {
    integerPosition TRUE
    children IS children
    constraints IS constraints
    groups IS groups
    groupsIndex IS groupsIndex
    size 200 200
  }
  DEF kelvraSensor KelvraSensor { }
  DEF script Script {
    eventIn SFVec2f windowSize
    eventOut SFVec2f size
    url "javascript:
function windowSize(val) {
    size = new SFVec2f(val.x, val.y);
}
"
  }
  ROUTE kelvraSensor.renderWindowSize TO script.windowSize
  ROUTE script.size TO form.size
}
PROTO Button [
  field SFBool onOff FALSE
  exposedField SFFloat transparency 0
  exposedField SFBool enabled TRUE
  field SFVec2f size 2 2
  eventIn SFBool setNormal
  eventIn SFBool setActive
  eventIn SFBool setOver
  eventOut SFBool isActive
  eventOut SFBool isOver
  eventOut SFTime touchTime
  field SFString description ""
  exposedField MFNode symbolGeometry [ ]
  field SFColor colorActive 0 0.5 1
  field SFColor colorNormal 0 0 0
  field SFColor colorIsOver 0 0.15 0.3
] {
  Group {
    children [
      Shape {
        appearance Appearance { material Material { diffuseColor 0 0 0 transparency 1 } }
        geometry DEF rectangle Rectangle2D { size IS size }
      }
      DEF geometry Transform2D { children IS symbolGeometry }
      DEF touchSensor TouchSensor {
        enabled IS enabled
        isOver IS isOver
        touchTime IS touchTime
        description IS description
      }
      DEF script Script {
        eventIn SFBool setNormal IS setNormal
        eventIn SFBool setActive IS setActive
        eventIn SFBool setOver IS setOver
        eventIn SFBool setIsActive
        eventIn SFBool setIsOver
        eventOut SFBool isActive IS isActive
        eventOut SFColor colorChanged
        field SFBool onOff IS onOff
        field SFColor colorActive IS colorActive
        field SFColor colorNormal IS colorNormal
        field SFColor colorIsOver IS colorIsOver
        field SFNode geometry USE geometry
        field SFNode script USE script
        field SFBool isOver FALSE
        field SFBool isDown FALSE
        url "javascript:
function tint(nodes) {
    for (var i = 0; i < nodes.length; i++) {
        var node = nodes[i];
        if (node['children'])
            tint(node['children']);
        else if (node.appearance)
            Browser.addRoute(script, 'colorChanged', node.appearance.material, 'emissiveColor');
    }
}
function initialize() {
    tint(geometry.children);
}
function setNormal(value) {
    isActive = false;
    colorChanged = colorNormal;
}
function setActive(value) {
    isActive = true;
    colorChanged = colorActive;
}
function setOver(value) {
    setIsOver(true);
}
function setIsActive(value) {
    if (onOff) {
        if (!value)
            return;
        isDown = !isDown;
        if (isDown)
            setActive(true);
        else
            setNormal(true);
        return;
    }
    isActive = value;
    if (value)
        colorChanged = colorActive;
    else if (isOver)
        colorChanged = colorIsOver;
    else
        colorChanged = colorNormal;
}
function setIsOver(value) {
    isOver = value;
    if (value)
        colorChanged = colorIsOver;
    else if (onOff && isDown)
        colorChanged = colorActive;
    else
        colorChanged = colorNormal;
}
"
      }
    ]
  }
  ROUTE touchSensor.isActive TO script.setIsActive
  ROUTE touchSensor.isOver TO script.setIsOver
}
)";

} // namespace

// The text has to come before the first use of these prototypes, as VRML knows a PROTO only after
// its declaration. ScreenSizeTransform2D scales both axes by 2 / width, so one unit is one pixel:
// 500 units in a window 1000 wide become 1, half its width. Button puts a transparent rectangle of
// its size under the symbol, so the whole area reacts and not just the drawn shape. At start, tint
// walks down through children and routes colorChanged to the material of each shape that has an
// appearance.
const std::string& PlayerPrototypes::Declarations() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference. In the button script, onOff makes a press flip isDown and a release do nothing:
    // the first press sends isActive TRUE, the second FALSE. When the pointer leaves, a latched
    // button goes back to colorActive, others to colorNormal.
    static const std::string text = kDeclarations;
    return text;
}

} // namespace core
