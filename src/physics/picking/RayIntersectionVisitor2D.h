#pragma once

#include "core/math/Matrix3.h"
#include "core/math/Matrix4.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/module/SPtr.h"

#include <cstdint>

#include <vector>

namespace core {

class NodeBase;
class Registry;
class SceneBase;

namespace picking {

class RayIntersectionVisitor;

// Picks a point in the flat scenes (layers placed in 2D) and the 2D nodes reached from them. There is no
// distance: the topmost content wins, so group children are tried from the last to the first and the walk
// stops at the first hit. The hit geometry, sensor groups and texture coordinate are kept in the 3D
// partner, so the picking module reads 2D and 3D hits alike.
//
// `matrix2D` carries a point of the scene being picked into the coordinates of the visited node (row
// vectors, every transform appends its inverse), as the 3D visitor's matrix does for the ray.
class RayIntersectionVisitor2D {
public:
    explicit RayIntersectionVisitor2D(Registry* registry) : registry(registry) {}
    RayIntersectionVisitor2D(const RayIntersectionVisitor2D&) = delete;
    RayIntersectionVisitor2D& operator=(const RayIntersectionVisitor2D&) = delete;

    // A pick at (x, y) of the scene's viewport (-1 to 1, y up) whose width over height is aspect; the
    // result is `hit`.
    void Pick(SceneBase* scene, float x, float y, float aspect);
    // A pick inside one 2D node; the hit geometry or null. The outputs describe the hit as a 3D one on
    // the plane z = 0.
    NodeBase* PickNode(NodeBase* node, float x, float y, float aspect, Vec3<float>& point, Vec3<float>& normal,
                       Vec2<float>& texCoord, Matrix4<float>& transform);
    void RecordHit(NodeBase& geometry, const Vec2<float>& point);
    void Walk(NodeBase& node);
    // Walks the partner's pending hit appearance, and the appearance of any Shape hit inside its
    // composite textures in turn, so the pick goes on into their content.
    void PickAppearances();

    // What a press found that the drags after it measure the pointer with.
    struct PressMapping {
        Matrix3<float> sensorGroupMatrix2D;
        Matrix3<float> layerMatrix;
        Matrix3<float> sceneToHitLayer;
        float layerHalfWidth = -1;
        float layerHalfHeight = -1;
    };
    PressMapping GetPressMapping() const {
        return {sensorGroupMatrix2D, layerMatrix, sceneToHitLayer, layerHalfWidth, layerHalfHeight};
    }
    void SetPressMapping(const PressMapping& mapping) {
        sensorGroupMatrix2D = mapping.sensorGroupMatrix2D;
        layerMatrix = mapping.layerMatrix;
        sceneToHitLayer = mapping.sceneToHitLayer;
        layerHalfWidth = mapping.layerHalfWidth;
        layerHalfHeight = mapping.layerHalfHeight;
    }

    // A plane matrix as the space matrix that keeps z.
    static Matrix4<float> Spread(const Matrix3<float>& m);
    // The pick point in the coordinates of the node being visited.
    Vec2<float> LocalPoint() const;

    RayIntersectionVisitor* partner = nullptr;
    // matrix2D inside the partner's hitSensorGroup.
    Matrix3<float> sensorGroupMatrix2D;
    // matrix2D at the layer through which the hit was found.
    Matrix3<float> layerMatrix;
    float layerHalfWidth = -1;
    float layerHalfHeight = -1;
    Vec2<float> hitPoint2D;
    Matrix3<float> hitMatrix2D;
    // From the picked scene's point to the point the hit's innermost layer measures its children in;
    // drags carry the pointer through it so a drag that leaves the layer still tracks.
    Matrix3<float> sceneToHitLayer;
    bool hit = false;
    // The hit was found by the partner inside a 3D layer: its record is a 3D one.
    bool hitIn3DLayer = false;
    // The last appearance walk hit 2D content inside a CompositeTexture2D: the hit record is this
    // visitor's, found through the partner's texture coordinate.
    bool hitInTexture = false;
    SceneBase* scene = nullptr;
    float pointX = 0;
    float pointY = 0;
    Matrix3<float> matrix2D;
    Registry* registry = nullptr;

private:
    void _GroupWalk(NodeBase& group, const std::vector<SPtr<NodeBase>>& children, bool lastFirst = true);
    void _WalkTransform2D(NodeBase& node);
    void _WalkForm(NodeBase& node);
    void _WalkLayer2D(NodeBase& node);
    void _WalkLayerSet(NodeBase& node);
    void _WalkLayer(NodeBase& node);
    void _WalkLayer3D(NodeBase& node);
    // The partner picks a 3D layer's scene at (x, y) of its viewport; true on a hit, after which the
    // record is the partner's.
    bool _PickIn3DLayer(SceneBase* layerScene, float x, float y, float aspect);
    void _WalkShape(NodeBase& node);
    void _WalkGeometry(NodeBase& node);
    void _WalkAppearance(NodeBase& node);
    void _WalkCompositeTexture2D(NodeBase& node);
    void _WalkCompositeTexture3D(NodeBase& node);
    // Whether the pick point falls inside the Layer2D, and the map from the outer point into the
    // coordinates of its children.
    bool _IntoLayer2D(NodeBase& node, const Vec2<float>& size, Matrix3<float>& toLocal) const;
    // The Registry's record of the scene under the pointer, during pointer picks.
    void _SetPointerScene(SceneBase* pointed) const;

    int m_depth = 0;
    // Composite textures inside composite textures, as far as this.
    int m_textureDepth = 0;
    // Counts the recorded hits, to tell whether a walk recorded one.
    uint64_t m_records = 0;
    // Width over height of the picked scene's viewport: the top flat scene measures y in 1 / aspect.
    float m_pickAspect = 1;
};

} // namespace picking
} // namespace core
