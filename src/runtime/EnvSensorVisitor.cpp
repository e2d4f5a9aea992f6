/*
 * Finds, once per Update, which environmental sensors the viewer is inside of or can see and which
 * target objects lie in a transform sensor's box, and sends the enter, change and exit events.
 * _VisitLayers starts a walk for an avatar's scene, _Visit picks the handling by node type, and
 * placement nodes change m_matrix and m_rotation for their children and then put them back.
 * Evaluated nodes land in m_seen; when the walk is over, Update compares that list with m_active,
 * kept from the previous update, to end what was left. The evaluators rely on m_scene and the
 * carried transform, so they belong inside a walk.
 */
#include "runtime/EnvSensorVisitor.h"

#include "core/abstract/EnvironmentalSensorBase.h"
#include "core/abstract/Group2DBase.h"
#include "core/abstract/Group3DBase.h"
#include "core/abstract/ViewpointBase.h"
#include "core/fields/SF.h"
#include "core/module/BrowserContext.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneBase.h"
#include "core/abstract/NavigationInfoBase.h"
#include "nodes/structure/AvatarNode.h"
#include "nodes/structure/CADPart.h"
#include "nodes/structure/CalcUpVisitor.h"
#include "nodes/structure/Inline.h"
#include "nodes/structure/LOD.h"
#include "nodes/structure/LayoutLayer.h"
#include "nodes/structure/Layer.h"
#include "nodes/structure/LayerSet.h"
#include "nodes/structure/Switch.h"
#include "nodes/geo/GeoLOD.h"
#include "nodes/geo/GeoLocation.h"
#include "nodes/geo/GeoTransform.h"
#include "nodes/interaction/TransformSensor.h"
#include "nodes/structure/SceneWalkChildren.h"
#include "nodes/structure/Transform.h"
#include "nodes/structure/ViewpointGroup.h"
#include "runtime/Avatar.h"
#include "runtime/BoundViewpoint.h"
#include "runtime/LocalTransform.h"
#include "runtime/SceneManager.h"
#include "services/Registry.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace core {

namespace {

// A scene graph deeper than this is a cycle the walk must not follow.
constexpr int kMaxSensorWalkDepth = 512;

// Gives null when the node has no output of that name or the field holds another value type, since
// the dynamic_cast then fails. SendValue and SendIfDifferent accept null, so callers may pass the
// result straight on.
template <class T> SF<T>* SensorField(NodeBase& node, std::string_view name) {
    const uint16_t index = node.GetOutputFieldIndex(name);
    return index == kNoFieldIndex ? nullptr : dynamic_cast<SF<T>*>(node.GetField(index));
}

// Gives null in the same cases as SensorField, but looks the name up with GetFieldIndex.
// _EvaluateProximity reads alwaysOutput this way and takes null as not set.
template <class T> SF<T>* SensorInput(NodeBase& node, std::string_view name) {
    const uint16_t index = node.GetFieldIndex(name);
    return index == kNoFieldIndex ? nullptr : dynamic_cast<SF<T>*>(node.GetField(index));
}

// The value is stored before SendEvent, and the event goes out even if the value is unchanged.
// Entering needs that: the first position is reported although it may equal the last one of the
// previous visit.
template <class T> void SendValue(SF<T>* field, const T& value) {
    if (!field)
        return;
    field->GetValue() = value;
    field->SendEvent();
}

// Used while a sensor stays active, so a viewer standing still causes no events. The comparison
// has no tolerance: the smallest change is sent.
template <class T> void SendIfDifferent(SF<T>* field, const T& value) {
    if (field && !(field->GetValue() == value))
        SendValue(field, value);
}

bool HasRoutes(const NodeField* field) {
    return field && field->HasRoutes();
}

double EventTimeOf(const NodeBase& node) {
    BrowserContext* browser = node.GetBrowserContext();
    return browser ? browser->GetEventTime() : 0.0;
}

// An angle of 0 returns the default quaternion without reading the axis, so the axis need not be
// usable when there is no turn.
Quaternion<float> SensorTurn(const Rotation4<float>& r, float angle) {
    Quaternion<float> q;
    if (angle != 0.0f)
        q.FromAxisAngle(r.x, r.y, r.z, angle);
    return q;
}

// The comparison is strict: with center.x 1 and size.x 4 the inside lies between -1 and 3, and a
// point at exactly 3 is outside. A size of 0 along one axis makes the whole box empty.
bool InsideBox(const Vec3<float>& p, const Vec3<float>& center, const Vec3<float>& size) {
    return std::fabs(p.x - center.x) < 0.5f * size.x && std::fabs(p.y - center.y) < 0.5f * size.y &&
           std::fabs(p.z - center.z) < 0.5f * size.z;
}

Avatar* AvatarOf(SceneBase* scene) {
    return scene ? dynamic_cast<Avatar*>(scene->GetAvatar()) : nullptr;
}

// Null means the node has no child list known here, and _VisitChildren then does nothing. A
// grouping class outside these bases needs a branch here as well as a case in _Visit.
const MFGenericNode* ChildrenOf(NodeBase& node) {
    if (auto* group = dynamic_cast<Group3DBase*>(&node))
        return &group->GetChildrenField();
    if (auto* group = dynamic_cast<Group2DBase*>(&node))
        return &group->GetChildrenField();
    if (auto* root = dynamic_cast<RootNode*>(&node))
        return &root->GetChildren();
    if (auto* layer = dynamic_cast<Layer*>(&node))
        return &layer->GetChildrenField();
    if (auto* layer = dynamic_cast<LayoutLayer*>(&node))
        return &layer->GetChildrenField();
    return nullptr;
}

} // namespace

