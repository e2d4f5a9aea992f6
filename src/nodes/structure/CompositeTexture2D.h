#pragma once

#include "core/abstract/Group2DBase.h"
#include "core/math/Vec2.h"
#include "core/nodefields/SFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/structure/CompositeTextureNode.h"
#include "render/caches/CompositeTextureRenderCache.h"

#include <cstdint>
#include <memory>

namespace core {

class RootContext;

// A texture whose image is a 2D scene of its own, drawn by the renderer into a target of
// pixelWidth x pixelHeight and optionally read back into imageData.
class CompositeTexture2D : public CompositeTextureNode<CompositeTexture2D, Group2DBase> {
public:
    static constexpr const char* kClassName = "CompositeTexture2D";

    explicit CompositeTexture2D(RootContext* rootContext);
    ~CompositeTexture2D() override;

    static void BuildFieldTable(FieldTable<CompositeTexture2D>& table);

    // The point of the texture's 2D scene shown at texture coordinate (s, t): the longer side spans
    // -1 to 1, the shorter one less.
    Vec2<float> GetPickPoint(const Vec2<float>& texCoord) const;

    StackHandler2D& GetStackHandler() { return m_subScene.GetStack2D(); }
    CompositeTextureRenderCache* GetRenderCache() const { return m_renderCache.get(); }
    void SetRenderCache(std::unique_ptr<CompositeTextureRenderCache> cache) {
        m_renderCache = std::move(cache);
    }

private:
    std::unique_ptr<CompositeTextureRenderCache> m_renderCache;

public:
    SFNodeDataType<5> background;
    SFNodeDataType<46> viewport;
};

extern template class CompositeTextureNode<CompositeTexture2D, Group2DBase>;

} // namespace core
