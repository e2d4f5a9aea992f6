/*
 * Walks a scene and hands its geometry, transformed into the collider's frame, to a ColliderBase
 * that keeps the deepest contact. Detect and DetectIn reset the state through _Begin and start the
 * walk; ConstVisitUnknown then sends a node by its type to its children, to a transform, to a
 * Collision or to _VisitGeometry. The shape methods fill m_points and m_indices, buffers that the
 * next shape overwrites, and pass them on for testing. m_matrix and m_currentCollision describe
 * the place in the graph and are put back on the way up.
 */
#include "physics/collision/CollisionDetectionVisitor.h"

#include "core/abstract/ShapeBase.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneBase.h"
#include "nodes/appearance/Shape.h"
#include "nodes/geometry/ArcClose2D.h"
#include "nodes/geometry/Box.h"
#include "nodes/geometry/Circle2D.h"
#include "nodes/geometry/Cone.h"
#include "nodes/geometry/CoordinateBase.h"
#include "nodes/geometry/Disk2D.h"
#include "nodes/geometry/Cylinder.h"
#include "nodes/geo/GeoElevationGrid.h"
#include "nodes/geo/GeoLocation.h"
#include "nodes/geo/GeoTransform.h"
#include "nodes/geometry/ElevationGrid.h"
#include "nodes/geometry/IndexedFaceSet.h"
#include "nodes/geometry/nurbs/NurbsPatchSurface.h"
#include "nodes/geometry/nurbs/NurbsSet.h"
#include "nodes/geometry/nurbs/NurbsTrimmedSurface.h"
#include "nodes/geometry/IndexedQuadSet.h"
#include "nodes/geometry/IndexedTriangleFanSet.h"
#include "nodes/geometry/IndexedTriangleSet.h"
#include "nodes/geometry/IndexedTriangleStripSet.h"
#include "nodes/geometry/QuadSet.h"
#include "nodes/geometry/Rectangle2D.h"
#include "nodes/geometry/Sphere.h"
#include "nodes/geometry/TriangleFanSet.h"
#include "nodes/geometry/TriangleSet.h"
#include "nodes/geometry/TriangleSet2D.h"
#include "nodes/geometry/TriangleStripSet.h"
#include "nodes/structure/Billboard.h"
#include "nodes/structure/CADPart.h"
#include "nodes/structure/Layer3D.h"
#include "nodes/structure/Collision.h"
#include "nodes/structure/SceneWalkChildren.h"
#include "nodes/structure/Transform.h"
#include "nodes/structure/Transform2D.h"
#include "physics/collision/ColliderBase.h"
#include "physics/picking/PickMeshSource.h"
#include "runtime/Avatar.h"
#include "services/Registry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace core {

namespace {

// Deep enough for any real scene, low enough that a cyclic graph cannot exhaust the stack.
constexpr int kMaxCollisionWalkDepth = 256;

// The eight points of a ring approximating a circle of radius r, as (first, second) coordinates.
void RingPoint(float r, int k, float& first, float& second) {
    // The angle is an eighth of pi, so the points stand 45 degrees apart with none on an axis.
    // They run clockwise in (first, second), from 67.5 degrees to 22.5 and onwards, and the faces
    // built from the ring depend on that direction. k must lie in 0 to 7.
    const float s = r * std::sin(0.3926991f);
    const float c = r * std::cos(0.3926991f);
    const float ring[8][2] = {{s, c}, {c, s}, {c, -s}, {s, -c}, {-s, -c}, {-c, -s}, {-c, s}, {-s, c}};
    first = ring[k][0];
    second = ring[k][1];
}

const std::vector<int32_t>& BoxFaces() {
    // The numbers follow the order in which _Box builds its corners. The first face, 3 5 7 6, is
    // the +z side, counterclockwise seen from outside. The last face needs no closing -1.
    static const std::vector<int32_t> faces = {3, 5, 7, 6, -1, 1, 4, 7, 5, -1, 2, 6, 7, 4, -1,
                                               0, 2, 4, 1, -1, 0, 1, 5, 3, -1, 0, 3, 6, 2};
    return faces;
}

const std::vector<int32_t>& SphereFaces() {
    // Indexes the 24 points in the order _Sphere lists them; changing that order means changing
    // this table.
    static const std::vector<int32_t> faces = {
        0,  3,  2,  1,  -1, 0,  5,  4,  -1, 0,  1,  6,  5,  -1, 1,  7,  6,  -1, 1,  2,  8,  7,  -1, 2,  9,
        8,  -1, 2,  3,  10, 9,  -1, 3,  11, 10, -1, 3,  0,  4,  11, -1, 4,  5,  13, 12, -1, 5,  6,  14, 13,
        -1, 6,  7,  15, 14, -1, 7,  8,  16, 15, -1, 8,  9,  17, 16, -1, 9,  10, 18, 17, -1, 10, 11, 19, 18,
        -1, 11, 4,  12, 19, -1, 12, 13, 20, -1, 13, 14, 21, 20, -1, 14, 15, 21, -1, 15, 16, 22, 21, -1, 16,
        17, 22, -1, 17, 18, 23, 22, -1, 18, 19, 23, -1, 19, 12, 20, 23, -1, 20, 21, 22, 23};
    return faces;
}

// Triangles of strips separated by -1 (or given as runs over consecutive points); odd triangles swap
// their first two corners so every triangle keeps the strip's facing.
void AddStrip(const int32_t* v, size_t n, std::vector<int32_t>& out) {
    // The strip 0 1 2 3 becomes (0, 1, 2) and (2, 1, 3). The bound is written as k + 2 < n because
    // n - 2 would wrap around for runs shorter than two.
    for (size_t k = 0; k + 2 < n; ++k) {
        if (k % 2 == 0)
            out.insert(out.end(), {v[k], v[k + 1], v[k + 2]});
        else
            out.insert(out.end(), {v[k + 1], v[k], v[k + 2]});
    }
}

void AddFan(const int32_t* v, size_t n, std::vector<int32_t>& out) {
    // The first point is the hub: 0 1 2 3 becomes (0, 1, 2) and (0, 2, 3), and fewer than three
    // points give nothing.
    for (size_t k = 2; k < n; ++k)
        out.insert(out.end(), {v[0], v[k - 1], v[k]});
}

// Calls add once for each stretch between negative entries, with a pointer into index and a
// length. Two separators in a row give a run of length zero, which add must accept. index and out
// must be different vectors, since growing out could otherwise move the data being read.
template <class Add> void ForEachRun(const std::vector<int32_t>& index, std::vector<int32_t>& out, Add add) {
    size_t start = 0;
    while (start < index.size()) {
        size_t end = start;
        while (end < index.size() && index[end] >= 0)
            ++end;
        add(index.data() + start, end - start, out);
        start = end + 1;
    }
}

// An index outside the points drops its face rather than reading past the list; the other faces stay.
// Each face takes `stride` entries, its `corners` indices first.
void DropFacesOutside(std::vector<int32_t>& indices, size_t stride, size_t corners, int32_t pointCount) {
    // Compacts the list in place: kept does not get ahead of face, so no unread entry is
    // overwritten. Quads pass a stride of 5 with 4 corners, which carries their closing -1 along
    // without judging it as an index. An incomplete face at the end is cut off by the resize.
    size_t kept = 0;
    for (size_t face = 0; face + stride <= indices.size(); face += stride) {
        bool inside = true;
        for (size_t k = 0; k < corners; ++k)
            inside = inside && indices[face + k] >= 0 && indices[face + k] < pointCount;
        if (!inside)
            continue;
        std::copy(indices.begin() + static_cast<ptrdiff_t>(face),
                  indices.begin() + static_cast<ptrdiff_t>(face + stride), indices.begin() + static_cast<ptrdiff_t>(kept));
        kept += stride;
    }
    indices.resize(kept);
}

} // namespace