EnvSensorVisitor::EnvSensorVisitor(SceneManager* scenes) : m_scenes(scenes) {}

EnvSensorVisitor::~EnvSensorVisitor() = default;

void EnvSensorVisitor::ClearActiveList() {
    // Moved out first: a released node's destructor may reach back into the scene manager.
    std::vector<SPtr<NodeBase>> released;
    released.swap(m_active);
}

void EnvSensorVisitor::ReleaseNodesOf(RootContext* context) {
    std::vector<SPtr<NodeBase>> released;
    auto made = [&](const SPtr<NodeBase>& node) { return node->GetRootContext(false) == context; };
    // The nodes are copied to released before they are erased, so a last reference held here drops
    // only on return, when both lists are already consistent. A sensor that was active gets no
    // exit event.
    for (std::vector<SPtr<NodeBase>>* list : {&m_active, &m_seen}) {
        for (SPtr<NodeBase>& node : *list)
            if (made(node))
                released.push_back(node);
        list->erase(std::remove_if(list->begin(), list->end(), made), list->end());
    }
}

bool EnvSensorVisitor::Update(RootContext& root) {
    m_changed = false;
    // The walk fills m_seen and m_marks while m_active still holds what the previous update found
    // inside. Both loops below compare the two, so m_active must stay as it is until they run.
    _VisitLayers(root);

    // Reached last update but not this one: the sensor left (disabled, unchosen, removed).
    for (auto it = m_active.rbegin(); it != m_active.rend(); ++it) {
        NodeBase& node = **it;
        if (std::find(m_seen.begin(), m_seen.end(), *it) != m_seen.end())
            continue;
        // A group gets no exit events here; clearing userInside is how it leaves. The two frame
        // flags must go back to false, or the next walk would not list the group again.
        if (auto* group = dynamic_cast<ViewpointGroup*>(&node)) {
            if (!group->insideThisFrame)
                group->userInside = false;
            group->visitedThisFrame = group->insideThisFrame = false;
            continue;
        }
        // A transform sensor no longer evaluated (disabled, no size or target, not visited) is ended here
        // and forgets its mark, so it starts anew when it is evaluated again.
        if (auto* transformSensor = dynamic_cast<TransformSensor*>(&node))
            transformSensor->insideMark = false;
        // The field itself is asked, so a sensor that has already gone inactive does not get a
        // second exit event.
        if (SF<bool>* active = SensorField<bool>(node, "isActive"); active && active->GetValue()) {
            _Deactivate(node);
            m_changed = true;
        }
    }
    m_active.clear();

    // Sorts the nodes evaluated in this update: those inside are kept in m_active for the next
    // one, the others are ended. A proximity sensor the viewer has just walked out of is listed
    // with inside false and isActive still true, so it gets its exit events here and not in the
    // loop above.
    for (auto it = m_seen.rbegin(); it != m_seen.rend(); ++it) {
        NodeBase& node = **it;
        m_changed = true;
        if (auto* group = dynamic_cast<ViewpointGroup*>(&node)) {
            if (group->insideThisFrame)
                m_active.push_back(*it);
            else
                group->userInside = false;
            group->visitedThisFrame = group->insideThisFrame = false;
            continue;
        }
        if (auto* transformSensor = dynamic_cast<TransformSensor*>(&node)) {
            // Its walk already ended it when its target was found outside.
            if (transformSensor->insideMark)
                m_active.push_back(*it);
            continue;
        }
        // Decided after the walk because a sensor used in several places is listed once but
        // evaluated at each of them. Being inside at one place keeps it active, whatever the other
        // places gave.
        if (m_marks[&node].inside) {
            m_active.push_back(*it);
        } else if (SF<bool>* active = SensorField<bool>(node, "isActive"); active && active->GetValue()) {
            _Deactivate(node);
        }
    }
    m_seen.clear();
    // The marks are keyed by plain pointers that hold nothing, so they are dropped together with
    // the references in m_seen and start empty in the next update.
    m_marks.clear();
    return m_changed;
}

