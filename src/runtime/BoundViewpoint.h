#pragma once

#include "core/math/Rotation4.h"
#include "core/math/Vec3.h"

#include <optional>

namespace core {

class GeoViewpoint;
class SceneBase;
class ViewpointBase;

// What navigation, framing and picking read of a viewpoint, whichever kind it is. A Viewpoint keeps its
// pose, field of view and centre in fields; a GeoViewpoint derives its pose from geospatial coordinates
// and adds a speed that grows with height and a local vertical. Callers ask here instead of casting, so
// that no reader forgets the geospatial kind.
class BoundViewpoint {
public:
    static constexpr float kDefaultFieldOfView = 0.7853982f;

    explicit BoundViewpoint(ViewpointBase* viewpoint);
    // The scene's bound viewpoint, or none.
    static BoundViewpoint Of(const SceneBase* scene);

    ViewpointBase* Node() const { return m_viewpoint; }
    GeoViewpoint* Geo() const { return m_geo; }
    explicit operator bool() const { return m_viewpoint != nullptr; }

    // The perspective field of view of a Viewpoint or GeoViewpoint; fallback for any other kind or none.
    float FieldOfView(float fallback = kDefaultFieldOfView) const;
    // Where the viewpoint puts the camera within its parent's frame.
    Vec3<float> Position() const;
    Rotation4<float> Orientation() const;
    // The centre of rotation in the parent's frame.
    Vec3<float> CenterOfRotation() const;
    // The factor a translation step taken at offset (in the viewpoint's frame) is scaled by: grows with
    // the height above the earth for a GeoViewpoint, 1 for any other kind.
    float SpeedScale(const Vec3<float>& offset) const;
    // The local vertical at offset, in the parent's frame; none where the world's +Y is the vertical.
    std::optional<Vec3<float>> LocalUp(const Vec3<float>& offset) const;

private:
    ViewpointBase* m_viewpoint;
    GeoViewpoint* m_geo = nullptr;
};

} // namespace core