// Runs first in both entry points, so that even a Detect that returns early leaves no contact
// behind from the query before.
void CollisionDetectionVisitor::_Begin(ColliderBase& collider) {
    m_collider = &collider;
    collider.Reset();
    m_currentCollision = m_hitCollision = nullptr;
    m_matrix.MakeIdentity();
    m_hit = false;
    m_depth = 0;
}

// Tests the avatar's scene and reports whether anything was touched; the contact itself stays in
// the collider. A scene without a suitable owner gives false.
bool CollisionDetectionVisitor::Detect(const Avatar& avatar, ColliderBase& collider, bool fireCollideTime) {
    _Begin(collider);
    SceneBase* scene = avatar.GetScene();
    NodeBase* owner = scene ? scene->GetOwnerNode() : nullptr;
    // Of the layer nodes only a Layer3D holds geometry the avatar walks in.
    if (!owner || (!dynamic_cast<RootNode*>(owner) && owner->GetNodeType() != NodeTypeLayer3D))
        return false;
    Matrix4<float> viewpointToWorld;
    avatar.GetViewpointWorldMatrix(viewpointToWorld);
    // The inverse takes world coordinates into the frame of the avatar's viewpoint, which serves
    // as the collider's frame. Nodes further down multiply their own transforms onto it.
    m_matrix = viewpointToWorld.Invert();
    // Has to precede the walk, because _BoundsReachable rejects whole subtrees on the strength of
    // these boxes.
    owner->UpdateBounds();
    if (auto* root = dynamic_cast<RootNode*>(owner))
        ConstVisit(*root);
    else
        owner->ConstAccept(*this);
    // The time is set once after the walk, not at each contact, and only when the recorded contact
    // lay under a Collision node. Without a registry there is no event time to set. The walk sees
    // nodes as const, hence the cast.
    if (fireCollideTime && m_hit && m_hitCollision && m_hitCollision->GetNodeType() == NodeTypeCollision &&
        m_registry)
        const_cast<Collision*>(static_cast<const Collision*>(m_hitCollision))
            ->SetCollideTime(m_registry->GetEventTime());
    return m_hit;
}

bool CollisionDetectionVisitor::DetectIn(const NodeBase& node, ColliderBase& collider) {
    // m_matrix stays the identity here, so the collider must be placed in the coordinates that
    // surround the node. No collide time is sent on this path.
    _Begin(collider);
    const_cast<NodeBase&>(node).UpdateBounds();
    node.ConstAccept(*this);
    return m_hit;
}

void CollisionDetectionVisitor::ConstVisit(const RootNode& node) {
    for (const SPtr<NodeBase>& child : node.GetChildren().GetNodes())
        if (child)
            child->ConstAccept(*this);
}