// Runs a separate walk for each avatar's scene that has an owner node not cut off from the roots,
// then does the same for the child contexts. m_scene tells _StartLayer which scene the walk is
// for.
void EnvSensorVisitor::_VisitLayers(RootContext& context) {
    const std::vector<AvatarBase*> avatars = context.GetAvatars();
    for (AvatarBase* base : avatars) {
        auto* avatar = dynamic_cast<Avatar*>(base);
        SceneBase* scene = avatar ? avatar->GetScene() : nullptr;
        NodeBase* owner = scene ? scene->GetOwnerNode() : nullptr;
        if (!owner || IsHidden(*owner))
            continue;
        m_scene = scene;
        m_depth = 0;
        _Visit(*owner);
    }
    const std::vector<RootContext*> children = context.GetChildContexts();
    for (RootContext* child : children)
        _VisitLayers(*child);
    m_scene = nullptr;
}

// Climbs through the parent fields, and one path to a RootNode is enough. A node that is an
// unchosen child of a Switch but also a child of a Group under the root is not hidden: the Switch
// is passed over and the Group followed.
bool EnvSensorVisitor::IsHidden(const NodeBase& node) {
    for (NodeField* field : node.GetParentFields()) {
        NodeBase* owner = field->GetOwnerNode();
        if (!owner)
            continue;
        if (dynamic_cast<RootNode*>(owner))
            return false;
        const int type = owner->GetNodeType();
        // A script that refers to a node does not place it in the scene, so such a parent does not
        // count.
        if (type == NodeTypeScript)
            continue;
        if (type == NodeTypeSwitch && static_cast<Switch*>(owner)->GetChosenChild() != &node)
            continue;
        if (type == NodeTypeProto && !NodeBase::IsCountingParentField(field))
            continue;
        if (!IsHidden(*owner))
            return false;
    }
    // Reached when no parent gave a path to a root. A root node without an outer context is a top
    // of its own and visible; one with an outer context depends on the parents just tried.
    if (const auto* root = dynamic_cast<const RootNode*>(&node))
        return root->GetOuterContext() != nullptr;
    return true;
}

void EnvSensorVisitor::_Visit(NodeBase& start) {
    NodeBase* resolved = ResolveProtoInstance(&start);
    if (!resolved || ++m_depth > kMaxSensorWalkDepth) {
        --m_depth;
        return;
    }
    NodeBase& node = *resolved;
    switch (node.GetNodeType()) {
    case NodeTypeGroup:
    case NodeTypePickableGroup:
    case NodeTypeOrderedGroup:
    case NodeTypeRenderGroup:
    case NodeTypeCollision:
    case NodeTypeCADLayer:
    case NodeTypeCADAssembly:
    case NodeTypeAnchor:
    case NodeTypeTransform2D:
    case NodeTypeForm:
    case NodeTypeLayer2D:
        _VisitChildren(node, true);
        break;
    case NodeTypeTransform:
    case NodeTypeCADPart:
        _ApplyTransform(node);
        break;
    case NodeTypeGeoTransform:
    case NodeTypeGeoLocation:
        _ApplyGeoPlacement(node);
        break;
    case NodeTypeGeoLOD: {
        std::vector<NodeBase*> shown;
        SceneWalkChildren::Collect(node, SceneWalkChildren::Walk::Collide, shown);
        // Held while walked: a sensor's event never reaches a route before the walk ends.
        std::vector<SPtr<NodeBase>> held(shown.begin(), shown.end());
        for (const SPtr<NodeBase>& child : held)
            if (child->HasFlag(NodeBase::FlagEnvSensor))
                _Visit(*child);
        break;
    }
    case NodeTypeSwitch:
        if (NodeBase* chosen = static_cast<Switch&>(node).GetChosenChild(); chosen && chosen->HasFlag(NodeBase::FlagEnvSensor))
            _Visit(*chosen);
        break;
    case NodeTypeLOD: {
        auto& lod = static_cast<LOD&>(node);
        const int32_t level = lod.GetLevel();
        // A level below zero or past the last child enters nothing: with two children, levels 0
        // and 1 are walked and level 2 is not.
        if (level >= 0 && static_cast<uint64_t>(level) < lod.GetChildrenField().GetCount())
            if (NodeBase* child = lod.GetChildrenField().GetNode(static_cast<uint64_t>(level)))
                _Visit(*child);
        break;
    }
    case NodeTypeLayerSet:
        for (const SPtr<NodeBase>& layer : static_cast<LayerSet&>(node).GetLayersField().GetNodes())
            if (layer && layer->HasFlag(NodeBase::FlagEnvSensor))
                _Visit(*layer);
        break;
    case NodeTypeInline: {
        auto& embedded = static_cast<Inline&>(node);
        if (embedded.GetLoad()) {
            // This is a copy of the list, so the content stays held for the whole loop.
            const std::vector<SPtr<NodeBase>> content = embedded.GetContent().GetNodes();
            for (const SPtr<NodeBase>& child : content)
                if (child)
                    _Visit(*child);
        }
        break;
    }
    case NodeTypeLayer:
    case NodeTypeLayoutLayer:
        _StartLayer(node, LayerKind::Layer);
        break;
    case NodeTypeLayer3D:
    case NodeTypeCompositeTexture3D:
        _StartLayer(node, LayerKind::Layer3D);
        break;
    case NodeTypeProximitySensor:
    case NodeTypeGeoProximitySensor:
        _EvaluateProximity(node);
        break;
    case NodeTypeVisibilitySensor:
        _EvaluateVisibility(node);
        break;
    case NodeTypeTransformSensor:
        _EvaluateTransformSensor(node);
        break;
    case NodeTypeViewpointGroup:
        _EvaluateViewpointGroup(node);
        break;
    // Roots are recognised by class. Other types without a case end the walk here, so sensors
    // below a new grouping type stay unevaluated until it is added to the switch.
    default:
        if (dynamic_cast<RootNode*>(&node))
            _StartLayer(node, LayerKind::Root);
        break;
    }
    --m_depth;
}

