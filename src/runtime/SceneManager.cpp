/*
 * Moves and aims a scene's Avatar, whose position and orientation are offsets inside the frame of
 * the bound viewpoint. Binding re-expresses those offsets in the new viewpoint's frame and, when
 * it jumps or animates, starts a transition from there, while navigation input is applied to them
 * through the shared _Move. World rotations are carried into the avatar's frame by way of the
 * camera orientation. Binding and rotations raise flags in the Registry, and a flag on the avatar,
 * set by ResetView and cleared by navigation, decides whether late content is framed.
 */
#include "runtime/SceneManager.h"

#include "core/abstract/NavigationInfoBase.h"
#include "core/abstract/ViewpointBase.h"
#include "core/math/Matrix4.h"
#include "core/module/BrowserContext.h"
#include "core/node/NodeBase.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneBase.h"
#include "nodes/structure/AvatarNode.h"
#include "nodes/structure/CalcUpVisitor.h"
#include "nodes/structure/NavigationInfo.h"
#include "nodes/structure/Viewpoint.h"
#include "nodes/geo/GeoViewpoint.h"
#include "runtime/Avatar.h"
#include "runtime/BoundViewpoint.h"
#include "runtime/EnvSensorVisitor.h"
#include "services/Registry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace core {

namespace {

// Stands in where there is no viewpoint to ask: as the start when none was bound before and as the
// target when none is bound next.
constexpr float kDefaultFieldOfView = 0.7853982f;

// A zero angle leaves the default quaternion, so an unused rotation slot adds no turn to a
// product.
Quaternion<float> AxisTurn(const Vec3<float>& axis, float angle) {
    Quaternion<float> q;
    if (angle != 0.0f)
        q.FromAxisAngle(axis.x, axis.y, axis.z, angle);
    return q;
}

// The up axis, or +y while no gravity has been applied.
Vec3<float> UpAxisOf(const Avatar& avatar) {
    Vec3<float> up = avatar.GetUpAxis();
    return up.Length() > 0.0f ? up : Vec3<float>(0, 1, 0);
}

// Null for a null pointer and for an avatar of another class; the operations taking an AvatarBase
// then do nothing.
Avatar* AsAvatar(AvatarBase* avatar) {
    return dynamic_cast<Avatar*>(avatar);
}

// Viewpoint's placement in its layer with its own pose included; identity without one.
void ViewpointWorld(ViewpointBase* viewpoint, Matrix4<float>& matrix, Quaternion<float>& rotation) {
    CalcUpVisitor up(true, true, false, false);
    if (viewpoint)
        up.WalkFrom(*viewpoint);
    matrix = up.forwardMatrix;
    rotation = up.forwardRotation;
}

} // namespace

SceneManager::SceneManager(BrowserContext* browser)
    : SceneManagerBase(browser), m_envSensors(std::make_unique<EnvSensorVisitor>(this)) {}

// Defaulted here and not in the header, where EnvSensorVisitor is only declared and unique_ptr
// could not delete it.
SceneManager::~SceneManager() = default;

// Raises flags without clearing any: viewChanged on each call, cameraMoved just on request.
// Without a Registry the call has no effect.
void SceneManager::_MarkViewChanged(bool cameraMoved) {
    if (Registry* registry = Registry::From(GetBrowserContext())) {
        registry->viewChanged = true;
        if (cameraMoved)
            registry->cameraMoved = true;
    }
}

