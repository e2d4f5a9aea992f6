#pragma once

#include "core/scene/SceneBase.h"

namespace core {

// The view description owned by a node of class T. Every owner class defines the view operations
// for its own T (the root's are in RootNode.cpp; layers and render textures have theirs).
template <class T> class Scene : public SceneBase {
public:
    explicit Scene(T* owner) : m_owner(owner) {}

    T* GetOwner() const { return m_owner; }

    Avatar* GetAvatar() const override;
    ViewpointBase* GetBoundViewpoint() const override;
    NavigationInfoBase* GetBoundNavigationInfo() const override;
    NodeBase* GetOwnerNode() const override;
    const std::vector<NodeBase*>& GetViewpoints() const override;
    Vec3<float> GetCenter() const override;
    bool IsNavigable() const override;

private:
    T* m_owner;
};

} // namespace core