void CollisionDetectionVisitor::_VisitChildren(const NodeBase& node) {
    // The counter goes up and down even past the limit, so it stays balanced for the siblings that
    // follow; what lies deeper is passed over. The child list is local because the calls below
    // come back into this method.
    if (++m_depth <= kMaxCollisionWalkDepth) {
        std::vector<NodeBase*> children;
        SceneWalkChildren::Collect(node, SceneWalkChildren::Walk::Collide, children);
        for (NodeBase* child : children)
            child->ConstAccept(*this);
    }
    --m_depth;
}

bool CollisionDetectionVisitor::_BoundsReachable(const NodeBase& node) const {
    // A node with changes pending may have an outdated box, which must not be used to reject it.
    if (node.HasFlag(NodeBase::kChangeFlags))
        return true;
    Vec3<float> centre, size;
    if (node.GetNodeType() == NodeTypeLayer3D) {
        // A layer's own box is its rectangle on the screen, not a place in its scene: its children's box is.
        const auto& layer = static_cast<const Layer3D&>(node);
        centre = layer.GetChildrenCenter();
        size = layer.GetChildrenSize();
    } else {
        node.GetBBoxCenter(centre);
        node.GetBBoxSize(size);
    }
    // An empty box holds nothing to collide with; a box not worked out yet proves nothing.
    if (size.x < 0.0f || size.y < 0.0f || size.z < 0.0f)
        return true;
    // The box is measured against the matrix as it stands, so a transform node has to be tested
    // before its own transform is applied.
    return m_collider->IntersectsBounds(centre, size, m_matrix);
}

void CollisionDetectionVisitor::ConstVisitUnknown(const NodeBase& node) {
    switch (node.GetNodeType()) {
    case NodeTypeGroup:
    case NodeTypePickableGroup:
    case NodeTypeRenderGroup:
    case NodeTypeCADAssembly:
    case NodeTypeStaticGroup:
    case NodeTypeOrderedGroup:
    case NodeTypeCADLayer:
    case NodeTypeLayer3D:
        if (_BoundsReachable(node))
            _VisitChildren(node);
        return;
    // These are entered without a test of their own box; groups and shapes below them still make
    // theirs.
    case NodeTypeAnchor:
    case NodeTypeCompositeTexture3D:
    case NodeTypeSwitch:
    case NodeTypeLOD:
    case NodeTypeInline:
    case NodeTypeCADFace:
    case NodeTypeRenderShape:
    case NodeTypeGeoLOD:
        _VisitChildren(node);
        return;
    case NodeTypeTransform:
    case NodeTypeGeoTransform:
    case NodeTypeGeoLocation:
    case NodeTypeCADPart:
    case NodeTypeTransform2D:
    case NodeTypeBillboard:
        _VisitTransform(node);
        return;
    case NodeTypeCollision:
        _VisitCollision(node);
        return;
    case NodeTypeShape: {
        // Only the geometry is followed from a Shape, and the box tested is the Shape's own.
        const NodeBase* geometry = static_cast<const Shape&>(node).GetGeometryField().GetNode();
        if (geometry && _BoundsReachable(node))
            geometry->ConstAccept(*this);
        return;
    }
    default:
        // Geometry nodes come here when they accept the visitor, as does any type not listed
        // above.
        _VisitGeometry(node);
        return;
    }
}

// Applies the node's transform to m_matrix for the length of the visit to its children. The last
// branch casts to Billboard without a check, so a type newly sent here needs a branch of its own
// before it.
void CollisionDetectionVisitor::_VisitTransform(const NodeBase& node) {
    const auto type = node.GetNodeType();
    if (type != NodeTypeBillboard && !_BoundsReachable(node))
        return;
    // Restoring a copy brings back the parent's exact matrix for the next sibling, with no inverse
    // and no accumulated rounding.
    const Matrix4<float> saved = m_matrix;
    auto apply3D = [this](const auto& t) {
        const Vec3<float> centre = t.center.GetValue();
        const Rotation4<float> so = t.scaleOrientation.GetValue();
        // A later call acts on the points earlier: they are moved by -centre, scaled, rotated,
        // moved back and then translated. With centre (1, 0, 0) and scale 2, the point (1, 0, 0)
        // stays put and (2, 0, 0) goes to (3, 0, 0). Changing the order of the calls would move
        // the geometry away from its drawn place.
        m_matrix.Translate(t.translation.GetValue());
        m_matrix.Translate(centre);
        m_matrix.Rotate(t.rotation.GetValue());
        // With an angle of zero the two scale rotations would cancel out, so they are left out.
        if (so.angle != 0.0f) {
            m_matrix.Rotate(so);
            m_matrix.Scale(t.scale.GetValue());
            m_matrix.Rotate(so.x, so.y, so.z, -so.angle);
        } else {
            m_matrix.Scale(t.scale.GetValue());
        }
        m_matrix.Translate(-centre);
    };
    if (type == NodeTypeTransform) {
        apply3D(static_cast<const Transform&>(node));
    } else if (type == NodeTypeGeoTransform) {
        // The geo nodes supply their whole transform as one matrix, which takes the place of the
        // separate steps.
        m_matrix.MultLeft(static_cast<const GeoTransform&>(node).GetLocalMatrix());
    } else if (type == NodeTypeGeoLocation) {
        m_matrix.MultLeft(const_cast<GeoLocation&>(static_cast<const GeoLocation&>(node)).GetLocalMatrix());
    } else if (type == NodeTypeCADPart) {
        apply3D(static_cast<const CADPart&>(node));
    } else if (type == NodeTypeTransform2D) {
        // The same sequence as apply3D, kept in the plane: rotations turn about z, and z is
        // neither moved nor scaled.
        const auto& t = static_cast<const Transform2D&>(node);
        const Vec2<float> centre = t.center.GetValue();
        const Vec2<float> scale = t.scale.GetValue();
        const float so = t.scaleOrientation.GetValue();
        m_matrix.Translate(t.translation.GetValue().x, t.translation.GetValue().y, 0.0f);
        m_matrix.Translate(centre.x, centre.y, 0.0f);
        m_matrix.Rotate(0.0f, 0.0f, 1.0f, t.rotationAngle.GetValue());
        if (so != 0.0f) {
            m_matrix.Rotate(0.0f, 0.0f, 1.0f, so);
            m_matrix.Scale(scale.x, scale.y, 1.0f);
            m_matrix.Rotate(0.0f, 0.0f, 1.0f, -so);
        } else {
            m_matrix.Scale(scale.x, scale.y, 1.0f);
        }
        m_matrix.Translate(-centre.x, -centre.y, 0.0f);
    } else if (const BillboardRenderCache* cache = static_cast<const Billboard&>(node).GetRenderCache()) {
        // Children collide where they are drawn: turned towards the viewer about the Billboard's origin.
        m_matrix.RotateQuaternion(cache->rotation);
    }
    _VisitChildren(node);
    m_matrix = saved;
}