// Works in two stages: first the avatar's offsets are rewritten so that the camera stays put under
// the new viewpoint, then, if the bind jumps or animates, a transition leads from those offsets to
// the target. Either viewpoint may be null.
void SceneManager::ActivateViewpoint(AvatarBase* base, ViewpointBase* previous, ViewpointBase* next) {
    Avatar* avatar = AsAvatar(base);
    if (!avatar)
        return;
    avatar->ClearExplicitCenterOfRotation();

    // True when previous went away by its own unbind request and was not covered by another
    // viewpoint. The flag is consumed here, so it describes this one change.
    const bool popped = previous && previous->unboundByRequest;
    if (previous) {
        previous->unboundByRequest = false;
        if (!popped) {
            // Returning to it later puts the user back where they were.
            previous->savedOffsetPosition = avatar->GetPosition();
            previous->savedOffsetOrientation = avatar->GetOrientation();
        }
    }

    // When a viewpoint is popped its own jump field decides, otherwise that of the viewpoint being
    // bound. With neither to ask, the bind jumps.
    bool jumpField = true;
    if (popped)
        jumpField = previous->GetJumpField().GetValue();
    else if (next)
        jumpField = next->GetJumpField().GetValue();
    // Both one-shot flags are read and cleared before the early return below, so a bind that does
    // not jump cannot leave them to the following one.
    const bool jump = jumpField || avatar->m_forceNextJump;
    avatar->m_forceNextJump = false;
    const bool animate = avatar->m_animateNextBind;
    avatar->m_animateNextBind = false;

    // Keep the camera's world pose, now expressed relative to the new viewpoint.
    Matrix4<float> oldMatrix;
    Matrix4<float> newMatrix;
    Quaternion<float> oldRotation;
    Quaternion<float> newRotation;
    ViewpointWorld(previous, oldMatrix, oldRotation);
    ViewpointWorld(next, newMatrix, newRotation);
    // Solves newRotation * kept = oldRotation * orientation, which leaves the camera's direction
    // in the layer unchanged.
    Quaternion<float> keptOrientation = ConjugateQuaternion(newRotation) * oldRotation * avatar->GetOrientation();
    NormalizeQuaternion(keptOrientation);
    Vec3<float> keptPosition = avatar->GetPosition();
    // The position takes the same route: out of the old viewpoint's frame into the layer, then
    // through the inverse of the new placement.
    oldMatrix.TransformPoint(keptPosition);
    newMatrix.Invert().TransformPoint(keptPosition);
    avatar->SetOrientation(keptOrientation);
    avatar->SetPosition(keptPosition);
    _MarkViewChanged(true);

    // Without a jump the rewritten offsets are the final result, and the camera does not appear to
    // move.
    if (!jump && !animate)
        return;

    SceneBase* scene = avatar->GetScene();
    RootNode* root = avatar->GetRoot();
    const bool vrml97 = root && root->GetNavigationDefault();
    // This is the fallback handed to the navigation info, which may replace it. Under the VRML97
    // default a plain bind cuts straight over and an animated one eases; otherwise the motion is
    // linear.
    int type = vrml97 ? (animate ? AvatarBase::TransitionEased : AvatarBase::TransitionNone)
                      : AvatarBase::TransitionLinear;
    double duration = 1.0;
    if (auto* info = dynamic_cast<NavigationInfo*>(scene ? scene->GetBoundNavigationInfo() : nullptr)) {
        type = info->GetTransitionType(type);
        duration = static_cast<float>(info->GetTransitionTimeField().GetValue());
    }
    // Comes after the navigation info so that a teleport overrides whatever transition type and
    // time it asked for.
    if (avatar->m_teleportNextBind) {
        type = AvatarBase::TransitionNone;
        duration = 0.0;
        avatar->m_teleportNextBind = false;
    }

    // Both stay 0 when next is not a plain Viewpoint or has a zero field of view. The start also
    // stays 0 when previous is of another node type. With no previous and a next of 0.6, the pair
    // is 0.7853982 and 0.6.
    float startFieldOfView = 0.0f;
    float targetFieldOfView = 0.0f;
    const bool nextAnimatesFieldOfView =
        !next || (next->GetNodeType() == NodeTypeViewpoint &&
                  static_cast<Viewpoint*>(next)->GetFieldOfViewField().GetValue() != 0.0f);
    if (nextAnimatesFieldOfView) {
        targetFieldOfView =
            next ? static_cast<Viewpoint*>(next)->GetFieldOfViewField().GetValue() : kDefaultFieldOfView;
        if (!previous)
            startFieldOfView = kDefaultFieldOfView;
        else if (previous->GetNodeType() == NodeTypeViewpoint)
            startFieldOfView = static_cast<Viewpoint*>(previous)->GetFieldOfViewField().GetValue();
    }

    // Zero offsets mean the viewpoint's own pose, which is the target of an ordinary bind.
    Vec3<float> targetPosition;
    Quaternion<float> targetOrientation;
    if (popped && previous && next) {
        // The user returns to where they were when the uncovered viewpoint was covered.
        targetPosition = next->savedOffsetPosition;
        targetOrientation = next->savedOffsetOrientation;
    }
    avatar->MoveToWithFieldOfView(keptPosition, keptOrientation, startFieldOfView, targetPosition, targetOrientation,
                                  targetFieldOfView, duration, type);
}

