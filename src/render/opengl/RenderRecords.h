#pragma once

#include <cstdint>

#include "core/math/Matrix4.h"
#include "core/math/Vec3.h"

namespace core {

class NodeBase;
class RootNode;

// One shape a render scene draws this frame. The node outlives the frame (the frame holds the scene lock).
struct OpenGLObject {
    // `center` is the reference point in the node's space; the record keeps it in eye space.
    OpenGLObject(NodeBase* shape, const Matrix4<float>& matrix, const Vec3<float>& center, bool inRenderGroup);

    NodeBase* shape = nullptr;
    // Reached inside a RenderGroup or StaticGroup.
    bool inRenderGroup = false;
    Matrix4<float> matrix;
    // The transparent pass sorts by its z.
    Vec3<float> eyePoint;
};

// One light that shines in a render scene this frame.
struct OpenGLLight {
    OpenGLLight(NodeBase* light, const Matrix4<float>& matrix, const Vec3<float>& position);

    NodeBase* light = nullptr;
    Matrix4<float> matrix;
    Vec3<float> eyePoint;
};

// The projection of a 3D render scene. The matrix is kept transposed relative to the GL's order.
struct RenderProjection {
    // Field of view in radians (vertical), width / height.
    void SetPerspective(float fieldOfView, float aspect, float nearDistance, float farDistance);

    Matrix4<float> matrix;
    float left = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float top = 0.0f;
    float nearDistance = 0.0f;
    float farDistance = 0.0f;
    bool orthographic = false;
};

// Whether a world's root gets a render scene of its own: not when it is empty, nor when its only child is
// a 2D layer, a 3D layer or an OrderedGroup, which bring their own.
bool NeedsOwnRenderScene(const RootNode& root);

// The level a GeoLOD shows for a viewer placed by `modelView`: 0 (its children) when the viewer is nearer
// to `center`, in the GeoLOD's coordinates, than `range`; otherwise 1 (its root content).
int32_t GeoLODLevelFor(const Matrix4<float>& modelView, const Vec3<float>& center, float range);

// Reports the level a GeoLOD shows through its SFInt32 level_changed output, sending the event on every
// call, also when the level did not change. False, and nothing sent, for a node without that output.
bool SetGeoLODLevel(NodeBase& geoLOD, int32_t level);

} // namespace core