void EnvSensorVisitor::_VisitChildren(NodeBase& node, bool flagTest) {
    const MFGenericNode* children = ChildrenOf(node);
    if (!children)
        return;
    // Held while walked, though a sensor's event never reaches a route before the walk ends. Only the
    // children the walk enters are held: most of a big world has no sensor below it.
    std::vector<SPtr<NodeBase>> entered;
    for (const SPtr<NodeBase>& child : children->GetNodes())
        if (child && (!flagTest || child->HasFlag(NodeBase::FlagEnvSensor)))
            entered.push_back(child);
    for (const SPtr<NodeBase>& child : entered)
        _Visit(*child);
}

// Replaces the carried transform with the view of this owner's viewer, walks the children and
// restores the outer values. An owner of a scene other than m_scene is left alone, so a layer met
// during the world's walk is not evaluated with the wrong viewer; its own walk comes from
// _VisitLayers.
void EnvSensorVisitor::_StartLayer(NodeBase& owner, LayerKind kind) {
    SceneBase* scene = owner.GetScene();
    if (!scene || scene != m_scene)
        return;
    const Matrix4<float> savedMatrix = m_matrix;
    const Quaternion<float> savedRotation = m_rotation;
    m_matrix.MakeIdentity();
    m_rotation = Quaternion<float>();
    Avatar* avatar = AvatarOf(scene);
    // Without a scene manager the avatar is the viewer. With one, a root or Layer3D follows the
    // avatar during avatar navigation and otherwise takes the fixed camera, unless the kind
    // decides differently below.
    bool useAvatar = !m_scenes || m_scenes->IsAvatarNavigation();
    if (kind == LayerKind::Layer) {
        useAvatar = true;
    } else if (kind == LayerKind::Layer3D && avatar) {
        Registry* registry = avatar->GetRegistry();
        useAvatar = useAvatar || (registry && avatar->GetNavigationMode() == registry->GetNavigationTypeId("NONE"));
    }
    if (kind == LayerKind::Root && !scene->IsNavigable()) {
        // A scene nobody navigates is seen from its origin.
    } else if (useAvatar) {
        // The steps run from the camera outward: first the avatar's movement relative to the
        // viewpoint, then the viewpoint's own place in the world. In the other order the movement
        // would be applied along the wrong axes.
        if (avatar)
            _ViewFromAvatar(*avatar);
        _ApplyBoundViewpoint();
    } else if (m_scenes) {
        m_matrix.Translate(m_scenes->GetFixedCameraPosition());
        m_rotation = Quaternion<float>(m_scenes->GetFixedCameraOrientation());
        m_matrix.RotateQuaternion(m_rotation);
    }
    // A root whose bounds are current knows whether a sensor lies anywhere below it: a world without one is
    // not looked through child by child every frame.
    const bool boundsCurrent = !owner.HasFlag(NodeBase::kChangeFlags);
    if (kind != LayerKind::Root || !boundsCurrent || owner.HasFlag(NodeBase::FlagEnvSensor))
        _VisitChildren(owner, true);
    m_matrix = savedMatrix;
    m_rotation = savedRotation;
}

// Appends the inverse of the avatar's pose, beginning at the camera: camera offset and turn, head,
// body orientation, position. The offset and head parts apply only when the bound navigation info
// names an avatar body.
void EnvSensorVisitor::_ViewFromAvatar(Avatar& avatar) {
    // The camera sits at the body's camera offset; sensors the body carries see the viewer from there.
    NavigationInfoBase* info = avatar.GetScene() ? avatar.GetScene()->GetBoundNavigationInfo() : nullptr;
    if (auto* body = info ? dynamic_cast<AvatarNode*>(ResolveProtoInstance(info->GetAvatarField().GetNode()))
                          : nullptr) {
        const Rotation4<float> turn = body->GetCameraOrientationField().GetValue();
        const Vec3<float> offset = body->GetCameraOffsetField().GetValue();
        if (turn.angle != 0.0f)
            m_rotation = m_rotation * SensorTurn(turn, -turn.angle);
        m_matrix.Translate(-offset);
        if (turn.angle != 0.0f)
            m_matrix.Rotate(turn.x, turn.y, turn.z, -turn.angle);
        const Quaternion<float> head = ConjugateQuaternion(avatar.GetHeadOrientation());
        m_rotation = m_rotation * head;
        m_matrix.RotateQuaternion(head);
        // The bounds are updated before the flag is read, since the flag can be relied on only
        // when they are current.
        body->UpdateBounds();
        if (body->HasFlag(NodeBase::FlagEnvSensor))
            _VisitChildren(*body, true);
    }
    // The body's children had to be walked before this point: from here on the matrix no longer
    // starts from the body's own coordinates.
    const Quaternion<float> inverse = ConjugateQuaternion(avatar.GetOrientation());
    m_rotation = m_rotation * inverse;
    m_matrix.RotateQuaternion(inverse);
    m_matrix.Translate(-avatar.GetPosition());
}

