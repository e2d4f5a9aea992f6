#include "physics/picking/RayIntersectionVisitor.h"

#include "core/abstract/Group3DBase.h"
#include "core/abstract/GroupInterface.h"
#include "core/abstract/ShapeBase.h"
#include "core/abstract/ViewpointBase.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneBase.h"
#include "nodes/geometry/ArcClose2D.h"
#include "nodes/geometry/Box.h"
#include "nodes/geometry/Circle2D.h"
#include "nodes/geometry/ClipPlane.h"
#include "nodes/geometry/Cone.h"
#include "nodes/geometry/Cylinder.h"
#include "nodes/geometry/Disk2D.h"
#include "nodes/geometry/ElevationGrid.h"
#include "nodes/appearance/TextureCoordinate.h"
#include "nodes/geometry/Rectangle2D.h"
#include "nodes/geometry/Sphere.h"
#include "nodes/geometry/Text.h"
#include "nodes/geometry/TriangleSet2D.h"
#include "nodes/geometry/nurbs/NurbsSet.h"
#include "core/abstract/NavigationInfoBase.h"
#include "nodes/structure/AvatarNode.h"
#include "nodes/appearance/RenderBuffer.h"
#include "nodes/appearance/RenderShape.h"
#include "nodes/appearance/Shadow.h"
#include "nodes/structure/Billboard.h"
#include "nodes/structure/CADFace.h"
#include "nodes/structure/CADLayer.h"
#include "nodes/structure/CADPart.h"
#include "nodes/structure/CalcUpVisitor.h"
#include "nodes/structure/Collision.h"
#include "nodes/structure/Form.h"
#include "nodes/structure/FormLayout.h"
#include "nodes/structure/Inline.h"
#include "nodes/structure/LOD.h"
#include "nodes/structure/Layer.h"
#include "nodes/structure/LayoutLayer.h"
#include "nodes/structure/OrderedGroup.h"
#include "nodes/structure/OrthoViewpoint.h"
#include "nodes/structure/StaticGroup.h"
#include "nodes/structure/Switch.h"
#include "nodes/geo/GeoElevationGrid.h"
#include "nodes/geo/GeoLOD.h"
#include "nodes/geo/GeoLocation.h"
#include "nodes/geo/GeoTransform.h"
#include "nodes/structure/SceneWalkChildren.h"
#include "nodes/structure/Transform.h"
#include "nodes/structure/Transform2D.h"
#include "nodes/structure/TransformFields.h"
#include "physics/picking/PickMesh.h"
#include "physics/picking/PickMeshSource.h"
#include "physics/picking/RayIntersectionVisitor2D.h"
#include "physics/picking/RayShapes.h"
#include "render/caches/ElevationGridMesh.h"
#include "runtime/Avatar.h"
#include "runtime/BoundViewpoint.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace core::picking {

namespace {

// No scene is deeper than its bound: a graph that goes deeper is a cycle the walk must not follow.
constexpr int kMaxPickDepth = NodeBase::kMaxHeight + 1;
constexpr float kPickDefaultFieldOfView = 0.7853982f;
// Kept meshes beyond this many are all dropped at the next pick (nodes come and go).
constexpr size_t kMaxKeptMeshes = 4096;
constexpr float kNoNearLimit = -std::numeric_limits<float>::infinity();
constexpr float kNoFarLimit = std::numeric_limits<float>::infinity();

// A DropSensor is told the normal and texture coordinate of its drop like a touch sensor.
bool ReportsHitAttributes(const NodeBase* sensor) {
    const int type = sensor ? sensor->GetNodeType() : -1;
    return type == NodeTypeTouchSensor || type == NodeTypeGeoTouchSensor || type == NodeTypeDropSensor;
}

// Squared with its sign: a plane behind the origin stays behind it.
float SignedSquare(float t) {
    return t < 0.0f ? -t * t : t * t;
}

} // namespace

struct RayIntersectionVisitor::CachedMesh {
    PickMeshSource source;
};

RayIntersectionVisitor::RayIntersectionVisitor(Registry* registryIn) : registry(registryIn) {
    nearLimitSq = kNoNearLimit;
    farLimitSq = kNoFarLimit;
}

RayIntersectionVisitor::~RayIntersectionVisitor() = default;

void RayIntersectionVisitor::ClearMeshes() {
    m_meshes.clear();
}

Vec3<float> RayIntersectionVisitor::GetRayDirection(float x, float y, float fieldOfView, float aspect) {
    const float tangent = std::tan(fieldOfView * 0.5f);
    return {tangent * aspect * x, tangent * y, -1.0f};
}

void RayIntersectionVisitor::SetUpRay(SceneBase* sceneIn, float x, float y, float aspect) {
    const ViewpointBase* viewpoint = sceneIn ? sceneIn->GetBoundViewpoint() : nullptr;
    if (viewpoint && viewpoint->GetNodeType() == NodeTypeOrthoViewpoint) {
        const std::vector<float>& values = static_cast<const OrthoViewpoint*>(viewpoint)->GetFieldOfViewField().GetValue();
        float box[4] = {-1, -1, 1, 1};
        for (size_t i = 0; i < 4 && i < values.size(); ++i)
            box[i] = values[i];
        float minX = box[0], minY = box[1], maxX = box[2], maxY = box[3];
        const float w = (maxX - minX) / aspect, h = maxY - minY;
        // The view rectangle is widened about its centre to the viewport's shape.
        if (w <= h) {
            const float c = (minX + maxX) * 0.5f, half = (maxX - minX) * 0.5f * (h / w);
            minX = c - half;
            maxX = c + half;
        } else {
            const float c = (minY + maxY) * 0.5f, half = (maxY - minY) * 0.5f * (w / h);
            minY = c - half;
            maxY = c + half;
        }
        rayOrigin = {minX + (x + 1.0f) * 0.5f * (maxX - minX), minY + (y + 1.0f) * 0.5f * (maxY - minY), 0};
        rayDirection = {0, 0, -1};
        return;
    }
    float fov = BoundViewpoint::Of(sceneIn).FieldOfView(kPickDefaultFieldOfView);
    // The field of view belongs to the viewport's smaller side.
    if (aspect < 1.0f)
        fov = 2.0f * std::atan(std::tan(fov * 0.5f) / aspect);
    rayDirection = GetRayDirection(x, y, fov, aspect);
    rayDirection.Normalize();
    rayOrigin = {0, 0, 0};
}

