#pragma once

#include "core/scene/SceneManagerBase.h"

#include <memory>

namespace core {

class Avatar;
class EnvSensorVisitor;
class BrowserContext;
class GeoViewpoint;
class RootContext;

// The browser's scene manager: binds viewpoints (keeping the camera where it is and then jumping or
// flying onto the new one), applies the bound navigation info to the avatar, resets the view and turns
// navigation input into avatar motion. It keeps no per-scene state: every operation works on the avatar
// of the scene concerned.
class SceneManager : public SceneManagerBase {
public:
    explicit SceneManager(BrowserContext* browser);
    ~SceneManager() override;

    void ActivateViewpoint(AvatarBase* avatar, ViewpointBase* previous, ViewpointBase* next) override;
    void RebindViewpoint(AvatarBase* avatar, ViewpointBase* viewpoint) override;
    void ApplyNavigationInfo(AvatarBase* avatar, NavigationInfoBase* previous, NavigationInfoBase* next) override;
    void Reset() override;
    void ReleaseNodesOf(RootContext* context) override;
    // Levels the camera against the up axis, in object-focus modes about the centre of rotation.
    void StraightenView(AvatarBase* avatar) override;
    // Back onto the first viewpoint, or, without one, the whole scene (0 0 10 under strict conformance).
    void ResetView(AvatarBase* avatar) override;
    // After Inline content arrived: a world framed as a whole while it was still empty is framed again,
    // unless a viewpoint was bound or the user navigated since.
    void FrameArrivedContent(AvatarBase* avatar);
    void MoveAvatar(AvatarBase* avatar, const Vec3<float>& translation, const NavigationRotation& rotation) override;
    // The motion under a bound GeoViewpoint: steps grow with the height above the earth, yaw turns about
    // the local vertical, there is no head routing, and every world rotation may be undone by a collision.
    void MoveGeoAvatar(GeoViewpoint& viewpoint, Avatar& avatar, const Vec3<float>& translation,
                       const NavigationRotation& rotation);

    // The frame's environmental-sensor walk over the world's scenes; true when routes may have events.
    bool UpdateEnvironmentalSensors(RootContext& root);
    EnvSensorVisitor& GetEnvSensorVisitor() { return *m_envSensors; }

private:
    void _MarkViewChanged(bool cameraMoved);
    // The motion shared by both kinds; geo is the bound GeoViewpoint or null.
    void _Move(Avatar* avatar, const Vec3<float>& translation, const NavigationRotation& rotation,
               GeoViewpoint* geo);

    std::unique_ptr<EnvSensorVisitor> m_envSensors;
};

} // namespace core
