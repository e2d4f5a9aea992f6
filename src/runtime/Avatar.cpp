#include "runtime/Avatar.h"

#include "core/abstract/NavigationInfoBase.h"
#include "core/abstract/ViewpointBase.h"
#include "core/math/Matrix4.h"
#include "core/module/CollisionDetectorBase.h"
#include "core/module/RayIntersectorBase.h"
#include "core/node/NodeBase.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneBase.h"
#include "nodes/structure/CalcUpVisitor.h"
#include "nodes/structure/LayerNode.h"
#include "nodes/structure/NavigationInfo.h"
#include "nodes/structure/OrthoViewpoint.h"
#include "nodes/structure/ViewpointGroup.h"
#include "runtime/BoundViewpoint.h"
#include "services/Registry.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>

namespace core {

Quaternion<float>& NormalizeQuaternion(Quaternion<float>& q) {
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (!(length > 0.0f) || !std::isfinite(length)) {
        q = Quaternion<float>();
        return q;
    }
    q = Quaternion<float>(q.x / length, q.y / length, q.z / length, q.w / length);
    return q;
}

Quaternion<float> ConjugateQuaternion(const Quaternion<float>& q) {
    return Quaternion<float>(-q.x, -q.y, -q.z, q.w);
}

namespace {

constexpr float kQuarterPi = 0.785398f;

Registry* RegistryOf(RootNode* root) {
    return root ? Registry::From(root->GetBrowserContext()) : nullptr;
}

bool IsViewpointNode(const NodeBase* node) {
    const int type = node ? node->GetNodeType() : -1;
    return type == NodeTypeViewpoint || type == NodeTypeOrthoViewpoint || type == NodeTypeGeoViewpoint;
}

bool IsListed(ViewpointBase* viewpoint) {
    return !viewpoint->GetDescriptionField().GetValue().empty();
}

// The scene's viewpoints in list order, the members of ViewpointGroups in place.
void CollectViewpoints(NodeBase* node, std::vector<ViewpointBase*>& out, int depth) {
    node = ResolveProtoInstance(node);
    if (!node || depth > 64)
        return;
    if (IsViewpointNode(node)) {
        out.push_back(static_cast<ViewpointBase*>(node));
    } else if (node->GetNodeType() == NodeTypeViewpointGroup) {
        for (const SPtr<NodeBase>& child : static_cast<ViewpointGroup*>(node)->GetChildrenField().GetNodes())
            CollectViewpoints(child.Get(), out, depth + 1);
    }
}

std::vector<ViewpointBase*> SceneViewpoints(const SceneBase* scene) {
    std::vector<ViewpointBase*> list;
    if (!scene)
        return list;
    for (NodeBase* node : scene->GetViewpoints())
        CollectViewpoints(node, list, 0);
    return list;
}

} // namespace

Avatar::Avatar(RootNode* root, SceneBase* scene) : m_root(root), m_scene(scene), m_registry(RegistryOf(root)) {
    if (m_registry) {
        if (ModuleBase* module = m_registry->CreateModule(kModuleRayIntersector)) {
            m_rayIntersector = dynamic_cast<RayIntersectorBase*>(module);
            if (!m_rayIntersector)
                SPtr<ModuleBase> discard(module);
        }
        if (ModuleBase* module = m_registry->CreateModule(kModuleCollisionDetector)) {
            m_collisionDetector = dynamic_cast<CollisionDetectorBase*>(module);
            if (!m_collisionDetector)
                SPtr<ModuleBase> discard(module);
        }
        float limit = m_tiltLimit;
        if (m_registry->GetSetting<float>("config/interface/tiltLimit", limit))
            m_tiltLimit = limit;
    }
}

Avatar::~Avatar() = default;

void Avatar::RegisterFactory(Registry& registry) {
    registry.SetAvatarFactory([](RootNode* root, SceneBase* scene) -> std::unique_ptr<AvatarBase> {
        return std::make_unique<Avatar>(root, scene);
    });
}

void Avatar::SetRayIntersector(RayIntersectorBase* intersector) {
    m_rayIntersector = intersector;
}

void Avatar::SetCollisionDetector(CollisionDetectorBase* detector) {
    m_collisionDetector = detector;
}

// --- Modes and devices ----------------------------------------------------------------------------

bool Avatar::ModeHasGravity() const {
    return m_registry && m_navigationMode >= 0 &&
           static_cast<size_t>(m_navigationMode) < m_registry->GetNavigationTypeCount() &&
           m_registry->GetNavigationTypeGravity(static_cast<int16_t>(m_navigationMode));
}

bool Avatar::ModeHasCollision() const {
    return m_registry && m_navigationMode >= 0 &&
           static_cast<size_t>(m_navigationMode) < m_registry->GetNavigationTypeCount() &&
           m_registry->GetNavigationTypeCollision(static_cast<int16_t>(m_navigationMode));
}

bool Avatar::ModeHasObjectFocus() const {
    return m_registry && m_navigationMode >= 0 &&
           static_cast<size_t>(m_navigationMode) < m_registry->GetNavigationTypeCount() &&
           m_registry->GetNavigationTypeObjectFocus(static_cast<int16_t>(m_navigationMode));
}

void Avatar::_StartFallingForMode() {
    if (gravityOn && ModeHasGravity() && !m_falling) {
        m_falling = true;
        m_fallSpeed = 0.0f;
    }
}

void Avatar::ResetUserOffsets() {
    m_position = Vec3<float>();
    m_requestedPosition = Vec3<float>();
    m_orientation = Quaternion<float>();
    m_headOrientation = Quaternion<float>();
    m_tilt = 0.0f;
    if (m_registry)
        m_registry->viewChanged = true;
}

void Avatar::ResetNavigationModes() {
    ResetUserOffsets();
    if (m_rayIntersector)
        m_rayIntersector->ResetPickState();
    m_allowedModes.assign(1, 0);
    m_allModesAllowed = true;
}

bool Avatar::IsNavigationModeAllowed(int32_t mode) const {
    return m_allModesAllowed || std::find(m_allowedModes.begin(), m_allowedModes.end(), mode) != m_allowedModes.end();
}

bool Avatar::SetNavigationMode(int32_t mode) {
    if (mode < 0 || !IsNavigationModeAllowed(mode))
        return false;
    m_navigationMode = mode;
    _StartFallingForMode();
    return true;
}

void Avatar::SetNavigationTypes(const std::vector<std::string>& types) {
    m_allModesAllowed = false;
    m_allowedModes.clear();
    for (const std::string& type : types) {
        if (type == "ANY") {
            m_allModesAllowed = true;
            continue;
        }
        const int id = m_registry ? m_registry->GetNavigationTypeId(type) : -1;
        if (id >= 0)
            m_allowedModes.push_back(id);
    }
    int32_t mode = 0;
    if (!m_allowedModes.empty()) {
        mode = m_allowedModes.front();
    } else if (m_registry) {
        const bool vrml97 = m_root && m_root->GetNavigationDefault();
        mode = m_registry->GetNavigationTypeId(!m_allModesAllowed ? "NONE" : vrml97 ? "WALK" : "EXAMINE");
    }
    if (mode < 0)
        mode = 0;
    const bool changed = mode != m_navigationMode;
    m_navigationMode = mode;
    if (changed)
        _StartFallingForMode();
}

void Avatar::SetNavigationDevices(const std::vector<std::string>& devices) {
    m_inputDevices = 0x0F;
    for (const std::string& entry : devices) {
        bool enable = false;
        std::string name;
        if (entry.rfind("ENABLE:", 0) == 0) {
            enable = true;
            name = entry.substr(7);
        } else if (entry.rfind("DISABLE:", 0) == 0) {
            name = entry.substr(8);
        } else {
            if (m_registry)
                m_registry->LogContent("Unknown navigation device: " + entry);
            continue;
        }
        uint8_t bits = 0;
        if (name == "ALL")
            bits = 0x0F;
        else if (name == "MOUSE")
            bits = DeviceMouse;
        else if (name == "KEYBOARD")
            bits = DeviceKeyboard;
        else if (name == "JOYSTICK")
            bits = DeviceJoystick;
        else if (name == "GESTURE")
            bits = DeviceGesture;
        if (!bits) {
            if (m_registry)
                m_registry->LogContent("Unknown navigation device: " + name);
            continue;
        }
        if (enable)
            m_inputDevices |= bits;
        else
            m_inputDevices &= static_cast<uint8_t>(~bits);
    }
}

void Avatar::SetGravity(const Vec3<float>& gravity) {
    const float length = gravity.Length();
    // A zero (or broken) vector has no direction: the avatar keeps the one it had, or the default.
    if (!(length > 0.0f) || !std::isfinite(length)) {
        if (m_gravityDirection.Length() == 0.0f)
            m_gravityDirection = Vec3<float>(0, -1, 0);
        return;
    }
    gravityMagnitude = length;
    m_gravityDirection = gravity / length;
}

// --- Pose -------------------------------------------------------------------------------------------

void Avatar::GetViewpointWorldMatrix(Matrix4<float>& matrix) const {
    matrix.MakeIdentity();
    ViewpointBase* viewpoint = m_scene ? m_scene->GetBoundViewpoint() : nullptr;
    if (!viewpoint)
        return;
    CalcUpVisitor up(true, false, false, false);
    up.WalkFrom(*viewpoint);
    matrix = up.forwardMatrix;
}

Quaternion<float> Avatar::GetViewpointWorldRotation() const {
    ViewpointBase* viewpoint = m_scene ? m_scene->GetBoundViewpoint() : nullptr;
    if (!viewpoint)
        return Quaternion<float>();
    CalcUpVisitor up(false, true, false, false);
    up.WalkFrom(*viewpoint);
    return up.forwardRotation;
}

Quaternion<float> Avatar::GetCameraOrientation() const {
    return GetViewpointWorldRotation() * m_orientation;
}

Vec3<float> Avatar::GetUpAxis() const {
    return -GetDownDirection();
}

Vec3<float> Avatar::GetDownDirection() const {
    const BoundViewpoint bound = BoundViewpoint::Of(m_scene);
    std::optional<Vec3<float>> up = bound.LocalUp(m_position);
    if (!up)
        return m_gravityDirection;
    // On a globe "down" is towards the earth's centre wherever the avatar stands, not the world's -Y.
    CalcUpVisitor walk(false, true, false, false);
    walk.WalkAbove(*bound.Node());
    walk.forwardRotation.RotateVector(*up);
    return -*up;
}

Vec3<float> Avatar::_ToWorld(const Vec3<float>& point) const {
    Matrix4<float> matrix;
    GetViewpointWorldMatrix(matrix);
    Vec3<float> p = point;
    return matrix.TransformPoint(p);
}

Vec3<float> Avatar::_DirectionToWorld(const Vec3<float>& direction) const {
    Matrix4<float> matrix;
    GetViewpointWorldMatrix(matrix);
    Vec3<float> d = direction;
    return matrix.TransformDirection(d);
}

Vec3<float> Avatar::_DirectionFromWorld(const Vec3<float>& direction) const {
    Matrix4<float> matrix;
    GetViewpointWorldMatrix(matrix);
    matrix.Invert();
    Vec3<float> d = direction;
    return matrix.TransformDirection(d);
}

void Avatar::GetWorldPosition(Vec3<float>& position, Rotation4<float>& orientation) const {
    position = _ToWorld(m_position);
    GetCameraOrientation().ToRotation(orientation);
}

void Avatar::SetWorldPosition(const Vec3<float>& position, const Quaternion<float>& orientation) {
    Matrix4<float> matrix;
    GetViewpointWorldMatrix(matrix);
    matrix.Invert();
    Vec3<float> p = position;
    m_position = m_requestedPosition = matrix.TransformPoint(p);
    m_orientation = ConjugateQuaternion(GetViewpointWorldRotation()) * orientation;
    NormalizeQuaternion(m_orientation);
}

void Avatar::SetExplicitCenterOfRotation(const Vec3<float>& center) {
    m_hasExplicitCenter = true;
    m_explicitCenter = center;
}

Vec3<float> Avatar::GetCenterOfRotation() const {
    if (m_hasExplicitCenter)
        return m_explicitCenter;
    ViewpointBase* viewpoint = m_scene ? m_scene->GetBoundViewpoint() : nullptr;
    if (!viewpoint)
        return Vec3<float>();
    bool autoCenter = false;
    if (m_registry)
        m_registry->GetSetting("config/interface/autoCenterOfRotation", autoCenter);
    if (autoCenter)
        return m_scene->GetCenter();
    CalcUpVisitor up(true, false, false, false);
    up.WalkAbove(*viewpoint);
    Vec3<float> center = BoundViewpoint(viewpoint).CenterOfRotation();
    return up.forwardMatrix.TransformPoint(center);
}

// --- Transitions ------------------------------------------------------------------------------------

void Avatar::MoveTo(const Vec3<float>& startPosition, const Quaternion<float>& startOrientation,
                    const Vec3<float>& targetPosition, const Quaternion<float>& targetOrientation,
                    double duration, int32_t kind) {
    MoveToWithFieldOfView(startPosition, startOrientation, 0.0f, targetPosition, targetOrientation, 0.0f, duration,
                          kind);
}

void Avatar::MoveToWithFieldOfView(const Vec3<float>& startPosition, const Quaternion<float>& startOrientation,
                                   float startFieldOfView, const Vec3<float>& targetPosition,
                                   const Quaternion<float>& targetOrientation, float targetFieldOfView,
                                   double duration, int32_t kind) {
    if (kind == TransitionNone || !(duration > 0.0)) {
        m_transitionRunning = false;
        m_position = m_requestedPosition = targetPosition;
        m_orientation = targetOrientation;
        m_currentFieldOfView = targetFieldOfView;
        return;
    }
    // A flight that replaces a running one starts its field of view where the running one is.
    float fromFieldOfView = m_transitionRunning ? m_currentFieldOfView : startFieldOfView;
    if (startFieldOfView == 0.0f || targetFieldOfView == 0.0f)
        fromFieldOfView = targetFieldOfView = 0.0f;
    m_startPosition = startPosition;
    m_startOrientation = startOrientation;
    m_targetPosition = targetPosition;
    m_targetOrientation = targetOrientation;
    m_startFieldOfView = fromFieldOfView;
    m_targetFieldOfView = targetFieldOfView;
    m_currentFieldOfView = fromFieldOfView;
    m_transitionDuration = duration;
    m_transitionKind = kind;
    m_transitionProgress = 0.0f;
    m_transitionRunning = true;
    m_position = m_requestedPosition = startPosition;
    m_orientation = startOrientation;
}

void Avatar::FinishTransition() {
    m_position = m_requestedPosition = m_targetPosition;
    m_orientation = m_targetOrientation;
    m_currentFieldOfView = m_targetFieldOfView;
    m_transitionRunning = false;
    if (NavigationInfoBase* info = m_scene ? m_scene->GetBoundNavigationInfo() : nullptr)
        info->TransitionComplete();
}

void Avatar::AdvanceTransition(double elapsedSeconds) {
    if (!m_transitionRunning)
        return;
    // The step that reaches the end exactly still shows the target pose; the next one finishes.
    m_transitionProgress += static_cast<float>(elapsedSeconds / m_transitionDuration);
    if (m_transitionProgress > 1.0f || m_transitionKind == TransitionNone) {
        FinishTransition();
        return;
    }
    double s = m_transitionProgress;
    if (m_transitionKind == TransitionEased)
        s = (std::sin((2.0 * s - 1.0) * std::numbers::pi / 2.0) + 1.0) / 2.0;
    const float f = static_cast<float>(s);
    m_position = m_requestedPosition = m_startPosition + (m_targetPosition - m_startPosition) * f;
    m_orientation = Slerp(m_startOrientation, m_targetOrientation, f);
    m_currentFieldOfView = (1.0f - f) * m_startFieldOfView + f * m_targetFieldOfView;
}

// --- Per frame --------------------------------------------------------------------------------------

void Avatar::_MarkMoved() {
    if (m_registry)
        m_registry->cameraMoved = true;
}

bool Avatar::Update(float frameTime) {
    bool moved = false;
    if (m_transitionRunning) {
        AdvanceTransition(frameTime);
        moved = true;
    } else if (!(m_requestedPosition == m_position) || m_falling) {
        moved = true;
        const bool wasFalling = m_falling;
        m_falling = false;
        const Vec3<float> oldPosition = m_position;
        m_position = m_requestedPosition;

        // Terrain following: a ray down the gravity direction from the eye at the requested place.
        const float eyeHeight = avatarSize.y;
        const float stepHeight = avatarSize.z;
        const Vec3<float> down = GetDownDirection();
        if (gravityOn && ModeHasGravity() && m_rayIntersector && down.Length() > 0.0f) {
            m_rayIntersector->SetCollisionQuery(1);
            Vec3<float> v;
            if (m_rayIntersector->CastAvatarRay(*this, down, true, v)) {
                const float d = v.Length();
                const float m = eyeHeight - d;
                if (d > 0.0f) {
                    if (m >= stepHeight) {
                        m_requestedPosition = oldPosition;
                    } else if (m > -stepHeight) {
                        m_requestedPosition -= v * (m / d);
                    } else {
                        if (!wasFalling)
                            m_fallSpeed = 0.0f;
                        m_falling = true;
                        const float fall = std::min(m_fallSpeed * frameTime, -m);
                        m_requestedPosition += v * (fall / d);
                        m_fallSpeed += frameTime * gravityMagnitude;
                    }
                }
            }
            m_rayIntersector->SetCollisionQuery(0);
        }

        if (m_requestedPosition == oldPosition) {
            m_position = oldPosition;
        } else {
            m_position = m_requestedPosition;
            if (collisionOn && ModeHasCollision()) {
                Quaternion<float> restore = m_orientation;
                _CollideBody(oldPosition, restore);
                m_orientation = restore;
            }
        }
    }
    m_requestedPosition = m_position;
    if (moved)
        _MarkMoved();
    m_orbitMove = false;
    return moved;
}

void Avatar::_CollideBody(const Vec3<float>& oldPosition, Quaternion<float>& restore) {
    const Quaternion<float> saved = m_orientation;
    // The body stays upright in the viewpoint's frame whatever the user's orientation.
    m_orientation = Quaternion<float>();
    const float radius = avatarSize.x;
    const Vec3<float> move = m_requestedPosition - oldPosition;
    if (move.Dot(move) > radius * radius && m_rayIntersector) {
        m_rayIntersector->SetCollisionQuery(1);
        m_position = oldPosition;
        const float moveLength = move.Length();
        Vec3<float> h;
        if (m_rayIntersector->CastAvatarRay(*this, move / moveLength, false, h) && h.Dot(h) < move.Dot(move)) {
            const float hitLength = h.Length();
            const Vec3<float> allowed = hitLength > 0.0f ? h * (1.0f - radius / hitLength) : Vec3<float>();
            m_requestedPosition = oldPosition + allowed;
            if (m_orbitMove)
                restore = Slerp(m_orientationBeforeMove, saved, allowed.Length() / moveLength);
        }
        m_rayIntersector->SetCollisionQuery(0);
        m_position = m_requestedPosition;
    }
    if (m_collisionDetector) {
        const float length = std::max(radius + avatarSize.y - avatarSize.z, 2.0f * radius);
        const Vec3<float> axis(0, 1, 0);
        Vec3<float> push;
        float distance = 0.0f;
        // The repeat's smaller body hangs from the same centre below the eye as the first one.
        const Vec3<float> below(0, radius - length / 2.0f, 0);
        auto collides = [&](float r, float l, int first) {
            return m_collisionDetector->CollideAvatarCapsule(*this, m_position + below, axis, r, l, push, distance,
                                                             first);
        };
        if (collides(radius, length, 1)) {
            if (m_orbitMove) {
                m_position = oldPosition;
                restore = m_orientationBeforeMove;
            } else {
                m_position -= push * distance;
                if (collides(0.99f * radius, 0.99f * length, 0))
                    m_position = oldPosition;
            }
        }
    }
    m_orientation = saved;
}

void Avatar::ReleasePointingSensors() {
    if (m_rayIntersector)
        m_rayIntersector->ReleasePointingSensors(nullptr);
}

bool Avatar::PointAt(bool pressed, bool enableIsOver, float x, float y) {
    if (!m_rayIntersector)
        return false;
    return m_rayIntersector->ProcessPointer(x, y, GetAspectRatio(), pressed, enableIsOver);
}

// --- Projection -------------------------------------------------------------------------------------

float Avatar::GetAspectRatio() const {
    if (!m_scene || m_scene->GetViewportHeight() <= 0 || m_scene->GetViewportWidth() <= 0)
        return 1.0f;
    return static_cast<float>(m_scene->GetViewportWidth()) / static_cast<float>(m_scene->GetViewportHeight());
}

void Avatar::UpdateProjection(float nearDistance, float farDistance) {
    ViewpointBase* viewpoint = m_scene ? m_scene->GetBoundViewpoint() : nullptr;
    if (viewpoint && viewpoint->GetNodeType() == NodeTypeOrthoViewpoint) {
        float box[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
        const auto& values = static_cast<OrthoViewpoint*>(viewpoint)->GetFieldOfViewField().GetValue();
        for (size_t i = 0; i < values.size() && i < 4; ++i)
            box[i] = values[i];
        SetOrthographicProjection(box[0], box[2], box[1], box[3], nearDistance, farDistance,
                                  m_scene->GetViewportWidth(), m_scene->GetViewportHeight());
        return;
    }
    float fieldOfView = BoundViewpoint(viewpoint).FieldOfView(kQuarterPi);
    if (m_transitionRunning && m_currentFieldOfView > 0.0f)
        fieldOfView = m_currentFieldOfView;
    if (m_scene && m_scene->GetViewportWidth() < m_scene->GetViewportHeight())
        fieldOfView = 2.0f * std::atan(std::tan(fieldOfView / 2.0f) / GetAspectRatio());
    SetProjection(fieldOfView, nearDistance, farDistance);
}

void Avatar::SetProjection(float fieldOfView, float nearDistance, float farDistance) {
    m_near = nearDistance;
    m_far = farDistance;
    const float aspect = GetAspectRatio();
    if (fieldOfView == m_cachedFieldOfView && aspect == m_cachedAspect && HasViewVolume())
        return;
    m_cachedFieldOfView = fieldOfView;
    m_cachedAspect = aspect;
    const float t = std::tan(fieldOfView / 2.0f);
    m_planes[0] = Vec4<float>(-1, 0, aspect * t, 0);
    m_planes[1] = Vec4<float>(1, 0, aspect * t, 0);
    m_planes[2] = Vec4<float>(0, 1, t, 0);
    m_planes[3] = Vec4<float>(0, -1, t, 0);
}

void Avatar::SetOrthographicProjection(float minX, float maxX, float minY, float maxY, float nearDistance,
                                       float farDistance, int32_t width, int32_t height) {
    if (width > 0 && height > 0) {
        const float sx = (maxX - minX) / static_cast<float>(width);
        const float sy = (maxY - minY) / static_cast<float>(height);
        if (sx > sy && sy > 0.0f) {
            const float mid = (minY + maxY) / 2.0f;
            const float half = (maxY - minY) / 2.0f * (sx / sy);
            minY = mid - half;
            maxY = mid + half;
        } else if (sx > 0.0f && sy > sx) {
            const float mid = (minX + maxX) / 2.0f;
            const float half = (maxX - minX) / 2.0f * (sy / sx);
            minX = mid - half;
            maxX = mid + half;
        }
    }
    m_near = nearDistance;
    m_far = farDistance;
    m_cachedFieldOfView = -1.0f;
    m_planes[0] = Vec4<float>(-1, 0, 0, minX);
    m_planes[1] = Vec4<float>(1, 0, 0, -maxX);
    m_planes[2] = Vec4<float>(0, 1, 0, -maxY);
    m_planes[3] = Vec4<float>(0, -1, 0, minY);
}

void Avatar::SetFrustum(float left, float right, float bottom, float top, float nearDistance, float farDistance) {
    m_near = nearDistance;
    m_far = farDistance;
    auto plane = [](Vec3<float> n) {
        n.Normalize();
        return Vec4<float>(n.x, n.y, n.z, 0);
    };
    m_planes[0] = plane(Vec3<float>(nearDistance * (bottom - top), 0, left * (bottom - top)));
    m_planes[1] = plane(Vec3<float>(nearDistance * (top - bottom), 0, right * (top - bottom)));
    m_planes[2] = plane(Vec3<float>(0, nearDistance * (right - left), top * (right - left)));
    m_planes[3] = plane(Vec3<float>(0, nearDistance * (left - right), bottom * (left - right)));
}

// --- Viewpoint lists --------------------------------------------------------------------------------

ViewpointBase* Avatar::GetFirstViewpoint(bool listedOnly) const {
    for (ViewpointBase* viewpoint : SceneViewpoints(m_scene)) {
        if (!listedOnly || IsListed(viewpoint))
            return viewpoint;
    }
    return nullptr;
}

ViewpointBase* Avatar::GetFirstOwnViewpoint() const {
    for (ViewpointBase* viewpoint : SceneViewpoints(m_scene)) {
        if (viewpoint->GetRootContext(false) == m_root)
            return viewpoint;
    }
    return nullptr;
}

ViewpointBase* Avatar::GetLastViewpoint() const {
    const std::vector<ViewpointBase*> list = SceneViewpoints(m_scene);
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (IsListed(*it))
            return *it;
    }
    return nullptr;
}

ViewpointBase* Avatar::GetNextViewpoint(ViewpointBase* current) const {
    const std::vector<ViewpointBase*> list = SceneViewpoints(m_scene);
    auto at = std::find(list.begin(), list.end(), current);
    if (current && at != list.end()) {
        for (auto it = at + 1; it != list.end(); ++it) {
            if (IsListed(*it))
                return *it;
        }
    }
    return GetFirstViewpoint(true);
}

ViewpointBase* Avatar::GetPreviousViewpoint(ViewpointBase* current) const {
    if (current && !current->GetRetainUserOffsetsField().GetValue()) {
        const bool movedAway = m_orientation.w < 1.0f || m_position.x != 0.0f || m_position.y != 0.0f ||
                               m_position.z != 0.0f;
        if (movedAway)
            return current;
    }
    const std::vector<ViewpointBase*> list = SceneViewpoints(m_scene);
    auto at = std::find(list.begin(), list.end(), current);
    if (current && at != list.end()) {
        for (auto it = std::make_reverse_iterator(at); it != list.rend(); ++it) {
            if (IsListed(*it))
                return *it;
        }
    }
    return GetLastViewpoint();
}

// --- Camera commands --------------------------------------------------------------------------------

bool Avatar::ViewAll(bool animated) {
    if (m_registry && m_navigationMode == m_registry->GetNavigationTypeId("NONE")) {
        if (m_scene && m_scene->GetBoundViewpoint())
            return true;
        m_position = m_requestedPosition = Vec3<float>(0, 0, 10);
        m_orientation = Quaternion<float>();
        return true;
    }
    NodeBase* owner = m_scene ? m_scene->GetOwnerNode() : nullptr;
    if (!owner)
        return true;
    owner->UpdateBounds();
    Vec3<float> size;
    Vec3<float> center;
    if (!GetLayerContentBox(*owner, center, size)) {
        owner->GetBBoxSize(size);
        owner->GetBBoxCenter(center);
    }
    // An empty box has no extent (or a negative one).
    const bool hasContent =
        (size.x > 0 || size.y > 0 || size.z > 0) && size.x >= 0 && size.y >= 0 && size.z >= 0;
    float halfFieldOfView = static_cast<float>(std::numbers::pi / 8.0);
    if (ViewpointBase* viewpoint = m_scene->GetBoundViewpoint()) {
        halfFieldOfView = BoundViewpoint(viewpoint).FieldOfView(2.0f * halfFieldOfView) / 2.0f;
        CalcUpVisitor up(false, false, true, false);
        up.WalkFrom(*viewpoint);
        up.inverseMatrix.TransformPoint(center);
        up.inverseMatrix.TransformDirection(size);
        m_hasExplicitCenter = false;
    } else {
        SetExplicitCenterOfRotation(center);
    }
    const float v = std::max({std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)});
    const float distance = 0.75f * v / std::tan(halfFieldOfView) + 0.5f * v;
    Vec3<float> direction(0, 0, -1);
    m_orientation.RotateVector(direction);
    const Vec3<float> target = center - direction * distance;
    if (animated)
        MoveTo(m_position, m_orientation, target, m_orientation, 1.0, TransitionEased);
    else
        m_position = m_requestedPosition = target;
    return hasContent;
}