void RayIntersectionVisitor::SetCameraMatrix(const Avatar* avatar, const ViewpointBase* viewpoint,
                                             const NavigationInfoBase* navigationInfo) {
    if (navigationInfo)
        if (auto* body = dynamic_cast<AvatarNode*>(
                ResolveProtoInstance(const_cast<NavigationInfoBase*>(navigationInfo)->GetAvatarField().GetNode()))) {
            const Vec3<float> offset = body->GetCameraOffsetField().GetValue();
            const Rotation4<float> turn = body->GetCameraOrientationField().GetValue();
            if (offset != Vec3<float>())
                matrix.AppendTranslation(offset.x, offset.y, offset.z);
            if (turn.angle != 0.0f)
                matrix.AppendRotation(turn.x, turn.y, turn.z, turn.angle);
            if (avatar)
                matrix.AppendRotationQuaternion(avatar->GetHeadOrientation());
        }
    // World to camera as the other scene walks build it, then turned around.
    Matrix4<float> toCamera;
    if (avatar) {
        toCamera.RotateQuaternion(ConjugateQuaternion(avatar->GetOrientation()));
        toCamera.Translate(-avatar->GetPosition());
    }
    if (viewpoint) {
        CalcUpVisitor up(false, false, true, false);
        up.inverseMatrix = toCamera;
        up.WalkFrom(*viewpoint);
        toCamera = up.inverseMatrix;
    }
    toCamera.Invert();
    matrix.MultRight(toCamera);
}

void RayIntersectionVisitor::Pick(SceneBase* sceneIn, float x, float y, float aspect) {
    hitDistanceSq = -1;
    matrix.MakeIdentity();
    currentSensorGroup = hitSensorGroup = hitGeometry = hitAppearance = nullptr;
    scene = sceneIn;
    if (!sceneIn)
        return;
    SetUpRay(sceneIn, x, y, aspect);
    SetCameraMatrix(dynamic_cast<const Avatar*>(sceneIn->GetAvatar()), sceneIn->GetBoundViewpoint(),
                    sceneIn->GetBoundNavigationInfo());
    if (NodeBase* owner = sceneIn->GetOwnerNode()) {
        owner->UpdateBounds();
        Walk(*owner);
    }
    // The pick goes on into the 2D content of the hit Shape's composite textures.
    if (hitAppearance && visitor2D)
        visitor2D->PickAppearances();
}

bool RayIntersectionVisitor::Accepts(float distanceSq) const {
    return (hitDistanceSq < 0.0f || distanceSq <= hitDistanceSq) && distanceSq > nearLimitSq &&
           distanceSq < farLimitSq;
}

bool RayIntersectionVisitor::HasTouchSensor() const {
    if (!currentSensorGroup)
        return false;
    const GroupInterface* group = currentSensorGroup->GetGroupInterface();
    return group && std::any_of(group->GetSensors().begin(), group->GetSensors().end(), ReportsHitAttributes);
}

void RayIntersectionVisitor::HitPointToSensorSpace() {
    hitMatrix.Invert();
    hitMatrix.TransformPoint(hitPoint);
    sensorGroupMatrix.TransformPoint(hitPoint);
}

void RayIntersectionVisitor::_LocalRay(Vec3<float>& o, Vec3<float>& d) const {
    o = rayOrigin;
    matrix.TransformPoint(o);
    d = rayDirection;
    matrix.TransformDirection(d);
}

bool RayIntersectionVisitor::HitsBounds(const Vec3<float>& center, const Vec3<float>& size) const {
    // A node without a box (negative size) cannot be ruled out.
    if (size.x < 0.0f || size.y < 0.0f || size.z < 0.0f)
        return true;
    Vec3<float> o, d;
    _LocalRay(o, d);
    const Vec3<float> half = size * 0.5f;
    const float r = size.Length() * 0.5f;
    const Vec3<float> q = o - center;
    if (q.Length() > r) {
        // The cheaper sphere around the box first.
        float t = 0;
        if (!SmallerNonNegativeRoot(d.Dot(d), 2.0f * d.Dot(q), q.Dot(q) - r * r, t))
            return false;
    } else if (std::fabs(q.x) < half.x && std::fabs(q.y) < half.y && std::fabs(q.z) < half.z) {
        return true;
    }
    for (int axis = 0; axis < 3; ++axis) {
        if (d[axis] == 0.0f)
            continue;
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (const bool upper : {true, false}) {
            // Only the face the ray looks at from outside (a flat box has both at 0).
            if (upper != (d[axis] < 0.0f))
                continue;
            const float face = upper ? half[axis] : -half[axis];
            const float t = (face - q[axis]) / d[axis];
            if (!(t >= 0.0f))
                continue;
            const Vec3<float> p = q + d * t;
            if (std::fabs(p[u]) <= half[u] && std::fabs(p[v]) <= half[v])
                return true;
        }
    }
    return false;
}

bool RayIntersectionVisitor::_BoundsMissed(const NodeBase& node) const {
    if (node.HasFlag(NodeBase::kChangeFlags))
        return false;
    Vec3<float> center, size;
    node.GetBBoxCenter(center);
    node.GetBBoxSize(size);
    return !HitsBounds(center, size);
}

bool RayIntersectionVisitor::_ApplyClipPlanes(const std::vector<SPtr<NodeBase>>& children) {
    bool any = false;
    for (const SPtr<NodeBase>& child : children) {
        if (!child || child->GetNodeType() != NodeTypeClipPlane)
            continue;
        any = true;
        // Disabled planes limit the ray too: picking follows the plane's geometry, not its drawing.
        const Vec4<float>& plane = static_cast<const ClipPlane&>(*child).plane.GetValue();
        const Vec3<float> n(plane.x, plane.y, plane.z);
        Vec3<float> o, d;
        _LocalRay(o, d);
        const float e = n.Dot(d);
        if (e == 0.0f)
            continue;
        const float limit = SignedSquare(-(n.Dot(o) + plane.w) / e);
        if (e > 0.0f)
            nearLimitSq = std::max(nearLimitSq, limit);
        else
            farLimitSq = std::min(farLimitSq, limit);
    }
    return any;
}

