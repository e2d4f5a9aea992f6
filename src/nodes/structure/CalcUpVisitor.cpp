#include "nodes/structure/CalcUpVisitor.h"

#include "core/abstract/ViewpointBase.h"
#include "core/node/NodeBase.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/structure/CADPart.h"
#include "nodes/geo/GeoLocation.h"
#include "nodes/geo/GeoTransform.h"
#include "nodes/geo/GeoViewpoint.h"
#include "nodes/structure/Transform.h"

namespace core {

namespace {

Quaternion<float> UpWalkQuaternion(const Rotation4<float>& r, float angle) {
    Quaternion<float> q;
    q.FromAxisAngle(r.x, r.y, r.z, angle);
    return q;
}

} // namespace

CalcUpVisitor::CalcUpVisitor(bool forwardMatrixOn, bool forwardRotationOn, bool inverseMatrixOn,
                             bool inverseRotationOn) {
    Reset(forwardMatrixOn, forwardRotationOn, inverseMatrixOn, inverseRotationOn);
}

void CalcUpVisitor::Reset(bool forwardMatrixOn, bool forwardRotationOn, bool inverseMatrixOn,
                          bool inverseRotationOn) {
    m_forwardMatrixOn = forwardMatrixOn;
    m_forwardRotationOn = forwardRotationOn;
    m_inverseMatrixOn = inverseMatrixOn;
    m_inverseRotationOn = inverseRotationOn;
    forwardMatrix.MakeIdentity();
    inverseMatrix.MakeIdentity();
    forwardRotation = Quaternion<float>();
    inverseRotation = Quaternion<float>();
}

void CalcUpVisitor::WalkFrom(const NodeBase& node) {
    if (_Apply(node))
        WalkAbove(node);
}

void CalcUpVisitor::WalkAbove(const NodeBase& start) {
    // Counting parents cannot form a cycle (an ancestor is never its own child), so the climb ends.
    for (const NodeBase* node = start.GetFirstParent(); node; node = node->GetFirstParent()) {
        if (!_Apply(*node))
            return;
    }
}

bool CalcUpVisitor::_Apply(const NodeBase& node) {
    switch (node.GetNodeType()) {
    case NodeTypeTransform: {
        const auto& t = static_cast<const Transform&>(node);
        _ApplyTransform(t.center.GetValue(), t.rotation.GetValue(), t.scale.GetValue(),
                        t.scaleOrientation.GetValue(), t.translation.GetValue());
        return true;
    }
    case NodeTypeCADPart: {
        const auto& t = static_cast<const CADPart&>(node);
        _ApplyTransform(t.center.GetValue(), t.rotation.GetValue(), t.scale.GetValue(),
                        t.scaleOrientation.GetValue(), t.translation.GetValue());
        return true;
    }
    case NodeTypeGeoTransform: {
        const auto& t = static_cast<const GeoTransform&>(node);
        _ApplyTransform(Vec3<float>(0, 0, 0), t.rotation.GetValue(), t.scale.GetValue(),
                        t.scaleOrientation.GetValue(), t.translation.GetValue());
        return true;
    }
    case NodeTypeGeoLocation: {
        // The frame rotation with the translation first, then the GeoOrigin's rotation.
        auto& location = const_cast<GeoLocation&>(static_cast<const GeoLocation&>(node));
        _ApplyPose(location.GetRotation(), location.GetTranslation());
        _ApplyPose(location.GetOriginRotation(), Vec3<float>(0, 0, 0));
        return true;
    }
    case NodeTypeViewpoint:
    case NodeTypeOrthoViewpoint: {
        auto& viewpoint = const_cast<ViewpointBase&>(static_cast<const ViewpointBase&>(node));
        _ApplyPose(viewpoint.GetOrientationField().GetValue(), viewpoint.GetPositionField().GetValue());
        return true;
    }
    case NodeTypeGeoViewpoint: {
        auto& viewpoint = const_cast<GeoViewpoint&>(static_cast<const GeoViewpoint&>(node));
        _ApplyPose(viewpoint.GetRotation(), viewpoint.GetTranslation());
        return true;
    }
    case NodeTypeGroup:
    case NodeTypePickableGroup:
    case NodeTypeOrderedGroup:
    case NodeTypeRenderGroup:
    case NodeTypeCollision:
    case NodeTypeAnchor:
    case NodeTypeSwitch:
    case NodeTypeLOD:
    case NodeTypeBillboard:
    case NodeTypeInline:
    case NodeTypeGeoLOD:
    case NodeTypeCADLayer:
    case NodeTypeCADFace:
    case NodeTypeCADAssembly:
    case NodeTypeShape:
    case NodeTypeRenderShape:
    case NodeTypeBackground:
    case NodeTypeTextureBackground:
    case NodeTypeProximitySensor:
    case NodeTypeGeoProximitySensor:
    case NodeTypeProto:
        return true;
    default:
        return false;
    }
}

void CalcUpVisitor::_ApplyTransform(const Vec3<float>& c, const Rotation4<float>& r, const Vec3<float>& s,
                                    const Rotation4<float>& so, const Vec3<float>& t) {
    if (m_forwardRotationOn && r.angle != 0.0f)
        forwardRotation = UpWalkQuaternion(r, r.angle) * forwardRotation;
    if (m_forwardMatrixOn) {
        forwardMatrix.AppendTranslation(-c.x, -c.y, -c.z);
        if (so.angle != 0.0f) {
            forwardMatrix.AppendRotation(so.x, so.y, so.z, -so.angle);
            forwardMatrix.AppendScale(s.x, s.y, s.z);
            forwardMatrix.AppendRotation(so.x, so.y, so.z, so.angle);
        } else {
            forwardMatrix.AppendScale(s.x, s.y, s.z);
        }
        forwardMatrix.AppendRotation(r.x, r.y, r.z, r.angle);
        forwardMatrix.AppendTranslation(c.x, c.y, c.z);
        forwardMatrix.AppendTranslation(t.x, t.y, t.z);
    }
    if (m_inverseMatrixOn) {
        // A zero scale has no inverse; that axis is left unscaled rather than made infinite.
        auto reciprocal = [](float v) { return v != 0.0f ? 1.0f / v : 1.0f; };
        inverseMatrix.Translate(c.x, c.y, c.z);
        if (so.angle != 0.0f) {
            inverseMatrix.Rotate(so.x, so.y, so.z, so.angle);
            inverseMatrix.Scale(reciprocal(s.x), reciprocal(s.y), reciprocal(s.z));
            inverseMatrix.Rotate(so.x, so.y, so.z, -so.angle);
        } else {
            inverseMatrix.Scale(reciprocal(s.x), reciprocal(s.y), reciprocal(s.z));
        }
        inverseMatrix.Rotate(r.x, r.y, r.z, -r.angle);
        inverseMatrix.Translate(-c.x, -c.y, -c.z);
        inverseMatrix.Translate(-t.x, -t.y, -t.z);
    }
    if (m_inverseRotationOn && r.angle != 0.0f)
        inverseRotation = inverseRotation * UpWalkQuaternion(r, -r.angle);
}

void CalcUpVisitor::_ApplyPose(const Rotation4<float>& r, const Vec3<float>& p) {
    if (m_forwardRotationOn && r.angle != 0.0f)
        forwardRotation = UpWalkQuaternion(r, r.angle) * forwardRotation;
    if (m_forwardMatrixOn) {
        forwardMatrix.AppendRotation(r.x, r.y, r.z, r.angle);
        forwardMatrix.AppendTranslation(p.x, p.y, p.z);
    }
    if (m_inverseMatrixOn) {
        inverseMatrix.Rotate(r.x, r.y, r.z, -r.angle);
        inverseMatrix.Translate(-p.x, -p.y, -p.z);
    }
    if (m_inverseRotationOn && r.angle != 0.0f)
        inverseRotation = inverseRotation * UpWalkQuaternion(r, -r.angle);
}

} // namespace core