void EnvSensorVisitor::_ApplyBoundViewpoint() {
    ViewpointBase* viewpoint = m_scene ? m_scene->GetBoundViewpoint() : nullptr;
    if (!viewpoint)
        return;
    // The four flags ask for the forward matrix, forward rotation, inverse matrix and inverse
    // rotation, in that order. Seeding the inverses with the view so far makes the climb continue
    // from the avatar's movement instead of discarding it.
    CalcUpVisitor up(false, false, true, true);
    up.inverseMatrix = m_matrix;
    up.inverseRotation = m_rotation;
    up.WalkFrom(*viewpoint);
    m_matrix = up.inverseMatrix;
    m_rotation = up.inverseRotation;
}

// The rotation is carried beside the matrix, so the orientation a sensor reports is built from
// turns alone and a scale in the matrix cannot distort it. Both must be restored, or the next
// sibling would inherit this node's placement.
void EnvSensorVisitor::_ApplyTransform(NodeBase& node) {
    const Matrix4<float> savedMatrix = m_matrix;
    const Quaternion<float> savedRotation = m_rotation;
    const Rotation4<float> r = AppendLocalTransform(node, m_matrix);
    if (r.angle != 0.0f)
        m_rotation = m_rotation * SensorTurn(r, r.angle);
    _VisitChildren(node, true);
    m_matrix = savedMatrix;
    m_rotation = savedRotation;
}

void EnvSensorVisitor::_ApplyGeoPlacement(NodeBase& node) {
    const Matrix4<float> savedMatrix = m_matrix;
    const Quaternion<float> savedRotation = m_rotation;
    if (node.GetNodeType() == NodeTypeGeoTransform) {
        auto& transform = static_cast<GeoTransform&>(node);
        m_matrix.MultLeft(transform.GetLocalMatrix());
        const Rotation4<float> r = transform.rotation.GetValue();
        if (r.angle != 0.0f)
            m_rotation = m_rotation * SensorTurn(r, r.angle);
    } else {
        auto& location = static_cast<GeoLocation&>(node);
        m_matrix.MultLeft(location.GetLocalMatrix());
        // The origin's rotation comes first and the node's own second; quaternion products depend
        // on the order, so the two must not be swapped.
        for (const Rotation4<float>& r : {location.GetOriginRotation(), location.GetRotation()})
            if (r.angle != 0.0f)
                m_rotation = m_rotation * SensorTurn(r, r.angle);
    }
    _VisitChildren(node, true);
    m_matrix = savedMatrix;
    m_rotation = savedRotation;
}

// The camera is the origin of camera coordinates, so carrying the origin back through the inverse
// gives the viewer in the node's coordinates. With the viewer at z 10 and the node moved to z 4,
// the matrix adds -6 to z and the result is z 6.
Vec3<float> EnvSensorVisitor::_ViewerPosition() const {
    Matrix4<float> inverse = m_matrix;
    inverse.Invert();
    Vec3<float> p;
    return inverse.TransformPoint(p);
}

// Puts the node into m_seen on its first evaluation in this update and returns the same marks on
// later ones. The reference stays valid while other nodes are added, as an unordered_map does not
// move its elements.
EnvSensorVisitor::Marks& EnvSensorVisitor::_List(NodeBase& node) {
    m_changed = true;
    Marks& marks = m_marks[&node];
    if (!marks.listed) {
        marks.listed = true;
        m_seen.emplace_back(&node);
    }
    return marks;
}

// Sends isActive before exitTime. Callers check that isActive is true first, because both events
// go out unconditionally.
void EnvSensorVisitor::_Deactivate(NodeBase& sensor) {
    SendValue(SensorField<bool>(sensor, "isActive"), false);
    SendValue(SensorField<double>(sensor, "exitTime"), EventTimeOf(sensor));
}

