#include "runtime/BoundViewpoint.h"

#include "core/abstract/ViewpointBase.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/SceneBase.h"
#include "nodes/geo/GeoViewpoint.h"
#include "nodes/structure/Viewpoint.h"

namespace core {

BoundViewpoint::BoundViewpoint(ViewpointBase* viewpoint) : m_viewpoint(viewpoint) {
    if (viewpoint && viewpoint->GetNodeType() == NodeTypeGeoViewpoint)
        m_geo = static_cast<GeoViewpoint*>(viewpoint);
}

BoundViewpoint BoundViewpoint::Of(const SceneBase* scene) {
    return BoundViewpoint(scene ? scene->GetBoundViewpoint() : nullptr);
}

float BoundViewpoint::FieldOfView(float fallback) const {
    if (m_geo)
        return m_geo->fieldOfView.GetValue();
    if (m_viewpoint && m_viewpoint->GetNodeType() == NodeTypeViewpoint)
        return static_cast<Viewpoint*>(m_viewpoint)->GetFieldOfViewField().GetValue();
    return fallback;
}

Vec3<float> BoundViewpoint::Position() const {
    if (m_geo)
        return m_geo->GetTranslation();
    return m_viewpoint ? m_viewpoint->GetPositionField().GetValue() : Vec3<float>();
}

Rotation4<float> BoundViewpoint::Orientation() const {
    if (m_geo)
        return m_geo->GetRotation();
    return m_viewpoint ? m_viewpoint->GetOrientationField().GetValue() : Rotation4<float>();
}

Vec3<float> BoundViewpoint::CenterOfRotation() const {
    return m_viewpoint ? m_viewpoint->GetCenterOfRotationField().GetValue() : Vec3<float>();
}

float BoundViewpoint::SpeedScale(const Vec3<float>& offset) const {
    return m_geo ? m_geo->GetSpeedScale(offset) : 1.0f;
}

std::optional<Vec3<float>> BoundViewpoint::LocalUp(const Vec3<float>& offset) const {
    if (!m_geo)
        return std::nullopt;
    return m_geo->GetUpDirection(offset);
}

} // namespace core
