#pragma once

#include "core/scene/SceneBase.h"

namespace core {

// The view description of a scene, answered by its owner of class T. The owner supplies these answers
// (it may keep them private and befriend its Scene):
//   NodeBase* GetSceneNode();  the node that owns the scene (the owner itself, when it is a node)
//   AvatarBase* GetSceneAvatar() const;
//   ViewpointBase* GetBoundViewpointNode() const;
//   NavigationInfoBase* GetBoundNavigationInfoNode() const;
//   const std::vector<NodeBase*>& GetSceneViewpoints() const;
//   Vec3<float> GetSceneCenter() const;
//   bool IsSceneNavigable() const;
template <class T> class Scene : public SceneBase {
public:
    explicit Scene(T* owner) : m_owner(owner) {}

    T* GetOwner() const { return m_owner; }

    AvatarBase* GetAvatar() const override { return m_owner->GetSceneAvatar(); }
    ViewpointBase* GetBoundViewpoint() const override { return m_owner->GetBoundViewpointNode(); }
    NavigationInfoBase* GetBoundNavigationInfo() const override {
        return m_owner->GetBoundNavigationInfoNode();
    }
    NodeBase* GetOwnerNode() const override { return m_owner->GetSceneNode(); }
    const std::vector<NodeBase*>& GetViewpoints() const override { return m_owner->GetSceneViewpoints(); }
    Vec3<float> GetCenter() const override { return m_owner->GetSceneCenter(); }
    bool IsNavigable() const override { return m_owner->IsSceneNavigable(); }

private:
    T* m_owner;
};

} // namespace core
