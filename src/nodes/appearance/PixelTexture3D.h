#pragma once

#include "core/fields/MF.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/appearance/Texture3DNode.h"
#include "render/caches/PixelTexture3DRenderCache.h"

#include <cstdint>

namespace core {

class NodeField;
class RootContext;

// A volume texture given inline: width, height, depth, components, then the pixels.
class PixelTexture3D : public Texture3DNode<PixelTexture3D, PixelTexture3DRenderCache> {
public:
    explicit PixelTexture3D(RootContext* rootContext);
    ~PixelTexture3D() override;

    static void BuildFieldTable(FieldTable<PixelTexture3D>& table);

    // Stores and sends the new integers; a cache that exists rebuilds the volume.
    void SetImage(NodeField* value);

    MF<int32_t> image;
};

} // namespace core