void EnvSensorVisitor::_EvaluateProximity(NodeBase& node) {
    auto* sensor = dynamic_cast<EnvironmentalSensorBase*>(&node);
    if (!sensor || !sensor->GetEnabled()->GetValue())
        return;
    Avatar* avatar = AvatarOf(m_scene);
    // Returning before _List leaves the sensor out of m_seen, so one that was active is ended by
    // Update while the viewer is carried to another viewpoint. A ProximitySensor with alwaysOutput
    // set keeps reporting on the way.
    if (avatar && avatar->IsTransitionRunning()) {
        SF<bool>* always = SensorInput<bool>(node, "alwaysOutput");
        if (node.GetNodeType() != NodeTypeProximitySensor || !always || !always->GetValue())
            return;
    }
    Marks& marks = _List(node);
    const Vec3<float> p = _ViewerPosition();
    // The geographic sensor's box is tested around the origin of the carried coordinates; its
    // center field is not used here.
    const Vec3<float> center =
        node.GetNodeType() == NodeTypeGeoProximitySensor ? Vec3<float>() : sensor->GetCenterField().GetValue();
    // When the sensor is used in several places, the first one that contains the viewer does the
    // reporting. Later ones stop here, so position_changed does not jump between places within one
    // update.
    if (!InsideBox(p, center, sensor->GetSizeField().GetValue()) || marks.inside)
        return;
    marks.inside = true;
    Rotation4<float> o;
    // m_rotation turns node coordinates into camera coordinates; negating the angle inverts it and
    // gives the viewer's orientation as the sensor sees it.
    m_rotation.ToRotation(o);
    o.angle = -o.angle;
    SF<bool>* active = SensorField<bool>(node, "isActive");
    SF<Vec3<float>>* position = SensorField<Vec3<float>>(node, "position_changed");
    SF<Rotation4<float>>* orientation = SensorField<Rotation4<float>>(node, "orientation_changed");
    const bool entered = active && !active->GetValue();
    if (entered) {
        SendValue(active, true);
        SendValue(&sensor->GetEnterTimeField(), EventTimeOf(node));
        SendValue(position, p);
        SendValue(orientation, o);
    } else {
        SendIfDifferent(position, p);
        SendIfDifferent(orientation, o);
    }
    SF<Vec3<float>>* centerOfRotation = SensorField<Vec3<float>>(node, "centerOfRotation_changed");
    // Worked out only when something is routed from it, since it needs climbs through the parents.
    if (HasRoutes(centerOfRotation)) {
        const Vec3<float> value = _CenterOfRotationFor(node);
        if (entered)
            SendValue(centerOfRotation, value);
        else
            SendIfDifferent(centerOfRotation, value);
    }
}

// Picks a point in world coordinates and converts it to the sensor's. A center set explicitly on
// the avatar wins, then the bound viewpoint's unless the automatic setting is on, then the scene's
// center; with none of them the origin remains.
Vec3<float> EnvSensorVisitor::_CenterOfRotationFor(NodeBase& sensor) {
    Avatar* avatar = AvatarOf(m_scene);
    Vec3<float> c;
    bool autoCenter = false;
    if (Registry* registry = avatar ? avatar->GetRegistry() : nullptr)
        registry->GetSetting("config/interface/autoCenterOfRotation", autoCenter);
    ViewpointBase* viewpoint = m_scene ? m_scene->GetBoundViewpoint() : nullptr;
    if (avatar && avatar->HasExplicitCenterOfRotation()) {
        c = avatar->GetExplicitCenterOfRotation();
    } else if (viewpoint && !autoCenter) {
        const BoundViewpoint bound(viewpoint);
        const Rotation4<float> r = bound.Orientation();
        Vec3<float> local = bound.CenterOfRotation() - bound.Position();
        Matrix4<float> turn;
        turn.SetRotation(Rotation4<float>(r.x, r.y, r.z, -r.angle));
        turn.TransformDirection(local);
        CalcUpVisitor up(true, false, false, false);
        up.WalkAbove(*viewpoint);
        c = up.forwardMatrix.TransformPoint(local);
    } else if (m_scene) {
        c = m_scene->GetCenter();
    }
    // The climb gives the sensor-to-world matrix, so its inverse is needed. For a sensor moved to
    // z 4, a world point at z 10 comes out at z 6.
    CalcUpVisitor up(true, false, false, false);
    up.WalkFrom(sensor);
    up.forwardMatrix.Invert();
    return up.forwardMatrix.TransformPoint(c);
}