void CollisionDetectionVisitor::_VisitCollision(const NodeBase& node) {
    const auto& collision = static_cast<const Collision&>(node);
    // A disabled node takes its whole subtree out of collision, including any enabled Collision
    // nodes inside it.
    if (!collision.enabled.GetValue())
        return;
    // Contacts are credited to the innermost enclosing Collision node. Putting the outer one back
    // lets geometry that follows this subtree count for the outer node again.
    const NodeBase* outer = m_currentCollision;
    m_currentCollision = &node;
    _VisitChildren(node);
    m_currentCollision = outer;
}

void CollisionDetectionVisitor::_VisitGeometry(const NodeBase& node) {
    switch (node.GetNodeType()) {
    case NodeTypeBox:
        return _Box(node);
    case NodeTypeCone:
        return _Cone(node);
    case NodeTypeCylinder:
        return _Cylinder(node);
    case NodeTypeSphere:
        return _Sphere(node);
    case NodeTypeElevationGrid:
        return _ElevationGrid(node);
    case NodeTypeGeoElevationGrid:
        return _GeoElevationGrid(node);
    case NodeTypeIndexedFaceSet:
        return _FaceSet(node);
    case NodeTypeIndexedTriangleSet:
    case NodeTypeIndexedTriangleFanSet:
    case NodeTypeIndexedTriangleStripSet:
    case NodeTypeIndexedQuadSet:
    case NodeTypeTriangleSet:
    case NodeTypeTriangleFanSet:
    case NodeTypeTriangleStripSet:
    case NodeTypeQuadSet:
        return _ComposedSet(node);
    case NodeTypeRectangle2D:
    case NodeTypeCircle2D:
    case NodeTypeTriangleSet2D:
        return _Planar(node);
    case NodeTypeNurbsSet:
        // The surfaces go back through the visitor and arrive in this switch again under their own
        // types, each with its own solid flag.
        for (const SPtr<NodeBase>& surface : static_cast<const NurbsSet&>(node).children.GetNodes())
            if (surface)
                surface->ConstAccept(*this);
        return;
    case NodeTypeExtrusion:
        // The sweep is hit from both sides whatever its solid and ccw fields say.
        return _SweptOrSurface(node, true);
    case NodeTypeNurbsPatchSurface:
        return _SweptOrSurface(node, !static_cast<const NurbsPatchSurface&>(node).solid.GetValue());
    case NodeTypeNurbsTrimmedSurface:
        return _SweptOrSurface(node, !static_cast<const NurbsTrimmedSurface&>(node).solid.GetValue());
    case NodeTypeDisk2D:
        return _FlatMesh(static_cast<const Disk2D&>(node).mesh, static_cast<const Disk2D&>(node).solid.GetValue());
    case NodeTypeArcClose2D:
        return _FlatMesh(static_cast<const ArcClose2D&>(node).mesh,
                         static_cast<const ArcClose2D&>(node).solid.GetValue());
    // Geometry of other types takes no part in collision.
    default:
        return;
    }
}

void CollisionDetectionVisitor::_Transform(const std::vector<Vec3<float>>& local) {
    // Keeps the order and number of the points, so indices made for the local list hold for
    // m_points as well.
    m_points.resize(local.size());
    for (size_t i = 0; i < local.size(); ++i) {
        m_points[i] = local[i];
        m_matrix.TransformPoint(m_points[i]);
    }
}

void CollisionDetectionVisitor::_Record(bool contact) {
    if (!contact)
        return;
    // A shape without contact leaves an earlier hit alone. m_currentCollision may be null, meaning
    // that the touched geometry lies under no Collision node.
    m_hit = true;
    m_hitCollision = m_currentCollision;
}

void CollisionDetectionVisitor::_TestPolygons(bool twoSided, bool ccw) {
    _Record(m_collider->CollidePolygons(m_points, m_indices, twoSided, ccw));
}

