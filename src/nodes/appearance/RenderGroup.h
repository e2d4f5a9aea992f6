#pragma once

#include "core/abstract/Group3DBase.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/appearance/AppearanceNode.h"
#include "render/caches/RenderGroupRenderCache.h"

#include <memory>

namespace core {

class RootContext;

// A group whose children the renderer collects into a render scene of the group's own and draws as
// one unit where the group is drawn. Fields and box are those of a Group.
class RenderGroup : public AppearanceNode<RenderGroup, Group3DBase> {
public:
    explicit RenderGroup(RootContext* rootContext);
    ~RenderGroup() override;

    static void BuildFieldTable(FieldTable<RenderGroup>& table);

    // For the renderer's object collection: the node as the class it is.
    RenderGroup* GetRenderGroup() { return this; }

    RenderGroupRenderCache* GetRenderCache() const { return m_renderCache.get(); }
    void SetRenderCache(std::unique_ptr<RenderGroupRenderCache> cache) { m_renderCache = std::move(cache); }

private:
    std::unique_ptr<RenderGroupRenderCache> m_renderCache;
};

} // namespace core