void RayIntersectionVisitor::_WalkChildren(const std::vector<SPtr<NodeBase>>& children) {
    for (const SPtr<NodeBase>& child : children)
        if (child)
            Walk(*child);
}

void RayIntersectionVisitor::_GroupWalk(NodeBase& group, const std::vector<SPtr<NodeBase>>& children,
                                        NodeBase* proxy, bool clipPlanes) {
    NodeBase* const outerSensorGroup = currentSensorGroup;
    const GroupInterface* sensors = group.GetGroupInterface();
    if (sensors && !sensors->GetSensors().empty())
        currentSensorGroup = &group;
    if (pathList)
        pathList->push_back(&group);
    const float outerNear = nearLimitSq, outerFar = farLimitSq;
    // Planes are looked for among the children themselves: a disabled one is not counted as scoped.
    const bool clipped = clipPlanes && _ApplyClipPlanes(children);
    if (proxy)
        Walk(*proxy);
    else
        _WalkChildren(children);
    if (clipped) {
        nearLimitSq = outerNear;
        farLimitSq = outerFar;
    }
    if (pathList)
        pathList->pop_back();
    if (&group == hitSensorGroup)
        sensorGroupMatrix = matrix;
    currentSensorGroup = outerSensorGroup;
}

void RayIntersectionVisitor::_PlainWalk(NodeBase& node, const std::vector<SPtr<NodeBase>>& children) {
    NodeBase* const outerSensorGroup = currentSensorGroup;
    if (pathList)
        pathList->push_back(&node);
    _WalkChildren(children);
    if (pathList)
        pathList->pop_back();
    currentSensorGroup = outerSensorGroup;
}

// A 2D transform in a 3D scene, in its plane z = 0: a sensor group like a 3D group, without clip planes.
void RayIntersectionVisitor::_WalkTransform2D(NodeBase& node) {
    auto& transform = static_cast<Transform2D&>(node);
    const Vec2<float> t = transform.translation.GetValue(), c = transform.center.GetValue(),
                      s = transform.scale.GetValue();
    const float angle = transform.rotationAngle.GetValue(), orientation = transform.scaleOrientation.GetValue();
    NodeBase* const outerSensorGroup = currentSensorGroup;
    const GroupInterface* sensors = node.GetGroupInterface();
    if (sensors && !sensors->GetSensors().empty())
        currentSensorGroup = &node;
    const Matrix4<float> saved = matrix;
    if (t.x != 0.0f || t.y != 0.0f)
        matrix.AppendTranslation(-t.x, -t.y, 0.0f);
    if (c.x != 0.0f || c.y != 0.0f)
        matrix.AppendTranslation(-c.x, -c.y, 0.0f);
    if (angle != 0.0f)
        matrix.AppendRotation(0.0f, 0.0f, 1.0f, -angle);
    const bool scaled = s.x != 1.0f || s.y != 1.0f;
    if (orientation != 0.0f) {
        matrix.AppendRotation(0.0f, 0.0f, 1.0f, -orientation);
        if (scaled)
            matrix.AppendScale(1.0f / s.x, 1.0f / s.y, 1.0f);
        matrix.AppendRotation(0.0f, 0.0f, 1.0f, orientation);
    } else if (scaled) {
        matrix.AppendScale(1.0f / s.x, 1.0f / s.y, 1.0f);
    }
    if (c.x != 0.0f || c.y != 0.0f)
        matrix.AppendTranslation(c.x, c.y, 0.0f);
    if (pathList)
        pathList->push_back(&node);
    _WalkChildren(transform.GetChildrenField().GetNodes());
    if (pathList)
        pathList->pop_back();
    if (&node == hitSensorGroup)
        sensorGroupMatrix = matrix;
    matrix = saved;
    currentSensorGroup = outerSensorGroup;
}

void RayIntersectionVisitor::_WalkTransform(NodeBase& node) {
    const TransformFields fields = ReadTransformFields(node);
    const Vec3<float>& c = fields.center;
    const Rotation4<float>& r = fields.rotation;
    const Vec3<float>& s = fields.scale;
    const Rotation4<float>& so = fields.scaleOrientation;
    const Vec3<float>& t = fields.translation;
    const Matrix4<float> saved = matrix;
    const Vec3<float> zero;
    if (!(t == zero))
        matrix.AppendTranslation(-t.x, -t.y, -t.z);
    if (!(c == zero))
        matrix.AppendTranslation(-c.x, -c.y, -c.z);
    if (r.angle != 0.0f)
        matrix.AppendRotation(r.x, r.y, r.z, -r.angle);
    const bool scaled = s.x != 1.0f || s.y != 1.0f || s.z != 1.0f;
    if (so.angle != 0.0f) {
        matrix.AppendRotation(so.x, so.y, so.z, -so.angle);
        if (scaled)
            matrix.AppendScale(1.0f / s.x, 1.0f / s.y, 1.0f / s.z);
        matrix.AppendRotation(so.x, so.y, so.z, so.angle);
    } else if (scaled) {
        matrix.AppendScale(1.0f / s.x, 1.0f / s.y, 1.0f / s.z);
    }
    if (!(c == zero))
        matrix.AppendTranslation(c.x, c.y, c.z);
    _GroupWalk(node, static_cast<Group3DBase&>(node).GetChildrenField().GetNodes());
    matrix = saved;
}

