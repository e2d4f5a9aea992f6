#pragma once

#include "core/math/Vec3.h"
#include "core/scene/Scene.h"
#include "core/scene/ViewpointList.h"
#include "nodes/structure/Stack3DBinding.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace core {

class AvatarBase;
class NavigationInfoBase;
class NodeBase;
class SceneManagerBase;
class SFGenericNode;
class StackHandler;
class StackHandler2D;
class ViewpointBase;

// The scene that a layer or a rendered texture opens inside a world: the scene object the browser and
// the renderer are given, the bind stacks, the avatar, the viewpoint list, and the owner's places in
// its scene root's scene nodes and avatars and in the browser's current and navigation scene. The
// owner node holds one and keeps only what truly differs: the fields that follow its stack tops, the
// centre of its scene, and (for the reflection and refraction textures) a binding rule of its own.
class SubScene {
public:
    enum Kind : uint8_t {
        // A 2D scene: a Background2D stack, no avatar, never navigated.
        Flat,
        // A 3D scene drawn from the main camera: the four 3D stacks and an avatar that nobody steers,
        // so the scene root does not list it.
        Drawn,
        // A 3D scene of its own that can be navigated.
        Navigable,
        // A navigable 3D layer: the first one made navigates a browser that has no navigation scene.
        Layer,
    };
    // The centre of the owner's scene; without one, the owner's box centre.
    using CenterOf = Vec3<float> (*)(const NodeBase& owner);

    // Enters the owner's scene root and, for a layer, the browser; `owner` need only be constructed
    // as far as NodeBase.
    SubScene(NodeBase& owner, Kind kind, CenterOf center = nullptr);
    SubScene(const SubScene&) = delete;
    SubScene& operator=(const SubScene&) = delete;
    ~SubScene();

    // Leaves the scene root's lists and the browser's scenes. The owner calls it first in its
    // destructor, while its fields still exist: a bindable that goes with them must no longer find
    // the owner among the scene nodes. Once is enough; later calls do nothing.
    void Detach();

    // The owner's fields that follow the tops of its 3D stacks; the scene's bound viewpoint and
    // navigation info are then those of the fields.
    void FollowTops(const Stack3DBinding::Fields& fields);
    // The owner's field that follows the top of its Background2D stack.
    void FollowBackground2D(SFGenericNode& field);

    // The owner's bind requests: false when no stack here takes the node, which the owner then passes
    // on. A 2D scene stacks Background2D; a 3D one the kinds Stack3DBinding names.
    bool Bind(NodeBase* bindable, bool onlyIfNoneBound);
    void Unbind(NodeBase* bindable);

    // The viewpoint list of a layer, each viewpoint once; the other owners register viewpoints nowhere
    // and leave the list empty.
    bool RegisterViewpoint(NodeBase* viewpoint);
    void UnregisterViewpoint(NodeBase* viewpoint);

    SceneBase* GetScene() { return &m_scene; }
    AvatarBase* GetAvatar() const { return m_avatar.get(); }
    // The 3D stacks; a 2D scene has none.
    StackHandler& GetStacks() const { return *m_stacks; }
    // The Background2D stack of a 2D scene.
    StackHandler2D& GetStack2D() const { return *m_stack2D; }
    const std::vector<NodeBase*>& GetViewpoints() const { return m_viewpoints.Get(); }
    SceneManagerBase* GetSceneManager() const;

private:
    friend class Scene<SubScene>;
    NodeBase* GetSceneNode() const { return &m_owner; }
    AvatarBase* GetSceneAvatar() const { return m_avatar.get(); }
    ViewpointBase* GetBoundViewpointNode() const;
    NavigationInfoBase* GetBoundNavigationInfoNode() const;
    const std::vector<NodeBase*>& GetSceneViewpoints() const { return m_viewpoints.Get(); }
    Vec3<float> GetSceneCenter() const;
    bool IsSceneNavigable() const { return m_kind != Flat; }

    void MakeAvatar();

    NodeBase& m_owner;
    Kind m_kind;
    CenterOf m_center;
    bool m_attached = true;
    std::unique_ptr<StackHandler> m_stacks;
    std::unique_ptr<StackHandler2D> m_stack2D;
    Scene<SubScene> m_scene;
    std::unique_ptr<AvatarBase> m_avatar;
    ViewpointList m_viewpoints;
    std::optional<Stack3DBinding::Fields> m_tops;
    SFGenericNode* m_background2D = nullptr;
};

} // namespace core
