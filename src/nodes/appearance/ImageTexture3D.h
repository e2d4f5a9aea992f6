#pragma once

#include "core/abstract/UrlInterface.h"
#include "core/fields/MFURL.h"
#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/appearance/Texture3DNode.h"
#include "render/caches/ImageTexture3DRenderCache.h"

#include <vector>

namespace core {

class NodeField;
class RootContext;

// A volume texture read from an image file.
class ImageTexture3D : public Texture3DNode<ImageTexture3D, ImageTexture3DRenderCache>, public UrlInterface {
public:
    explicit ImageTexture3D(RootContext* rootContext);
    ~ImageTexture3D() override;

    static void BuildFieldTable(FieldTable<ImageTexture3D>& table);

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;

    // Stores and sends the new list; a cache that exists loads it at its next update.
    void SetUrl(const NodeField& source) override;
    MFURL* GetUrl() override { return &url; }
    float GetLoadProgress() const override;

    MFURL url;
    // Width, height and depth of the loaded volume, written by the render cache.
    SF<Vec3<float>> resolution_changed{Vec3<float>(-1, -1, -1)};
};

} // namespace core
