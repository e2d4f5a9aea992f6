#include "render/opengl/RenderRecords.h"

#include <cmath>
#include <type_traits>

#include "core/fields/FieldCodes.h"
#include "core/fields/NodeField.h"
#include "core/fields/SF.h"
#include "core/node/NodeBase.h"
#include "core/scene/RootNode.h"
#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

// A frame fills and empties lists of a big world's every shape: a plain record is emptied without a walk.
static_assert(std::is_trivially_destructible_v<OpenGLObject> && std::is_trivially_destructible_v<OpenGLLight>);

OpenGLObject::OpenGLObject(NodeBase* shape_, const Matrix4<float>& matrix_, const Vec3<float>& center,
                           bool inRenderGroup_)
    : shape(shape_), inRenderGroup(inRenderGroup_), matrix(matrix_), eyePoint(center) {
    matrix.TransformPoint(eyePoint);
}

OpenGLLight::OpenGLLight(NodeBase* light_, const Matrix4<float>& matrix_, const Vec3<float>& position)
    : light(light_), matrix(matrix_), eyePoint(position) {
    matrix.TransformPoint(eyePoint);
}

void RenderProjection::SetPerspective(float fieldOfView, float aspect, float nearPlane, float farPlane) {
    orthographic = false;
    nearDistance = nearPlane;
    farDistance = farPlane;
    const float t = std::tan(fieldOfView / 2.0f) * nearPlane;
    top = t;
    bottom = -t;
    right = t * aspect;
    left = -t * aspect;
    float gl[16] = {};
    gl[0] = nearPlane / (t * aspect);
    gl[5] = nearPlane / t;
    gl[10] = (-farPlane - nearPlane) / (farPlane - nearPlane);
    gl[11] = -1.0f;
    gl[14] = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column)
            matrix.e[row * 4 + column] = gl[column * 4 + row];
    }
    matrix.kind = Matrix4<float>::kGeneral;
}

bool NeedsOwnRenderScene(const RootNode& root) {
    const MFGenericNode& children = root.GetChildren();
    const uint64_t count = children.GetCount();
    if (count == 0)
        return false;
    if (count > 1)
        return true;
    const NodeBase* only = children.GetNode(0);
    if (!only)
        return true;
    const uint16_t type = only->GetNodeType();
    return type != NodeTypeLayer2D && type != NodeTypeLayer3D && type != NodeTypeOrderedGroup;
}

int32_t GeoLODLevelFor(const Matrix4<float>& modelView, const Vec3<float>& center, float range) {
    Matrix4<float> inverse = modelView;
    inverse.Invert();
    Vec3<float> viewer;
    inverse.TransformPoint(viewer);
    const Vec3<float> offset(viewer.x - center.x, viewer.y - center.y, viewer.z - center.z);
    const float distance = std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z);
    return distance < range ? 0 : 1;
}

bool SetGeoLODLevel(NodeBase& geoLOD, int32_t level) {
    const uint16_t index = geoLOD.GetFieldIndex("level_changed");
    NodeField* field = index == kNoFieldIndex ? nullptr : geoLOD.GetField(index);
    if (!field || field->GetType() != FieldCode::SFInt32)
        return false;
    static_cast<SF<int32_t>*>(field)->SetValueAndNotify(level);
    return true;
}

} // namespace core