void RayIntersectionVisitor::_WalkForm(NodeBase& node) {
    auto& form = static_cast<Form&>(node);
    const FormLayout* layout = form.GetRenderCache() ? form.GetLayout() : nullptr;
    if (!layout)
        return;
    // Each child where the drawing puts it, without the whole-pixel snapping.
    const std::vector<SPtr<NodeBase>>& children = form.GetChildrenField().GetNodes();
    for (size_t i = 0; i < children.size(); ++i) {
        if (!children[i])
            continue;
        const Vec2<float> offset = layout->GetChildOffset(i, false);
        const Matrix4<float> saved = matrix;
        matrix.AppendTranslation(-offset.x, -offset.y, 0.0f);
        Walk(*children[i]);
        matrix = saved;
    }
}

void RayIntersectionVisitor::Walk(NodeBase& start) {
    NodeBase* resolved = ResolveProtoInstance(&start);
    if (!resolved || m_depth >= kMaxPickDepth)
        return;
    ++m_depth;
    NodeBase& node = *resolved;
    switch (node.GetNodeType()) {
    case NodeTypeGroup:
    case NodeTypePickableGroup:
    case NodeTypeRenderGroup:
    case NodeTypeCADAssembly:
    case NodeTypeAnchor:
        if (!_BoundsMissed(node))
            _GroupWalk(node, static_cast<Group3DBase&>(node).GetChildrenField().GetNodes());
        break;
    case NodeTypeLayer3D:
        if (auto* group = dynamic_cast<Group3DBase*>(&node))
            _GroupWalk(node, group->GetChildrenField().GetNodes());
        break;
    // The owners of layer scenes, picked through their LayerSet; a layer is no sensor group.
    case NodeTypeLayer:
        _PlainWalk(node, static_cast<Layer&>(node).GetChildrenField().GetNodes());
        break;
    case NodeTypeLayoutLayer:
        _PlainWalk(node, static_cast<LayoutLayer&>(node).GetChildrenField().GetNodes());
        break;
    case NodeTypeTransform2D:
        _WalkTransform2D(node);
        break;
    case NodeTypeRenderShape:
        if (NodeBase* shape = static_cast<RenderShape&>(node).shape.GetNode()) {
            if (pathList)
                pathList->push_back(&node);
            Walk(*shape);
            if (pathList)
                pathList->pop_back();
        }
        break;
    case NodeTypeShadow:
        // Its occluders are only drawn into the shadow map; its receivers are the scene's own.
        if (pathList)
            pathList->push_back(&node);
        _WalkChildren(static_cast<Shadow&>(node).receivers.GetNodes());
        if (pathList)
            pathList->pop_back();
        break;
    case NodeTypeRenderBuffer:
        if (NodeBase* texture = static_cast<RenderBuffer&>(node).renderTexture.GetNode())
            Walk(*texture);
        break;
    // The owner of a 3D composite texture's scene, picked through the texture coordinate of its Shape.
    case NodeTypeCompositeTexture3D:
        if (auto* group = dynamic_cast<Group3DBase*>(&node))
            _PlainWalk(node, group->GetChildrenField().GetNodes());
        break;
    case NodeTypeOrderedGroup: {
        // Later in the drawing order wins a tie, as it would on screen. An ordered group with an order
        // applies no clip planes.
        auto& ordered = static_cast<OrderedGroup&>(node);
        _GroupWalk(node, ordered.GetChildrenInValueOrder(), nullptr, ordered.order.GetValue().empty());
        break;
    }
    case NodeTypeBillboard: {
        // Turned as the renderer last turned it towards the viewer.
        const Matrix4<float> saved = matrix;
        auto& billboard = static_cast<Billboard&>(node);
        if (const BillboardRenderCache* cache = billboard.GetRenderCache())
            matrix.AppendRotationQuaternion(ConjugateQuaternion(cache->rotation));
        _GroupWalk(node, billboard.GetChildrenField().GetNodes());
        matrix = saved;
        break;
    }
    case NodeTypeCADLayer: {
        if (_BoundsMissed(node))
            break;
        auto& layer = static_cast<CADLayer&>(node);
        const auto& visible = layer.visible.GetValue();
        const std::vector<SPtr<NodeBase>>& children = layer.GetChildrenField().GetNodes();
        std::vector<SPtr<NodeBase>> shown;
        for (size_t i = 0; i < children.size(); ++i)
            if (i >= visible.size() || visible[i])
                shown.push_back(children[i]);
        _GroupWalk(node, shown);
        break;
    }
    case NodeTypeCADFace:
        if (NodeBase* shape = static_cast<CADFace&>(node).shape.GetNode()) {
            if (pathList)
                pathList->push_back(&node);
            Walk(*shape);
            if (pathList)
                pathList->pop_back();
        }
        break;
    case NodeTypeNurbsSet: {
        // Its surfaces are tested where the set stands, with the set on the path.
        const std::vector<SPtr<NodeBase>> surfaces = static_cast<NurbsSet&>(node).children.GetNodes();
        if (pathList)
            pathList->push_back(&node);
        for (const SPtr<NodeBase>& surface : surfaces)
            if (surface)
                Walk(*surface);
        if (pathList)
            pathList->pop_back();
        break;
    }
    case NodeTypeTransform:
    case NodeTypeCADPart:
        if (!_BoundsMissed(node))
            _WalkTransform(node);
        break;
    case NodeTypeGeoTransform:
    case NodeTypeGeoLocation:
        if (!_BoundsMissed(node)) {
            Matrix4<float> inverse = node.GetNodeType() == NodeTypeGeoTransform
                                         ? static_cast<GeoTransform&>(node).GetLocalMatrix()
                                         : static_cast<GeoLocation&>(node).GetLocalMatrix();
            inverse.Invert();
            const Matrix4<float> saved = matrix;
            matrix.MultRight(inverse);
            _GroupWalk(node, static_cast<Group3DBase&>(node).GetChildrenField().GetNodes());
            matrix = saved;
        }
        break;
    case NodeTypeGeoLOD:
        if (!_BoundsMissed(node)) {
            std::vector<NodeBase*> shown;
            SceneWalkChildren::Collect(node, SceneWalkChildren::Walk::Pick, shown);
            if (pathList)
                pathList->push_back(&node);
            for (NodeBase* child : shown)
                Walk(*child);
            if (pathList)
                pathList->pop_back();
        }
        break;
    case NodeTypeCollision: {
        auto& collision = static_cast<Collision&>(node);
        if (collisionMode ? !collision.enabled.GetValue() : (pointingPick && !collision.isPickable.GetValue()))
            break;
        if (_BoundsMissed(node))
            break;
        NodeBase* proxy = collisionMode ? collision.proxy.GetNode() : nullptr;
        _GroupWalk(node, collision.GetChildrenField().GetNodes(), proxy);
        break;
    }
    case NodeTypeSwitch:
        if (!_BoundsMissed(node))
            if (NodeBase* chosen = static_cast<Switch&>(node).GetChosenChild()) {
                if (pathList)
                    pathList->push_back(&node);
                Walk(*chosen);
                if (pathList)
                    pathList->pop_back();
            }
        break;
    case NodeTypeLOD: {
        auto& lod = static_cast<LOD&>(node);
        const int32_t level = lod.GetLevel();
        const auto& children = lod.GetChildrenField().GetNodes();
        if (level >= 0 && static_cast<size_t>(level) < children.size() && children[level] && !_BoundsMissed(node)) {
            if (pathList)
                pathList->push_back(&node);
            Walk(*children[level]);
            if (pathList)
                pathList->pop_back();
        }
        break;
    }
    case NodeTypeForm:
        _WalkForm(node);
        break;
    case NodeTypeStaticGroup:
        if (!_BoundsMissed(node)) {
            if (pathList)
                pathList->push_back(&node);
            _WalkChildren(static_cast<StaticGroup&>(node).children.GetNodes());
            if (pathList)
                pathList->pop_back();
        }
        break;
    case NodeTypeInline: {
        auto& embedded = static_cast<Inline&>(node);
        if (embedded.IsLoaded() && embedded.GetState() >= Inline::StateReady && !_BoundsMissed(node))
            _GroupWalk(node, embedded.GetContent().GetNodes());
        break;
    }
    case NodeTypeShape:
        _WalkShape(node);
        break;
    default:
        if (auto* root = dynamic_cast<RootNode*>(&node))
            _GroupWalk(*root, root->GetChildren().GetNodes());
        else
            _WalkGeometry(node);
        break;
    }
    --m_depth;
}

