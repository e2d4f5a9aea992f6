#include "render/opengl/walk/PreprocessWalk.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/abstract/NavigationInfoBase.h"
#include "core/abstract/ViewpointBase.h"
#include "core/scene/AvatarBase.h"
#include "nodes/structure/AvatarNode.h"
#include "nodes/structure/OrthoViewpoint.h"
#include "render/opengl/RenderScenes.h"
#include "render/opengl/walk/PreprocessWalkInternal.h"
#include "runtime/Avatar.h"
#include "runtime/BoundViewpoint.h"

namespace core {

namespace {

void WalkSetPlane(float plane[3], float a, float c, float d) {
    plane[0] = a;
    plane[1] = c;
    plane[2] = d;
}

} // namespace

Matrix4<float> MakeRotationMatrix(const Vec3<float>& axis, float angle) {
    Matrix4<float> matrix;
    if (angle != 0.0f)
        matrix.Rotate(axis.x, axis.y, axis.z, angle);
    return matrix;
}

Matrix4<float> MakeFrustumMatrix(float left, float right, float bottom, float top, float nearDistance,
                                 float farDistance) {
    Matrix4<float> m;
    for (float& e : m.e)
        e = 0.0f;
    m.e[0] = 2.0f * nearDistance / (right - left);
    m.e[5] = 2.0f * nearDistance / (top - bottom);
    m.e[8] = (right + left) / (right - left);
    m.e[9] = (top + bottom) / (top - bottom);
    m.e[10] = -(farDistance + nearDistance) / (farDistance - nearDistance);
    m.e[11] = -1.0f;
    m.e[14] = -2.0f * farDistance * nearDistance / (farDistance - nearDistance);
    m.kind = Matrix4<float>::kGeneral;
    return m;
}

Matrix4<float> MakePerspectiveMatrix(float fieldOfView, float aspect, float nearDistance, float farDistance) {
    const float t = std::tan(fieldOfView / 2.0f) * nearDistance;
    return MakeFrustumMatrix(-t * aspect, t * aspect, -t, t, nearDistance, farDistance);
}

Matrix4<float> MakeOrthoMatrix(float left, float right, float bottom, float top, float nearDistance,
                               float farDistance) {
    Matrix4<float> m;
    m.e[0] = 2.0f / (right - left);
    m.e[5] = 2.0f / (top - bottom);
    m.e[10] = -2.0f / (farDistance - nearDistance);
    m.e[12] = -(right + left) / (right - left);
    m.e[13] = -(top + bottom) / (top - bottom);
    m.e[14] = -(farDistance + nearDistance) / (farDistance - nearDistance);
    m.kind = Matrix4<float>::kGeneral;
    return m;
}

// --- The camera ---------------------------------------------------------------------------------

float OpenGLPreprocessVisitor::_ApplyNavigationInfo(NavigationInfoBase* info, float avatarSize[3]) {
    const std::vector<float>& sizes = info->GetAvatarSizeField().GetValue();
    for (size_t i = 0; i < sizes.size() && i < 3; ++i)
        avatarSize[i] = sizes[i];
    return info->GetVisibilityLimitField().GetValue();
}

bool OpenGLPreprocessVisitor::_Headlight(NavigationInfoBase* info, AvatarBase* avatar, bool& last) {
    auto* navigating = dynamic_cast<Avatar*>(avatar);
    if (info && info->GetHeadlightField().GetValue() != last) {
        last = info->GetHeadlightField().GetValue();
        if (navigating)
            navigating->headlight = last;
    }
    return navigating ? navigating->headlight : last;
}

void OpenGLPreprocessVisitor::_SetupView(AvatarBase* avatar, NavigationInfoBase* info) {
    // The navigation's avatar geometry is collected in eye space, before the camera; its camera offset and
    // orientation place the camera relative to it.
    if (info)
        if (const auto* body = dynamic_cast<const AvatarNode*>(ResolveProtoInstance(info->GetAvatarField().GetNode()))) {
            AvatarNode& geometry = WalkMutable(*body);
            const Rotation4<float> turn = geometry.GetCameraOrientationField().GetValue();
            const Vec3<float> offset = geometry.GetCameraOffsetField().GetValue();
            if (turn.angle != 0.0f)
                m_state.rotation = Quaternion<float>(Rotation4<float>(turn.x, turn.y, turn.z, -turn.angle)) * m_state.rotation;
            m_state.matrix.Translate(-offset.x, -offset.y, -offset.z);
            if (turn.angle != 0.0f)
                m_state.matrix.Rotate(turn.x, turn.y, turn.z, -turn.angle);
            geometry.UpdateBounds();
            const bool culling = m_state.cullingEnabled;
            m_state.cullingEnabled = false;
            _VisitChildren(geometry, geometry.GetChildrenField(), true);
            m_state.cullingEnabled = culling;
        }
    // The avatar keeps the camera's pose in world coordinates; the view matrix carries world to eye.
    if (!avatar)
        return;
    Vec3<float> position;
    Rotation4<float> orientation;
    avatar->GetWorldPosition(position, orientation);
    if (orientation.angle != 0.0f) {
        const Rotation4<float> inverse(orientation.x, orientation.y, orientation.z, -orientation.angle);
        m_state.matrix.Rotate(inverse);
        m_state.rotation = Quaternion<float>(inverse) * m_state.rotation;
    }
    m_state.matrix.Translate(-position.x, -position.y, -position.z);
}

void OpenGLPreprocessVisitor::_SetupProjection(ViewpointBase* viewpoint, OpenGLScene3D& scene, float visibilityLimit,
                                               int32_t width, int32_t height, float collisionDistance,
                                               const Vec3<float>& boxSize, const Vec3<float>& boxCenter,
                                               AvatarBase* avatar) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    float nearDistance = 0.0f;
    float farDistance = visibilityLimit;
    if (visibilityLimit == 0.0f) {
        ComputeDepthRange(m_state.matrix, boxCenter, boxSize, nearDistance, farDistance);
        if (farDistance <= 0.0f)
            farDistance = 1.0f;
    }
    nearDistance = std::min(std::max(nearDistance, collisionDistance / 2.0f), farDistance / 1000.0f);
    ViewVolume& view = m_state.view;
    view.nearDistance = nearDistance;
    view.farDistance = farDistance;
    view.valid = true;

