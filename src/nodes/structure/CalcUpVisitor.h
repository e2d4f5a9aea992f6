#pragma once

#include "core/math/Matrix4.h"
#include "core/math/Quaternion.h"

namespace core {

class NodeBase;

// Where a node sits in its layer: climbs from the node through its first real parents up to the scene
// root or the enclosing layer and accumulates, each when switched on, the forward matrix (node to layer
// coordinates), its rotation, the inverse matrix (layer to node coordinates, followed by whatever the
// caller stored there first) and the inverse rotation. Only transforming nodes and the grouping nodes
// between them are passed; any other node ends the climb, so the results are relative to it.
class CalcUpVisitor {
public:
    CalcUpVisitor(bool forwardMatrix, bool forwardRotation, bool inverseMatrix, bool inverseRotation);

    void Reset(bool forwardMatrix, bool forwardRotation, bool inverseMatrix, bool inverseRotation);

    // The climb with the node's own transform applied first (a viewpoint's pose, a Transform's own).
    void WalkFrom(const NodeBase& node);
    // The climb from the node's first real parent: the node's own transform takes no part.
    void WalkAbove(const NodeBase& node);

    Matrix4<float> forwardMatrix;
    Matrix4<float> inverseMatrix;
    Quaternion<float> forwardRotation;
    Quaternion<float> inverseRotation;

private:
    // Applies the node's transform; false for a node type that ends the climb.
    bool _Apply(const NodeBase& node);
    void _ApplyTransform(const Vec3<float>& center, const Rotation4<float>& rotation, const Vec3<float>& scale,
                         const Rotation4<float>& scaleOrientation, const Vec3<float>& translation);
    void _ApplyPose(const Rotation4<float>& orientation, const Vec3<float>& position);

    bool m_forwardMatrixOn;
    bool m_forwardRotationOn;
    bool m_inverseMatrixOn;
    bool m_inverseRotationOn;
};

} // namespace core