void RayIntersectionVisitor::_WalkShape(NodeBase& node) {
    auto* shape = dynamic_cast<ShapeBase*>(&node);
    NodeBase* geometry = shape ? shape->GetGeometryField().GetNode() : nullptr;
    if (!geometry || _BoundsMissed(node))
        return;
    if (pathList)
        pathList->push_back(&node);
    Walk(*geometry);
    if (pathList)
        pathList->pop_back();
    if (ResolveProtoInstance(geometry) == hitGeometry && hitGeometry) {
        NodeBase* appearance = shape->GetAppearanceField().GetNode();
        hitAppearance = appearance ? ResolveProtoInstance(appearance) : nullptr;
    }
}

void RayIntersectionVisitor::_Record(NodeBase& geometry) {
    hitMatrix = matrix;
    hitGeometry = &geometry;
    hitSensorGroup = currentSensorGroup;
    if (pathList)
        hitPath = *pathList;
}

void RayIntersectionVisitor::_OfferAll(NodeBase& geometry, const SurfaceHits& hits, bool withTexCoord) {
    bool any = false;
    for (int i = 0; i < hits.count; ++i) {
        const SurfaceHit& hit = hits.hits[i];
        const float distanceSq = hit.t * hit.t;
        if (!Accepts(distanceSq))
            continue;
        hitDistanceSq = distanceSq;
        hitPoint = hit.point;
        hitNormal = hit.normal;
        if (withTexCoord)
            hitTexCoord = hit.texCoord;
        any = true;
    }
    if (any)
        _Record(geometry);
}

