#pragma once

#include "core/math/Quaternion.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec3.h"
#include "core/math/Vec4.h"
#include "core/module/SPtr.h"
#include "core/scene/AvatarBase.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace core {

class CollisionDetectorBase;
template <typename T> class Matrix4;
class NavigationInfoBase;
class RayIntersectorBase;
class Registry;
class RootNode;
class SceneBase;
class ViewpointBase;

// The navigation state of one scene: where the user stands and looks relative to the bound viewpoint
// (the position and orientation are offsets in the viewpoint's local frame; world coordinates while
// none is bound), the navigation mode and input devices in force, speeds, body size, gravity and
// collision, the running viewpoint transition, the fall and the side planes of the view volume.
class Avatar : public AvatarBase {
public:
    Avatar(RootNode* root, SceneBase* scene);
    ~Avatar() override;

    // Makes this class the avatar of every scene the registry's browser creates from now on.
    static void RegisterFactory(Registry& registry);

    RootNode* GetRoot() const { return m_root; }
    SceneBase* GetScene() const { return m_scene; }
    RayIntersectorBase* GetRayIntersector() const { return m_rayIntersector.Get(); }
    CollisionDetectorBase* GetCollisionDetector() const { return m_collisionDetector.Get(); }
    // Test seams: a browser without picking and collision modules gets them from here.
    void SetRayIntersector(RayIntersectorBase* intersector);
    void SetCollisionDetector(CollisionDetectorBase* detector);

    // --- Navigation modes and devices -------------------------------------------------------
    enum Device : uint8_t { DeviceMouse = 1, DeviceKeyboard = 2, DeviceJoystick = 4, DeviceGesture = 8 };
    void ResetNavigationModes() override;
    bool SetNavigationMode(int32_t mode) override;
    int32_t GetNavigationMode() const override { return m_navigationMode; }
    void SetNavigationTypes(const std::vector<std::string>& types);
    bool IsNavigationModeAllowed(int32_t mode) const;
    bool AllowsAllModes() const { return m_allModesAllowed; }
    const std::vector<int32_t>& GetAllowedModes() const { return m_allowedModes; }
    void SetNavigationDevices(const std::vector<std::string>& devices);
    uint8_t GetInputDevices() const { return m_inputDevices; }
    bool HasDevice(Device device) const { return (m_inputDevices & device) != 0; }
    // The flags of the current mode in the browser's navigation mode table.
    bool ModeHasGravity() const;
    bool ModeHasCollision() const;
    bool ModeHasObjectFocus() const;

    // --- Pose ---------------------------------------------------------------------------------
    void GetWorldPosition(Vec3<float>& position, Rotation4<float>& orientation) const override;
    void SetWorldPosition(const Vec3<float>& position, const Quaternion<float>& orientation) override;
    const Vec3<float>& GetPosition() const { return m_position; }
    void SetPosition(const Vec3<float>& position) { m_position = m_requestedPosition = position; }
    const Vec3<float>& GetRequestedPosition() const { return m_requestedPosition; }
    void SetRequestedPosition(const Vec3<float>& position) { m_requestedPosition = position; }
    const Quaternion<float>& GetOrientation() const { return m_orientation; }
    void SetOrientation(const Quaternion<float>& orientation) { m_orientation = orientation; }
    const Quaternion<float>& GetHeadOrientation() const { return m_headOrientation; }
    void SetHeadOrientation(const Quaternion<float>& orientation) { m_headOrientation = orientation; }
    // Remembered by an orbiting rotation so that a collision can undo it.
    void BeginOrbitMove() {
        m_orientationBeforeMove = m_orientation;
        m_orbitMove = true;
    }
    bool IsOrbitMove() const { return m_orbitMove; }
    float GetTilt() const { return m_tilt; }
    void SetTilt(float tilt) { m_tilt = tilt; }
    float GetTiltLimit() const { return m_tiltLimit; }
    void SetTiltLimit(float limit) { m_tiltLimit = limit; }
    void ResetUserOffsets();

