#include "render/opengl/RenderRecords.h"

#include <cmath>

#include "core/node/NodeBase.h"
#include "core/scene/RootNode.h"
#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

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

} // namespace core