// Drops the user's offsets unless the viewpoint's retainUserOffsets is set; no transition is
// started.
void SceneManager::RebindViewpoint(AvatarBase* base, ViewpointBase* viewpoint) {
    Avatar* avatar = AsAvatar(base);
    if (avatar && viewpoint && !viewpoint->GetRetainUserOffsetsField().GetValue())
        avatar->ResetUserOffsets();
}

// With next, its fields are copied to the avatar. With just previous, the avatar returns to
// default settings. With neither, it is left untouched.
void SceneManager::ApplyNavigationInfo(AvatarBase* base, NavigationInfoBase* previous, NavigationInfoBase* next) {
    Avatar* avatar = AsAvatar(base);
    if (!avatar)
        return;
    if (next) {
        // Entries the field lacks keep these defaults and those past the third are ignored: a
        // field holding just 0.5 gives (0.5, 1.6, 0.75).
        Vec3<float> size(0.25f, 1.6f, 0.75f);
        const auto& values = next->GetAvatarSizeField().GetValue();
        for (size_t i = 0; i < values.size() && i < 3; ++i)
            size[static_cast<int>(i)] = values[i];
        avatar->avatarSize = size;
        // No previous info counts as headlight on, matching the state restored further down when
        // the last info goes.
        const bool previousHeadlight = previous ? previous->GetHeadlightField().GetValue() : true;
        // A user's headlight toggle survives a navigation info with the same setting.
        if (next->GetHeadlightField().GetValue() != previousHeadlight)
            avatar->headlight = next->GetHeadlightField().GetValue();
        avatar->speed = next->GetSpeedField().GetValue();
        avatar->rotationSpeed = next->GetRotationSpeedField().GetValue();
        avatar->SetGravity(next->GetGravityField().GetValue());
        // Types and devices are set again just for a different info or a pending change, so
        // reapplying the same info after, say, a speed change leaves them alone. Clearing the
        // pending mark makes the change count once.
        if (next != previous || next->typePending) {
            next->typePending = false;
            avatar->SetNavigationTypes(next->GetTypeField().GetValue());
        }
        if (next != previous || next->devicePending) {
            next->devicePending = false;
            avatar->SetNavigationDevices(next->GetNavigationDeviceField().GetValue());
        }
        return;
    }
    if (!previous)
        return;
    avatar->avatarSize = Vec3<float>(0.25f, 1.6f, 0.75f);
    // The light is switched back on just when the departing info had it off; otherwise the user's
    // own toggle stands.
    if (!previous->GetHeadlightField().GetValue())
        avatar->headlight = true;
    avatar->speed = 1.0f;
    avatar->rotationSpeed = 1.0f;
    avatar->SetNavigationTypes({"WALK", "ANY"});
    avatar->gravityMagnitude = 9.8f;
    avatar->SetGravityDirection(Vec3<float>(0, -1, 0));
}

bool SceneManager::UpdateEnvironmentalSensors(RootContext& root) {
    return m_envSensors->Update(root);
}

void SceneManager::ReleaseNodesOf(RootContext* context) {
    m_envSensors->ReleaseNodesOf(context);
}

// The active sensors are dropped before the base class resets, so the list is already empty while
// that runs.
void SceneManager::Reset() {
    m_envSensors->ClearActiveList();
    SceneManagerBase::Reset();
}

