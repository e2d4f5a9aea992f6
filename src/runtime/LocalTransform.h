#pragma once

#include "core/math/Matrix4.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec3.h"
#include "core/node/NodeBase.h"
#include "nodes/structure/TransformFields.h"

namespace core {

// Appends the local matrix of a Transform or CADPart node (the caller has checked the type) to matrix
// and answers the node's rotation.
inline Rotation4<float> AppendLocalTransform(NodeBase& node, Matrix4<float>& matrix) {
    const TransformFields fields = ReadTransformFields(node);
    const Vec3<float>& c = fields.center;
    const Rotation4<float>& r = fields.rotation;
    const Vec3<float>& s = fields.scale;
    const Rotation4<float>& so = fields.scaleOrientation;
    const Vec3<float>& t = fields.translation;
    matrix.Translate(t);
    matrix.Translate(c);
    matrix.Rotate(r);
    if (so.angle != 0.0f) {
        matrix.Rotate(so);
        matrix.Scale(s);
        matrix.Rotate(so.x, so.y, so.z, -so.angle);
    } else {
        matrix.Scale(s);
    }
    matrix.Translate(-c);
    return r;
}

} // namespace core