void RayIntersectionVisitor::_WalkGeometry(NodeBase& node) {
    Vec3<float> o, d;
    SurfaceHits hits;
    bool withTexCoord = true;
    switch (node.GetNodeType()) {
    case NodeTypeBox: {
        const auto& box = static_cast<const Box&>(node);
        _LocalRay(o, d);
        IntersectBox(o, d, box.size.GetValue(), _OneSided(box.solid.GetValue()), hits);
        break;
    }
    case NodeTypeSphere: {
        const auto& sphere = static_cast<const Sphere&>(node);
        _LocalRay(o, d);
        IntersectSphere(o, d, sphere.radius.GetValue(), _OneSided(sphere.solid.GetValue()), hits);
        withTexCoord = HasTouchSensor();
        break;
    }
    case NodeTypeCylinder: {
        const auto& cylinder = static_cast<const Cylinder&>(node);
        _LocalRay(o, d);
        IntersectCylinder(o, d, cylinder.radius.GetValue(), cylinder.height.GetValue(),
                          cylinder.top.GetValue(), cylinder.bottom.GetValue(),
                          _OneSided(cylinder.solid.GetValue()), hits);
        break;
    }
    case NodeTypeCone: {
        const auto& cone = static_cast<const Cone&>(node);
        _LocalRay(o, d);
        IntersectCone(o, d, cone.bottomRadius.GetValue(), cone.height.GetValue(), cone.bottom.GetValue(),
                      _OneSided(cone.solid.GetValue()), hits);
        break;
    }
    case NodeTypeRectangle2D: {
        const auto& rectangle = static_cast<const Rectangle2D&>(node);
        const Vec2<float> size = rectangle.size.GetValue();
        _LocalRay(o, d);
        SurfaceHit hit;
        if (CrossPlaneZ(o, d, _OneSided(rectangle.solid.GetValue()), hit) &&
            std::fabs(hit.point.x) < size.x * 0.5f && std::fabs(hit.point.y) < size.y * 0.5f) {
            hit.texCoord = {hit.point.x / size.x + 0.5f, hit.point.y / size.y + 0.5f};
            hits.Add(hit);
        }
        break;
    }
    case NodeTypeDisk2D: {
        const auto& disk = static_cast<const Disk2D&>(node);
        const float outer = disk.outerRadius.GetValue(), inner = disk.innerRadius.GetValue();
        _LocalRay(o, d);
        SurfaceHit hit;
        if (CrossPlaneZ(o, d, _OneSided(disk.solid.GetValue()), hit)) {
            const float r2 = hit.point.x * hit.point.x + hit.point.y * hit.point.y;
            if (r2 < outer * outer && r2 >= inner * inner) {
                hit.texCoord = {hit.point.x / (2.0f * outer) + 0.5f, hit.point.y / (2.0f * outer) + 0.5f};
                hits.Add(hit);
            }
        }
        break;
    }
    case NodeTypeCircle2D: {
        const auto& circle = static_cast<const Circle2D&>(node);
        const float radius = circle.radius.GetValue();
        _LocalRay(o, d);
        SurfaceHit hit;
        if (circle.filled.GetValue() && CrossPlaneZ(o, d, true, hit) &&
            hit.point.x * hit.point.x + hit.point.y * hit.point.y < radius * radius) {
            hit.texCoord = {hit.point.x / (2.0f * radius) + 0.5f, hit.point.y / (2.0f * radius) + 0.5f};
            hits.Add(hit);
        }
        break;
    }
    case NodeTypeArcClose2D: {
        const auto& arc = static_cast<const ArcClose2D&>(node);
        const float radius = arc.radius.GetValue();
        _LocalRay(o, d);
        SurfaceHit hit;
        if (CrossPlaneZ(o, d, _OneSided(arc.solid.GetValue()), hit) &&
            InsideArcClose(hit.point.x, hit.point.y, radius, arc.startAngle.GetValue(),
                           arc.endAngle.GetValue(), arc.chordClosure != 0)) {
            hit.texCoord = {hit.point.x / (2.0f * radius) + 0.5f, hit.point.y / (2.0f * radius) + 0.5f};
            hits.Add(hit);
        }
        break;
    }
    case NodeTypeTriangleSet2D: {
        const auto& set = static_cast<const TriangleSet2D&>(node);
        const std::vector<Vec2<float>>& vertices = set.vertices.GetValue();
        _LocalRay(o, d);
        SurfaceHit hit;
        if (vertices.size() < 3 || !CrossPlaneZ(o, d, _OneSided(set.solid.GetValue()), hit))
            break;
        Vec3<float> center, size;
        node.GetBBoxCenter(center);
        node.GetBBoxSize(size);
        hit.texCoord = {(hit.point.x - center.x) / size.x + 0.5f, (hit.point.y - center.y) / size.y + 0.5f};
        withTexCoord = HasTouchSensor();
        for (size_t i = 0; i + 2 < vertices.size(); i += 3)
            if (InsideTriangle2D(hit.point.x, hit.point.y, vertices[i], vertices[i + 1], vertices[i + 2])) {
                hits.Add(hit);
                break;
            }
        break;
    }
    case NodeTypeText: {
        Vec3<float> center, size;
        node.GetBBoxCenter(center);
        node.GetBBoxSize(size);
        _LocalRay(o, d);
        SurfaceHit hit;
        if (CrossPlaneZ(o, d, false, hit) && std::fabs(hit.point.x - center.x) < size.x * 0.5f &&
            std::fabs(hit.point.y - center.y) < size.y * 0.5f)
            hits.Add(hit);
        break;
    }
    default:
        if (node.GetNodeType() == NodeTypeElevationGrid && _IntersectGridStraightDown(node))
            return;
        if (PickMeshSource::Handles(node.GetNodeType()))
            _IntersectMesh(node);
        return;
    }
    _OfferAll(node, hits, withTexCoord);
}

PickMeshSource& RayIntersectionVisitor::_MeshSourceOf(NodeBase& geometry) {
    if (m_meshes.size() > kMaxKeptMeshes)
        m_meshes.clear();
    std::unique_ptr<CachedMesh>& cached = m_meshes[&geometry];
    if (!cached)
        cached = std::make_unique<CachedMesh>();
    return cached->source;
}