// Tells whether the box is certainly out of view. Without a navigable scene or an avatar there is
// no view volume to test against, and the box counts as visible.
bool EnvSensorVisitor::_IsBoxCulled(const Vec3<float>& center, const Vec3<float>& size) {
    if (!m_scene || !m_scene->IsNavigable())
        return false;
    Avatar* avatar = AvatarOf(m_scene);
    if (!avatar)
        return false;
    const Vec3<float> b = center - size / 2.0f;
    Vec3<float> base = b;
    m_matrix.TransformPoint(base);
    Vec3<float> axes[3] = {Vec3<float>(size.x, 0, 0), Vec3<float>(0, size.y, 0), Vec3<float>(0, 0, size.z)};
    for (Vec3<float>& axis : axes)
        m_matrix.TransformDirection(axis);
    // The three low bits of the index choose which edges are added to the lowest corner: index 5
    // is binary 101, so it adds the x and z edges but not y.
    Vec3<float> corners[8];
    for (int i = 0; i < 8; ++i)
        corners[i] = base + axes[0] * static_cast<float>(i & 1) + axes[1] * static_cast<float>((i >> 1) & 1) +
                     axes[2] * static_cast<float>((i >> 2) & 1);
    // The planes read below come from the projection, so it is worked out first if that has not
    // happened yet.
    if (!avatar->HasViewVolume())
        avatar->UpdateProjection(avatar->GetNearDistance(), avatar->GetFarDistance());
    const float nearDistance = avatar->GetNearDistance();
    const float farDistance = avatar->GetFarDistance();
    bool allNear = true;
    bool allFar = true;
    // The camera looks along negative z, so -z is the distance ahead. The box is dropped only if
    // all eight corners lie before the near distance or all beyond the far one; a box reaching
    // across either limit is kept.
    for (const Vec3<float>& corner : corners) {
        allNear = allNear && -corner.z < nearDistance;
        allFar = allFar && -corner.z > farDistance;
    }
    if (allNear || allFar)
        return true;
    // A positive result is the outer side of a plane. All corners must be outside the same plane,
    // so a large box near a corner of the volume may count as visible without being so, but a
    // visible one is not dropped.
    for (const Vec4<float>& plane : avatar->GetViewVolumePlanes()) {
        bool allOutside = true;
        for (const Vec3<float>& corner : corners)
            allOutside = allOutside && plane.x * corner.x + plane.y * corner.y + plane.z * corner.z + plane.w > 0.0f;
        if (allOutside)
            return true;
    }
    return false;
}

void EnvSensorVisitor::_EvaluateVisibility(NodeBase& node) {
    auto* sensor = dynamic_cast<EnvironmentalSensorBase*>(&node);
    if (!sensor || !sensor->GetEnabled()->GetValue())
        return;
    // Leaves before _List, so an active sensor is ended by Update for the length of the
    // transition.
    if (Avatar* avatar = AvatarOf(m_scene); avatar && avatar->IsTransitionRunning())
        return;
    Marks& marks = _List(node);
    if (marks.inside || _IsBoxCulled(sensor->GetCenterField().GetValue(), sensor->GetSizeField().GetValue()))
        return;
    marks.inside = true;
    SF<bool>* active = SensorField<bool>(node, "isActive");
    if (active && !active->GetValue()) {
        SendValue(active, true);
        SendValue(&sensor->GetEnterTimeField(), EventTimeOf(node));
    }
}

// Compares the target with the sensor's box without involving the viewer, so it climbs from both
// nodes and does not use the carried matrix. Only a size of zero on all three axes switches it
// off.
void EnvSensorVisitor::_EvaluateTransformSensor(NodeBase& node) {
    auto* sensor = dynamic_cast<TransformSensor*>(&node);
    if (!sensor || !sensor->GetEnabled()->GetValue())
        return;
    const Vec3<float> size = sensor->GetSizeField().GetValue();
    const uint16_t targetIndex = node.GetFieldIndex("targetObject");
    auto* targetField =
        targetIndex == kNoFieldIndex ? nullptr : dynamic_cast<SFGenericNode*>(node.GetField(targetIndex));
    NodeBase* target = targetField ? ResolveProtoInstance(targetField->GetNode()) : nullptr;
    if (size == Vec3<float>() || !target)
        return;
    _List(node); // only to end it should it no longer be evaluated

    // The climb ends at a node of this type, so it starts above it: the sensor has no transform of its own.
    CalcUpVisitor sensorUp(true, true, false, false);
    sensorUp.WalkAbove(node);
    CalcUpVisitor targetUp(true, true, false, false);
    // Starts at the parent because the target's bounding box is taken in the parent's coordinates.
    // A target without a parent is treated as standing in world coordinates.
    if (NodeBase* parent = target->GetFirstParent())
        targetUp.WalkFrom(*parent);
    // Leads from the target's parent to the world and from there into the sensor's coordinates.
    // With the parent moved to x 5 and the sensor to x 3, a box center at x 1 arrives at x 3.
    Matrix4<float> toSensor = targetUp.forwardMatrix;
    Matrix4<float> sensorInverse = sensorUp.forwardMatrix;
    sensorInverse.Invert();
    toSensor.MultRight(sensorInverse);
    const Quaternion<float> turn = ConjugateQuaternion(sensorUp.forwardRotation) * targetUp.forwardRotation;

    const Vec3<float> center = sensor->GetCenterField().GetValue();
    SF<bool>* active = SensorField<bool>(node, "isActive");
    if (BoxesOverlap(size, center, *target, toSensor)) {
        sensor->insideMark = true;
        Vec3<float> position;
        target->GetBBoxCenter(position);
        toSensor.TransformPoint(position);
        // The position is reported relative to the box center, not the sensor's origin: a target
        // at x 3 with the center at x 1 gives 2.
        position -= center;
        Rotation4<float> o;
        turn.ToRotation(o);
        SF<Vec3<float>>* positionField = SensorField<Vec3<float>>(node, "position_changed");
        SF<Rotation4<float>>* orientationField = SensorField<Rotation4<float>>(node, "orientation_changed");
        if (active && active->GetValue()) {
            SendIfDifferent(positionField, position);
            SendIfDifferent(orientationField, o);
        } else {
            SendValue(active, true);
            SendValue(&sensor->GetEnterTimeField(), EventTimeOf(node));
            SendValue(positionField, position);
            SendValue(orientationField, o);
        }
    } else if (sensor->insideMark) {
        // The exit events go out during the walk. With insideMark cleared, Update neither keeps
        // the sensor for the next frame nor ends it a second time.
        sensor->insideMark = false;
        if (active && active->GetValue())
            _Deactivate(node);
    }
}