// Clears the user's offsets and the framing flag first, then takes one of three ways: bind the
// first own viewpoint, use the fixed conformance position, or frame the whole scene.
void SceneManager::ResetView(AvatarBase* base) {
    Avatar* avatar = AsAvatar(base);
    if (!avatar)
        return;
    avatar->ResetUserOffsets();
    avatar->SetFrameArrivingContent(false);
    SceneBase* scene = avatar->GetScene();
    // The bind is requested from the scene's owner node. Without a scene or owner no bind is made,
    // but the function still returns and does not fall through to framing.
    if (ViewpointBase* first = avatar->GetFirstOwnViewpoint()) {
        if (NodeBase* owner = scene ? scene->GetOwnerNode() : nullptr)
            owner->RequestBind(first, false);
        return;
    }
    BrowserContext* browser = GetBrowserContext();
    if (browser && browser->GetStrictConformance()) {
        avatar->SetPosition(Vec3<float>(0, 0, 10));
        avatar->SetOrientation(Quaternion<float>());
        return;
    }
    // When ViewAll reports false the flag stays set, and FrameArrivedContent tries again later.
    avatar->SetFrameArrivingContent(!avatar->ViewAll(false));
}

// Acts just while ResetView's framing is outstanding. A bound viewpoint ends the wait; a ViewAll
// that reports false keeps it open for the next arrival.
void SceneManager::FrameArrivedContent(AvatarBase* base) {
    Avatar* avatar = AsAvatar(base);
    if (!avatar || !avatar->FramesArrivingContent())
        return;
    SceneBase* scene = avatar->GetScene();
    if (scene && scene->GetBoundViewpoint()) {
        avatar->SetFrameArrivingContent(false);
        return;
    }
    if (avatar->ViewAll(false))
        avatar->SetFrameArrivingContent(false);
}

// Input made up of zeros does not count as navigation, so it leaves the framing flag as it was.
void SceneManager::MoveAvatar(AvatarBase* base, const Vec3<float>& translation, const NavigationRotation& rotation) {
    Avatar* avatar = AsAvatar(base);
    if (!avatar)
        return;
    // Where the user went stands: content arriving later is not framed over it.
    const bool moves =
        !(translation == Vec3<float>()) ||
        std::any_of(rotation.begin(), rotation.end(), [](float value) { return value != 0.0f; });
    if (moves)
        avatar->SetFrameArrivingContent(false);
    if (GeoViewpoint* geo = BoundViewpoint::Of(avatar->GetScene()).Geo()) {
        MoveGeoAvatar(*geo, *avatar, translation, rotation);
        return;
    }
    _Move(avatar, translation, rotation, nullptr);
}

void SceneManager::MoveGeoAvatar(GeoViewpoint& viewpoint, Avatar& avatar, const Vec3<float>& translation,
                                 const NavigationRotation& rotation) {
    _Move(&avatar, translation, rotation, &viewpoint);
}

