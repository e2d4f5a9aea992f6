#pragma once

#include "core/math/Rotation4.h"
#include "core/math/Vec3.h"
#include "core/node/NodeBase.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/structure/CADPart.h"
#include "nodes/structure/Transform.h"

namespace core {

// The placement fields that Transform and CADPart share.
struct TransformFields {
    Vec3<float> center;
    Rotation4<float> rotation;
    Vec3<float> scale;
    Rotation4<float> scaleOrientation;
    Vec3<float> translation;
};

// Reads them from a Transform or CADPart node (the caller has checked the type).
template <class Node> TransformFields ReadTransformFieldsOf(const Node& node) {
    return {node.center.GetValue(), node.rotation.GetValue(), node.scale.GetValue(), node.scaleOrientation.GetValue(),
            node.translation.GetValue()};
}

inline TransformFields ReadTransformFields(const NodeBase& node) {
    if (node.GetNodeType() == NodeTypeTransform)
        return ReadTransformFieldsOf(static_cast<const Transform&>(node));
    return ReadTransformFieldsOf(static_cast<const CADPart&>(node));
}

} // namespace core