void CollisionDetectionVisitor::_TestTriangles(bool twoSided, bool ccw) {
    _Record(m_collider->CollideTriangles(m_points, m_indices, twoSided, ccw));
}

void CollisionDetectionVisitor::_Box(const NodeBase& node) {
    const auto& box = static_cast<const Box&>(node);
    const Vec3<float> h = box.size.GetValue() * 0.5f;
    // Corner 0 has the three lowest coordinates, and 1, 2 and 3 are its neighbours along x, y and
    // z. Just these four go through the matrix.
    m_local = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {-h.x, -h.y, h.z}};
    _Transform(m_local);
    // The map is affine, so the other corners are sums of the transformed edges.
    const Vec3<float> p0 = m_points[0], p1 = m_points[1], p2 = m_points[2], p3 = m_points[3];
    // With half sizes of 1, p1 + p2 - p0 is (1, -1, -1) + (-1, 1, -1) - (-1, -1, -1) = (1, 1, -1).
    // The first four are copied out beforehand because the insert below may move the vector's
    // storage.
    const Vec3<float> p4 = p1 + p2 - p0, p5 = p1 + p3 - p0, p6 = p2 + p3 - p0;
    m_points.insert(m_points.end(), {p4, p5, p6, p2 + p5 - p0});
    m_indices = BoxFaces();
    _TestPolygons(!box.solid.GetValue(), true);
}

// Stands in for the cone with an eight-sided pyramid: points 0 to 7 are the base ring and point 8
// is the tip.
void CollisionDetectionVisitor::_Cone(const NodeBase& node) {
    const auto& cone = static_cast<const Cone&>(node);
    const float r = cone.bottomRadius.GetValue();
    const float y = cone.height.GetValue() / 2.0f;
    m_local.clear();
    for (int k = 0; k < 8; ++k) {
        float a, b;
        RingPoint(r, k, a, b);
        m_local.emplace_back(a, -y, b);
    }
    m_local.emplace_back(0.0f, y, 0.0f);
    _Transform(m_local);
    const bool twoSided = !cone.solid.GetValue();
    m_indices.clear();
    // The remainder closes the ring, so the last side is (8, 7, 0). Going from the tip along the
    // ring makes the sides face outwards.
    for (int k = 0; k < 8; ++k)
        m_indices.insert(m_indices.end(), {8, k, (k + 1) % 8});
    _TestTriangles(twoSided, true);
    if (cone.bottom.GetValue()) {
        // The ring backwards, so that the base faces down. The sides have been tested by now, so
        // their indices can be replaced.
        m_indices = {7, 6, 5, 4, 3, 2, 1, 0};
        _TestPolygons(twoSided, true);
    }
}

// Stands in for the cylinder with an eight-sided prism, where bottom point k has its top partner
// at k + 8.
void CollisionDetectionVisitor::_Cylinder(const NodeBase& node) {
    const auto& cylinder = static_cast<const Cylinder&>(node);
    const float r = cylinder.radius.GetValue();
    const float y = cylinder.height.GetValue() / 2.0f;
    m_local.clear();
    for (int k = 0; k < 8; ++k) {
        float a, b;
        RingPoint(r, k, a, b);
        m_local.emplace_back(a, -y, b);
    }
    m_local.push_back(Vec3<float>(m_local[0].x, y, m_local[0].z));
    _Transform(m_local);
    // The transformed height as a vector. Adding it to the other bottom points gives their
    // partners without passing them through the matrix, which holds because the map is affine.
    const Vec3<float> up = m_points[8] - m_points[0];
    for (int k = 1; k < 8; ++k)
        m_points.push_back(m_points[static_cast<size_t>(k)] + up);
    const bool twoSided = !cylinder.solid.GetValue();
    m_indices.clear();
    // Side 0 is 0, 1, 9, 8. The side that closes the ring is added separately, since k = 7 would
    // name points 8 and 16 where 0 and 8 are meant.
    for (int k = 0; k < 7; ++k)
        m_indices.insert(m_indices.end(), {k, k + 1, k + 9, k + 8, -1});
    m_indices.insert(m_indices.end(), {7, 0, 8, 15});
    // The caps bring their own leading -1 to end the polygon before them, so either can be left
    // out. The bottom runs backwards and the top forwards, which turns both outwards.
    if (cylinder.bottom.GetValue())
        m_indices.insert(m_indices.end(), {-1, 7, 6, 5, 4, 3, 2, 1, 0});
    if (cylinder.top.GetValue())
        m_indices.insert(m_indices.end(), {-1, 8, 9, 10, 11, 12, 13, 14, 15});
    _TestPolygons(twoSided, true);
}