// Slots 0 to 2 turn about the avatar's own y, x and z axes. Slots 3 to 5 turn the view on the spot
// about the up axis, world x and world z. Slots 6 to 8 orbit the centre of rotation about camera
// y, camera x and the up axis. The groups run in that order, each starting from the orientation
// the one before left.
void SceneManager::_Move(Avatar* avatar, const Vec3<float>& translation, const NavigationRotation& rotation,
                         GeoViewpoint* geo) {
    // The step is given in the avatar's axes and has to be turned into the viewpoint's frame
    // before it is added. It is submitted as a requested position, not set outright.
    if (!(translation == Vec3<float>())) {
        Vec3<float> step = translation;
        avatar->GetOrientation().RotateVector(step);
        // Near the ground a step is small, from orbit it crosses continents.
        if (geo)
            step = step * geo->GetSpeedScale(avatar->GetPosition());
        avatar->SetRequestedPosition(avatar->GetPosition() + step);
    }

    SceneBase* scene = avatar->GetScene();
    bool headPan = false;
    bool headTilt = false;
    bool headRoll = false;
    // With a GeoViewpoint info is null, so the three head flags stay false and the turns go to the
    // avatar's orientation.
    if (NavigationInfoBase* info = scene && !geo ? scene->GetBoundNavigationInfo() : nullptr) {
        NodeBase* body = ResolveProtoInstance(info->GetAvatarField().GetNode());
        if (auto* head = dynamic_cast<AvatarNode*>(body)) {
            headPan = head->GetHeadPanField().GetValue();
            headTilt = head->GetHeadTiltField().GetValue();
            headRoll = head->GetHeadRollField().GetValue();
        }
    }

    // Multiplying on the right turns about the local axes, each turn acting on axes already moved
    // by the previous one: yaw, then pitch, then roll.
    if (rotation[0] != 0.0f || rotation[1] != 0.0f || rotation[2] != 0.0f) {
        Quaternion<float> orientation = avatar->GetOrientation();
        Quaternion<float> head = avatar->GetHeadOrientation();
        if (rotation[0] != 0.0f)
            (headPan ? head : orientation) *= AxisTurn(Vec3<float>(0, 1, 0), rotation[0]);
        if (rotation[1] != 0.0f) {
            const float limit = avatar->GetTiltLimit();
            // With a limit, pitch is kept as a separate clamped angle and enters neither
            // quaternion. With limit 1.0 and tilt 0.9, an input of 0.3 gives 1.2 and is stored as
            // 1.0.
            if (limit > 0.0f) {
                const float tilt = avatar->GetTilt() + rotation[1];
                avatar->SetTilt(std::fabs(tilt) > limit ? std::copysign(limit, rotation[1]) : tilt);
            } else {
                (headTilt ? head : orientation) *= AxisTurn(Vec3<float>(1, 0, 0), rotation[1]);
            }
        }
        if (rotation[2] != 0.0f)
            (headRoll ? head : orientation) *= AxisTurn(Vec3<float>(0, 0, 1), rotation[2]);
        avatar->SetOrientation(NormalizeQuaternion(orientation));
        avatar->SetHeadOrientation(NormalizeQuaternion(head));
        _MarkViewChanged(true);
    }

    bool anyWorld = false;
    for (size_t i = 3; i < 9; ++i)
        anyWorld = anyWorld || rotation[i] != 0.0f;
    if (!anyWorld)
        return;

    const Vec3<float> up = UpAxisOf(*avatar);
    if (rotation[3] != 0.0f || rotation[4] != 0.0f || rotation[5] != 0.0f) {
        // Under a GeoViewpoint a turn on the spot also counts as an orbit move; with other
        // viewpoints just the orbit slots below do.
        if (geo)
            avatar->BeginOrbitMove();
        const Quaternion<float> turn = AxisTurn(up, rotation[3]) * AxisTurn(Vec3<float>(1, 0, 0), rotation[4]) *
                                       AxisTurn(Vec3<float>(0, 0, 1), rotation[5]);
        const Quaternion<float> camera = avatar->GetCameraOrientation();
        // ConjugateQuaternion(camera) * turn * camera is the world turn expressed in the camera's
        // axes, which lets it be appended to the avatar's orientation. StraightenView uses the
        // same form.
        Quaternion<float> orientation = avatar->GetOrientation() * ConjugateQuaternion(camera) * turn * camera;
        avatar->SetOrientation(NormalizeQuaternion(orientation));
        _MarkViewChanged(true);
    }

    if (rotation[6] == 0.0f && rotation[7] == 0.0f && rotation[8] == 0.0f)
        return;
    avatar->BeginOrbitMove();
    // Read again because the turn above may have changed the orientation.
    const Quaternion<float> camera = avatar->GetCameraOrientation();
    const Quaternion<float> cameraInverse = ConjugateQuaternion(camera);
    const Quaternion<float> local =
        AxisTurn(Vec3<float>(0, 1, 0), rotation[6]) * AxisTurn(Vec3<float>(1, 0, 0), rotation[7]);
    const Quaternion<float> aboutUp = AxisTurn(up, rotation[8]);
    // This is the single world rotation that takes camera to aboutUp * camera * local. The
    // orientation below and the arm further down turn by the same amount, which keeps the centre
    // at the same place in the view.
    const Quaternion<float> world = aboutUp * camera * local * cameraInverse;
    Quaternion<float> orientation = avatar->GetOrientation() * cameraInverse * aboutUp * camera * local;
    avatar->SetOrientation(NormalizeQuaternion(orientation));

    // The arm is turned in world space, so the position goes out through the viewpoint's matrix
    // and back through its inverse. With an identity matrix, centre (0, 0, 0) and position (0, 0,
    // 10), a half turn in slot 6 requests (0, 0, -10), facing the centre again.
    Matrix4<float> viewpointMatrix;
    avatar->GetViewpointWorldMatrix(viewpointMatrix);
    Vec3<float> position = avatar->GetPosition();
    viewpointMatrix.TransformPoint(position);
    const Vec3<float> center = avatar->GetCenterOfRotation();
    Vec3<float> arm = position - center;
    world.RotateVector(arm);
    Vec3<float> orbited = center + arm;
    viewpointMatrix.Invert().TransformPoint(orbited);
    avatar->SetRequestedPosition(orbited);
    _MarkViewChanged(false);
}