void Avatar::LookAt(Avatar& navigating, float x, float y, bool setCenterOnly) {
    if (!m_rayIntersector)
        return;
    Vec3<float> hit;
    Vec3<float> normal;
    Vec2<float> texCoord;
    Matrix4<float> transform;
    NodeBase* node = m_rayIntersector->PickObject(x, y, GetAspectRatio(), hit, normal, texCoord, transform);
    if (!node)
        return;
    // From the picked node's coordinates into the navigating camera's, its offset frame and the world.
    Matrix4<float> toCamera = transform;
    toCamera.Invert();
    auto cameraToOffset = [&](Vec3<float> p) {
        navigating.m_orientation.RotateVector(p);
        return p + navigating.m_position;
    };
    if (setCenterOnly) {
        toCamera.TransformPoint(hit);
        navigating.SetExplicitCenterOfRotation(navigating._ToWorld(cameraToOffset(hit)));
        return;
    }
    Vec3<float> center;
    Vec3<float> size;
    node->GetBBoxCenter(center);
    node->GetBBoxSize(size);
    toCamera.TransformPoint(center);
    toCamera.TransformDirection(size);
    const float r = size.Length();
    const Vec3<float> centerOffset = cameraToOffset(center);
    navigating.SetExplicitCenterOfRotation(navigating._ToWorld(centerOffset));

    SceneBase* scene = navigating.m_scene;
    const float halfFieldOfView =
        BoundViewpoint::Of(scene).FieldOfView(static_cast<float>(std::numbers::pi / 4.0)) / 2.0f;
    const float distance = 0.75f * r / std::tan(halfFieldOfView) + 0.5f * r;
    Vec3<float> offsetDirection = centerOffset - navigating.m_position;
    offsetDirection.Normalize();
    const Vec3<float> target = centerOffset - offsetDirection * distance;

    // Heading first, then pitch, in the world's horizontal plane.
    Vec3<float> d = center;
    d.Normalize();
    const Quaternion<float> camera = navigating.GetCameraOrientation();
    const Quaternion<float> cameraInverse = ConjugateQuaternion(camera);
    auto turn = [](Vec3<float> from, Vec3<float> to) {
        from.Normalize();
        to.Normalize();
        const float angle = std::acos(std::clamp(from.Dot(to), -1.0f, 1.0f));
        Quaternion<float> q;
        if (angle == 0.0f)
            return q;
        Vec3<float> axis = from.Cross(to);
        if (axis.Length() == 0.0f) {
            axis = std::fabs(from.x) < 0.9f ? Vec3<float>(1, 0, 0).Cross(from) : Vec3<float>(0, 1, 0).Cross(from);
            axis.Normalize();
        }
        axis.Normalize();
        q.FromAxisAngle(axis.x, axis.y, axis.z, angle);
        return q;
    };
    Vec3<float> f1(0, 0, -1);
    cameraInverse.RotateVector(f1);
    Vec3<float> f2 = d;
    cameraInverse.RotateVector(f2);
    f1.y = 0.0f;
    f2.y = 0.0f;
    const Quaternion<float> heading = turn(f1, f2);
    const Quaternion<float> k = cameraInverse * heading * camera;
    Vec3<float> v = d;
    (cameraInverse * ConjugateQuaternion(heading) * camera).RotateVector(v);
    v.x = 0.0f;
    const Quaternion<float> pitch = turn(Vec3<float>(0, 0, -1), v);
    Quaternion<float> targetOrientation = navigating.m_orientation * k * pitch;
    NormalizeQuaternion(targetOrientation);

    int kind = TransitionEased;
    double duration = 1.0;
    if (auto* info = dynamic_cast<NavigationInfo*>(scene ? scene->GetBoundNavigationInfo() : nullptr)) {
        kind = info->GetTransitionType(kind);
        duration = info->GetTransitionTimeField().GetValue();
    }
    navigating.MoveTo(navigating.m_position, navigating.m_orientation, target, targetOrientation, duration, kind);
}

} // namespace core
