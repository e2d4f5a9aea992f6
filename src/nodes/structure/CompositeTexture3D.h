#pragma once

#include "core/abstract/Group3DBase.h"
#include "core/nodefields/SFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/structure/CompositeTextureNode.h"
#include "render/caches/CompositeTextureRenderCache.h"

#include <cstdint>
#include <memory>

namespace core {

class RootContext;

// A texture whose image is a navigable 3D scene of its own: its own avatar and four bind stacks whose
// tops its node fields follow, drawn by the renderer into a target and optionally read back.
class CompositeTexture3D : public CompositeTextureNode<CompositeTexture3D, Group3DBase> {
public:
    static constexpr const char* kClassName = "CompositeTexture3D";

    explicit CompositeTexture3D(RootContext* rootContext);
    ~CompositeTexture3D() override;

    static void BuildFieldTable(FieldTable<CompositeTexture3D>& table);

    AvatarBase* GetAvatar() const { return m_subScene.GetAvatar(); }
    StackHandler& GetStackHandler() { return m_subScene.GetStacks(); }
    CompositeTextureRenderCache* GetRenderCache() const { return m_renderCache.get(); }
    void SetRenderCache(std::unique_ptr<CompositeTextureRenderCache> cache) {
        m_renderCache = std::move(cache);
    }

private:
    std::unique_ptr<CompositeTextureRenderCache> m_renderCache;

public:
    SFNodeDataType<6> background;
    SFNodeDataType<16> fog;
    SFNodeDataType<27> navigationInfo;
    SFNodeDataType<45> viewpoint;
};

extern template class CompositeTextureNode<CompositeTexture3D, Group3DBase>;

} // namespace core