void CollisionDetectionVisitor::_Sphere(const NodeBase& node) {
    const auto& sphere = static_cast<const Sphere&>(node);
    const float r = sphere.radius.GetValue();
    // Scales the points onto the sphere. Each has two coordinates of size e and one of size d, and
    // dividing by root makes 2e² + d² equal r². For r = 1, e is about 0.357 and d about 0.863.
    const float root = std::sqrt(1.0f + std::sin(0.3926991f) * std::sin(0.3926991f));
    const float e = r * std::sin(0.3926991f) / root;
    const float d = r * std::cos(0.3926991f) / root;
    m_local = {{e, -d, e},  {e, -d, -e}, {-e, -d, -e}, {-e, -d, e}, {e, -e, d},  {d, -e, e},
               {d, -e, -e}, {e, -e, -d}, {-e, -e, -d}, {-d, -e, -e}, {-d, -e, e}, {-e, -e, d},
               {e, e, d},   {d, e, e},   {d, e, -e},   {e, e, -d},  {-e, e, -d}, {-d, e, -e},
               {-d, e, e},  {-e, e, d},  {e, d, e},    {e, d, -e},  {-e, d, -e}, {-e, d, e}};
    _Transform(m_local);
    m_indices = SphereFaces();
    _TestPolygons(!sphere.solid.GetValue(), true);
}

// The converted points as drawn, each grid cell wound the other way round from an ElevationGrid's (the
// rows run north): both triangles of a cell face up, as drawn.
void CollisionDetectionVisitor::_GeoElevationGrid(const NodeBase& node) {
    const auto& grid = static_cast<const GeoElevationGrid&>(node);
    if (node.HasFlag(NodeBase::FlagInvalid))
        return;
    // Held in 64 bits so that the product of two 32-bit dimensions cannot overflow before it is
    // compared. It must also fit the 32-bit indices made below.
    const int64_t nx = grid.xDimension.GetValue();
    const int64_t nz = grid.zDimension.GetValue();
    if (nx < 2 || nz < 2 || grid.GetGridPoints().size() != static_cast<size_t>(nx * nz) || nx * nz > INT32_MAX)
        return;
    std::vector<Vec3<float>> local;
    grid.GetScenePoints(local);
    _Transform(local);
    m_indices.clear();
    for (int64_t i = 0; i + 1 < nz; ++i)
        for (int64_t j = 0; j + 1 < nx; ++j) {
            const auto u = static_cast<int32_t>(i * nx + j);
            const auto w = static_cast<int32_t>(nx);
            // With three points to a row, the first cell gives (0, 1, 3) and (1, 4, 3).
            m_indices.insert(m_indices.end(), {u, u + 1, u + w, u + 1, u + w + 1, u + w});
        }
    _TestTriangles(!grid.solid.GetValue(), grid.ccw.GetValue());
}

void CollisionDetectionVisitor::_ElevationGrid(const NodeBase& node) {
    const auto& grid = static_cast<const ElevationGrid&>(node);
    if (node.HasFlag(NodeBase::FlagInvalid))
        return;
    const int32_t nx = grid.xDimension.GetValue();
    const int32_t nz = grid.zDimension.GetValue();
    const std::vector<float>& heights = grid.height.GetValue();
    // The heights are read row by row without further checks, so there must be at least nx times
    // nz of them; extra ones are ignored.
    if (nx < 2 || nz < 2 || heights.size() < static_cast<size_t>(nx) * static_cast<size_t>(nz))
        return;
    // Points are sums of the images of the origin and the unit axes: the map is affine.
    Vec3<float> origin, ex(1, 0, 0), ey(0, 1, 0), ez(0, 0, 1);
    // The origin takes the matrix's translation and the axes do not, so the translation enters
    // each sum below exactly once.
    m_matrix.TransformPoint(origin);
    m_matrix.TransformDirection(ex);
    m_matrix.TransformDirection(ey);
    m_matrix.TransformDirection(ez);
    const float dx = grid.xSpacing.GetValue();
    const float dz = grid.zSpacing.GetValue();
    m_points.clear();
    for (int32_t i = 0; i < nz; ++i)
        for (int32_t j = 0; j < nx; ++j)
            m_points.push_back(origin + ex * (static_cast<float>(j) * dx) +
                               ey * heights[static_cast<size_t>(i) * static_cast<size_t>(nx) + static_cast<size_t>(j)] +
                               ez * (static_cast<float>(i) * dz));
    // Both triangles of a cell are wound as drawn, so a solid grid faces up all over.
    m_indices.clear();
    for (int32_t i = 0; i + 1 < nz; ++i)
        for (int32_t j = 0; j + 1 < nx; ++j) {
            const int32_t u = i * nx + j;
            // With three points to a row, the first cell gives (0, 3, 1) and (1, 3, 4), both
            // turned the same way.
            m_indices.insert(m_indices.end(), {u, u + nx, u + 1, u + 1, u + nx, u + nx + 1});
        }
    _TestTriangles(!grid.solid.GetValue(), grid.ccw.GetValue());
}