    if (const auto* ortho = dynamic_cast<const OrthoViewpoint*>(viewpoint)) {
        const std::vector<float>& extent = ortho->GetFieldOfViewField().GetValue();
        const float defaults[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
        float bounds[4];
        for (size_t i = 0; i < 4; ++i)
            bounds[i] = i < extent.size() ? extent[i] : defaults[i];
        float left = bounds[0], bottom = bounds[1], right = bounds[2], top = bounds[3];
        // The avatar squares the pixels of the same box itself.
        if (auto* viewer = dynamic_cast<Avatar*>(avatar))
            viewer->SetOrthographicProjection(left, right, bottom, top, nearDistance, farDistance, width, height);
        const float t = (right - left) / static_cast<float>(width);
        const float u = (top - bottom) / static_cast<float>(height);
        if (t > u) {
            const float middle = (top + bottom) / 2.0f;
            top = middle + (top - middle) * t / u;
            bottom = middle + (bottom - middle) * t / u;
        } else if (u > t) {
            const float middle = (right + left) / 2.0f;
            right = middle + (right - middle) * u / t;
            left = middle + (left - middle) * u / t;
        }
        RenderProjection& projection = scene.projection;
        projection.orthographic = true;
        projection.left = left;
        projection.right = right;
        projection.bottom = bottom;
        projection.top = top;
        projection.nearDistance = nearDistance;
        projection.farDistance = farDistance;
        projection.matrix = MakeOrthoMatrix(left, right, bottom, top, nearDistance, farDistance);
        projection.matrix.Transpose();
        WalkSetPlane(view.leftPlane, -1.0f, 0.0f, left);
        WalkSetPlane(view.rightPlane, 1.0f, 0.0f, -right);
        WalkSetPlane(view.bottomPlane, -1.0f, 0.0f, bottom);
        WalkSetPlane(view.topPlane, 1.0f, 0.0f, -top);
        return;
    }
    float fieldOfView = BoundViewpoint(viewpoint).FieldOfView(kWalkDefaultFieldOfView);
    auto* viewer = dynamic_cast<Avatar*>(avatar);
    if (viewer && viewer->IsTransitionRunning() && viewer->GetTransitionFieldOfView() > 0.0f)
        fieldOfView = viewer->GetTransitionFieldOfView();
    if (height > width)
        fieldOfView = 2.0f * std::atan(std::tan(fieldOfView / 2.0f) /
                                       (static_cast<float>(width) / static_cast<float>(height)));
    // What the sensors and the culling of the avatar's view read is the projection drawn.
    if (viewer)
        viewer->SetProjection(fieldOfView, nearDistance, farDistance);
    if (!m_useAutoFramerate)
        UpdateSmallObjectThreshold(fieldOfView, height);
    RenderProjection& projection = scene.projection;
    projection.SetPerspective(fieldOfView, static_cast<float>(width) / static_cast<float>(height), nearDistance,
                              farDistance);
    const float n = nearDistance;
    WalkSetPlane(view.leftPlane, -n, -projection.left, 0.0f);
    WalkSetPlane(view.rightPlane, n, projection.right, 0.0f);
    WalkSetPlane(view.bottomPlane, -n, -projection.bottom, 0.0f);
    WalkSetPlane(view.topPlane, n, projection.top, 0.0f);
}

void OpenGLPreprocessVisitor::UpdateSmallObjectThreshold(float fieldOfView, int32_t viewportHeight) {
    if (viewportHeight <= 0)
        return;
    m_smallObjectThreshold = std::tan(fieldOfView / 2.0f) * 2.0f * static_cast<float>(m_smallObjectPixelThreshold) /
                             static_cast<float>(viewportHeight);
}

float OpenGLPreprocessVisitor::ComputeDepthRange(const Matrix4<float>& matrix, const Vec3<float>& center,
                                                 const Vec3<float>& size, float& nearDistance, float& farDistance) {
    Vec3<float> eyeCenter = center;
    matrix.TransformPoint(eyeCenter);
    Vec3<float> eyeSize = size;
    matrix.TransformDirection(eyeSize);
    // The squares in double: a box whose side passes the root of the largest float still has a length.
    const double x = eyeSize.x, y = eyeSize.y, z = eyeSize.z;
    const float radius = static_cast<float>(std::sqrt(x * x + y * y + z * z) / 2.0);
    farDistance = radius - eyeCenter.z;
    nearDistance = -eyeCenter.z - radius;
    return radius;
}

} // namespace core
