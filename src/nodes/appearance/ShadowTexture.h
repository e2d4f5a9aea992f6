#pragma once

#include "core/fields/MFString.h"
#include "core/fields/SF.h"
#include "core/math/Matrix4.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/SFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "core/nodetable/NodeCategories.h"
#include "nodes/appearance/AppearanceNode.h"
#include "render/caches/ShadowTextureRenderCache.h"

#include <cstdint>
#include <memory>
#include <string>

namespace core {

class RootContext;

// A shadow map of occluders and a light named by DEF name, offered to the scene's own shaders
// as a texture with its texture matrix.
class ShadowTexture : public AppearanceNode<ShadowTexture, NodeBase> {
public:
    explicit ShadowTexture(RootContext* rootContext);
    ~ShadowTexture() override;

    static void BuildFieldTable(FieldTable<ShadowTexture>& table);

    bool UpdateBounds(bool callerChanged = false) override;

    ShadowTextureRenderCache* GetRenderCache() const { return m_renderCache.get(); }
    void SetRenderCache(std::unique_ptr<ShadowTextureRenderCache> cache) { m_renderCache = std::move(cache); }

    MFString occluderRefs;
    SF<bool> exclude;
    SF<std::string> lightRef;
    SF<int32_t> pixelSize{512};
    SF<int32_t> samples;
    SF<float> scale{1.0f};
    SF<float> bias{4.0f};
    SFNodeDataType<NodeCategoryTextureProperties> textureProperties{this};
    SF<Matrix4<float>> textureMatrix;

private:
    std::unique_ptr<ShadowTextureRenderCache> m_renderCache;
};

} // namespace core
