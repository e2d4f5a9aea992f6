#pragma once

#include "core/abstract/Texture2DBase.h"
#include "core/abstract/UrlInterface.h"
#include "core/fields/MFURL.h"
#include "core/fields/SF.h"
#include "core/math/Vec2.h"
#include "core/module/SPtr.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/SFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/appearance/AppearanceNode.h"
#include "render/caches/ImageTextureRenderFlags.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace core {

class BrowserContext;
class ImageLoaderBase;
class NodeField;
class RootContext;

// A 2D texture whose image comes from the first of its urls that yields one. The node
// fetches and decodes on its render cache's request; the cache uploads and reports the size.
class ImageTexture : public AppearanceNode<ImageTexture, NodeBase>,
                     public Texture2DBase,
                     public UrlInterface {
public:
    explicit ImageTexture(RootContext* rootContext);
    ~ImageTexture() override;

    static void BuildFieldTable(FieldTable<ImageTexture>& table);

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
    bool IsUrlContentNode() const override { return true; }
    float GetLoadProgress() const override;

    // UrlInterface: stores the list and makes an existing cache load again.
    void SetUrl(const NodeField& source) override;
    MFURL* GetUrl() override { return &url; }

    // Texture2DBase
    void SetTextureProperties(NodeField* value) override;
    NodeField* GetTextureProperties() override { return &textureProperties; }
    int GetImageWidth() const override;
    int GetImageHeight() const override;
    bool LoadImage(bool asynchronous, uint8_t*& pixels, uint32_t index, bool& available, int32_t& format,
                   int32_t& width, int32_t& height, int32_t& levels) override;
    bool FreeImage(uint8_t*& pixels) override;
    void ReportLoadFailure(BrowserContext* browser) override;
    // After a walk over the urls that found a pipe, a device or a folder among them: says so, true.
    bool ReportNotRegularFile(BrowserContext* browser) const;

    ImageTextureRenderFlags* GetRenderCache() const { return m_renderCache.get(); }
    void SetRenderCache(std::unique_ptr<ImageTextureRenderFlags> cache) { m_renderCache = std::move(cache); }
    int32_t GetDownloadRequestId() const { return m_requestId; }

    MFURL url;
    SFNodeDataType<41> textureProperties{this};
    SF<Vec2<float>> resolution_changed{Vec2<float>(-1, -1)};

private:
    std::unique_ptr<ImageTextureRenderFlags> m_renderCache;
    int32_t m_requestId = -1;
    // Each handed-out image with the decoder that must free it.
    std::vector<std::pair<uint8_t*, SPtr<ImageLoaderBase>>> m_loadedImages;
    // An entry of the last walk over the urls was there but could not be decoded: the decoder has said
    // why, so the failure report does not claim the file was missing.
    bool m_foundUndecodable = false;
    // The first entry of the list that names a pipe, a device or a folder.
    std::string m_notRegularFile;
};

} // namespace core
