#pragma once

#include "core/abstract/Texture2DBase.h"
#include "core/fields/PixelImage.h"
#include "core/fields/SF.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/SFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/appearance/AppearanceNode.h"
#include "render/caches/PixelTextureRenderFlags.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace core {

class BrowserContext;
class NodeField;
class RootContext;

// A 2D texture whose image is given inline. The render cache asks the node to turn the
// image into rows of bytes, top row first.
class PixelTexture : public AppearanceNode<PixelTexture, NodeBase>, public Texture2DBase {
public:
    explicit PixelTexture(RootContext* rootContext);
    ~PixelTexture() override;

    static void BuildFieldTable(FieldTable<PixelTexture>& table);

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
    // A new TextureProperties value makes the cache read the properties again.
    void OnChildChanged(uint16_t childType, uint16_t detail) override;

    // Texture2DBase
    void SetTextureProperties(NodeField* value) override;
    NodeField* GetTextureProperties() override { return &textureProperties; }
    int GetImageWidth() const override { return image.GetValue().GetWidth(); }
    int GetImageHeight() const override { return image.GetValue().GetHeight(); }
    // The image as rows padded to 4 bytes, top row first, owned by the caller. An image
    // whose size is negative, whose component count is outside 0 to 4 or that holds fewer
    // values than width x height converts to an empty one.
    bool LoadImage(bool asynchronous, uint8_t*& pixels, uint32_t index, bool& available, int32_t& format,
                   int32_t& width, int32_t& height, int32_t& levels) override;
    void ReportLoadFailure(BrowserContext* browser) override;

    void SetImage(NodeField* value);

    PixelTextureRenderFlags* GetRenderCache() const { return m_renderCache.get(); }
    void SetRenderCache(std::unique_ptr<PixelTextureRenderFlags> cache) { m_renderCache = std::move(cache); }

    SF<PixelImage> image;
    SFNodeDataType<41> textureProperties{this};

private:
    std::unique_ptr<PixelTextureRenderFlags> m_renderCache;
};

} // namespace core
