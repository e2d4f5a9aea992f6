#pragma once

#include "core/abstract/Group2DBase.h"
#include "core/fields/SF.h"
#include "core/math/Vec2.h"
#include "core/nodefields/SFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/structure/StructureNode.h"
#include "nodes/structure/SubScene.h"
#include "render/caches/Layer2DRenderCache.h"

#include <memory>
#include <vector>

namespace core {

class RootContext;

// A rectangular 2D sub-view of a 2D scene: its own 2D children, view state and Background2D stack,
// whose top its background field follows.
class Layer2D : public StructureNode<Layer2D, Group2DBase> {
public:
    explicit Layer2D(RootContext* rootContext);
    ~Layer2D() override;

    static void BuildFieldTable(FieldTable<Layer2D>& table);

    bool RequestBind(NodeBase* bindable, bool onlyIfNoneBound) override;
    void RequestUnbind(NodeBase* bindable) override;
    // A viewpoint inside a 2D layer is registered nowhere.
    bool RegisterViewpoint(NodeBase*) override { return false; }
    void UnregisterViewpoint(NodeBase*) override {}
    void GetBBoxSize(Vec3<float>& size) const override;
    void GetBBoxCenter(Vec3<float>& center) const override;
    SceneBase* GetScene() override;

    Vec3<float> GetChildrenCenter() const;
    StackHandler2D& GetStackHandler() { return m_subScene.GetStack2D(); }
    Layer2DRenderCache* GetRenderCache() const { return m_renderCache.get(); }
    void SetRenderCache(std::unique_ptr<Layer2DRenderCache> cache) { m_renderCache = std::move(cache); }

private:
    // Declared before the fields: children leaving at destruction may still reach its stack.
    SubScene m_subScene;
    std::unique_ptr<Layer2DRenderCache> m_renderCache;

public:
    SF<Vec2<float>> size{Vec2<float>(-1, -1)};
    SFNodeDataType<5> background;
    SFNodeDataType<46> viewport;
};

} // namespace core
