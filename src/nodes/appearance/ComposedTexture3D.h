#pragma once

#include "core/nodefields/MFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "core/nodetable/NodeCategories.h"
#include "nodes/appearance/Texture3DNode.h"
#include "render/caches/ComposedTexture3DRenderCache.h"

namespace core {

class RootContext;

// A volume texture made of 2D textures, one per slice.
class ComposedTexture3D : public Texture3DNode<ComposedTexture3D, ComposedTexture3DRenderCache> {
public:
    explicit ComposedTexture3D(RootContext* rootContext);
    ~ComposedTexture3D() override;

    static void BuildFieldTable(FieldTable<ComposedTexture3D>& table);

    MFNodeDataType<NodeCategoryTexture> texture{this};
};

} // namespace core
