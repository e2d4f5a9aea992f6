/*
 * Turns pointer positions, dropped files and free rays into hits on scene nodes, and passes
 * pointer hits on to the sensors and Anchors they belong to. Pointer input goes through
 * ProcessPointer, which chooses press, drag or hover; these pick through _PickScene, which sends a
 * world to the 3D visitor or to its 2D partner. Both kinds of hit end up in m_visitor, so the
 * sensor code reads one record. That record is shared state: a new pick or cast overwrites it,
 * which is why the drags save and restore the parts a press left there. The ray casts fill the
 * same visitor by hand and walk from an owner node or a given node.
 */
#include "physics/picking/RayIntersector.h"

#include "core/abstract/DragSensor2DBase.h"
#include "core/abstract/DragSensorBase.h"
#include "core/abstract/GroupInterface.h"
#include "core/abstract/TouchSensorBase.h"
#include "core/abstract/ViewpointBase.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneBase.h"
#include "nodes/interaction/CylinderSensor.h"
#include "nodes/interaction/DropSensor.h"
#include "nodes/networking/Anchor.h"
#include "nodes/structure/CalcUpVisitor.h"
#include "runtime/Avatar.h"
#include "services/Registry.h"

#include <cmath>

namespace core::picking {

namespace {

// The type number chooses which events a sensor gets, and the dynamic_cast at the place of use
// supplies the interface. A sensor that fails the cast is passed over.
bool IsDragSensorType(int type) {
    return type == NodeTypeCylinderSensor || type == NodeTypePlaneSensor || type == NodeTypeSphereSensor;
}

bool IsFlatDragSensorType(int type) {
    return type == NodeTypeDiscSensor || type == NodeTypePlaneSensor2D;
}

bool IsTouchSensorType(int type) {
    return type == NodeTypeTouchSensor || type == NodeTypeGeoTouchSensor;
}

// World-axis directions of a viewpoint's own frame, as a matrix without translation.
Matrix4<float> ViewpointAxes(const SceneBase* scene) {
    // With no scene or no bound viewpoint the matrix is returned as constructed. Otherwise the
    // translation is zeroed, so the result can turn directions without moving them.
    Matrix4<float> axes;
    const ViewpointBase* viewpoint = scene ? scene->GetBoundViewpoint() : nullptr;
    if (!viewpoint)
        return axes;
    CalcUpVisitor up(true, false, false, false);
    up.WalkFrom(*viewpoint);
    axes = up.forwardMatrix;
    axes.e[12] = axes.e[13] = axes.e[14] = 0.0f;
    // The elements were written directly, so the kind is set by hand to the one that assumes
    // nothing about them.
    axes.kind = Matrix4<float>::kGeneral;
    return axes;
}

} // namespace

// Each visitor gets a pointer to the other, because a pick can cross from 3D content into flat
// content and back. Both are members of this object, so the pointers stay valid for exactly as
// long as it lives at this address.
RayIntersector::RayIntersector(Registry* registry)
    : m_registry(registry), m_visitor(registry), m_visitor2D(registry) {
    m_visitor2D.partner = &m_visitor;
    m_visitor.visitor2D = &m_visitor2D;
}

RayIntersector::~RayIntersector() = default;

// A scene set in m_pointerScene takes precedence over the registry's current scene. The result is
// null when there is neither, and _PickScene treats that as a miss.
SceneBase* RayIntersector::GetPointerScene() const {
    if (m_pointerScene)
        return m_pointerScene;
    return m_registry ? m_registry->GetCurrentScene() : nullptr;
}

// Returns a copy that holds references, so the loops over it survive sensor events that change the
// group or drop a sensor. A null group, or a node that is no group, gives an empty list.
std::vector<SPtr<NodeBase>> RayIntersector::_SensorsOf(const NodeBase* group) {
    std::vector<SPtr<NodeBase>> list;
    const GroupInterface* sensors = group ? group->GetGroupInterface() : nullptr;
    if (sensors)
        for (NodeBase* sensor : sensors->GetSensors())
            list.emplace_back(sensor);
    return list;
}

void RayIntersector::_SetStatus(const std::string& text) {
    if (m_registry)
        m_registry->SetStatusText(text);
}

// The single entry for scene picks: a LayerSet comes first, then a flat scene, then the 3D walk.
// On true, m_visitor holds the hit in the coordinates of the hit geometry, and sensor code must
// still call HitPointToSensorSpace.
bool RayIntersector::_PickScene(SceneBase* scene, float x, float y, float aspect) {
    m_visitor.scene = scene;
    // Cleared before every pick, or a texture hit left from an earlier one would make the 3D
    // branch below overwrite its own record with old flat data.
    m_visitor2D.hitInTexture = false;
    if (!scene)
        return false;
    // A world of layers is picked through its LayerSet, the topmost layer first.
    if (SceneBase* layers = _LayerSetScene(scene))
        return _PickFlatScene(layers, x, y, aspect);
    if (!scene->IsNavigable())
        return _PickFlatScene(scene, x, y, aspect);
    m_visitor.Pick(scene, x, y, aspect);
    // A negative distance means no hit. The negated comparison also turns a NaN distance into a
    // miss.
    if (!(m_visitor.hitDistanceSq > 0.0f))
        return false;
    // The ray hit a surface, but the walk went on into 2D content of its texture, so the flat
    // record replaces the one of the surface.
    if (m_visitor2D.hitInTexture)
        _DressFlatHit();
    return true;
}

void RayIntersector::_DressFlatHit() {
    // As a hit on the plane z = 0, so sensors are served as after a 3D pick.
    m_visitor.hitDistanceSq = 1.0f;
    m_visitor.hitPoint = {m_visitor2D.hitPoint2D.x, m_visitor2D.hitPoint2D.y, 0};
    m_visitor.hitNormal = {0, 0, 1};
    m_visitor.hitMatrix = RayIntersectionVisitor2D::Spread(m_visitor2D.hitMatrix2D);
    m_visitor.sensorGroupMatrix = RayIntersectionVisitor2D::Spread(m_visitor2D.sensorGroupMatrix2D);
}

void RayIntersector::_SetPointerScene(SceneBase* scene) {
    if (!m_registry || !scene)
        return;
    m_registry->pointerScene = scene;
    // The navigable scene is updated separately, so it keeps the last 3D scene while the pointer
    // is over a flat one.
    if (scene->IsNavigable())
        m_registry->pointerNavigableScene = scene;
}

// Looks at the direct children of the root and returns the scene of the first LayerSet, seeing
// through proto instances. The scene must not be null; one whose owner is no RootNode gives null.
SceneBase* RayIntersector::_LayerSetScene(SceneBase* scene) {
    auto* root = dynamic_cast<RootNode*>(scene->GetOwnerNode());
    if (!root)
        return nullptr;
    for (const SPtr<NodeBase>& child : root->GetChildren().GetNodes()) {
        NodeBase* node = child ? ResolveProtoInstance(child.Get()) : nullptr;
        if (node && node->GetNodeType() == NodeTypeLayerSet)
            return node->GetScene();
    }
    return nullptr;
}

// Clears the 3D record before the 2D pick, so a miss can't leave an earlier geometry behind.
bool RayIntersector::_PickFlatScene(SceneBase* scene, float x, float y, float aspect) {
    m_visitor.hitDistanceSq = -1;
    m_visitor.hitGeometry = nullptr;
    m_visitor2D.Pick(scene, x, y, aspect);
    if (!m_visitor2D.hit)
        return false;
    // A hit inside a 3D layer keeps the partner's record as it is, unless it went on into a texture.
    if (m_visitor2D.hitIn3DLayer && !m_visitor2D.hitInTexture)
        return true;
    _DressFlatHit();
    return true;
}

// Returns true when a sensor or link takes the pointer. With the button down, activeGroup tells a
// drag from a press: it is null until a press finds a sensor group and is cleared again on
// release.
bool RayIntersector::ProcessPointer(float x, float y, float aspect, bool buttonDown, bool moved) {
    m_visitor.pointingPick = true;
    SceneBase* scene = GetPointerScene();
    _SetPointerScene(_LayerSetSceneOr(scene));
    // A world where no pointing-device sensor was ever made costs no pick at all.
    auto* root = scene ? dynamic_cast<RootNode*>(scene->GetOwnerNode()) : nullptr;
    // The shortcut holds for navigable scenes alone. Flat scenes go on to the pick whatever their
    // root reports.
    if (root && !root->HasPointingSensors() && scene->IsNavigable())
        return false;
    if (buttonDown) {
        // The rest of a press that followed a link is the link's: no second activation, no navigation.
        if (m_anchorHeld)
            return true;
        return m_visitor.activeGroup ? _Drag(scene, x, y, aspect) : _Press(scene, x, y, aspect);
    }
    m_anchorHeld = false;
    // When a move and the release arrive together, the hover goes first, so the sensors learn
    // whether the pointer is still over them before they are released.
    if (moved)
        _Hover(scene, x, y, aspect);
    if (m_visitor.activeGroup)
        ReleasePointingSensors(nullptr);
    return false;
}

bool RayIntersector::_Press(SceneBase* scene, float x, float y, float aspect) {
    if (!_PickSceneWithPath(scene, x, y, aspect))
        return false;
    _SetPointerScene(m_visitor.scene);
    NodeBase* group = m_visitor.hitSensorGroup;
    if (m_visitor.overGroup && m_visitor.overGroup.Get() != group)
        _SendOut(*m_visitor.overGroup.Get());
    // Anchors are tried before the sensor group is looked at, so a press on a sensor inside an
    // Anchor both follows the link and starts the sensor.
    const bool onAnchor = _ActivateAnchors(m_visitor.hitPath);
    if (!group) {
        m_anchorHeld = onAnchor;
        return onAnchor;
    }
    // Must come before the loop, since the sensors below are handed hitPoint in the coordinates of
    // their group.
    m_visitor.HitPointToSensorSpace();
    m_visitor.activeGroup = group;
    for (const SPtr<NodeBase>& sensor : _SensorsOf(group)) {
        const int type = sensor->GetNodeType();
        if (type == NodeTypeCylinderSensor) {
            // The bearing is the ray's direction turned into the axes of the sensor group. It is
            // set before Press so that it belongs to the press being started.
            Vec3<float> bearing = m_visitor.rayDirection;
            m_visitor.sensorGroupMatrix.TransformDirection(bearing);
            static_cast<CylinderSensor&>(*sensor).SetBearing(bearing);
        }
        if (IsDragSensorType(type)) {
            if (auto* drag = dynamic_cast<DragSensorBase*>(sensor.Get()))
                drag->Press(m_visitor.hitPoint);
        } else if (IsFlatDragSensorType(type)) {
            if (auto* drag = dynamic_cast<DragSensor2DBase*>(sensor.Get()))
                drag->Press(m_visitor.hitPoint);
        } else if (IsTouchSensorType(type)) {
            // A press can arrive without a hover before it. Recording the group here lets a later
            // move away send it the pointer-out event.
            m_visitor.overGroup = group;
            if (auto* touch = dynamic_cast<TouchSensorBase*>(sensor.Get()))
                touch->Press(m_visitor.hitPoint, m_visitor.hitNormal, m_visitor.hitTexCoord);
        }
    }
    return true;
}

// Lends the visitor a local path for one pick and puts the former pointer back before the local
// goes away. hitPath is emptied first, so after a miss no Anchor of an earlier pick is found in
// it.
bool RayIntersector::_PickSceneWithPath(SceneBase* scene, float x, float y, float aspect) {
    std::vector<NodeBase*> path;
    std::vector<NodeBase*>* const outerPath = m_visitor.pathList;
    m_visitor.pathList = &path;
    m_visitor.hitPath.clear();
    const bool hit = _PickScene(scene, x, y, aspect);
    m_visitor.pathList = outerPath;
    return hit;
}

// Searches from the end, where the innermost nodes are. For a path of Anchor A, Transform, Anchor
// B, Shape the result is B.
Anchor* RayIntersector::_InnermostAnchor(const std::vector<NodeBase*>& path) {
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        if (*it && (*it)->GetNodeType() == NodeTypeAnchor)
            return static_cast<Anchor*>(*it);
    return nullptr;
}

// Acts on a change of Anchor only, so moving within one link does not write the status text again.
// The remembered pointer is compared here and not followed.
void RayIntersector::_HoverAnchor(bool hit) {
    const Anchor* anchor = hit ? _InnermostAnchor(m_visitor.hitPath) : nullptr;
    if (anchor == m_anchorUnderPointer)
        return;
    m_anchorUnderPointer = anchor;
    _SetStatus(anchor ? anchor->description.GetValue() : std::string());
    if (m_registry)
        m_registry->sensorUnderPointer = anchor ? NodeTypeAnchor : -1;
}

bool RayIntersector::_ActivateAnchors(const std::vector<NodeBase*>& path) {
    // Held: following a link runs routes that may take the Anchors out of the graph.
    std::vector<SPtr<NodeBase>> anchors;
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        if (*it && (*it)->GetNodeType() == NodeTypeAnchor)
            anchors.emplace_back(*it);
    // The innermost link that leads somewhere wins, as nested hyperlinks do on a page.
    for (const SPtr<NodeBase>& anchor : anchors)
        if (static_cast<Anchor&>(*anchor).Activate())
            return true;
    // Anchors that lead nowhere still claim the press. The caller then holds it as a link press
    // when there is no sensor group.
    return !anchors.empty();
}

// Feeds the pressed group's sensors with the current ray, even when the pointer has left their
// geometry. Drag sensors need no new pick; touch sensors do, because they must know whether the
// pointer is still over them.
bool RayIntersector::_Drag(SceneBase* scene, float x, float y, float aspect) {
    SceneBase* pressScene = m_visitor.scene;
    if (!pressScene)
        return true;
    if (!pressScene->IsNavigable())
        return _DragFlat(scene, x, y, aspect);
    // The whole drag keeps the camera pose of the press: the ray goes through the press's matrices.
    m_visitor.SetUpRay(pressScene, x, y, aspect);
    Vec3<float> origin = m_visitor.rayOrigin, direction = m_visitor.rayDirection;
    const SPtr<NodeBase> active = m_visitor.activeGroup;
    // A copy, because the pick made for a touch sensor below writes its own matrix into the
    // visitor.
    const Matrix4<float> groupMatrix = m_visitor.sensorGroupMatrix;
    groupMatrix.TransformPoint(origin);
    groupMatrix.TransformDirection(direction);
    const std::vector<SPtr<NodeBase>> sensors = _SensorsOf(active.Get());
    for (const SPtr<NodeBase>& sensor : sensors) {
        const int type = sensor->GetNodeType();
        if (IsDragSensorType(type)) {
            // The ray is passed as two points one direction step apart, both in the coordinates of
            // the sensor group.
            if (auto* drag = dynamic_cast<DragSensorBase*>(sensor.Get()))
                drag->Drag(origin, origin + direction);
            continue;
        }
        if (IsFlatDragSensorType(type)) {
            if (auto* drag = dynamic_cast<DragSensor2DBase*>(sensor.Get()))
                drag->Drag(origin, origin + direction);
            continue;
        }
        auto* touch = IsTouchSensorType(type) ? dynamic_cast<TouchSensorBase*>(sensor.Get()) : nullptr;
        if (!touch)
            continue;
        // Counts as over the sensor only if the pick finds the pressed group again in the scene of
        // the press. Another group in front makes it a pointer-out.
        const bool hit = _PickScene(scene, x, y, aspect) && m_visitor.hitSensorGroup == active.Get() &&
                         m_visitor.scene == pressScene;
        if (hit) {
            m_visitor.HitPointToSensorSpace();
            touch->Move(m_visitor.hitPoint, m_visitor.hitNormal, m_visitor.hitTexCoord);
        } else {
            touch->PointerOut();
        }
        // Puts the state of the press back, so the remaining sensors and the next drag measure
        // against the press and not against this pick.
        m_visitor.activeGroup = active;
        m_visitor.sensorGroupMatrix = groupMatrix;
        m_visitor.scene = pressScene;
        // A lone touch sensor gives up the pointer once it is left. With a second sensor in the
        // group, such as a PlaneSensor, the drag stays taken and the result is true.
        if (!hit && sensors.size() == 1)
            return false;
    }
    return true;
}

bool RayIntersector::_DragFlat(SceneBase* scene, float x, float y, float aspect) {
    // The pointer is carried into the press layer even when it has left it, then into the sensor group.
    Vec2<float> point(x, y / aspect);
    // The order matters: first from the scene to the pressed layer, then from the layer to the
    // sensor group. The start is in the units of the flat scene, so with aspect 2 a pointer at y =
    // 1 enters as 0.5.
    point *= m_visitor2D.sceneToHitLayer;
    point *= m_visitor2D.sensorGroupMatrix2D;
    // The 2D drag sensors take two points like the 3D ones, so the flat point becomes a line along
    // z that crosses the plane z = 0 at that point.
    const Vec3<float> start(point.x, point.y, 1.0f), end(point.x, point.y, -1.0f);
    const SPtr<NodeBase> active = m_visitor.activeGroup;
    SceneBase* const pressScene = m_visitor.scene;
    for (const SPtr<NodeBase>& sensor : _SensorsOf(active.Get())) {
        const int type = sensor->GetNodeType();
        if (IsFlatDragSensorType(type)) {
            if (auto* drag = dynamic_cast<DragSensor2DBase*>(sensor.Get()))
                drag->Drag(start, end);
            continue;
        }
        auto* touch = IsTouchSensorType(type) ? dynamic_cast<TouchSensorBase*>(sensor.Get()) : nullptr;
        if (!touch)
            continue;
        // Touch sensors pick again: the pointer may have left their group. The press's mapping serves
        // the drags that follow and is kept.
        const RayIntersectionVisitor2D::PressMapping mapping = m_visitor2D.GetPressMapping();
        // Saved next to the 2D mapping because _DressFlatHit replaces this matrix on a flat hit.
        const Matrix4<float> groupMatrix = m_visitor.sensorGroupMatrix;
        const bool hit = _PickScene(scene, x, y, aspect) && m_visitor.hitSensorGroup == active.Get() &&
                         m_visitor.scene == pressScene;
        if (hit) {
            m_visitor.HitPointToSensorSpace();
            touch->Move(Vec3<float>(m_visitor.hitPoint.x, m_visitor.hitPoint.y, 0), Vec3<float>(0, 0, 1),
                        m_visitor.hitTexCoord);
            // Kept in step with the touch events, so the next hover knows whether this group still
            // has to be told that the pointer left.
            m_visitor.overGroup = active;
        } else {
            touch->PointerOut();
            m_visitor.overGroup = nullptr;
        }
        m_visitor2D.SetPressMapping(mapping);
        m_visitor.sensorGroupMatrix = groupMatrix;
        m_visitor.activeGroup = active;
        m_visitor.scene = pressScene;
    }
    return true;
}

// Handles a move with the button up. A sensor group under the pointer takes precedence; without
// one, the group left behind is told, and then an Anchor may show its description.
void RayIntersector::_Hover(SceneBase* scene, float x, float y, float aspect) {
    const bool hit = _PickSceneWithPath(scene, x, y, aspect);
    if (hit)
        _SetPointerScene(m_visitor.scene);
    NodeBase* group = hit ? m_visitor.hitSensorGroup : nullptr;
    if (group) {
        // The group's sensors speak for the pointer; an Anchor above them is followed on a press only.
        if (m_anchorUnderPointer) {
            m_anchorUnderPointer = nullptr;
            _SetStatus("");
        }
        if (m_visitor.overGroup && m_visitor.overGroup.Get() != group)
            _SendOut(*m_visitor.overGroup.Get());
        m_visitor.overGroup = group;
        const std::vector<SPtr<NodeBase>> sensors = _SensorsOf(group);
        // The cursor type comes from the first sensor of the group, while the status text comes
        // from the last one with a description.
        if (m_registry)
            m_registry->sensorUnderPointer = sensors.empty() ? -1 : sensors.front()->GetNodeType();
        bool converted = false;
        for (const SPtr<NodeBase>& sensor : sensors) {
            const int type = sensor->GetNodeType();
            if (IsDragSensorType(type)) {
                if (auto* drag = dynamic_cast<DragSensorBase*>(sensor.Get())) {
                    drag->Over();
                    if (const std::string text = drag->GetDescription(); !text.empty())
                        _SetStatus(text);
                }
            } else if (IsTouchSensorType(type)) {
                auto* touch = dynamic_cast<TouchSensorBase*>(sensor.Get());
                if (!touch)
                    continue;
                // The conversion changes the hit record in place, so it may run once per pick.
                // With a group shifted by 2, x = 5 becomes 3; a second touch sensor converting
                // again would get 1.
                if (!converted) {
                    m_visitor.HitPointToSensorSpace();
                    converted = true;
                }
                touch->Over(m_visitor.hitPoint, m_visitor.hitNormal, m_visitor.hitTexCoord);
                if (const std::string& text = touch->GetDescriptionField().GetValue(); !text.empty())
                    _SetStatus(text);
            }
        }
        return;
    }
    if (!m_visitor.overGroup) {
        _HoverAnchor(hit);
        return;
    }
    // The status text was the description of one of the group's sensors.
    const bool hadSensors = !_SensorsOf(m_visitor.overGroup.Get()).empty();
    _SendOut(*m_visitor.overGroup.Get());
    if (hadSensors)
        _SetStatus("");
    m_visitor.overGroup = nullptr;
    // Reset before _HoverAnchor, which may write the Anchor type here. The other way round, the
    // reset would wipe it out.
    if (m_registry)
        m_registry->sensorUnderPointer = -1;
    _HoverAnchor(hit);
}

// Sends the events only. overGroup stays as it is, and the caller decides what it becomes.
void RayIntersector::_SendOut(NodeBase& group) {
    for (const SPtr<NodeBase>& sensor : _SensorsOf(&group)) {
        const int type = sensor->GetNodeType();
        if (IsDragSensorType(type)) {
            if (auto* drag = dynamic_cast<DragSensorBase*>(sensor.Get()))
                drag->Out();
        } else if (IsTouchSensorType(type)) {
            if (auto* touch = dynamic_cast<TouchSensorBase*>(sensor.Get()))
                touch->PointerOut();
        }
    }
}

// Ends a press and does nothing without an active group. The local reference keeps the group alive
// while release events run, and activeGroup is cleared after them. overGroup is left for the next
// hover to settle.
void RayIntersector::ReleasePointingSensors(NodeBase*) {
    m_anchorHeld = false;
    const SPtr<NodeBase> active = m_visitor.activeGroup;
    if (!active)
        return;
    for (const SPtr<NodeBase>& sensor : _SensorsOf(active.Get())) {
        if (auto* drag = dynamic_cast<DragSensorBase*>(sensor.Get()))
            drag->ReleasePointer();
        else if (auto* flat = dynamic_cast<DragSensor2DBase*>(sensor.Get()))
            flat->ReleasePointer();
        else if (auto* touch = dynamic_cast<TouchSensorBase*>(sensor.Get()))
            touch->ReleasePointer();
    }
    m_visitor.activeGroup = nullptr;
}

// Forgets the press and hover state without sending any event, in contrast to
// ReleasePointingSensors. Sensors that were active are not told.
void RayIntersector::ResetPickState() {
    m_visitor.currentSensorGroup = m_visitor.hitSensorGroup = m_visitor.hitGeometry = nullptr;
    m_visitor.activeGroup = nullptr;
    m_visitor.overGroup = nullptr;
    m_anchorHeld = false;
    m_anchorUnderPointer = nullptr;
}

// Offers the files to each DropSensor of the group that was hit. Other sensors in that group are
// passed over and do not make the drop count as taken.
bool RayIntersector::ProcessDrop(float x, float y, float aspect, const std::vector<std::string>& files) {
    m_visitor.pointingPick = true;
    if (!_PickScene(GetPointerScene(), x, y, aspect) || !m_visitor.hitSensorGroup)
        return false;
    m_visitor.HitPointToSensorSpace();
    // The drop counts as taken only when a DropSensor got it; otherwise the window may open the file.
    bool taken = false;
    for (const SPtr<NodeBase>& sensor : _SensorsOf(m_visitor.hitSensorGroup)) {
        if (sensor->GetNodeType() != NodeTypeDropSensor)
            continue;
        static_cast<DropSensor&>(*sensor).Drop(m_visitor.hitPoint, m_visitor.hitNormal, m_visitor.hitTexCoord,
                                               files);
        taken = true;
    }
    return taken;
}

// Picks for inspection and sends no sensor events. The point is in the coordinates of the hit
// geometry, and the inverse of transform leads back out of them. On a miss the outputs keep their
// former values.
NodeBase* RayIntersector::PickObject(float x, float y, float aspect, Vec3<float>& hitPoint, Vec3<float>& normal,
                                     Vec2<float>& texCoord, Matrix4<float>& transform) {
    m_visitor.pointingPick = false;
    if (!_PickScene(GetPointerScene(), x, y, aspect))
        return nullptr;
    hitPoint = m_visitor.hitPoint;
    normal = m_visitor.hitNormal;
    texCoord = m_visitor.hitTexCoord;
    transform = m_visitor.hitMatrix;
    return m_visitor.hitGeometry;
}

bool RayIntersector::Pick(float x, float y, float aspect, PickHit&) {
    Vec3<float> point, normal;
    Vec2<float> texCoord;
    Matrix4<float> transform;
    return PickObject(x, y, aspect, point, normal, texCoord, transform) != nullptr;
}

// Casts a world ray through the pointer scene, with the hit returned in world coordinates. A zero
// direction is refused because it can't be normalized.
NodeBase* RayIntersector::CastRay(const Vec3<float>& origin, const Vec3<float>& direction, Vec3<float>& hitPoint) {
    SceneBase* scene = GetPointerScene();
    NodeBase* owner = scene ? scene->GetOwnerNode() : nullptr;
    if (!owner || direction.Length() == 0.0f)
        return nullptr;
    RayIntersectionVisitor& v = m_visitor;
    v.matrix.MakeIdentity();
    // The ray starts at zero in a space of its own, and the matrix moves that space to the origin
    // in the world.
    v.matrix.AppendTranslation(origin.x, origin.y, origin.z);
    v.rayDirection = direction;
    v.rayDirection.Normalize();
    v.rayOrigin = {0, 0, 0};
    v.hitDistanceSq = -1;
    v.currentSensorGroup = v.hitSensorGroup = v.hitGeometry = nullptr;
    v.pointingPick = false;
    owner->UpdateBounds();
    v.Walk(*owner);
    if (!(v.hitDistanceSq > 0.0f))
        return nullptr;
    Matrix4<float> back = v.hitMatrix;
    back.Invert();
    hitPoint = v.hitPoint;
    // The inverse matrix gives the hit relative to the ray's start, and the origin is added after
    // that. From (0, 0, 5), a relative hit of (0, 0, -3) is (0, 0, 2) in the world.
    back.TransformPoint(hitPoint);
    hitPoint += origin;
    return v.hitGeometry;
}

// Casts from the avatar's eye, with the direction read in camera axes or, with worldAxes, in world
// axes. The point, normal and matrix come back as the visitor has them, in the coordinates of the
// hit geometry. Null for an avatar of another class, a scene that isn't navigable or a zero
// direction.
NodeBase* RayIntersector::CastFromEye(const AvatarBase& base, const Vec3<float>& direction, bool worldAxes,
                                      Vec3<float>& hitPoint, Vec3<float>& normal, Vec2<float>& texCoord,
                                      Matrix4<float>& transform, std::vector<NodeBase*>* path) {
    const auto* avatar = dynamic_cast<const Avatar*>(&base);
    SceneBase* scene = avatar ? avatar->GetScene() : nullptr;
    NodeBase* owner = scene ? scene->GetOwnerNode() : nullptr;
    if (!owner || !scene->IsNavigable() || direction.Length() == 0.0f)
        return nullptr;
    RayIntersectionVisitor& v = m_visitor;
    v.pathList = path;
    v.matrix.MakeIdentity();
    v.rayDirection = direction;
    v.rayDirection.Normalize();
    v.rayOrigin = {0, 0, 0};
    v.hitDistanceSq = -1;
    v.currentSensorGroup = v.hitSensorGroup = v.hitGeometry = nullptr;
    v.pointingPick = false;
    v.SetCameraMatrix(avatar, scene->GetBoundViewpoint());
    if (worldAxes) {
        // Only the eye's place: the direction is taken in world axes.
        const Vec3<float> eye(v.matrix.e[12], v.matrix.e[13], v.matrix.e[14]);
        v.matrix.MakeIdentity();
        v.matrix.AppendTranslation(eye.x, eye.y, eye.z);
    }
    owner->UpdateBounds();
    v.Walk(*owner);
    // The path belongs to the caller, so the shared visitor must not keep pointing at it after the
    // walk.
    v.pathList = nullptr;
    if (!(v.hitDistanceSq > 0.0f)) {
        v.hitPath.clear();
        return nullptr;
    }
    if (path)
        *path = std::move(v.hitPath);
    // A moved-from vector has no specified content, so it is cleared to leave the visitor a known
    // empty path.
    v.hitPath.clear();
    hitPoint = v.hitPoint;
    normal = v.hitNormal;
    texCoord = v.hitTexCoord;
    transform = v.hitMatrix;
    return v.hitGeometry;
}

bool RayIntersector::CastAvatarRay(const AvatarBase& base, const Vec3<float>& direction, bool worldAxes,
                                   Vec3<float>& hitVector) {
    Vec3<float> point, normal;
    Vec2<float> texCoord;
    Matrix4<float> transform;
    if (!CastFromEye(base, direction, worldAxes, point, normal, texCoord, transform, nullptr))
        return false;
    // The hit relative to the eye, in camera axes or world axes, then in the frame of the avatar's offsets.
    transform.Invert();
    transform.TransformPoint(point);
    // The cast is sound because CastFromEye succeeds only when the same object passed its
    // dynamic_cast to Avatar.
    const auto& avatar = static_cast<const Avatar&>(base);
    if (worldAxes) {
        // The vector is in world axes here, so the inverse of the viewpoint's axes turns it into
        // the viewpoint's own frame. In the other branch it is in camera axes and needs the
        // avatar's orientation applied.
        Matrix4<float> axes = ViewpointAxes(avatar.GetScene());
        axes.Invert();
        axes.TransformDirection(point);
    } else {
        Matrix4<float> turn;
        turn.RotateQuaternion(avatar.GetOrientation());
        turn.TransformDirection(point);
    }
    hitVector = point;
    return true;
}

// Finds the nearest surface under node between two points and returns the hit and its normal in
// the space that from and to are given in. A segment without length or a null node is a miss, and
// the outputs are written only on success.
bool RayIntersector::IntersectSegment(const Vec3<float>& from, const Vec3<float>& to, NodeBase* node,
                                      Vec3<float>& hitPoint, Vec3<float>& normal) {
    const Vec3<float> span = to - from;
    const float lengthSq = span.Dot(span);
    if (!node || !(lengthSq > 0.0f))
        return false;
    RayIntersectionVisitor& v = m_visitor;
    v.matrix.MakeIdentity();
    v.matrix.AppendTranslation(from.x, from.y, from.z);
    v.rayDirection = span;
    v.rayDirection.Normalize();
    v.rayOrigin = {0, 0, 0};
    // Only surfaces strictly nearer than `to` count.
    v.hitDistanceSq = lengthSq;
    v.currentSensorGroup = v.hitSensorGroup = v.hitGeometry = nullptr;
    v.pointingPick = false;
    v.collisionMode = true;
    v.bothSides = true;
    node->UpdateBounds();
    v.Walk(*node);
    v.bothSides = false;
    // The squared length went in as the limit, so an unchanged value means nothing was nearer.
    // From (0, 0, 0) to (0, 0, 10) the limit is 100; a wall at z = 4 lowers it to 16, while one
    // exactly at the end leaves 100 and does not count.
    if (!(v.hitDistanceSq < lengthSq) || !v.hitGeometry)
        return false;
    v.hitMatrix.Invert();
    Vec3<float> point = v.hitPoint;
    v.hitMatrix.TransformPoint(point);
    point += from;
    // A point behind the start has a negative projection on the segment and is dropped.
    if ((point - from).Dot(span) < 0.0f)
        return false;
    hitPoint = point;
    normal = v.hitNormal;
    v.hitMatrix.TransformDirection(normal);
    return true;
}

// Registers a factory and not an instance: an intersector is built when the registry calls it, and
// is tied to the registry passed in.
void RegisterRayIntersector(Registry& registry) {
    registry.RegisterModule(kModuleRayIntersector, [](Registry* r) -> ModuleBase* { return new RayIntersector(r); });
}

} // namespace core::picking
