#pragma once

#include "core/abstract/Group3DBase.h"
#include "core/fields/SF.h"
#include "core/math/Vec2.h"
#include "core/nodefields/SFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/structure/StructureNode.h"
#include "nodes/structure/SubScene.h"
#include "render/caches/Layer3DRenderCache.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace core {

class RootContext;

// A navigable 3D scene placed as a rectangle in a 2D scene: its own avatar, the four bind stacks of a
// 3D scene whose tops its node fields follow, and its own viewpoint list.
class Layer3D : public StructureNode<Layer3D, Group3DBase> {
public:
    explicit Layer3D(RootContext* rootContext);
    ~Layer3D() override;

    static void BuildFieldTable(FieldTable<Layer3D>& table);

    bool RequestBind(NodeBase* bindable, bool onlyIfNoneBound) override;
    void RequestUnbind(NodeBase* bindable) override;
    bool RegisterViewpoint(NodeBase* viewpoint) override;
    void UnregisterViewpoint(NodeBase* viewpoint) override;
    // The layer's box is its rectangle; the children's union is kept for the scene centre.
    void GetBBoxSize(Vec3<float>& size) const override;
    void GetBBoxCenter(Vec3<float>& center) const override;
    SceneBase* GetScene() override;

    // The renderer's frame step: true while frames are still to be prepared without culling; each
    // such frame counts renderAllCounter down by one and sends it.
    bool TakeRenderAllFrame();
    Vec3<float> GetChildrenCenter() const;
    Vec3<float> GetChildrenSize() const;

    AvatarBase* GetAvatar() const { return m_subScene.GetAvatar(); }
    StackHandler& GetStackHandler() { return m_subScene.GetStacks(); }
    const std::vector<NodeBase*>& GetViewpoints() const { return m_subScene.GetViewpoints(); }
    Layer3DRenderCache* GetRenderCache() const { return m_renderCache.get(); }
    void SetRenderCache(std::unique_ptr<Layer3DRenderCache> cache) { m_renderCache = std::move(cache); }

private:
    // Declared before the fields: children leaving at destruction may still reach its stacks.
    SubScene m_subScene;
    std::unique_ptr<Layer3DRenderCache> m_renderCache;

public:
    SF<Vec2<float>> size{Vec2<float>(-1, -1)};
    SFNodeDataType<6> background;
    SFNodeDataType<16> fog;
    SFNodeDataType<27> navigationInfo;
    SFNodeDataType<45> viewpoint;
    SF<int32_t> renderAllCounter{0};
};

} // namespace core
