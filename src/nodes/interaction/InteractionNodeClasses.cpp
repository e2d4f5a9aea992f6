/*
 * Fills a node factory list with the sensor classes, each under its node type number, and on
 * request with the animation classes too. The wider function builds on the narrower one, so a
 * sensor added to the latter is in both.
 */
#include "nodes/interaction/InteractionNodeClasses.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/animation/AnimationNodeClasses.h"
#include "nodes/interaction/CylinderSensor.h"
#include "nodes/interaction/DropSensor.h"
#include "nodes/interaction/GUISensor.h"
#include "nodes/interaction/GestureSensor.h"
#include "nodes/interaction/JoystickSensor.h"
#include "nodes/interaction/KelvraSensor.h"
#include "nodes/interaction/KeySensor.h"
#include "nodes/interaction/LinePickSensor.h"
#include "nodes/interaction/MouseSensor.h"
#include "nodes/interaction/PlaneSensor.h"
#include "nodes/interaction/ProximitySensor.h"
#include "nodes/interaction/SphereSensor.h"
#include "nodes/interaction/StringSensor.h"
#include "nodes/interaction/TimeSensor.h"
#include "nodes/interaction/TouchSensor.h"
#include "nodes/interaction/TransformSensor.h"
#include "nodes/interaction/VisibilitySensor.h"
#include "nodes/registry/NodeFactoryList.h"

namespace core {

void AddInteractionNodeClasses(NodeFactoryList& list) {
    AddSensorNodeClasses(list);
    AddAnimationNodeClasses(list);
}

void AddSensorNodeClasses(NodeFactoryList& list) {
    // The number given with a class must be the one its constructor passes to SetNodeType, as
    // GUISensor does with NodeTypeGUISensor; otherwise a node would be listed under one type and
    // report another. A new sensor class needs a line here and its header included above.
    list.Add<TimeSensor>(NodeTypeTimeSensor);
    list.Add<DropSensor>(NodeTypeDropSensor);
    list.Add<MouseSensor>(NodeTypeMouseSensor);
    list.Add<GUISensor>(NodeTypeGUISensor);
    list.Add<LinePickSensor>(NodeTypeLinePickSensor);
    list.Add<SphereSensor>(NodeTypeSphereSensor);
    list.Add<CylinderSensor>(NodeTypeCylinderSensor);
    list.Add<TouchSensor>(NodeTypeTouchSensor);
    list.Add<PlaneSensor>(NodeTypePlaneSensor);
    list.Add<StringSensor>(NodeTypeStringSensor);
    list.Add<KeySensor>(NodeTypeKeySensor);
    list.Add<ProximitySensor>(NodeTypeProximitySensor);
    list.Add<VisibilitySensor>(NodeTypeVisibilitySensor);
    list.Add<TransformSensor>(NodeTypeTransformSensor);
    list.Add<JoystickSensor>(NodeTypeJoystickSensor);
    list.Add<GestureSensor>(NodeTypeGestureSensor);
    list.Add<KelvraSensor>(NodeTypeKelvraSensor);
}

} // namespace core
