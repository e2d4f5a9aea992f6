/*
 * Builds texture matrices by appending steps to an identity matrix, each step acting on the result
 * of those before it. The node's type number selects the cast and the fields to read, and the
 * image variant adds its vertical flip after the finished transform.
 */
#include "render/opengl/draw/TextureMatrix.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/appearance/TextureTransform.h"
#include "nodes/appearance/TextureTransform3D.h"
#include "nodes/appearance/TextureTransformMatrix3D.h"

namespace core {

Matrix4<float> TextureTransformMatrix(const NodeBase* transform) {
    Matrix4<float> m = Matrix4<float>::Identity();
    if (!transform)
        return m;
    switch (transform->GetNodeType()) {
    case NodeTypeTextureTransform: {
        const auto& node = static_cast<const TextureTransform&>(*transform);
        const Vec2<float>& c = node.center.GetValue();
        const Vec2<float>& s = node.scale.GetValue();
        const Vec2<float>& t = node.translation.GetValue();
        m.AppendTranslation(t.x, t.y, 0.0f);
        // Moving the centre to the origin makes it the fixed point of the rotation and scale. With
        // centre 0.5, scale 2 and no rotation or translation, s = 0.75 goes to 0.25, 0.5 and then
        // 1.0.
        m.AppendTranslation(-c.x, -c.y, 0.0f);
        m.AppendRotation(0.0f, 0.0f, 1.0f, node.rotation.GetValue());
        m.AppendScale(s.x, s.y, 1.0f);
        m.AppendTranslation(c.x, c.y, 0.0f);
        break;
    }
    case NodeTypeTextureTransform3D: {
        const auto& node = static_cast<const TextureTransform3D&>(*transform);
        const Vec3<float>& c = node.center.GetValue();
        const Vec3<float>& s = node.scale.GetValue();
        const Vec3<float>& t = node.translation.GetValue();
        const Rotation4<float>& r = node.rotation.GetValue();
        m.AppendTranslation(t.x, t.y, t.z);
        m.AppendTranslation(-c.x, -c.y, -c.z);
        // Without a turn the axis is not used.
        if (r.angle != 0.0f)
            m.AppendRotation(r.x, r.y, r.z, r.angle);
        m.AppendScale(s.x, s.y, s.z);
        m.AppendTranslation(c.x, c.y, c.z);
        break;
    }
    case NodeTypeTextureTransformMatrix3D:
        m = static_cast<const TextureTransformMatrix3D&>(*transform).matrix.GetValue();
        break;
    default:
        break;
    }
    return m;
}

Matrix4<float> ImageTextureMatrix(const NodeBase* transform) {
    Matrix4<float> m = TextureTransformMatrix(transform);
    // The scale must precede the shift: t = 0.25 becomes -0.25, then 0.75.
    m.AppendScale(1.0f, -1.0f, 1.0f);
    m.AppendTranslation(0.0f, 1.0f, 0.0f);
    return m;
}

} // namespace core