// Brings eight node types to one form in three steps: the switch notes where points, indices and
// run lengths come from, order lists the point numbers with -1 between runs, and m_indices
// receives plain triangles or quads. Sets with neither indices nor counts use their points in
// sequence.
void CollisionDetectionVisitor::_ComposedSet(const NodeBase& node) {
    if (node.HasFlag(NodeBase::FlagInvalid))
        return;
    const NodeField* coordField = nullptr;
    const std::vector<int32_t>* index = nullptr;
    const std::vector<int32_t>* counts = nullptr;
    bool solid = true, ccw = true, quads = false;
    enum class Runs { Triangles, Fans, Strips } runs = Runs::Triangles;
    // The set types share field names but are read through their own classes, so a generic lambda
    // does the common part.
    auto read = [&](const auto& set) {
        coordField = &set.coord;
        solid = set.solid.GetValue();
        ccw = set.ccw.GetValue();
    };
    switch (node.GetNodeType()) {
    case NodeTypeIndexedTriangleSet:
        read(static_cast<const IndexedTriangleSet&>(node));
        index = &static_cast<const IndexedTriangleSet&>(node).index.GetValue();
        break;
    case NodeTypeIndexedTriangleFanSet:
        read(static_cast<const IndexedTriangleFanSet&>(node));
        index = &static_cast<const IndexedTriangleFanSet&>(node).index.GetValue();
        runs = Runs::Fans;
        break;
    case NodeTypeIndexedTriangleStripSet:
        read(static_cast<const IndexedTriangleStripSet&>(node));
        index = &static_cast<const IndexedTriangleStripSet&>(node).index.GetValue();
        runs = Runs::Strips;
        break;
    case NodeTypeIndexedQuadSet:
        read(static_cast<const IndexedQuadSet&>(node));
        index = &static_cast<const IndexedQuadSet&>(node).index.GetValue();
        quads = true;
        break;
    case NodeTypeTriangleSet:
        read(static_cast<const TriangleSet&>(node));
        break;
    case NodeTypeTriangleFanSet:
        read(static_cast<const TriangleFanSet&>(node));
        counts = &static_cast<const TriangleFanSet&>(node).fanCount.GetValue();
        runs = Runs::Fans;
        break;
    case NodeTypeTriangleStripSet:
        read(static_cast<const TriangleStripSet&>(node));
        counts = &static_cast<const TriangleStripSet&>(node).stripCount.GetValue();
        runs = Runs::Strips;
        break;
    case NodeTypeQuadSet:
        read(static_cast<const QuadSet&>(node));
        quads = true;
        break;
    default:
        return;
    }
    // Without usable coordinates there is nothing to test, and the indices would have nothing to
    // refer to.
    const std::vector<Vec3<float>>* points = GetCoordinatePoints(coordField);
    if (!points)
        return;
    const int32_t pointCount = static_cast<int32_t>(points->size());
    std::vector<int32_t> order;
    if (index) {
        order = *index;
    } else if (counts) {
        // Runs over consecutive points; a run too short for a triangle still consumes its points.
        int32_t next = 0;
        for (int32_t n : *counts) {
            // Compared with the points still left, which avoids overflow in next + n. With 7
            // points and counts 4 and 4, the second run wants 4 of the remaining 3, so reading
            // stops and the first run is kept.
            if (n < 0 || n > pointCount - next)
                break;
            for (int32_t i = 0; i < n; ++i)
                order.push_back(next + i);
            order.push_back(-1);
            next += n;
        }
    } else {
        for (int32_t i = 0; i < pointCount; ++i)
            order.push_back(i);
    }
    m_indices.clear();
    if (runs == Runs::Fans)
        ForEachRun(order, m_indices, AddFan);
    else if (runs == Runs::Strips)
        ForEachRun(order, m_indices, AddStrip);
    else if (quads) {
        // Ten entries make two quads, and the two left over are ignored. The closing -1 lets the
        // polygon test tell the quads apart.
        for (size_t i = 0; i + 3 < order.size(); i += 4)
            m_indices.insert(m_indices.end(), {order[i], order[i + 1], order[i + 2], order[i + 3], -1});
    } else {
        for (size_t i = 0; i + 2 < order.size(); i += 3)
            m_indices.insert(m_indices.end(), {order[i], order[i + 1], order[i + 2]});
    }
    // CapsuleCollider looks points up by index without checking, so indices from the scene have to
    // be sifted before the test. A -1 within a plain triangle or quad index also drops the face it
    // falls in.
    if (quads)
        DropFacesOutside(m_indices, 5, 4, pointCount);
    else
        DropFacesOutside(m_indices, 3, 3, pointCount);
    // The full coordinate list is transformed, including points no face uses, so that the indices
    // need no renumbering.
    _Transform(*points);
    if (quads)
        _TestPolygons(!solid, ccw);
    else
        _TestTriangles(!solid, ccw);
}

void CollisionDetectionVisitor::_FaceSet(const NodeBase& node) {
    if (node.HasFlag(NodeBase::FlagInvalid))
        return;
    const auto& faces = static_cast<const IndexedFaceSet&>(node);
    // Faces that are not convex are drawn cut into triangles: those are what collides.
    if (!faces.convex.GetValue())
        return _TestDrawnTriangles(node, !faces.solid.GetValue(), faces.ccw.GetValue());
    const std::vector<Vec3<float>>* points = GetCoordinatePoints(&faces.coord);
    if (!points)
        return;
    const int32_t pointCount = static_cast<int32_t>(points->size());
    m_indices.clear();
    // Faces naming a point the coordinate node lacks are dropped whole.
    ForEachRun(faces.coordIndex.GetValue(), m_indices, [pointCount](const int32_t* v, size_t n, std::vector<int32_t>& out) {
        // Negative entries already ended the run, so only the upper bound is left to check. An
        // empty run adds a lone -1, which the polygon test reads as a polygon without corners.
        for (size_t i = 0; i < n; ++i)
            if (v[i] >= pointCount)
                return;
        out.insert(out.end(), v, v + n);
        out.push_back(-1);
    });
    _Transform(*points);
    _TestPolygons(!faces.solid.GetValue(), faces.ccw.GetValue());
}