namespace {

// What a mesh hit leaves in the texture coordinate of the hit, by the kind of node hit: face sets give
// theirs to pointing only and the other sets theirs or (0, 0), both only when drawn with texture
// coordinates; surfaces give theirs whenever they have one; sweeps none; grids their texCoord's to
// pointing, their own mapping to other rays and where they have no texCoord.
enum class MeshTexCoord : uint8_t { Keep, Blended, Zero, Grid };

MeshTexCoord MeshTexCoordOf(const NodeBase& geometry, const PickMeshSource& source, const PickMesh& mesh,
                            bool attributes, bool pointing) {
    if (!attributes)
        return MeshTexCoord::Keep;
    const bool blended = !mesh.texCoords.empty();
    const bool drawn = blended && source.DrawnWithTexCoords();
    switch (geometry.GetNodeType()) {
    case NodeTypeIndexedFaceSet:
        return pointing && drawn ? MeshTexCoord::Blended : MeshTexCoord::Keep;
    case NodeTypeExtrusion:
        return MeshTexCoord::Keep;
    case NodeTypeNurbsPatchSurface:
    case NodeTypeNurbsTrimmedSurface:
        return blended ? MeshTexCoord::Blended : MeshTexCoord::Keep;
    case NodeTypeElevationGrid:
    case NodeTypeGeoElevationGrid:
        return blended ? MeshTexCoord::Grid : MeshTexCoord::Keep;
    default:
        return drawn ? MeshTexCoord::Blended : MeshTexCoord::Zero;
    }
}

// What a grid's texture coordinate at a hit is read from: its point counts and the points of its texCoord
// when that is a TextureCoordinate.
struct GridTexturing {
    int64_t nx = 0;
    int64_t nz = 0;
    const std::vector<Vec2<float>>* points = nullptr;
    // The cells' triangles share the diagonal from (0, 0) to (1, 1), as a geographic grid's strips do;
    // else the one from (1, 0) to (0, 1).
    bool diagonalFromOrigin = false;
};

template <class Grid> GridTexturing GridTexturingOf(const Grid& grid) {
    const auto* texCoord =
        dynamic_cast<const TextureCoordinate*>(ResolveProtoInstance(grid.texCoord.GetNode()));
    return {grid.xDimension.GetValue(), grid.zDimension.GetValue(),
            texCoord ? &texCoord->point.GetValue() : nullptr};
}

GridTexturing GridTexturingOf(const NodeBase& geometry) {
    if (geometry.GetNodeType() == NodeTypeElevationGrid)
        return GridTexturingOf(static_cast<const ElevationGrid&>(geometry));
    return GridTexturingOf(static_cast<const GeoElevationGrid&>(geometry));
}

// The texture coordinate of a grid at (gx, gz), counted in columns and rows from its first point: for
// pointing, its TextureCoordinate's points at the corners of the triangle there blended (each cell split
// along the diagonal it is drawn with); otherwise, or when that list is too short, the grid's own
// mapping, 0 to 1 across its columns and rows.
Vec2<float> GridTexCoordAt(const GridTexturing& grid, bool pointing, float gx, float gz) {
    const int64_t nx = grid.nx, nz = grid.nz;
    const int64_t col = std::min<int64_t>(static_cast<int64_t>(std::floor(std::max(gx, 0.0f))), nx - 2);
    const int64_t row = std::min<int64_t>(static_cast<int64_t>(std::floor(std::max(gz, 0.0f))), nz - 2);
    const float fx = gx - static_cast<float>(col), fz = gz - static_cast<float>(row);
    auto at = [&](int64_t a, int64_t b) { return static_cast<size_t>((row + b) * nx + col + a); };
    size_t corners[3];
    float weights[3];
    if (grid.diagonalFromOrigin) {
        // (0, 0), (1, 1) and the corner on the point's side of the diagonal.
        const bool nearSide = fz >= fx;
        corners[0] = at(0, 0);
        corners[1] = at(1, 1);
        corners[2] = nearSide ? at(0, 1) : at(1, 0);
        weights[0] = nearSide ? 1.0f - fz : 1.0f - fx;
        weights[1] = nearSide ? fx : fz;
        weights[2] = nearSide ? fz - fx : fx - fz;
    } else {
        const bool lower = fx + fz <= 1.0f;
        corners[0] = lower ? at(0, 0) : at(1, 0);
        corners[1] = lower ? at(1, 0) : at(1, 1);
        corners[2] = at(0, 1);
        weights[0] = lower ? 1.0f - fx - fz : 1.0f - fz;
        weights[1] = lower ? fx : fx + fz - 1.0f;
        weights[2] = lower ? fz : 1.0f - fx;
    }
    const std::vector<Vec2<float>>* points = pointing ? grid.points : nullptr;
    if (!points || points->size() <= std::max({corners[0], corners[1], corners[2]}))
        return {gx / static_cast<float>(nx - 1), gz / static_cast<float>(nz - 1)};
    Vec2<float> blended(0, 0);
    for (int k = 0; k < 3; ++k) {
        blended.x += weights[k] * (*points)[corners[k]].x;
        blended.y += weights[k] * (*points)[corners[k]].y;
    }
    return blended;
}

// The mesh a grid was last drawn with, which stays on screen until it is drawn again; null for other
// kinds and for a grid never drawn.
const ElevationGridMesh* DrawnGridMesh(const NodeBase& geometry) {
    const ElevationGridRenderFlags* drawn = nullptr;
    if (geometry.GetNodeType() == NodeTypeElevationGrid)
        drawn = static_cast<const ElevationGrid&>(geometry).GetRenderCache();
    else if (geometry.GetNodeType() == NodeTypeGeoElevationGrid)
        drawn = static_cast<const GeoElevationGrid&>(geometry).GetRenderCache();
    return drawn ? drawn->drawnMesh : nullptr;
}

// A grid drawn without normals (unlit) gives its hits the up direction.
bool DrawnWithoutNormals(const ElevationGridMesh* drawn) {
    return drawn && drawn->Arrays().normals.empty();
}

// The normal a grid shows at fractions (fx, fz) of cell (col, row), the same for every ray that hits
// there: its last drawing's normals (up where it was drawn without light) while that drawing has the
// grid's dimensions; else the face's own, turned to the front its winding gives it.
Vec3<float> GridNormalAt(const ElevationGrid& grid, int64_t col, int64_t row, float fx, float fz) {
    const int64_t nx = grid.xDimension.GetValue(), nz = grid.zDimension.GetValue();
    const ElevationGridMesh* drawn = DrawnGridMesh(grid);
    if (DrawnWithoutNormals(drawn))
        return {0, 1, 0};
    Vec3<float> normal;
    if (drawn && drawn->NormalAt(nx, nz, col, row, fx, fz, normal))
        return normal;
    const float xs = grid.xSpacing.GetValue(), zs = grid.zSpacing.GetValue();
    const std::vector<float>& heights = grid.height.GetValue();
    auto h = [&](int64_t a, int64_t b) { return heights[static_cast<size_t>((row + b) * nx + col + a)]; };
    normal = fx + fz <= 1.0f ? Vec3<float>(-zs * (h(1, 0) - h(0, 0)), xs * zs, -xs * (h(0, 1) - h(0, 0)))
                             : Vec3<float>(zs * (h(0, 1) - h(1, 1)), xs * zs, xs * (h(1, 0) - h(1, 1)));
    normal.Normalize();
    return grid.ccw.GetValue() ? normal : -normal;
}

// Where a point of a plain grid lies: its cell, the last one along an edge it lies on, and its fractions.
struct GridCell {
    int64_t col = 0;
    int64_t row = 0;
    float fx = 0;
    float fz = 0;
};

GridCell GridCellAt(const ElevationGrid& grid, float x, float z) {
    const int64_t nx = grid.xDimension.GetValue(), nz = grid.zDimension.GetValue();
    // A grid with no spacing along an axis stands upright in it: its points lie in the first column
    // (or row) there.
    auto place = [](float g, int64_t n) { return g >= 0.0f ? std::min(g, static_cast<float>(n - 1)) : 0.0f; };
    const float gx = place(x / grid.xSpacing.GetValue(), nx), gz = place(z / grid.zSpacing.GetValue(), nz);
    GridCell cell;
    cell.col = std::min<int64_t>(static_cast<int64_t>(std::floor(gx)), nx - 2);
    cell.row = std::min<int64_t>(static_cast<int64_t>(std::floor(gz)), nz - 2);
    cell.fx = gx - static_cast<float>(cell.col);
    cell.fz = gz - static_cast<float>(cell.row);
    return cell;
}

} // namespace