    // The camera's world orientation and the bound viewpoint's world matrix (identity without one).
    Quaternion<float> GetCameraOrientation() const;
    Quaternion<float> GetViewpointWorldRotation() const;
    void GetViewpointWorldMatrix(Matrix4<float>& matrix) const;
    // The vertical navigation keeps: the negated gravity direction, or under a bound GeoViewpoint the
    // local vertical at the avatar's position, in world coordinates.
    Vec3<float> GetUpAxis() const;
    // The direction the terrain ray is cast in: down along that vertical.
    Vec3<float> GetDownDirection() const;

    // --- Centre of rotation ----------------------------------------------------------------------
    void SetExplicitCenterOfRotation(const Vec3<float>& center) override;
    bool HasExplicitCenterOfRotation() const override { return m_hasExplicitCenter; }
    const Vec3<float>& GetExplicitCenterOfRotation() const override { return m_explicitCenter; }
    void ClearExplicitCenterOfRotation() { m_hasExplicitCenter = false; }
    // The world point orbiting turns about: the override, else the bound viewpoint's centreOfRotation
    // in world coordinates (the scene's centre with "autoCenterOfRotation"), else the origin.
    Vec3<float> GetCenterOfRotation() const;

    // --- Speeds, body, switches ---------------------------------------------------------------------
    float speed = 1.0f;
    float speedFactor = 1.0f;
    float rotationSpeed = 1.0f;
    float rotationSpeedFactor = 1.0f;
    float currentSpeed = 0.0f;
    // Collision radius, eye height above ground, step height.
    Vec3<float> avatarSize{0.25f, 1.6f, 0.75f};
    bool headlight = true;
    bool gravityOn = true;
    bool collisionOn = true;
    float gravityMagnitude = 9.8f;
    // Applies a gravity vector: a zero vector leaves the direction as it was.
    void SetGravity(const Vec3<float>& gravity);
    const Vec3<float>& GetGravityDirection() const { return m_gravityDirection; }
    void SetGravityDirection(const Vec3<float>& direction) { m_gravityDirection = direction; }
    bool IsFalling() const { return m_falling; }
    float GetFallSpeed() const { return m_fallSpeed; }

    // --- Transitions ---------------------------------------------------------------------------------
    void MoveTo(const Vec3<float>& startPosition, const Quaternion<float>& startOrientation,
                const Vec3<float>& targetPosition, const Quaternion<float>& targetOrientation,
                double duration, int32_t kind) override;
    void MoveToWithFieldOfView(const Vec3<float>& startPosition, const Quaternion<float>& startOrientation,
                               float startFieldOfView, const Vec3<float>& targetPosition,
                               const Quaternion<float>& targetOrientation, float targetFieldOfView,
                               double duration, int32_t kind);
    bool IsTransitionRunning() const override { return m_transitionRunning; }
    int32_t GetTransitionKind() const { return m_transitionKind; }
    double GetTransitionDuration() const { return m_transitionDuration; }
    // The animated field of view of the running transition; 0 when it animates none.
    float GetTransitionFieldOfView() const { return m_currentFieldOfView; }
    void FinishTransition();
    // One navigation step of the running transition; ends it once its time has run out.
    void AdvanceTransition(double elapsedSeconds);

    // --- Per frame ------------------------------------------------------------------------------------
    // One navigation step: the transition, or gravity, steps and collision for a requested move.
    bool Update(float frameTime) override;
    void ReleasePointingSensors() override;
    bool PointAt(bool pressed, bool enableIsOver, float x, float y);

    // --- Projection ---------------------------------------------------------------------------------
    void UpdateProjection(float nearDistance, float farDistance);
    void SetProjection(float fieldOfView, float nearDistance, float farDistance);
    void SetOrthographicProjection(float minX, float maxX, float minY, float maxY, float nearDistance,
                                   float farDistance, int32_t width, int32_t height);
    void SetFrustum(float left, float right, float bottom, float top, float nearDistance, float farDistance);
    bool HasViewVolume() const { return !(m_planes[0].y == -1.0f && m_planes[0].x == 0.0f); }
    // Left, right, top, bottom; a camera-space point p is inside when dot(n, p) + w <= 0 for all four.
    const std::array<Vec4<float>, 4>& GetViewVolumePlanes() const { return m_planes; }
    float GetCachedFieldOfView() const { return m_cachedFieldOfView; }
    float GetNearDistance() const override { return m_near; }
    float GetFarDistance() const override { return m_far; }
    // Width / height of the scene's viewport; 1 for an empty one.
    float GetAspectRatio() const;

