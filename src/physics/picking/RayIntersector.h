#pragma once

#include "core/module/RayIntersectorBase.h"
#include "physics/picking/RayIntersectionVisitor.h"
#include "physics/picking/RayIntersectionVisitor2D.h"

#include <string>
#include <vector>

namespace core {

class Anchor;
class Registry;
class SceneBase;

namespace picking {

// The software picking module: for each pointer event it picks the scene under the pointer and drives
// the pointing-device sensors of the group it hit through press, drag, hover and release; it hands
// dropped files to DropSensors and casts rays for the avatar, scripts and particles. Between events it
// remembers the group a press activated and the group the pointer is over.
class RayIntersector : public RayIntersectorBase {
public:
    explicit RayIntersector(Registry* registry);
    ~RayIntersector() override;

    bool ProcessPointer(float x, float y, float aspect, bool buttonDown, bool moved) override;
    bool Pick(float x, float y, float aspect, PickHit& hit) override;
    bool IntersectSegment(const Vec3<float>& from, const Vec3<float>& to, NodeBase* node, Vec3<float>& hitPoint,
                          Vec3<float>& normal) override;
    bool ProcessDrop(float x, float y, float aspect, const std::vector<std::string>& files) override;
    NodeBase* PickObject(float x, float y, float aspect, Vec3<float>& hitPoint, Vec3<float>& normal,
                         Vec2<float>& texCoord, Matrix4<float>& transform) override;
    void Visit(NodeBase*) override {}
    // A ray in the world coordinates of the current scene.
    NodeBase* CastRay(const Vec3<float>& origin, const Vec3<float>& direction, Vec3<float>& hitPoint) override;
    void Update() override {}
    void SetCollisionQuery(int on) override { m_visitor.collisionMode = on != 0; }
    // Forgets the active and hovered groups without telling their sensors.
    void ResetPickState() override;
    void ReleasePointingSensors(NodeBase* unused) override;
    bool CastAvatarRay(const AvatarBase& avatar, const Vec3<float>& direction, bool worldAxes,
                       Vec3<float>& hitVector) override;

    // The scene pointer events go to; the registry's current scene unless one is set here.
    void SetPointerScene(SceneBase* scene) { m_pointerScene = scene; }
    SceneBase* GetPointerScene() const;
    // The cast from the avatar's eye (see CastAvatarRay) with the whole hit and, when path is given, the
    // nodes above the hit; the returned matrix maps the eye frame (world axes with worldAxes) to the
    // hit geometry's coordinates.
    NodeBase* CastFromEye(const AvatarBase& avatar, const Vec3<float>& direction, bool worldAxes,
                          Vec3<float>& hitPoint, Vec3<float>& normal, Vec2<float>& texCoord,
                          Matrix4<float>& transform, std::vector<NodeBase*>* path);
    // A pick inside one 2D node at (x, y), as for a flat scene's viewport; the hit geometry or null.
    NodeBase* PickNode2D(NodeBase* node, float x, float y, float aspect, Vec3<float>& hitPoint, Vec3<float>& normal,
                         Vec2<float>& texCoord, Matrix4<float>& transform) {
        return m_visitor2D.PickNode(node, x, y, aspect, hitPoint, normal, texCoord, transform);
    }
    RayIntersectionVisitor& GetVisitor() { return m_visitor; }
    RayIntersectionVisitor2D& GetVisitor2D() { return m_visitor2D; }

private:
    // The scene of the LayerSet at the root of the scene's world, or null.
    static SceneBase* _LayerSetScene(SceneBase* scene);
    // The scene under the pointer: the world's LayerSet's, else the world's own.
    static SceneBase* _LayerSetSceneOr(SceneBase* scene) {
        SceneBase* layers = scene ? _LayerSetScene(scene) : nullptr;
        return layers ? layers : scene;
    }
    // The Registry's record of the scene under the pointer, and of the last navigable one.
    void _SetPointerScene(SceneBase* scene);
    // A 2D hit (in a flat scene or a composite texture) as the 3D record the sensors are served from.
    void _DressFlatHit();
    bool _PickFlatScene(SceneBase* scene, float x, float y, float aspect);
    bool _PickScene(SceneBase* scene, float x, float y, float aspect);
    bool _Press(SceneBase* scene, float x, float y, float aspect);
    // Follows the Anchors above a pressed geometry; true when the press hit one.
    static bool _ActivateAnchors(const std::vector<NodeBase*>& path);
    // A pick that records the nodes above the hit in the visitor's hitPath.
    bool _PickSceneWithPath(SceneBase* scene, float x, float y, float aspect);
    static Anchor* _InnermostAnchor(const std::vector<NodeBase*>& path);
    // The pointer over an Anchor outside any sensor group shows its description and the link cursor.
    void _HoverAnchor(bool hit);
    bool _Drag(SceneBase* scene, float x, float y, float aspect);
    bool _DragFlat(SceneBase* scene, float x, float y, float aspect);
    void _Hover(SceneBase* scene, float x, float y, float aspect);
    void _SendOut(NodeBase& group);
    void _SetStatus(const std::string& text);
    static std::vector<SPtr<NodeBase>> _SensorsOf(const NodeBase* group);

    Registry* m_registry;
    RayIntersectionVisitor m_visitor;
    RayIntersectionVisitor2D m_visitor2D;
    SceneBase* m_pointerScene = nullptr;
    // A press went to an Anchor outside any sensor group; held until the button comes up.
    bool m_anchorHeld = false;
    // Compared only, never followed: the Anchor whose description the status line shows.
    const Anchor* m_anchorUnderPointer = nullptr;
};

// Registers the module's factory with the browser context.
void RegisterRayIntersector(Registry& registry);

} // namespace picking
} // namespace core