// A group that is not displayed is neither listed nor entered, so Update clears userInside if the
// viewer was in it, and sensors below it are not reached through it.
void EnvSensorVisitor::_EvaluateViewpointGroup(NodeBase& node) {
    auto& group = static_cast<ViewpointGroup&>(node);
    if (!group.GetDisplayedField().GetValue())
        return;
    m_changed = true;
    // visitedThisFrame does for groups what the listed mark does for sensors: a group reached by
    // several paths goes into m_seen once.
    if (!group.visitedThisFrame) {
        group.visitedThisFrame = true;
        m_seen.emplace_back(&node);
    }
    const Vec3<float> size = group.GetSizeField().GetValue();
    // A size of zero on all axes means the group has no limits and the viewer is inside wherever
    // they are, unlike a proximity sensor, where it means never.
    const bool inside = size == Vec3<float>() || InsideBox(_ViewerPosition(), group.GetCenterField().GetValue(), size);
    if (inside && !group.insideThisFrame)
        group.insideThisFrame = group.userInside = true;
    // Children are entered even when the viewer is outside the group, as the sensors below have
    // boxes of their own.
    const std::vector<SPtr<NodeBase>> children = group.GetChildrenField().GetNodes();
    for (const SPtr<NodeBase>& child : children)
        if (child && child->HasFlag(NodeBase::FlagEnvSensor))
            _Visit(*child);
}

// Tries up to fifteen directions: three axes of the first box, three edge directions of the
// carried box and their nine cross products. One direction in which the projections are apart
// proves that the boxes do not meet.
bool EnvSensorVisitor::BoxesOverlap(const Vec3<float>& size, const Vec3<float>& center, const NodeBase& node,
                                    const Matrix4<float>& matrix) {
    const Vec3<float> a = size / 2.0f;
    Vec3<float> nodeSize;
    Vec3<float> nodeCenter;
    node.GetBBoxSize(nodeSize);
    node.GetBBoxCenter(nodeCenter);
    Vec3<float> cB = nodeCenter;
    matrix.TransformPoint(cB);
    Vec3<float> u[3] = {Vec3<float>(nodeSize.x / 2, 0, 0), Vec3<float>(0, nodeSize.y / 2, 0),
                        Vec3<float>(0, 0, nodeSize.z / 2)};
    for (Vec3<float>& axis : u)
        matrix.TransformDirection(axis);
    std::vector<Vec3<float>> axes = {Vec3<float>(1, 0, 0), Vec3<float>(0, 1, 0), Vec3<float>(0, 0, 1)};
    Vec3<float> unit[3];
    for (int i = 0; i < 3; ++i) {
        unit[i] = u[i];
        unit[i].Normalize();
        axes.push_back(unit[i]);
    }
    // Parallel edges give a zero cross product. Such a direction cannot separate the boxes in the
    // test below, so it needs no special case.
    for (int i = 0; i < 3; ++i)
        for (const Vec3<float>& other : unit) {
            Vec3<float> cross = axes[static_cast<size_t>(i)].Cross(other);
            axes.push_back(cross.Normalize());
        }
    // Projects each box to its center plus or minus a half width. Along x, a box of size 2 at 0
    // covers -1 to 1; one of size 1 centered at 1.4 starts at 0.9 and overlaps, while at 1.6 it
    // starts at 1.1 and the answer is false. Boxes that merely touch count as overlapping.
    for (const Vec3<float>& l : axes) {
        const float rA = std::fabs(a.x * l.x) + std::fabs(a.y * l.y) + std::fabs(a.z * l.z);
        const float cA = l.Dot(center);
        const float rB = std::fabs(l.Dot(u[0])) + std::fabs(l.Dot(u[1])) + std::fabs(l.Dot(u[2]));
        const float cBl = l.Dot(cB);
        if (!IntervalsOverlap(cA - rA, cA + rA, cBl - rB, cBl + rB))
            return false;
    }
    return true;
}

} // namespace core
