/*
 * Builds a local matrix by applying translation, center, rotation and scale in a fixed order, then
 * undoing the center shift so that rotation and scale act about the center.
 */
#include "nodes/structure/PlacementMatrix.h"

namespace core {

Matrix4<float> PlacementMatrix::Build(const Vec3<float>& translation, const Vec3<float>& center,
                                      const Rotation4<float>& rotation, const Vec3<float>& scale,
                                      const Rotation4<float>& scaleOrientation) {
    Matrix4<float> matrix;
    matrix.Translate(translation);
    matrix.Translate(center);
    matrix.Rotate(rotation);
    // Scaling along turned axes needs the turn undone afterwards; a zero angle needs neither
    // rotation.
    if (scaleOrientation.angle != 0) {
        matrix.Rotate(scaleOrientation);
        matrix.Scale(scale);
        matrix.Rotate(Rotation4<float>(scaleOrientation.x, scaleOrientation.y, scaleOrientation.z,
                                       -scaleOrientation.angle));
    } else {
        matrix.Scale(scale);
    }
    matrix.Translate(-center.x, -center.y, -center.z);
    return matrix;
}

} // namespace core
