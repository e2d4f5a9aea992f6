#pragma once

#include "core/math/Matrix4.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec3.h"
#include "core/node/NodeBase.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/structure/CADPart.h"
#include "nodes/structure/Transform.h"

namespace core {

// Appends the local matrix of a Transform or CADPart node (the caller has checked the type) to matrix
// and answers the node's rotation.
inline Rotation4<float> AppendLocalTransform(NodeBase& node, Matrix4<float>& matrix) {
    Vec3<float> c;
    Rotation4<float> r;
    Vec3<float> s;
    Rotation4<float> so;
    Vec3<float> t;
    if (node.GetNodeType() == NodeTypeTransform) {
        auto& transform = static_cast<Transform&>(node);
        c = transform.center.GetValue();
        r = transform.rotation.GetValue();
        s = transform.scale.GetValue();
        so = transform.scaleOrientation.GetValue();
        t = transform.translation.GetValue();
    } else {
        auto& part = static_cast<CADPart&>(node);
        c = part.center.GetValue();
        r = part.rotation.GetValue();
        s = part.scale.GetValue();
        so = part.scaleOrientation.GetValue();
        t = part.translation.GetValue();
    }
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