void RayIntersectionVisitor::_IntersectMesh(NodeBase& geometry) {
    if (geometry.HasFlag(NodeBase::FlagInvalid))
        return;
    PickMeshSource& source = _MeshSourceOf(geometry);
    const PickMesh* mesh = source.Update(geometry);
    if (!mesh || mesh->Empty() || !(farLimitSq > 0.0f))
        return;
    Vec3<float> o, d;
    _LocalRay(o, d);
    const bool attributes = HasTouchSensor() || !pointingPick;
    const MeshTexCoord texCoord = MeshTexCoordOf(geometry, source, *mesh, attributes, pointingPick);
    GridTexturing grid = texCoord == MeshTexCoord::Grid ? GridTexturingOf(geometry) : GridTexturing();
    grid.diagonalFromOrigin = source.GridDiagonalFromOrigin();
    const bool upright = DrawnWithoutNormals(DrawnGridMesh(geometry));
    const auto* plainGrid =
        geometry.GetNodeType() == NodeTypeElevationGrid ? static_cast<const ElevationGrid*>(&geometry) : nullptr;
    auto limit = [this]() {
        const float bound = std::min(hitDistanceSq < 0.0f ? kNoFarLimit : hitDistanceSq, farLimitSq);
        return bound == kNoFarLimit ? -1.0f : std::sqrt(bound);
    };
    bool any = false;
    uint32_t keptTriangle = 0;
    const auto faces = bothSides ? PickMesh::Sides::Both : source.GetSides();
    mesh->Intersect(o, d, faces, limit(), [&](const SurfaceHit& hit, uint32_t triangle) {
        const float distanceSq = hit.t * hit.t;
        // The mesh is searched part by part, not in triangle order: of two triangles at one distance the
        // later one stays the hit, as it would in order.
        const bool earlierAtSameDistance = any && distanceSq == hitDistanceSq && triangle < keptTriangle;
        if (!earlierAtSameDistance && Accepts(distanceSq)) {
            keptTriangle = triangle;
            hitDistanceSq = distanceSq;
            hitPoint = hit.point;
            if (attributes && plainGrid) {
                const GridCell cell = GridCellAt(*plainGrid, hit.point.x, hit.point.z);
                hitNormal = GridNormalAt(*plainGrid, cell.col, cell.row, cell.fx, cell.fz);
            } else if (attributes) {
                hitNormal = upright ? Vec3<float>(0, 1, 0) : hit.normal;
            }
            if (texCoord == MeshTexCoord::Blended)
                hitTexCoord = hit.texCoord;
            else if (texCoord == MeshTexCoord::Zero)
                hitTexCoord = {0, 0};
            else if (texCoord == MeshTexCoord::Grid)
                // The grid's mesh carries its own mapping, which places the hit among its points.
                hitTexCoord =
                    GridTexCoordAt(grid, pointingPick, hit.texCoord.x * static_cast<float>(grid.nx - 1),
                                   hit.texCoord.y * static_cast<float>(grid.nz - 1));
            any = true;
        }
        return limit();
    });
    if (any)
        _Record(geometry);
}

bool RayIntersectionVisitor::_IntersectGridStraightDown(NodeBase& geometry) {
    Vec3<float> o, d;
    _LocalRay(o, d);
    constexpr float kTilt = 0.001f;
    if (!(std::fabs(d.x) < kTilt && std::fabs(d.y + 1.0f) < kTilt && std::fabs(d.z) < kTilt))
        return false;
    const auto& grid = static_cast<const ElevationGrid&>(geometry);
    const int64_t nx = grid.xDimension.GetValue(), nz = grid.zDimension.GetValue();
    const float xs = grid.xSpacing.GetValue(), zs = grid.zSpacing.GetValue();
    const std::vector<float>& heights = grid.height.GetValue();
    if (geometry.HasFlag(NodeBase::FlagInvalid) || nx < 2 || nz < 2 || !(xs > 0.0f) || !(zs > 0.0f) ||
        heights.size() < static_cast<size_t>(nx * nz) || !(farLimitSq > 0.0f))
        return true;
    if (!(o.x >= 0.0f && o.x <= static_cast<float>(nx - 1) * xs && o.z >= 0.0f &&
          o.z <= static_cast<float>(nz - 1) * zs))
        return true;
    const int64_t col = std::min<int64_t>(static_cast<int64_t>(std::floor(o.x / xs)), nx - 2);
    const int64_t row = std::min<int64_t>(static_cast<int64_t>(std::floor(o.z / zs)), nz - 2);
    const float fx = o.x / xs - static_cast<float>(col), fz = o.z / zs - static_cast<float>(row);
    auto at = [&](int64_t a, int64_t b) { return static_cast<size_t>((row + b) * nx + col + a); };
    const float h00 = heights[at(0, 0)], h10 = heights[at(1, 0)], h01 = heights[at(0, 1)], h11 = heights[at(1, 1)];
    // The cell's two triangles share the diagonal from (1, 0) to (0, 1), as the grid is drawn.
    const bool lower = fx + fz < 1.0f;
    const float h = lower ? h00 + fx * (h10 - h00) + fz * (h01 - h00)
                          : h11 + (1.0f - fx) * (h01 - h11) + (1.0f - fz) * (h10 - h11);
    if (h > o.y)
        return true;
    const float t = (o.y - h) / d.Length();
    if (!Accepts(t * t))
        return true;
    hitDistanceSq = t * t;
    hitPoint = {o.x, h, o.z};
    if (HasTouchSensor() || !pointingPick) {
        hitNormal = GridNormalAt(grid, col, row, fx, fz);
        hitTexCoord = GridTexCoordAt(GridTexturingOf(grid), pointingPick, o.x / xs, o.z / zs);
    }
    _Record(geometry);
    return true;
}

} // namespace core::picking
