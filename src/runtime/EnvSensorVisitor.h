#pragma once

#include "core/math/Matrix4.h"
#include "core/math/Quaternion.h"
#include "core/math/Vec3.h"
#include "core/module/SPtr.h"

#include <unordered_map>
#include <vector>

namespace core {

class Avatar;
class NodeBase;
class RootContext;
class SceneBase;
class SceneManager;

// The frame's walk over the environmental sensors of every scene and layer of the world: proximity,
// visibility and transform sensors go active and report, and each ViewpointGroup learns whether the
// viewer is inside it. While it descends it carries the transform from the visited node's coordinates
// to the camera coordinates of the layer's viewer. It enters only children whose subtree holds a
// sensor (the current LOD level and loaded Inline content apart). The nodes it tracks between frames
// are held, so a sensor deleted meanwhile is never touched.
class EnvSensorVisitor {
public:
    explicit EnvSensorVisitor(SceneManager* scenes);
    ~EnvSensorVisitor();

    // One update over the world; true when a sensor or group was evaluated or deactivated.
    bool Update(RootContext& root);
    // Forgets the active sensors without sending anything (a world is being replaced).
    void ClearActiveList();
    // Lets go of the tracked nodes made by the context (a scene going away).
    void ReleaseNodesOf(RootContext* context);
    size_t GetActiveCount() const { return m_active.size(); }

    // Whether the node is cut off from every scene root.
    static bool IsHidden(const NodeBase& node);
    // Separating-axis test between an axis-aligned box and the node's bounding box carried by matrix.
    static bool BoxesOverlap(const Vec3<float>& size, const Vec3<float>& center, const NodeBase& node,
                             const Matrix4<float>& matrix);
    static bool IntervalsOverlap(float minA, float maxA, float minB, float maxB) {
        return !(maxA < minB || minA > maxB);
    }

private:
    struct Marks {
        bool listed = false;
        bool inside = false;
    };

    void _VisitLayers(RootContext& context);
    void _Visit(NodeBase& node);
    void _VisitChildren(NodeBase& node, bool flagTest);
    // Where a scene begins the carried transform restarts from its viewer: the world root (the identity
    // when it is not navigable), a Layer (always its avatar), a Layer3D (its avatar in mode NONE).
    enum class LayerKind { Root, Layer, Layer3D };
    void _StartLayer(NodeBase& owner, LayerKind kind);
    void _ViewFromAvatar(Avatar& avatar);
    void _ApplyBoundViewpoint();
    void _ApplyTransform(NodeBase& node);
    void _ApplyGeoPlacement(NodeBase& node);
    bool _IsBoxCulled(const Vec3<float>& center, const Vec3<float>& size);
    Vec3<float> _ViewerPosition() const;
    Marks& _List(NodeBase& node);
    void _EvaluateProximity(NodeBase& sensor);
    void _EvaluateVisibility(NodeBase& sensor);
    void _EvaluateTransformSensor(NodeBase& sensor);
    void _EvaluateViewpointGroup(NodeBase& group);
    void _Deactivate(NodeBase& sensor);
    Vec3<float> _CenterOfRotationFor(NodeBase& sensor);

    SceneManager* m_scenes;
    Matrix4<float> m_matrix;
    Quaternion<float> m_rotation;
    SceneBase* m_scene = nullptr;
    std::vector<SPtr<NodeBase>> m_seen;
    std::vector<SPtr<NodeBase>> m_active;
    std::unordered_map<const NodeBase*, Marks> m_marks;
    bool m_changed = false;
    int m_depth = 0;
};

} // namespace core