// Finds the smallest turn that brings the camera's up vector onto the up axis, so pitch is
// levelled along with roll, and eases to the result over one second.
void SceneManager::StraightenView(AvatarBase* base) {
    Avatar* avatar = AsAvatar(base);
    if (!avatar)
        return;
    const bool objectFocus = avatar->ModeHasObjectFocus();
    const Quaternion<float> camera = avatar->GetCameraOrientation();
    Vec3<float> cameraUp(0, 1, 0);
    camera.RotateVector(cameraUp);
    cameraUp.Normalize();
    const Vec3<float> worldUp = UpAxisOf(*avatar);
    const float lengths = cameraUp.Length() * worldUp.Length();
    // Rounding can push the cosine just past 1, where acos gives NaN, hence the clamp. A
    // zero-length vector counts as a right angle.
    const float angle =
        lengths > 0.0f ? std::acos(std::clamp(cameraUp.Dot(worldUp) / lengths, -1.0f, 1.0f)) : std::acos(0.0f);
    if (angle == 0.0f)
        return;
    // The cross product gives the axis: camera up (1, 0, 0) against (0, 1, 0) yields (0, 0, 1) and
    // a quarter turn. It vanishes for an upside-down camera, where any perpendicular axis would do
    // and z is taken.
    Vec3<float> axis = cameraUp.Cross(worldUp);
    if (axis.Length() == 0.0f)
        axis = Vec3<float>(0, 0, 1);
    axis.Normalize();
    const Quaternion<float> turn = AxisTurn(axis, angle);
    Quaternion<float> targetOrientation = avatar->GetOrientation() * ConjugateQuaternion(camera) * turn * camera;
    NormalizeQuaternion(targetOrientation);

    Vec3<float> targetPosition = avatar->GetPosition();
    if (objectFocus) {
        SceneBase* scene = avatar->GetScene();
        ViewpointBase* viewpoint = scene ? scene->GetBoundViewpoint() : nullptr;
        Vec3<float> center;
        bool autoCenter = false;
        if (Registry* registry = Registry::From(GetBrowserContext()))
            registry->GetSetting("config/interface/autoCenterOfRotation", autoCenter);
        // An explicit centre comes first, then the viewpoint's own unless autoCenterOfRotation is
        // on, then the scene's. Without any of them the origin is used.
        if (avatar->HasExplicitCenterOfRotation())
            center = avatar->GetExplicitCenterOfRotation();
        else if (viewpoint && !autoCenter)
            center = BoundViewpoint(viewpoint).CenterOfRotation();
        else if (scene)
            center = scene->GetCenter();
        // In the viewpoint's parent frame: through the viewpoint's own pose, turned about the centre, back.
        Matrix4<float> pose;
        // Without a bound viewpoint the pose stays as constructed and the offset is turned about
        // the centre directly.
        if (viewpoint) {
            const BoundViewpoint bound(viewpoint);
            const Rotation4<float> r = bound.Orientation();
            const Vec3<float> p = bound.Position();
            pose.AppendRotation(r.x, r.y, r.z, r.angle);
            pose.AppendTranslation(p.x, p.y, p.z);
        }
        Vec3<float> position = targetPosition;
        pose.TransformPoint(position);
        Vec3<float> arm = position - center;
        turn.RotateVector(arm);
        position = center + arm;
        pose.Invert().TransformPoint(position);
        targetPosition = position;
    }
    avatar->MoveTo(avatar->GetPosition(), avatar->GetOrientation(), targetPosition, targetOrientation, 1.0,
                   AvatarBase::TransitionEased);
}

} // namespace core