struct CollisionDetectionVisitor::SweptMeshes {
    // Enough for the extrusions and surfaces of any real scene; past it the kept meshes start again.
    static constexpr size_t kMaxKept = 4096;
    // Keyed by the node's address, which does not keep the node alive. The sources persist from
    // one walk to the next, so that Update can reuse what it made before.
    std::unordered_map<const NodeBase*, std::unique_ptr<picking::PickMeshSource>> sources;
};

CollisionDetectionVisitor::CollisionDetectionVisitor(Registry* registry) : m_registry(registry) {}

// Defined here because SweptMeshes is a complete type only in this source.
CollisionDetectionVisitor::~CollisionDetectionVisitor() = default;

// Extrusions, NURBS surfaces and face sets that are not convex collide with the triangles the
// renderer's tessellators make of them, kept until the node's inputs change.
void CollisionDetectionVisitor::_SweptOrSurface(const NodeBase& node, bool twoSided) {
    if (node.HasFlag(NodeBase::FlagInvalid))
        return;
    // The ccw argument is fixed at true on this route; a face set that is not convex passes its
    // own flag directly.
    _TestDrawnTriangles(node, twoSided, true);
}

void CollisionDetectionVisitor::_TestDrawnTriangles(const NodeBase& node, bool twoSided, bool ccw) {
    // Created on first use, so walks that meet no such geometry never allocate it.
    if (!m_swept)
        m_swept = std::make_unique<SweptMeshes>();
    // Must come before the lookup below, whose reference into the map a clear would invalidate.
    // Everything is dropped at once, and meshes still in use are made again when next visited.
    if (m_swept->sources.size() > SweptMeshes::kMaxKept)
        m_swept->sources.clear();
    std::unique_ptr<picking::PickMeshSource>& source = m_swept->sources[&node];
    if (!source)
        source = std::make_unique<picking::PickMeshSource>();
    // Brings the mesh up to date for the node. A null or empty result means there are no
    // triangles, and the node is passed over without a contact.
    const picking::PickMesh* mesh = source->Update(const_cast<NodeBase&>(node));
    if (!mesh || mesh->Empty())
        return;
    _Transform(mesh->positions);
    m_indices.assign(mesh->triangles.begin(), mesh->triangles.end());
    _TestTriangles(twoSided, ccw);
}

// The triangles the node was last drawn with; one never drawn has none yet and is passed over.
void CollisionDetectionVisitor::_FlatMesh(const TriangleMesh& mesh, bool solid) {
    m_local.clear();
    for (const Vec2<float>& p : mesh.positions)
        m_local.emplace_back(p.x, p.y, 0.0f);
    // One index beyond the points rejects the whole mesh, unlike the sets above, which lose only
    // the faces concerned.
    for (uint16_t i : mesh.indices)
        if (i >= m_local.size())
            return;
    _Transform(m_local);
    // The mesh's 16-bit indices go to the collider directly, without a copy into m_indices, which
    // is why this method records the result itself.
    _Record(m_collider->CollideTriangleMesh(m_points, mesh.indices, !solid, true));
}

// Lays flat shapes out in the plane z = 0. The rectangle and the circle are tested as one polygon
// each, the triangle set as separate triangles. Unless a case changes the flags, a shape is hit
// from both sides.
void CollisionDetectionVisitor::_Planar(const NodeBase& node) {
    m_local.clear();
    m_indices.clear();
    bool twoSided = true, ccw = true;
    bool triangles = false;
    switch (node.GetNodeType()) {
    case NodeTypeRectangle2D: {
        const Vec2<float> size = static_cast<const Rectangle2D&>(node).size.GetValue();
        const float a = size.x / 2.0f, b = size.y / 2.0f;
        m_local = {{a, b, 0}, {-a, b, 0}, {-a, -b, 0}, {a, -b, 0}};
        m_indices = {0, 1, 2, 3};
        break;
    }
    case NodeTypeCircle2D: {
        const auto& circle = static_cast<const Circle2D&>(node);
        // An unfilled circle is only an outline and has no surface to run into.
        if (!circle.filled.GetValue())
            return;
        for (int k = 0; k < 8; ++k) {
            float a, b;
            RingPoint(circle.radius.GetValue(), k, a, b);
            m_local.emplace_back(a, b, 0.0f);
        }
        // The ring turns clockwise seen from +z: front towards +z.
        m_indices = {0, 1, 2, 3, 4, 5, 6, 7};
        twoSided = false;
        ccw = false;
        break;
    }
    case NodeTypeTriangleSet2D: {
        if (node.HasFlag(NodeBase::FlagInvalid))
            return;
        const auto& set = static_cast<const TriangleSet2D&>(node);
        for (const Vec2<float>& p : set.vertices.GetValue())
            m_local.emplace_back(p.x, p.y, 0.0f);
        // Takes the vertices three at a time: seven of them give two triangles, and the last one
        // is ignored. The bound also covers an empty list, which leaves no indices and so makes no
        // contact.
        for (int32_t i = 0; i + 2 < static_cast<int32_t>(m_local.size()); i += 3)
            m_indices.insert(m_indices.end(), {i, i + 1, i + 2});
        twoSided = !set.solid.GetValue();
        triangles = true;
        break;
    }
    default:
        return;
    }
    _Transform(m_local);
    if (triangles)
        _TestTriangles(twoSided, ccw);
    else
        _TestPolygons(twoSided, ccw);
}

} // namespace core
