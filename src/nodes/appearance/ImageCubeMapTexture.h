#pragma once

#include "core/abstract/UrlInterface.h"
#include "core/fields/MFURL.h"
#include "core/fields/SF.h"
#include "core/math/Vec2.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/appearance/CubeMapTextureNode.h"
#include "render/caches/ImageCubeMapTextureRenderCache.h"

#include <vector>

namespace core {

class NodeField;
class RootContext;

// A cube map whose six faces come from one image file.
class ImageCubeMapTexture : public CubeMapTextureNode<ImageCubeMapTexture, ImageCubeMapTextureRenderCache>,
                            public UrlInterface {
public:
    explicit ImageCubeMapTexture(RootContext* rootContext);
    ~ImageCubeMapTexture() override;

    static void BuildFieldTable(FieldTable<ImageCubeMapTexture>& table);

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;

    // Stores and sends the new list; a cache that exists loads it at its next update.
    void SetUrl(const NodeField& source) override;
    MFURL* GetUrl() override { return &url; }
    float GetLoadProgress() const override;

    MFURL url;
    // Width and height of the loaded image, written by the render cache.
    SF<Vec2<float>> resolution_changed{Vec2<float>(-1, -1)};
};

} // namespace core
