/*
 * Turns a texture transform node into one matrix for row vectors, so a step appended later acts
 * later on the coordinate. Build picks the helper by the node's class, lets it append its steps to
 * a fresh matrix, and adds the vertical flip last. Steps that would change nothing are mostly left
 * out.
 */
#include "nodes/appearance/TextureMatrix.h"

#include "core/math/Rotation4.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "nodes/appearance/TextureTransform.h"
#include "nodes/appearance/TextureTransform3D.h"
#include "nodes/appearance/TextureTransformMatrix3D.h"

namespace core {

namespace {

// Translation, then scale and rotation about the centre: a coordinate p becomes
// ((p + translation - center) R S) + center.
void Append2D(Matrix4<float>& m, const TextureTransform& node) {
    // With center (0.5, 0.5), scale (2, 2) and no translation or rotation, (1, 0.5) goes to (0.5,
    // 0), then (1, 0), then (1.5, 0.5).
    const Vec2<float>& center = node.center.GetValue();
    const Vec2<float>& scale = node.scale.GetValue();
    const Vec2<float>& translation = node.translation.GetValue();
    const float rotation = node.rotation.GetValue();
    if (translation.x != 0 || translation.y != 0)
        m.AppendTranslation(translation.x, translation.y, 0);
    // Without rotation or scale the two centre moves would cancel, so they are not appended.
    if (rotation == 0 && scale.x == 1 && scale.y == 1)
        return;
    const bool centred = center.x != 0 || center.y != 0;
    if (centred)
        m.AppendTranslation(-center.x, -center.y, 0);
    if (rotation != 0)
        m.AppendRotation(0, 0, 1, rotation);
    if (scale.x != 1 || scale.y != 1)
        m.AppendScale(scale.x, scale.y, 1);
    if (centred)
        m.AppendTranslation(center.x, center.y, 0);
}

void Append3D(Matrix4<float>& m, const TextureTransform3D& node) {
    const Vec3<float>& center = node.center.GetValue();
    const Vec3<float>& scale = node.scale.GetValue();
    const Vec3<float>& translation = node.translation.GetValue();
    const Rotation4<float>& rotation = node.rotation.GetValue();
    const bool centred = center.x != 0 || center.y != 0 || center.z != 0;
    if (translation.x != 0 || translation.y != 0 || translation.z != 0)
        m.AppendTranslation(translation.x, translation.y, translation.z);
    if (centred)
        m.AppendTranslation(-center.x, -center.y, -center.z);
    // A zero axis names no rotation; normalising it would fill the matrix with NaN.
    const bool hasAxis = rotation.x != 0 || rotation.y != 0 || rotation.z != 0;
    if (rotation.angle != 0 && hasAxis)
        m.AppendRotation(rotation.x, rotation.y, rotation.z, rotation.angle);
    if (scale.x != 1 || scale.y != 1 || scale.z != 1)
        m.AppendScale(scale.x, scale.y, scale.z);
    if (centred)
        m.AppendTranslation(center.x, center.y, center.z);
}

} // namespace

// A null transform fails the three casts and leaves m as constructed.
Matrix4<float> TextureMatrix::Build(const NodeBase* transform, bool topRowFirst) {
    Matrix4<float> m;
    if (const auto* node = dynamic_cast<const TextureTransform*>(transform))
        Append2D(m, *node);
    else if (const auto* node3D = dynamic_cast<const TextureTransform3D*>(transform))
        Append3D(m, *node3D);
    else if (const auto* free = dynamic_cast<const TextureTransformMatrix3D*>(transform))
        m = free->matrix.GetValue();
    // The order matters: t becomes -t, then 1 - t, so 0.25 ends as 0.75 and stays within 0 to 1.
    if (topRowFirst) {
        m.AppendScale(1, -1, 1);
        m.AppendTranslation(0, 1, 0);
    }
    return m;
}

} // namespace core
