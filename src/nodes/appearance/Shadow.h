#pragma once

#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/MFNodeDataType.h"
#include "core/nodefields/SFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "core/nodetable/NodeCategories.h"
#include "nodes/appearance/AppearanceNode.h"
#include "render/caches/ShadowRenderCache.h"

#include <cstdint>
#include <memory>

namespace core {

class RootContext;

// Casts the shadow of its occluders, seen from its light, onto its receivers. Its box is the
// receivers' box: the occluders are only drawn into the shadow map.
class Shadow : public AppearanceNode<Shadow, NodeBase> {
public:
    explicit Shadow(RootContext* rootContext);
    ~Shadow() override;

    static void BuildFieldTable(FieldTable<Shadow>& table);

    void SetReceivers(NodeField* value);
    bool UpdateBounds(bool callerChanged = false) override;
    void GetBBoxSize(Vec3<float>& size) const override { size = m_bboxSize; }
    void GetBBoxCenter(Vec3<float>& center) const override { center = m_bboxCenter; }

    ShadowRenderCache* GetRenderCache() const { return m_renderCache.get(); }
    void SetRenderCache(std::unique_ptr<ShadowRenderCache> cache) { m_renderCache = std::move(cache); }

    MFNodeDataType<NodeCategoryChildren> occluders{this};
    SFNodeDataType<NodeCategoryChildren> light{this};
    MFNodeDataType<NodeCategoryChildren> receivers{this};
    SF<float> opacity{0.7f};
    SF<float> scale{1.0f};
    SF<float> bias{4.0f};
    SF<int32_t> pixelSize{-1};
    SF<int32_t> samples;

private:
    Vec3<float> m_bboxCenter;
    Vec3<float> m_bboxSize{-1, -1, -1};
    std::unique_ptr<ShadowRenderCache> m_renderCache;
};

} // namespace core