    // --- Viewpoint lists --------------------------------------------------------------------------------
    ViewpointBase* GetFirstViewpoint(bool listedOnly) const;
    // The first viewpoint of the world itself: those of the worlds its Inlines load bind only on request.
    ViewpointBase* GetFirstOwnViewpoint() const;
    ViewpointBase* GetLastViewpoint() const;
    ViewpointBase* GetNextViewpoint(ViewpointBase* current) const;
    ViewpointBase* GetPreviousViewpoint(ViewpointBase* current) const;

    // --- Camera commands --------------------------------------------------------------------------------
    // Frames the scene's bounds from the current viewing direction. Returns false when the scene has no
    // content to frame yet (an empty box).
    bool ViewAll(bool animated);
    // Set when the world was framed as a whole before it had content (its Inline files still on their
    // way): the first content that arrives is framed, unless the user navigated in between.
    void SetFrameArrivingContent(bool on) { m_frameArrivingContent = on; }
    bool FramesArrivingContent() const { return m_frameArrivingContent; }
    // Turns the navigating avatar to the object under the pointer (normalised device coordinates), or
    // only makes the hit point its centre of rotation.
    void LookAt(Avatar& navigating, float x, float y, bool setCenterOnly);

    Registry* GetRegistry() const { return m_registry; }

private:
    void _StartFallingForMode();
    void _CollideBody(const Vec3<float>& oldPosition, Quaternion<float>& restore);
    void _MarkMoved();
    // Converts between the avatar's frame and world coordinates through the bound viewpoint.
    Vec3<float> _ToWorld(const Vec3<float>& point) const;
    Vec3<float> _DirectionToWorld(const Vec3<float>& direction) const;
    Vec3<float> _DirectionFromWorld(const Vec3<float>& direction) const;

    RootNode* m_root;
    SceneBase* m_scene;
    Registry* m_registry = nullptr;
    SPtr<RayIntersectorBase> m_rayIntersector;
    SPtr<CollisionDetectorBase> m_collisionDetector;
    Vec3<float> m_position;
    Vec3<float> m_requestedPosition;
    Quaternion<float> m_orientation;
    Quaternion<float> m_orientationBeforeMove;
    bool m_orbitMove = false;
    Quaternion<float> m_headOrientation;
    int32_t m_navigationMode = 0;
    std::vector<int32_t> m_allowedModes{0};
    bool m_allModesAllowed = true;
    uint8_t m_inputDevices = 0x0F;
    bool m_hasExplicitCenter = false;
    bool m_frameArrivingContent = false;
    Vec3<float> m_explicitCenter;
    bool m_transitionRunning = false;
    int32_t m_transitionKind = TransitionNone;
    double m_transitionDuration = 0.0;
    // From 0 to past 1 over the transition: each step adds its share of the duration.
    float m_transitionProgress = 0.0f;
    Vec3<float> m_startPosition;
    Quaternion<float> m_startOrientation;
    Vec3<float> m_targetPosition;
    Quaternion<float> m_targetOrientation;
    float m_startFieldOfView = 0.0f;
    float m_targetFieldOfView = 0.0f;
    float m_currentFieldOfView = 0.0f;
    bool m_falling = false;
    float m_fallSpeed = 0.0f;
    float m_cachedFieldOfView = 0.785398f;
    float m_cachedAspect = 0.0f;
    float m_far = 1000.0f;
    float m_near = 0.01f;
    std::array<Vec4<float>, 4> m_planes{Vec4<float>(0, -1, 0, 0), Vec4<float>(), Vec4<float>(), Vec4<float>()};
    float m_tiltLimit = -1.0f;
    float m_tilt = 0.0f;
    Vec3<float> m_gravityDirection;
};

// Normalises a quaternion in place; a zero one becomes the identity.
Quaternion<float>& NormalizeQuaternion(Quaternion<float>& q);
// The inverse of a unit quaternion.
Quaternion<float> ConjugateQuaternion(const Quaternion<float>& q);

} // namespace core
